#include "core/views/ResultList.h"

#include <algorithm>
#include <numeric>
#include <vector>

#include "core/interpretation/Interpretation.h"
#include "core/table/ResultColumns.h"
#include "core/views/CurveView.h"
#include "core/views/Palette.h"
#include "core/views/PlateMap.h"

namespace veldra {

std::optional<Color> ResultFontColor(const TextGrid& gdIf, int col, int row) {
  if (row <= 0) return std::nullopt;
  const std::string& text = gdIf.Cell(col, row);
  if (col == kColResult) {
    if (text == kPositive) return kResultPositiveFont;
    if (text == kNegative) return kResultNegativeFont;
    if (text == kInconclusive) return kResultInconclusiveFont;
    if (text == kInvalid) return kResultInvalidFont;
    return kBlack;
  }
  if (col == kColContTask) {
    if (text.find("Neg") != std::string::npos) return kContentNegFont;
    if (text.find("Pos") != std::string::npos) return kContentPosFont;
    return kBlack;
  }
  return std::nullopt;
}

bool ResultCellCentred(int col) {
  return static_cast<unsigned>(col) < kResultColumnCount;
}

namespace {

// How a cell sorts: numbers by value, then texts byte by byte, then blanks.
struct SortKey {
  int kind;  // 0 number, 1 text, 2 blank
  double number;
  const std::string* text;
};

SortKey KeyOf(const std::string& text) {
  if (text.find_first_not_of(" \t") == std::string::npos) return {2, 0, &text};
  if (const auto v = ParseCqNumber(text)) return {0, *v, &text};
  return {1, 0, &text};
}

// Whether a sorts before b in the given direction; blanks last either way.
bool SortsBefore(const SortKey& a, const SortKey& b, bool ascending) {
  if (a.kind == 2 || b.kind == 2) return a.kind != 2 && b.kind == 2;
  if (a.kind != b.kind) return ascending ? a.kind < b.kind : a.kind > b.kind;
  if (a.kind == 0) return ascending ? a.number < b.number : b.number < a.number;
  return ascending ? *a.text < *b.text : *b.text < *a.text;
}

}  // namespace

Changes SortResultList(ViewerData& data, int col) {
  TextGrid& gdIf = data.gdIf.Grid();
  const int sortCol = col == kColWell ? kColNo : col;
  if (sortCol < 0 || sortCol >= gdIf.ColCount()) return {};
  ResultListState& state = data.gdIfState;
  const bool ascending = state.sortDirection == SortDirection::Descending;
  state.sortColumn = sortCol;
  state.sortDirection = ascending ? SortDirection::Ascending : SortDirection::Descending;

  const int rows = gdIf.RowCount() - 1;
  if (rows < 2) return {};
  std::vector<SortKey> keys;
  keys.reserve(static_cast<std::size_t>(rows));
  for (int r = 1; r <= rows; ++r) keys.push_back(KeyOf(gdIf.Cell(sortCol, r)));
  std::vector<int> order(static_cast<std::size_t>(rows));
  std::iota(order.begin(), order.end(), 1);
  std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
    return SortsBefore(keys[static_cast<std::size_t>(a - 1)], keys[static_cast<std::size_t>(b - 1)],
                       ascending);
  });

  // The cells are copied out before the grid is rewritten in the new order.
  const int cols = gdIf.ColCount();
  std::vector<std::vector<std::string>> cells(static_cast<std::size_t>(rows));
  for (int r = 1; r <= rows; ++r)
    for (int c = 0; c < cols; ++c)
      cells[static_cast<std::size_t>(r - 1)].push_back(gdIf.Cell(c, r));
  int newCurrent = state.currentRow;
  for (int to = 1; to <= rows; ++to) {
    const int from = order[static_cast<std::size_t>(to - 1)];
    for (int c = 0; c < cols; ++c)
      gdIf.SetCell(
          c, to, std::move(cells[static_cast<std::size_t>(from - 1)][static_cast<std::size_t>(c)]));
    if (from == state.currentRow) newCurrent = to;
  }
  // The chosen well stays chosen: docs/decisions.md, "A sort keeps the chosen
  // well chosen".
  state.currentRow = state.selectionTop = state.selectionBottom = newCurrent;
  return Change::ResultList | Change::ResultListCurrent;
}

