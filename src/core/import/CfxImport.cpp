// The CFX96 import: a folder with a Quantification Summary and a
// Quantification Amplification Results workbook.
#include <vector>

#include "core/import/CfxImport.h"

#include "core/data/BusyScope.h"
#include "core/import/ImportCommon.h"
#include "core/text/PathText.h"
#include "core/views/CurveView.h"
#include "core/views/PlateMap.h"
#include "core/views/ResultList.h"
#include "platform/FileSystem.h"

namespace veldra {

namespace {

bool Contains(const std::string& s, const char* part) { return s.find(part) != std::string::npos; }

bool IsLockFile(const std::string& name) {
  return !name.empty() && (name[0] == '~' || name[0] == '$');
}

}  // namespace

Changes OpenCfxFolder(ViewerData& data, const std::string& pathIn) {
  BusyScope busy(data.onBusy);
  Changes changes;
  std::string path = pathIn;
  // Every qualifying workbook in the order found; the last Summary is taken.
  std::vector<std::string> summaries, amplifications;

  if (!platform::IsExistingFolder(path) && platform::IsExistingFile(path)) {
    path = ExtractFilePath(path);
    changes |= ClearPlateMap(data);
    changes |= ClearRawGrid(data);
  }
  path = IncludeTrailingSeparator(path);

  for (const std::string& name : platform::ListFolder(path, "*.xlsx")) {
    if (IsLockFile(name)) continue;
    if (Contains(name, "Quanti") && Contains(name, "Summary.xlsx"))
      summaries.push_back(path + name);
    else if (Contains(name, "Quanti") && Contains(name, "Amplification Results.xlsx"))
      amplifications.push_back(path + name);
  }

  if (summaries.empty() || AmplificationPartner(summaries.back(), amplifications).empty()) {
    for (const std::string& name : platform::ListFolder(path, "*.xls")) {
      if (IsLockFile(name)) continue;
      const bool xls = ExtractFileExt(name) == ".xls";
      if (Contains(name, "Quanti") && Contains(name, "Summary.xls")) {
        if (xls) summaries.push_back(path + name);
      } else if (Contains(name, "Quanti") && Contains(name, "Amplification Results.xls") && xls) {
        amplifications.push_back(path + name);
      }
    }
  }

  if (summaries.empty() || amplifications.empty()) {
    data.messageLine = kMsgCheckCfx;
    changes |= Change::MessageLine;
    return changes | ClearResultSetList(data);
  }
  const std::string& summaryPath = summaries.back();
  const std::string amplificationPath = AmplificationPartner(summaryPath, amplifications);
  changes |= LoadCfxSummary(data, summaryPath);
  if (!amplificationPath.empty()) return changes | LoadCfxAmplification(data, amplificationPath);
  // Another run's curves must not be shown with these results: the curves
  // stay empty and the message line says what is missing.
  std::string run = CfxRunName(summaryPath);
  while (!run.empty() && (run.back() == ' ' || run.back() == '-' || run.back() == '_')) run.pop_back();
  data.messageLine = kMsgCfxAmplificationMissing + ("\"" + run + "\"");
  return changes | Change::MessageLine | ClearChartSeries(data);
}

Changes LoadCfxSummary(ViewerData& data, const std::string& path) {
  Changes changes = ResetResultTable(data);
  data.runInstrument = SelectInstrument(kInstrumentCfx96);
  data.runPath = path;
  if (!platform::IsExistingFile(path)) return changes;
  if (!data.workbook) data.workbook = std::make_unique<WorkbookFile>();
  data.workbook->Open(path);
  changes |= Change::Workbooks;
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

  const TextGrid& gdXls1 = gdWbFlex.Grid();
  const auto wellCell = FindCellColumnwise(gdXls1, "Well");
  const int headerRow = wellCell ? wellCell->second : 0;
  const RecordColumns cols = FindSummaryColumns(gdXls1, headerRow);
  ResultTable& gdIf = data.gdIf;
  for (int r = headerRow + 1; r < gdXls1.RowCount(); ++r)
    gdIf.AddInstrumentRecord(gdXls1.Cell(cols.sample, r), gdXls1.Cell(cols.dye, r), "",
                             gdXls1.Cell(cols.content, r), gdXls1.Cell(cols.well, r),
                             gdXls1.Cell(cols.cq, r));
  if (!gdIf.HasRecords()) return changes;
  gdIf.BuildResultTable(InstrumentFamily::Cfx96);
  return changes | Change::Counters | PaintPlateMap(data);
}

Changes LoadCfxAmplification(ViewerData& data, const std::string& path) {
  Changes changes = ClearChartSeries(data);
  if (!platform::IsExistingFile(path)) return changes;
  if (!data.workbook) data.workbook = std::make_unique<WorkbookFile>();
  data.workbook->Open(path);
  LoadWorkbookIntoGrid(data.workbook.get(), data.gdGXls);
  return changes | Change::Workbooks;
}

}  // namespace veldra
