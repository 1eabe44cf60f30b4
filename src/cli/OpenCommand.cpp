// veldra-cli open: opens a result set as a double click in the folder tree
// does, and writes the result table as the exports write it.
#include <iostream>
#include <stdexcept>

#include "cli/Commands.h"
#include "cli/RunJson.h"
#include "core/data/ViewerData.h"
#include "core/error/Error.h"
#include "core/error/FileAccess.h"
#include "core/import/ImportCommon.h"
#include "core/navigation/ResultItem.h"
#include "core/output/CsvExport.h"
#include "core/output/ExportTarget.h"
#include "core/output/Report.h"
#include "core/output/ResultExport.h"
#include "core/views/CurveChecks.h"
#include "core/workbook/MemoryBudget.h"
#include "platform/FileSystem.h"
#include "platform/NarrowText.h"
#include "platform/WholeFileRead.h"

#ifdef VELDRA_CLI_PDF
#include "report/ReportPainter.h"
#endif

namespace veldra::cli {

namespace {

// Every curve of the export with its check, tab-separated, UTF-8: a header
// line, then one line per result row of the export (see CheckEveryExportCurve).
std::string CurveChecksText(const ViewerData& viewer) {
  auto clean = [](std::string s) {
    for (char& c : s)
      if (c == '\t' || c == '\n' || c == '\r') c = ' ';
    return platform::Utf8FromNarrow(s);
  };
  std::string text = "Well\tDye\tTarget\tCq\tPoints\tCheck\tReason\n";
  for (const ExportCurveCheck& e : CheckEveryExportCurve(viewer))
    text += clean(e.well) + "\t" + clean(e.dye) + "\t" + clean(e.target) + "\t" + clean(e.cq) +
            "\t" + std::to_string(e.points) + "\t" + CurveWordName(e.check.word) + "\t" +
            clean(e.check.reason) + "\n";
  return text;
}

int OpenUsage() {
  std::cerr << "usage: veldra-cli open --instrument cfx96|ab7500|ab7500fast [--csv FILE] "
               "[--xls FILE] [--pdf FILE] [--json FILE|-] [--curves FILE|-] [--summary] PATH\n";
  return kExitUsage;
}

}  // namespace

int RunOpen(const std::vector<std::string>& args) {
  std::string instrument, csvPath, xlsPath, pdfPath, jsonPath, curvesPath, path;
  bool summary = false, haveCsv = false;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    auto value = [&](std::string& out) {
      if (i + 1 >= args.size()) return false;
      out = args[++i];
      return true;
    };
    if (a == "--instrument") {
      if (!value(instrument)) return OpenUsage();
    } else if (a == "--csv") {
      if (!value(csvPath)) return OpenUsage();
      haveCsv = true;
    } else if (a == "--xls") {
      if (!value(xlsPath) || xlsPath.empty()) return OpenUsage();
    } else if (a == "--pdf") {
      if (!value(pdfPath) || pdfPath.empty()) return OpenUsage();
    } else if (a == "--json") {
      if (!value(jsonPath) || jsonPath.empty()) return OpenUsage();
    } else if (a == "--curves") {
      if (!value(curvesPath) || curvesPath.empty()) return OpenUsage();
    } else if (a == "--summary") {
      summary = true;
    } else if (a.size() > 1 && a[0] == '-' && a != "-") {
      return OpenUsage();
    } else if (path.empty()) {
      path = a;
    } else {
      return OpenUsage();
    }
  }
  if (path.empty()) return OpenUsage();
  // One document on standard output at most: with --json - the CSV goes
  // there only when asked for by a file name.
  if (jsonPath == "-" && haveCsv && csvPath == "-") return OpenUsage();
  if (curvesPath == "-" && (jsonPath == "-" || (haveCsv && csvPath == "-"))) return OpenUsage();

  ViewerData viewer;
  const int instrumentIndex = InstrumentIndexOfCommandName(instrument);
  if (instrumentIndex == kInstrumentNone) return OpenUsage();
  viewer.instrument = SelectInstrument(instrumentIndex);

