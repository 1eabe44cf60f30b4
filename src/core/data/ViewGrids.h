#pragma once

#include <array>
#include <optional>
#include <vector>

#include "core/data/Color.h"
#include "core/workbook/TextGrid.h"

namespace veldra {

// The 96-well plate map gdHole: 13 columns by 9 rows, row 0 the column
// numbers 1..12, column 0 the row letters A..H, well cells (1..12, 1..8), each
// with a text, an optional fill and an optional font colour; and the outline
// of the marked well (the current cell and whether the outline is drawn).
struct PlateMap {
  static constexpr int kCols = 13;
  static constexpr int kRows = 9;

  PlateMap();

  std::optional<Color> BrushColor(int col, int row) const;
  std::optional<Color> FontColor(int col, int row) const;

  TextGrid grid;
  std::optional<Color> brush[kCols][kRows];
  std::optional<Color> font[kCols][kRows];
  int currentCol = 1;
  int currentRow = 1;
  bool selectionRectangle = false;
  Color selectionColor = kBlack;
};

// The raw-row grid gdRaw: Well, Fluor, Target, Content, Sample, Cq and the
// instrument's flags of the row (docs/decisions.md, "The instrument's flags
// shown"); a header
// row and one row per raw row shown, or one empty row.
struct RawGrid {
  RawGrid();
  TextGrid grid;
};

struct CurvePoint {
  double x;
  double y;
};

// The three curve series of the chart: RdRp, E and IC.
struct ChartSeries {
  static constexpr int kRdRp = 0;
  static constexpr int kE = 1;
  static constexpr int kIc = 2;
  std::array<std::vector<CurvePoint>, 3> series;
  // The threshold the export read each target's Ct at, drawn across the
  // chart where its curve is; nothing where the export gives none.
  std::array<std::optional<double>, 3> thresholds;
  // A series whose curve check is marked is drawn with a dashed pen.
  std::array<bool, 3> flagged{};
  bool axesVisible = true;
};

// The result list's own state beside its table: the current row, the
// selected rows (top to bottom), and the column and direction of the last
// header sort. The direction is one for the whole list and starts ascending,
// so the first header click sorts descending.
enum class SortDirection { None, Ascending, Descending };
struct ResultListState {
  int currentRow = 1;
  int selectionTop = 1;
  int selectionBottom = 1;
  int sortColumn = 0;
  SortDirection sortDirection = SortDirection::Ascending;
};

}  // namespace veldra
