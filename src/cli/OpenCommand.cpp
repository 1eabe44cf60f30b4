// veldra-cli open: opens a result set as a double click in the folder tree
// does, and writes the result table as the exports write it.
#include <iostream>
#include <stdexcept>

#include "cli/Commands.h"
#include "core/Viewer.h"
#include "core/output/CsvExport.h"
#include "core/output/ResultExport.h"
#include "platform/NarrowText.h"

namespace veldra::cli {

namespace {

int OpenUsage() {
  std::cerr << "usage: veldra-cli open --instrument cfx96|ab7500|ab7500fast [--csv FILE] "
               "[--xls FILE] [--summary] PATH\n";
  return kExitUsage;
}

}  // namespace

int RunOpen(const std::vector<std::string>& args) {
  std::string instrument, csvPath, xlsPath, path;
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

  Viewer viewer;
  if (instrument == "cfx96")
    viewer.instrumentIndex = kInstrumentCfx96;
  else if (instrument == "ab7500")
    viewer.instrumentIndex = kInstrumentAb7500;
  else if (instrument == "ab7500fast")
    viewer.instrumentIndex = kInstrumentAb7500Fast;
  else
    return OpenUsage();

  try {
    viewer.OpenResultItem(platform::NarrowFromUtf8(path));
  } catch (const std::exception& e) {
    std::cerr << platform::Utf8FromNarrow(e.what()) << "\n";
    return kExitFileError;
  }
  if (!viewer.messageLine.empty()) {
    std::cerr << platform::Utf8FromNarrow(viewer.messageLine) << "\n";
    return kExitMessage;
  }

  try {
    const std::string csv = CsvText(viewer.gdIf.Grid());
    if (!haveCsv || csvPath == "-")
      std::cout << csv << std::flush;
    else
      WriteCsvFile(platform::NarrowFromUtf8(csvPath), csv);
    if (!xlsPath.empty()) ExportResultTableToXls(viewer.gdIf.Grid(), platform::NarrowFromUtf8(xlsPath));
  } catch (const std::exception& e) {
    std::cerr << platform::Utf8FromNarrow(e.what()) << "\n";
    return kExitFileError;
  }

  if (summary) {
    std::cerr << "File Name: " << platform::Utf8FromNarrow(viewer.ExperimentFileName) << "\n"
              << "Positive: " << viewer.gdIf.PosCount() << "\n"
              << "Negative: " << viewer.gdIf.NegCount() << "\n";
  }
  return kExitOk;
}

}  // namespace veldra::cli
