// The CFX96 import: a folder with a Quantification Summary and a
// Quantification Amplification Results workbook.
#include "core/import/CfxImport.h"

#include <algorithm>
#include <vector>

#include "core/data/BusyScope.h"
#include "core/error/Error.h"
#include "core/error/FileAccess.h"
#include "core/import/ImportCommon.h"
#include "core/text/PathText.h"
#include "core/views/CurveView.h"
#include "core/views/PlateMap.h"
#include "core/views/ResultList.h"
#include "platform/FileSystem.h"
#include "platform/WholeFileRead.h"

namespace veldra {

namespace {

bool Contains(const std::string& s, const char* part) {
  return s.find(part) != std::string::npos;
}

bool IsLockFile(const std::string& name) {
  return !name.empty() && (name[0] == '~' || name[0] == '$');
}

// A folder as an error names it: without separators at its end.
std::string FolderName(std::string path) {
  while (path.size() > 1 && (path.back() == platform::kPathSeparator || path.back() == '/'))
    path.pop_back();
  return path;
}

// Appends the folder's Summaries and Amplification Results workbooks of one
// pass ("*.xlsx" or "*.xls"), in listing order.
void ScanPass(const std::string& folder, const char* pattern, std::vector<std::string>& summaries,
              std::vector<std::string>& amplifications) {
  const std::string wanted = pattern + 1;  // ".xlsx" or ".xls"
  for (const std::string& name : platform::ListFolder(folder, pattern)) {
    if (ExtractFileExt(name) != wanted) continue;
    switch (RoleOfName(name)) {
      case CfxRole::kSummary:
        summaries.push_back(folder + name);
        break;
      case CfxRole::kAmplification:
        amplifications.push_back(folder + name);
        break;
      case CfxRole::kNone:
        break;
    }
  }
}

// The run's name as the message line shows it: without the " - " before
// "Quantification".
std::string ShownRunName(const std::string& path) {
  std::string run = CfxRunName(path);
  while (!run.empty() && (run.back() == ' ' || run.back() == '-' || run.back() == '_'))
    run.pop_back();
  return run;
}

Changes StopWithMessage(ViewerData& data, std::string message) {
  data.messageLine = std::move(message);
  return Change::MessageLine | ClearResultSetList(data);
}

}  // namespace

CfxRole RoleOfName(const std::string& name) {
  if (IsLockFile(name) || !Contains(name, "Quanti")) return CfxRole::kNone;
  const std::string ext = ExtractFileExt(name);
  if (ext == ".xlsx") {
    if (Contains(name, "Summary.xlsx")) return CfxRole::kSummary;
    if (Contains(name, "Amplification Results.xlsx")) return CfxRole::kAmplification;
  } else if (ext == ".xls") {
    if (Contains(name, "Summary.xls")) return CfxRole::kSummary;
    if (Contains(name, "Amplification Results.xls")) return CfxRole::kAmplification;
  }
  return CfxRole::kNone;
}

std::string PartnerOf(const std::string& path, const std::vector<std::string>& candidates) {
  std::vector<std::string> sameKind;
  for (const std::string& c : candidates)
    if (ExtractFileExt(c) == ExtractFileExt(path)) sameKind.push_back(c);
  std::string partner = AmplificationPartner(path, sameKind);
  return partner.empty() ? AmplificationPartner(path, candidates) : partner;
}

// A file opens its own run, a folder its last Summary's: docs/decisions.md,
// "A chosen CFX96 workbook opens its own run".
Changes OpenCfxFolder(ViewerData& data, const std::string& pathIn) {
  BusyScope busy(data.onBusy);
  Changes changes;
  std::string path = pathIn;
  std::string chosenFile;
  // Every qualifying workbook in the order found.
  std::vector<std::string> summaries, amplifications;

  if (!platform::IsExistingFolder(path) && platform::IsExistingFile(path)) {
    chosenFile = path;
    path = ExtractFilePath(path);
    changes |= ClearPlateMap(data);
    changes |= ClearRawGrid(data);
  }
  // A folder that is there but cannot be listed is no "CFX96 format" fault:
  // the error names the folder and why. See docs/decisions.md, "Messages name
  // the real cause".
  std::string whyNot;
  const platform::FileReadStatus listing = platform::FolderReadStatus(path, &whyNot);
  if (listing != platform::FileReadStatus::kRead && listing != platform::FileReadStatus::kMissing &&
      listing != platform::FileReadStatus::kNotAFile)
    throw Error(ErrorKind::kFileUnreadable, OpenFailureDetail(listing, whyNot))
        .InFile(FolderName(path));
  path = IncludeTrailingSeparator(path);

  // Both passes' workbooks: xlsx first, then xls.
  std::vector<std::string> xlsSummaries, xlsAmplifications;
  ScanPass(path, "*.xlsx", summaries, amplifications);
  ScanPass(path, "*.xls", xlsSummaries, xlsAmplifications);
  std::vector<std::string> runs;
  for (const auto* list : {&summaries, &xlsSummaries})
    for (const std::string& s : *list)
      if (std::find(runs.begin(), runs.end(), CfxRunName(s)) == runs.end())
        runs.push_back(CfxRunName(s));

  std::string summaryPath, amplificationPath;
  if (!chosenFile.empty() || summaries.empty() ||
      AmplificationPartner(summaries.back(), amplifications).empty()) {
    summaries.insert(summaries.end(), xlsSummaries.begin(), xlsSummaries.end());
    amplifications.insert(amplifications.end(), xlsAmplifications.begin(), xlsAmplifications.end());
  }
  if (!chosenFile.empty()) {
    // The chosen workbook's partner may have either extension.
    const std::string name = ExtractFileName(chosenFile);
    const std::string file = path + name;
    switch (RoleOfName(name)) {
      case CfxRole::kNone:
        return changes | StopWithMessage(data, "'" + name + "'" + kMsgCfxNoRunWorkbook);
      case CfxRole::kSummary:
        summaryPath = file;
        amplificationPath = PartnerOf(file, amplifications);
        break;
      case CfxRole::kAmplification:
        summaryPath = PartnerOf(file, summaries);
        if (summaryPath.empty())
          return changes | StopWithMessage(data, kMsgCfxSummaryMissing + ("'" + name + "'"));
        amplificationPath = file;
        break;
    }
  } else {
    // The classic choice: the last Summary of the first pass, or of the
    // second when the first found no complete pair.
    if (!summaries.empty()) {
      summaryPath = summaries.back();
      amplificationPath = AmplificationPartner(summaryPath, amplifications);
    }
  }

  if (summaryPath.empty() || amplifications.empty())
    return changes | StopWithMessage(data, kMsgCheckCfx);
  changes |= LoadCfxSummary(data, summaryPath);
  if (amplificationPath.empty()) {
    // Another run's curves must not be shown with these results: the curves
    // stay empty and the message line says what is missing.
    data.messageLine = kMsgCfxAmplificationMissing + ("\"" + ShownRunName(summaryPath) + "\"");
    return changes | Change::MessageLine | ClearChartSeries(data);
  }
  changes |= LoadCfxAmplification(data, amplificationPath);
  if (chosenFile.empty()) {
    // A folder of several runs shows one of them: the message line names it.
    if (runs.size() > 1) {
      data.messageLine = kMsgCfxRunShown + ("\"" + ShownRunName(summaryPath) + "\"") +
                         "; the folder holds " + std::to_string(runs.size()) + " runs";
      changes |= Change::MessageLine;
    }
  }
  return changes;
}

Changes LoadCfxSummary(ViewerData& data, const std::string& path) {
  Changes changes = ResetResultTable(data);
  data.runInstrument = SelectInstrument(kInstrumentCfx96);
  if (!platform::IsExistingFile(path)) return changes;
  if (!data.workbook) data.workbook = std::make_unique<WorkbookFile>();
  data.workbook->Open(path);
  changes |= Change::Workbooks;
  data.resultWorkbook = path;
  LoadWorkbookIntoGrid(data.workbook.get(), data.gdWbFlex);

  WorkbookView& gdWbFlex = data.gdWbFlex;
  gdWbFlex.SetActiveSheet(1);
  std::string& name = data.ExperimentFileName;
  name.clear();
  changes |= Change::ExperimentFileName;
  if (const auto cell = FindCellColumnwise(gdWbFlex.Grid(), "File Name"))
    name = gdWbFlex.Grid().Cell(cell->first + 1, cell->second);

  gdWbFlex.SetActiveSheet(0);
  name = CutExperimentFileName(name);

  const TextGrid& summary = gdWbFlex.Grid();
  const auto wellCell = FindCellColumnwise(summary, "Well");
  const int headerRow = wellCell ? wellCell->second : 0;
  const RecordColumns cols = FindSummaryColumns(summary, headerRow);
  ResultTable& gdIf = data.gdIf;
  std::vector<AssayRecord> assayRecords;
  for (int r = headerRow + 1; r < summary.RowCount(); ++r) {
    gdIf.AddInstrumentRecord(summary.Cell(cols.sample, r), summary.Cell(cols.dye, r), "",
                             summary.Cell(cols.content, r), summary.Cell(cols.well, r),
                             summary.Cell(cols.cq, r));
    assayRecords.push_back({summary.Cell(cols.well, r), summary.Cell(cols.dye, r),
                            cols.target >= 0 ? summary.Cell(cols.target, r) : std::string()});
  }
  if (!gdIf.HasRecords()) return changes;
  data.assay = CheckAssay(InstrumentFamily::Cfx96, assayRecords);
  gdIf.BuildResultTable(InstrumentFamily::Cfx96);
  return changes | Change::Counters | PaintPlateMap(data);
}

bool HoldsCfxRun(const std::string& path) {
  if (platform::IsExistingFolder(path)) {
    const std::string folder = IncludeTrailingSeparator(path);
    for (const char* pattern : {"*.xlsx", "*.xls"})
      for (const std::string& name : platform::ListFolder(folder, pattern))
        if (RoleOfName(name) != CfxRole::kNone) return true;
    return false;
  }
  return platform::IsExistingFile(path) && RoleOfName(ExtractFileName(path)) != CfxRole::kNone;
}

Changes LoadCfxAmplification(ViewerData& data, const std::string& path) {
  Changes changes = ClearChartSeries(data);
  if (!platform::IsExistingFile(path)) return changes;
  if (!data.workbook) data.workbook = std::make_unique<WorkbookFile>();
  data.workbook->Open(path);
  data.curveWorkbook = path;
  LoadWorkbookIntoGrid(data.workbook.get(), data.gdGXls);
  return changes | Change::Workbooks;
}

}  // namespace veldra
