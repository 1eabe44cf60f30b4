// The AB 7500 / 7500 Fast import: one .xls workbook with a "Results" and an
// "Amplification Data" sheet.
#include "core/import/AbImport.h"

#include "core/data/BusyScope.h"
#include "core/error/Error.h"
#include "core/import/ImportCommon.h"
#include "core/text/AsciiCase.h"
#include "core/text/PathText.h"
#include "core/views/CurveView.h"
#include "core/views/PlateMap.h"
#include "core/views/ResultList.h"
#include "core/workbook/Workbook.h"
#include "platform/FileSystem.h"

namespace veldra {

namespace {

// Blank once spaces and control characters are trimmed from both ends.
bool IsBlankText(const std::string& s) {
  for (unsigned char c : s)
    if (c > ' ') return false;
  return true;
}

}  // namespace

Changes OpenAbFile(ViewerData& data, const std::string& path) {
  BusyScope busy(data.onBusy);
  if (platform::IsExistingFolder(path)) return {};
  if (ExtractFileExt(path) != ".xls") {
    data.messageLine = kMsgCheckOther;
    return Change::MessageLine;
  }
  Changes changes = ClearPlateMap(data);
  changes |= ClearRawGrid(data);
  changes |= LoadAbResults(data, path);
  changes |= LoadAbAmplification(data, path);
  return changes;
}

Changes LoadAbResults(ViewerData& data, const std::string& path) {
  const InstrumentFamilyTable& family = FamilyTable(InstrumentFamily::Ab7500);
  ResultTable& gdIf = data.gdIf;
  Changes changes = ResetResultTable(data);
  // The AB 7500 item selected (7500 or 7500 Fast), or the 7500 when the
  // family was chosen otherwise.
  data.runInstrument = data.instrument.family == InstrumentFamily::Ab7500
                           ? data.instrument
                           : SelectInstrument(kInstrumentAb7500);
  data.ExperimentFileName.clear();
  changes |= Change::ExperimentFileName;
  if (!platform::IsExistingFile(path)) return changes;

  // Without a "Results" sheet this is no AB 7500 export: its first sheet would
  // give a table of whatever it holds (docs/decisions.md, "An AB 7500 workbook
  // needs its Results sheet").
  try {
    ImportSheet(path, family.resultsSheet, data.gdGXls.Grid(), SheetChoice::kNamedOnly);
  } catch (const Error& error) {
    if (error.Kind() == ErrorKind::kSheetMissing) data.messageLine = kMsgCheckOther;
    throw;
  }
  changes |= Change::Workbooks;
  data.resultWorkbook = path;
  const TextGrid& grid = data.gdGXls.Grid();

  if (const auto cell = FindCellColumnwise(grid, "Experiment File Name"))
    data.ExperimentFileName = grid.Cell(cell->first + 1, cell->second);
  data.ExperimentFileName = CutExperimentFileName(data.ExperimentFileName);

  const RecordColumns& cols = family.recordColumns;
  const auto wellCell = FindCellColumnwise(grid, "Well");
  const int headerRow = wellCell ? wellCell->second : 0;
  // The check reads the dye and the target under their headers, wherever the
  // sheet has them, so it names what the export holds even when its columns
  // are not the ones the import reads.
  const int reporterColumn = headerRow > 0 ? FindHeaderColumn(grid, headerRow, "Reporter") : -1;
  const int targetColumn = headerRow > 0 ? FindHeaderColumn(grid, headerRow, "Target Name") : -1;
  std::vector<AssayRecord> assayRecords;
  for (int r = headerRow + 1; r < grid.RowCount(); ++r) {
    const std::string& target = grid.Cell(cols.target, r);
    const std::string& content = grid.Cell(cols.content, r);
    if (IsBlankText(target) && IsBlankText(content)) continue;
    std::string cq = grid.Cell(cols.cq, r);
    if (cq == kCqUndetermined) cq = kCqNone;
    gdIf.AddInstrumentRecord(grid.Cell(cols.sample, r), grid.Cell(cols.dye, r), target, content,
                             grid.Cell(cols.well, r), cq);
    assayRecords.push_back({grid.Cell(cols.well, r),
                            grid.Cell(reporterColumn >= 0 ? reporterColumn : cols.dye, r),
                            grid.Cell(targetColumn >= 0 ? targetColumn : cols.target, r)});
  }
  if (!gdIf.HasRecords()) return changes;
  std::vector<AssayProblem> layout;
  if (auto problem = CheckAbResultsLayout(grid, headerRow)) layout.push_back(std::move(*problem));
  data.assay = CheckAssay(InstrumentFamily::Ab7500, assayRecords, std::move(layout));
  gdIf.BuildResultTable(InstrumentFamily::Ab7500);
  return changes | Change::Counters | PaintPlateMap(data);
}

namespace {

bool IsAbExport(const std::string& path) {
  if (ExtractFileExt(path) != ".xls" || !platform::IsExistingFile(path)) return false;
  bool results = false;
  try {
    const std::string wanted = FamilyTable(InstrumentFamily::Ab7500).resultsSheet;
    ReadWorkbookFile(path, [&](const std::vector<std::string>& names) {
      std::size_t index = 0;
      for (std::size_t i = 0; i < names.size(); ++i)
        if (EqualsIgnoreAsciiCase(names[i], wanted)) {
          results = true;
          index = i;
        }
      return index;
    });
  } catch (const std::exception&) {
    return false;
  }
  return results;
}

}  // namespace

bool HoldsAbExport(const std::string& path) {
  if (!platform::IsExistingFolder(path)) return IsAbExport(path);
  const std::string folder = IncludeTrailingSeparator(path);
  int looked = 0;
  for (const std::string& name : platform::ListFolder(folder, "*.xls")) {
    if (ExtractFileExt(name) != ".xls" || name.empty() || name[0] == '~' || name[0] == '$')
      continue;
    if (IsAbExport(folder + name)) return true;
    if (++looked >= kAbFilesLooked) break;
  }
  return false;
}

Changes LoadAbAmplification(ViewerData& data, const std::string& path) {
  Changes changes = ClearChartSeries(data);
  if (!platform::IsExistingFile(path)) return changes;
  ImportSheet(path, FamilyTable(InstrumentFamily::Ab7500).amplificationSheet, data.gdBook2.Grid());
  data.curveWorkbook = path;
  return changes | Change::Workbooks;
}

}  // namespace veldra