Changes ShowResultRow(ViewerData& data, int row) {
  const std::string well = data.gdIf.Grid().Cell(kColWell, row);
  Changes changes = ShowRawRows(data, well);
  changes |= DrawCurves(data, well);
  changes |= PaintPlateMap(data);
  if (!well.empty()) changes |= MarkPlateWell(data, well);
  return changes;
}

Changes ClickResultCell(ViewerData& data, int row, int col) {
  if (row <= 0) return SortResultList(data, col);
  return ShowResultRow(data, row);
}

Changes ResultSelectionChanged(ViewerData& data, int top, int bottom) {
  ResultListState& state = data.gdIfState;
  state.selectionTop = top;
  state.selectionBottom = bottom;
  if (state.currentRow < 2) return {};
  Changes changes = PaintPlateMap(data);
  const TextGrid& gdIf = data.gdIf.Grid();
  for (int r = std::max(top, 1); r <= bottom && r < gdIf.RowCount(); ++r) {
    const std::string& well = gdIf.Cell(kColWell, r);
    if (!well.empty()) changes |= MarkPlateWell(data, well);
  }
  return changes;
}

std::string SelectedRowsText(const ViewerData& data) {
  const TextGrid& gdIf = data.gdIf.Grid();
  const ResultListState& state = data.gdIfState;
  std::string text;
  if (state.selectionBottom < 1) return text;
  auto line = [&](int r) {
    bool first = true;
    for (int c = 0; c < kResultColumnCount; ++c) {
      if (kResultColumns[static_cast<std::size_t>(c)].hidden) continue;
      if (!first) text += '\t';
      first = false;
      // A tab or a line break inside a cell would split it.
      for (const char ch : gdIf.Cell(c, r))
        text += (ch == '\t' || ch == '\n' || ch == '\r') ? ' ' : ch;
    }
    text += '\n';
  };
  line(0);
  for (int r = std::max(state.selectionTop, 1); r <= state.selectionBottom && r < gdIf.RowCount();
       ++r)
    line(r);
  return text;
}

Changes ClearResultList(ViewerData& data) {
  TextGrid& gdIf = data.gdIf.Grid();
  gdIf.ClearRowsFrom(1);
  Changes changes = Change::ResultList;
  if (gdIf.RowCount() > 2) {
    ResultListState& state = data.gdIfState;
    state.currentRow = state.selectionTop = state.selectionBottom = 2;
    changes |= Change::ResultListCurrent;
  }
  return changes;
}

Changes ResetResultTable(ViewerData& data) {
  data.gdIf.ResetResultTable();
  data.resultWorkbook.clear();
  data.curveWorkbook.clear();
  data.assay = {};
  data.curveChecks.clear();
  // No row stays chosen without its views: docs/decisions.md, "An opened run
  // shows its chosen row".
  ResultListState& state = data.gdIfState;
  state.currentRow = state.selectionTop = state.selectionBottom = 0;
  for (WorkbookView* book : {&data.gdWbFlex, &data.gdGXls, &data.gdBook2}) book->RemoveAllSheets();
  return Change::ResultList | Change::ResultListCurrent | Change::Counters | Change::Workbooks |
         ClearPlateMap(data) | ClearRawGrid(data) | ClearChartSeries(data);
}

Changes ChooseResultRowAfterImport(ViewerData& data, int wanted) {
  const TextGrid& gdIf = data.gdIf.Grid();
  auto hasWell = [&](int row) {
    return row >= 1 && row < gdIf.RowCount() && !gdIf.Cell(kColWell, row).empty();
  };
  const int row = hasWell(wanted) ? wanted : hasWell(1) ? 1 : 0;
  ResultListState& state = data.gdIfState;
  state.currentRow = state.selectionTop = state.selectionBottom = row;
  Changes changes = Change::ResultListCurrent;
  if (row > 0) changes |= ShowResultRow(data, row);
  return changes;
}

Changes ClearResultSetList(ViewerData& data) {
  data.gdList.ClearRowsFrom(1);
  data.gdListRow = 1;
  return Change::ResultSetList;
}

}  // namespace veldra
