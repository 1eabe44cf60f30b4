#include "core/views/CurveChecks.h"

#include <algorithm>
#include <optional>
#include <unordered_map>

#include "core/interpretation/Interpretation.h"
#include "core/table/ResultColumns.h"
#include "core/views/CurveView.h"
#include "platform/NarrowText.h"

namespace veldra {

namespace {

// One curve as numbers (entry 0 first; nullopt where a cell is no number)
// with the cycle of each entry, as the curve list and its cycle texts give
// them (CollectCfxCurve, CollectAbCurve). The cells' numbers are read as the
// workbook holds them, so a check makes no cell texts.
struct CurveList {
  std::vector<std::optional<double>> values;
  std::vector<std::optional<double>> cycles;
};

std::optional<double> CellNumber(const TextGrid& grid, int col, int row) {
  if (const std::optional<double> stored = grid.StoredNumber(col, row)) return stored;
  return ParseCqNumber(grid.Cell(col, row));
}

// Column of the first cell of row 1 that reads "Cycle"; -1 when none.
int CycleColumnOfRow1(const TextGrid& sheet) {
  for (int c = 1; c < sheet.ColCount(); ++c)
    if (sheet.Cell(c, 1) == "Cycle") return c;
  return -1;
}

// Column of the first cell, searched column by column, that reads "Cycle".
int CycleColumnAnywhere(const TextGrid& sheet) {
  for (int c = 0; c < sheet.ColCount(); ++c)
    for (int r = 0; r < sheet.RowCount(); ++r)
      if (sheet.Cell(c, r) == "Cycle") return c;
  return -1;
}

// The CFX96 curves of one dye sheet, found as CollectCfxCurve finds them, for
// many wells at once: the sheet's row 1 is read once.
class CfxSheetCurves {
 public:
  CfxSheetCurves(const ViewerData& data, const std::string& dye) {
    const WorkbookView& book = data.gdGXls;
    for (int s = 0; s < book.SheetCount(); ++s) {
      if (book.SheetName(s) != dye) continue;
      sheet_ = &book.SheetGrid(s);
      break;
    }
    if (!sheet_) return;
    for (int c = 1; c < sheet_->ColCount(); ++c) columns_.emplace(sheet_->Cell(c, 1), c);
    // The cycles are the same for every well of the sheet: read once.
    const int cycleColumn = CycleColumnOfRow1(*sheet_);
    for (int r = 1; r < sheet_->RowCount(); ++r)
      cycles_.push_back(cycleColumn < 0 ? std::nullopt : CellNumber(*sheet_, cycleColumn, r));
  }

  CurveList Of(const std::string& well) const {
    CurveList list;
    if (!sheet_ || well.empty()) return list;
    const auto it = columns_.find(CfxCurveHeader(well));
    if (it == columns_.end()) return list;
    list.values.reserve(cycles_.size());
    for (int r = 1; r < sheet_->RowCount(); ++r)
      list.values.push_back(CellNumber(*sheet_, it->second, r));
    list.cycles = cycles_;
    return list;
  }

 private:
  const TextGrid* sheet_ = nullptr;
  // Header text to its first column (emplace keeps the first).
  std::unordered_map<std::string, int> columns_;
  std::vector<std::optional<double>> cycles_;  // by row from 1
};

// Every AB 7500 curve of the "Amplification Data" sheet, by target and well,
// read in one pass as CollectAbCurve reads one.
class AbSheetCurves {
 public:
  explicit AbSheetCurves(const ViewerData& data) {
    const TextGrid& sheet = data.gdBook2.Grid();
    const int cycleColumn = CycleColumnAnywhere(sheet);
    // A curve's rows follow one another: the list of the row before is
    // taken again while the target and the well stay the same.
    CurveList* list = nullptr;
    std::string lastTarget, lastWell;
    for (int r = 1; r < sheet.RowCount(); ++r) {
      const std::string& well = sheet.Cell(1, r);
      if (well.empty()) continue;
      const std::string& target = sheet.Cell(3, r);
      if (!list || well != lastWell || target != lastTarget) {
        list = &curves_[Key(target, well)];
        lastTarget = target;
        lastWell = well;
      }
      list->values.push_back(CellNumber(sheet, 5, r));
      list->cycles.push_back(cycleColumn < 0 ? std::nullopt : CellNumber(sheet, cycleColumn, r));
    }
  }

  const CurveList& Of(const std::string& target, const std::string& well) const {
    static const CurveList kNone;
    if (target.empty() || well.empty()) return kNone;
    const auto it = curves_.find(Key(target, well));
    return it == curves_.end() ? kNone : it->second;
  }