  // The window stays silent on both of these; a script needs to know. See
  // docs/decisions.md, "The command line names a path that opens nothing".
  const std::string narrowPath = platform::NarrowFromUtf8(path);
  std::string whyNot;
  const platform::FileReadStatus lookup = platform::LookUpPath(narrowPath, &whyNot);
  if (lookup == platform::FileReadStatus::kMissing) {
    std::cerr << "No such file or folder: " << path << "\n";
    return kExitFileError;
  }
  if (lookup != platform::FileReadStatus::kRead) {
    // A path that is there but out of reach: its cause, not "no such file".
    const Error error =
        Error(ErrorKind::kFileUnreadable, OpenFailureDetail(lookup, whyNot)).InFile(narrowPath);
    std::cerr << platform::Utf8FromNarrow(error.what()) << "\n";
    return kExitFileError;
  }
  try {
    WithinMemory(narrowPath, [&] { OpenResultItem(viewer, narrowPath); });
  } catch (const std::exception& e) {
    // An import that stopped with a message line as well is a message stop.
    if (!viewer.messageLine.empty())
      std::cerr << platform::Utf8FromNarrow(viewer.messageLine) << "\n";
    std::cerr << platform::Utf8FromNarrow(e.what()) << "\n";
    return viewer.messageLine.empty() ? kExitFileError : kExitMessage;
  }
  if (!viewer.messageLine.empty()) {
    std::cerr << platform::Utf8FromNarrow(viewer.messageLine) << "\n";
    // Which run of a folder of several was read, and a run that is not the
    // assay's, are notices: the outputs are written all the same.
    if (!IsNoticeMessage(viewer.messageLine)) return kExitMessage;
  } else if (viewer.instrument.family == InstrumentFamily::Ab7500 &&
             platform::IsExistingFolder(narrowPath)) {
    std::cerr << "An AB 7500 run is one .xls workbook, not a folder: " << path << "\n";
    return kExitMessage;
  }

  // Nothing is written when the workbook named for the Excel export is an
  // instrument's export: see docs/decisions.md, "The Excel export never writes
  // into an instrument's export".
  if (!xlsPath.empty()) {
    if (const auto refusal = ExcelExportRefusal(platform::NarrowFromUtf8(xlsPath),
                                                {viewer.resultWorkbook, viewer.curveWorkbook})) {
      std::cerr << platform::Utf8FromNarrow(*refusal) << "\n";
      return kExitMessage;
    }
  }

  StandardOutput out;
  try {
    const std::string csv = CsvText(viewer.gdIf.Grid());
    if (haveCsv ? csvPath == "-" : jsonPath.empty() && curvesPath.empty())
      out.Write(csv);
    else if (haveCsv)
      WriteCsvFile(platform::NarrowFromUtf8(csvPath), csv);
    if (!jsonPath.empty()) {
      // The workbook the results were read from, not the folder given.
      const std::string json = RunJson(
          viewer,
          viewer.resultWorkbook.empty() ? path : platform::Utf8FromNarrow(viewer.resultWorkbook));
      if (jsonPath == "-")
        out.Write(json);
      else  // the same all-or-nothing write as the CSV's
        WriteTextFile(platform::NarrowFromUtf8(jsonPath), json);
    }
    if (!curvesPath.empty()) {
      const std::string curves = CurveChecksText(viewer);
      if (curvesPath == "-")
        out.Write(curves);
      else
        WriteTextFile(platform::NarrowFromUtf8(curvesPath), curves);
    }
    if (!xlsPath.empty())
      ExportResultTableToXls(viewer.gdIf.Grid(), platform::NarrowFromUtf8(xlsPath));
    if (!pdfPath.empty()) {
#ifdef VELDRA_CLI_PDF
      // The printed report, as the window's SAVE AS PDF writes it; no display needed.
      report::WriteReportPdfWithoutDisplay(CopyReportData(viewer), viewer.instrument,
                                           platform::NarrowFromUtf8(pdfPath));
#else
      std::cerr
          << "This veldra-cli was built without the report painter (Qt); --pdf is not available\n";
      return kExitUsage;
#endif
    }
  } catch (const std::exception& e) {
    std::cerr << platform::Utf8FromNarrow(e.what()) << "\n";
    return kExitFileError;
  }
  if (!out.Finish()) return kExitFileError;

  if (summary) {
    std::cerr << "File Name: " << platform::Utf8FromNarrow(viewer.ExperimentFileName) << "\n"
              << "Positive: " << viewer.gdIf.PosCount() << "\n"
              << "Negative: " << viewer.gdIf.NegCount() << "\n";
  }
  return kExitOk;
}

}  // namespace veldra::cli
