#include "core/data/ViewGrids.h"

#include <string>

namespace veldra {

PlateMap::PlateMap() : grid(kCols, kRows) {
  grid.SetFixedCols(1);
  grid.SetFixedRows(1);
  for (int c = 1; c < kCols; ++c) grid.SetCell(c, 0, std::to_string(c));
  for (int r = 1; r < kRows; ++r)
    grid.SetCell(0, r, std::string(1, static_cast<char>('A' + r - 1)));
}

std::optional<Color> PlateMap::BrushColor(int col, int row) const {
  if (col < 0 || col >= kCols || row < 0 || row >= kRows) return std::nullopt;
  return brush[col][row];
}

std::optional<Color> PlateMap::FontColor(int col, int row) const {
  if (col < 0 || col >= kCols || row < 0 || row >= kRows) return std::nullopt;
  return font[col][row];
}

RawGrid::RawGrid() {
  static const char* const kHeaders[] = {"Well",   "Fluor", "Target",          "Content",
                                         "Sample", "Cq",    "Instrument flags"};
  grid.SetSize(7, 2);
  grid.SetFixedRows(1);
  for (int c = 0; c < 7; ++c) grid.SetCell(c, 0, kHeaders[c]);
}

}  // namespace veldra