 private:
  static std::string Key(const std::string& target, const std::string& well) {
    return target + '\n' + well;
  }
  std::unordered_map<std::string, CurveList> curves_;
};

// The points of a curve as the chart draws them (from entry 2 on, each at
// its cycle, else at the cycle its place implies; see CurvePoints), leaving
// out the entries that are no number instead of drawing them at 0.
std::vector<CurveSample> Samples(const CurveList& list, int entryOfCycleOne) {
  std::vector<CurveSample> samples;
  samples.reserve(list.values.size());
  for (std::size_t i = 2; i < list.values.size(); ++i) {
    if (!list.values[i]) continue;
    const std::optional<double> cycle = i < list.cycles.size() ? list.cycles[i] : std::nullopt;
    samples.push_back(
        {cycle ? *cycle : static_cast<double>(static_cast<int>(i) + 1 - entryOfCycleOne),
         *list.values[i]});
  }
  return samples;
}

CurveCheck CheckOne(const char* target, const std::string& cqText, const CurveList& list,
                    int entryOfCycleOne) {
  return CheckCurve(target, cqText, ParseCqNumber(cqText), Samples(list, entryOfCycleOne));
}

}  // namespace

Changes CheckRunCurves(ViewerData& data) {
  data.curveChecks.clear();
  const TextGrid& gdIf = data.gdIf.Grid();
  const InstrumentFamily family = ShownInstrument(data).family;
  const InstrumentFamilyTable& table = FamilyTable(family);
  const bool cfx = family == InstrumentFamily::Cfx96;
  std::vector<CfxSheetCurves> cfxSheets;
  std::optional<AbSheetCurves> abSheet;
  if (cfx)
    for (const TargetSlot& slot : table.targets) cfxSheets.emplace_back(data, slot.dye);
  else
    abSheet.emplace(data);
  for (int row = 1; row < gdIf.RowCount(); ++row) {
    const std::string& well = gdIf.Cell(kColWell, row);
    if (well.empty() || data.curveChecks.count(well)) continue;
    std::array<CurveCheck, 3>& checks = data.curveChecks[well];
    for (std::size_t t = 0; t < table.targets.size(); ++t) {
      const TargetSlot& slot = table.targets[t];
      const std::string& cq = gdIf.Cell(slot.column, row);
      checks[t] = cfx ? CheckOne(slot.target, cq, cfxSheets[t].Of(well), 1)
                      : CheckOne(slot.target, cq, abSheet->Of(slot.target, well), 0);
    }
  }
  return Change::ResultList | Change::Curves;
}

const std::array<CurveCheck, 3>* RowCurveChecks(const ViewerData& data, int row) {
  const TextGrid& gdIf = data.gdIf.Grid();
  if (row < 1 || row >= gdIf.RowCount()) return nullptr;
  const std::string& well = gdIf.Cell(kColWell, row);
  if (well.empty()) return nullptr;
  const auto it = data.curveChecks.find(well);
  return it == data.curveChecks.end() ? nullptr : &it->second;
}

bool CqCellMarked(const ViewerData& data, int col, int row) {
  const int t = col == kColRdRp ? 0 : col == kColE ? 1 : col == kColIc ? 2 : -1;
  if (t < 0) return false;
  const auto* checks = RowCurveChecks(data, row);
  return checks && (*checks)[static_cast<std::size_t>(t)].marked;
}

std::string RowCurveFlags(const ViewerData& data, int row) {
  std::string text;
  if (const auto* checks = RowCurveChecks(data, row))
    for (const CurveCheck& check : *checks)
      if (check.marked) text += (text.empty() ? "" : "\n") + check.reason;
  return text;
}

std::vector<ExportCurveCheck> CheckEveryExportCurve(const ViewerData& data) {
  std::vector<ExportCurveCheck> out;
  const InstrumentFamily family = ShownInstrument(data).family;
  if (family == InstrumentFamily::Cfx96) {
    if (data.gdWbFlex.SheetCount() == 0) return out;
    const TextGrid& summary = data.gdWbFlex.SheetGrid(0);
    int headerRow = 0;
    for (int c = 0; c < summary.ColCount() && headerRow == 0; ++c)
      for (int r = 0; r < summary.RowCount(); ++r)
        if (summary.Cell(c, r) == "Well") {
          headerRow = r;
          break;
        }
    const RecordColumns cols = FindSummaryColumns(summary, headerRow);
    std::unordered_map<std::string, CfxSheetCurves> sheets;
    for (int r = headerRow + 1; r < summary.RowCount(); ++r) {
      ExportCurveCheck e;
      e.well = summary.Cell(cols.well, r);
      e.dye = summary.Cell(cols.dye, r);
      if (e.well.empty() || e.dye.empty()) continue;
      if (cols.target >= 0) e.target = summary.Cell(cols.target, r);
      e.cq = summary.Cell(cols.cq, r);
      auto it = sheets.find(e.dye);
      if (it == sheets.end()) it = sheets.emplace(e.dye, CfxSheetCurves(data, e.dye)).first;
      const std::vector<CurveSample> samples = Samples(it->second.Of(e.well), 1);
      e.points = static_cast<int>(samples.size());
      e.check = CheckCurve(e.target.empty() ? e.dye : e.target, e.cq, ParseCqNumber(e.cq), samples);
      out.push_back(std::move(e));
    }
    return out;
  }
  const InstrumentFamilyTable& table = FamilyTable(family);
  RecordColumns cols = table.recordColumns;
  const TextGrid& results = data.gdGXls.Grid();
  // The Ct column by its header where the export names it (a StepOne in
  // relative quantification writes RQ columns before it), else the 7500's.
  static const std::array<std::string, 4> kCtHeaders = {platform::NarrowFromUtf8("C\u0442"), "Ct",
                                                        "CT", "Cq"};
  const int headerRow = table.firstRawRow - 1;
  for (int c = 1; c < results.ColCount(); ++c)
    if (std::find(kCtHeaders.begin(), kCtHeaders.end(), results.Cell(c, headerRow)) !=
        kCtHeaders.end()) {
      cols.cq = c;
      break;
    }
  const AbSheetCurves curves(data);
  for (int r = table.firstRawRow; r < results.RowCount(); ++r) {
    ExportCurveCheck e;
    e.well = results.Cell(cols.well, r);
    e.target = results.Cell(cols.target, r);
    if (e.well.empty() || e.target.empty()) continue;
    e.dye = results.Cell(cols.dye, r);
    e.cq = results.Cell(cols.cq, r);
    const std::vector<CurveSample> samples = Samples(curves.Of(e.target, e.well), 0);
    e.points = static_cast<int>(samples.size());
    e.check = CheckCurve(e.target, e.cq, ParseCqNumber(e.cq), samples);
    out.push_back(std::move(e));
  }
  return out;
}

}  // namespace veldra
