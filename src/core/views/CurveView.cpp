#include "core/views/CurveView.h"

#include <array>
#include <optional>

#include "core/interpretation/Interpretation.h"
#include "core/table/InstrumentFlags.h"

namespace veldra {

namespace {

// Raw-row grid columns: Well, Fluor, Target, Content, Sample, Cq, Instrument flags.
constexpr int kRawColumns = 7;
constexpr int kRawFlagsColumn = 6;

// The rows of `source` from firstRow on whose well column holds W, as the raw
// rows show them; a column of -1 stays empty. The flags column lists the
// instrument's flags raised on the row.
std::vector<RawRow> RawRowsFrom(const TextGrid& source, int firstRow, const RecordColumns& cols,
                                const std::string& well) {
  std::vector<RawRow> rows;
  if (well.empty()) return rows;
  const std::array<int, kRawFlagsColumn> from = {cols.well,    cols.dye,    cols.target,
                                                 cols.content, cols.sample, cols.cq};
  std::vector<FlagColumn> flags;
  bool flagsFound = false;
  for (int r = firstRow; r < source.RowCount(); ++r) {
    if (source.Cell(cols.well, r) != well) continue;
    if (!flagsFound) {
      flags = FindFlagColumns(source, ResultsHeaderRow(source));
      flagsFound = true;
    }
    RawRow row;
    for (int c = 0; c < kRawFlagsColumn; ++c)
      if (from[c] >= 0) row[static_cast<std::size_t>(c)] = source.Cell(from[c], r);
    std::string raised;
    for (const std::string& flag : RowFlags(source, r, flags))
      raised += (raised.empty() ? "" : ", ") + flag;
    row[kRawFlagsColumn] = raised;
    rows.push_back(std::move(row));
  }
  return rows;
}

Changes ShowRawRowsFrom(ViewerData& data, const std::vector<RawRow>& rows) {
  Changes changes = ClearRawGrid(data);
  TextGrid& raw = data.gdRaw.grid;
  int n = 0;
  for (const RawRow& row : rows) {
    ++n;
    if (raw.RowCount() == n) raw.SetRowCount(n + 1);
    for (int c = 0; c < kRawColumns; ++c) raw.SetCell(c, n, row[static_cast<std::size_t>(c)]);
  }
  return changes;
}

// Row of the first "Well" cell, searched column by column as the import
// searches it; 0 when there is none.
int SummaryHeaderRow(const TextGrid& grid) {
  for (int c = 0; c < grid.ColCount(); ++c)
    for (int r = 0; r < grid.RowCount(); ++r)
      if (grid.Cell(c, r) == "Well") return r;
  return 0;
}

// Column of the first cell that reads "Cycle", searched column by column;
// -1 when there is none.
int CycleColumn(const TextGrid& grid) {
  for (int c = 0; c < grid.ColCount(); ++c)
    for (int r = 0; r < grid.RowCount(); ++r)
      if (grid.Cell(c, r) == "Cycle") return c;
  return -1;
}

// A point is drawn at the cycle the export gives its row:
// docs/decisions.md, "Curves drawn on their cycles".
Changes DrawCurvesOf(ViewerData& data, InstrumentFamily family, const std::string& well) {
  ChartSeries& chart = data.chart;
  chart.axesVisible = false;
  if (well.empty()) return Change::Curves;
  Changes changes = ClearChartSeries(data);
  const auto checks = data.curveChecks.find(well);
  for (const TargetSlot& slot : FamilyTable(family).targets) {
    std::vector<std::string> cycles;
    const bool cfx = family == InstrumentFamily::Cfx96;
    const std::vector<std::string> list = cfx ? CollectCfxCurve(data, slot.dye, well, &cycles)
                                              : CollectAbCurve(data, slot.target, well, &cycles);
    const auto series = static_cast<std::size_t>(slot.series);
    chart.series[series] = CurvePoints(list, cycles, cfx ? 1 : 0);
    chart.flagged[series] = checks != data.curveChecks.end() && checks->second[series].marked;
  }
  // The AB 7500 family's Results sheet gives each target's threshold; it is
  // drawn where its target's curve is.
  if (family == InstrumentFamily::Ab7500) {
    const TextGrid& results = data.gdGXls.Grid();
    const auto& targets = FamilyTable(family).targets;
    const auto thresholds =
        TargetThresholds(results, ResultsHeaderRow(results),
                         {targets[0].target, targets[1].target, targets[2].target});
    for (const TargetSlot& slot : targets) {
      const auto k = static_cast<std::size_t>(slot.series);
      if (!chart.series[k].empty()) chart.thresholds[k] = thresholds[k];
    }
  }
  chart.axesVisible = true;
  return changes;
}

}  // namespace

Changes ClearRawGrid(ViewerData& data) {
  TextGrid& grid = data.gdRaw.grid;
  grid.ClearRowsFrom(1);
  grid.SetRowCount(2);
  return Change::RawRows;
}

// The Summary's columns are found by their headers, as the import finds them:
// docs/decisions.md, "CFX96 Summary columns found by their headers".
std::vector<RawRow> CfxRawRows(const ViewerData& data, const std::string& well) {
  // The Summary's first sheet once a CFX96 run is loaded, else the window's
  // own empty work grid.
  const TextGrid& source =
      data.gdWbFlex.SheetCount() > 0 ? data.gdWbFlex.SheetGrid(0) : data.gdXls1;
  const InstrumentFamilyTable& family = FamilyTable(InstrumentFamily::Cfx96);
  const RecordColumns cols = FindSummaryColumns(source, SummaryHeaderRow(source));
  return RawRowsFrom(source, family.firstRawRow, cols, well);
}

std::vector<RawRow> AbRawRows(const ViewerData& data, const std::string& well) {
  const InstrumentFamilyTable& family = FamilyTable(InstrumentFamily::Ab7500);
  return RawRowsFrom(data.gdGXls.Grid(), family.firstRawRow, family.recordColumns, well);
}

std::vector<RawRow> RawRowsOf(const ViewerData& data, const std::string& well) {
  return ShownInstrument(data).family == InstrumentFamily::Cfx96 ? CfxRawRows(data, well)
                                                                 : AbRawRows(data, well);
}

Changes ShowCfxRawRows(ViewerData& data, const std::string& well) {
  return ShowRawRowsFrom(data, CfxRawRows(data, well));
}

Changes ShowAbRawRows(ViewerData& data, const std::string& well) {
  return ShowRawRowsFrom(data, AbRawRows(data, well));
}

Changes ShowRawRows(ViewerData& data, const std::string& well) {
  return ShowRawRowsFrom(data, RawRowsOf(data, well));
}

Changes ClearChartSeries(ViewerData& data) {
  for (auto& s : data.chart.series) s.clear();
  data.chart.thresholds = {};
  data.chart.flagged = {};
  return Change::Curves;
}

std::string CfxCurveHeader(const std::string& well) {
  if (well.size() < 3) return well;
  return well.substr(0, 1) +
         (well[1] == '0' ? well.substr(well.size() - 1) : well.substr(well.size() - 2));
}

std::vector<std::string> CollectCfxCurve(const ViewerData& data, const std::string& dye,
                                         const std::string& well,
                                         std::vector<std::string>* cycles) {
  std::vector<std::string> list;
  if (cycles) cycles->clear();
  if (dye.empty() || well.empty()) return list;
  const std::string header = CfxCurveHeader(well);
  const WorkbookView& book = data.gdGXls;
  for (int s = 0; s < book.SheetCount(); ++s) {
    if (book.SheetName(s) != dye) continue;
    const TextGrid& sheet = book.SheetGrid(s);
    for (int c = 1; c < sheet.ColCount(); ++c) {
      if (sheet.Cell(c, 1) != header) continue;
      list.reserve(static_cast<std::size_t>(sheet.RowCount()));
      for (int r = 1; r < sheet.RowCount(); ++r) list.push_back(sheet.Cell(c, r));
      if (cycles) {
        int cycleColumn = -1;
        for (int k = 1; k < sheet.ColCount() && cycleColumn < 0; ++k)
          if (sheet.Cell(k, 1) == "Cycle") cycleColumn = k;
        for (int r = 1; r < sheet.RowCount(); ++r)
          cycles->push_back(cycleColumn < 0 ? std::string() : sheet.Cell(cycleColumn, r));
      }
      return list;
    }
    return list;
  }
  return list;
}

std::vector<std::string> CollectAbCurve(const ViewerData& data, const std::string& target,
                                        const std::string& well, std::vector<std::string>* cycles) {
  std::vector<std::string> list;
  if (cycles) cycles->clear();
  if (target.empty() || well.empty()) return list;
  const TextGrid& sheet = data.gdBook2.Grid();
  const int cycleColumn = cycles ? CycleColumn(sheet) : -1;
  for (int r = 1; r < sheet.RowCount(); ++r) {
    if (sheet.Cell(3, r) != target || sheet.Cell(1, r) != well) continue;
    list.push_back(sheet.Cell(5, r));
    if (cycles) cycles->push_back(cycleColumn < 0 ? std::string() : sheet.Cell(cycleColumn, r));
  }
  return list;
}

std::vector<CurvePoint> CurvePoints(const std::vector<std::string>& list,
                                    const std::vector<std::string>& cycles, int entryOfCycleOne) {
  std::vector<CurvePoint> points;
  for (std::size_t i = 2; i < list.size(); ++i) {
    const std::optional<double> cycle =
        i < cycles.size() ? ParseCqNumber(cycles[i]) : std::optional<double>();
    const double x =
        cycle ? *cycle : static_cast<double>(static_cast<int>(i) + 1 - entryOfCycleOne);
    points.push_back({x, ParseCqNumber(list[i]).value_or(0.0)});
  }
  return points;
}

Changes DrawCfxCurves(ViewerData& data, const std::string& well) {
  return DrawCurvesOf(data, InstrumentFamily::Cfx96, well);
}

Changes DrawAbCurves(ViewerData& data, const std::string& well) {
  return DrawCurvesOf(data, InstrumentFamily::Ab7500, well);
}

Changes DrawCurves(ViewerData& data, const std::string& well) {
  return DrawCurvesOf(data, ShownInstrument(data).family, well);
}

}  // namespace veldra
