#include "core/workbook/xls/BiffSheetLayout.h"

#include <algorithm>

#include "core/workbook/xls/BiffRecordIds.h"

namespace veldra::xls {

namespace {
constexpr int kDigitPixels = 7;
}  // namespace

int BiffSheetLayout::ColumnPixels(int units) {
  // Excel: pixels = trunc((256 * width + trunc(128 / digit)) / 256 * digit)
  return (units + 128 / kDigitPixels) * kDigitPixels / 256;
}

int BiffSheetLayout::DefaultColumnPixels(int characters) {
  const int pixels = characters * kDigitPixels + 5;
  return (pixels + 7) / 8 * 8;
}

int BiffSheetLayout::RowPixels(int twips) {
  return (twips + 7) / 15;
}

bool BiffSheetLayout::Read(const BiffRecord& record) {
  const std::span<const std::uint8_t> d = record.Data();
  const std::uint8_t* p = d.data();
  switch (record.id) {
    case rec::kDefColWidth:
      if (d.size() >= 2) defaultColPixels_ = DefaultColumnPixels(std::min<int>(LoadU16(p), 255));
      return true;
    case rec::kStandardWidth:
      if (d.size() >= 2) standardColPixels_ = ColumnPixels(LoadU16(p));
      return true;
    case rec::kDefaultRowHeight:
      if (d.size() >= 4) {
        const bool hidden = (LoadU16(p) & 0x0002) != 0;
        defaultRowPixels_ = hidden ? 0 : RowPixels(LoadU16(p + 2) & 0x7FFF);
      }
      return true;
    case rec::kColInfo: {
      if (d.size() < 10) return true;
      const int first = LoadU16(p);
      const int last = std::min<int>(LoadU16(p + 2), kMaxCols - 1);
      const bool hidden = (LoadU16(p + 8) & 0x0001) != 0;
      if (first <= last)
        columns_.push_back({first, last, hidden ? 0 : ColumnPixels(LoadU16(p + 4))});
      return true;
    }
    case rec::kRow: {
      if (d.size() < 16) return true;
      const int row = LoadU16(p);
      const int twips = LoadU16(p + 6) & 0x7FFF;
      const bool hidden = (LoadU16(p + 12) & 0x0020) != 0;
      rows_.emplace_back(row, hidden ? 0 : RowPixels(twips));
      return true;
    }
    default:
      return false;
  }
}

void BiffSheetLayout::ApplyTo(TextGrid& grid, MemoryBudget& budget) const {
  const int cols = grid.ColCount();
  const int rows = grid.RowCount();
  // One width a column: the last COLINFO for it, else the default.
  std::vector<int> widths(cols > 0 ? cols : 0,
                          standardColPixels_ >= 0 ? standardColPixels_ : defaultColPixels_);
  for (const ColumnRange& range : columns_)
    for (int col = range.first; col <= range.last && col + 1 < cols; ++col)
      widths[col + 1] = range.pixels;
  budget.ChargeEntries(cols > 1 ? cols - 1 : 0);
  for (int c = 1; c < cols; ++c) grid.SetColWidth(c, widths[c]);

  if (defaultRowPixels_ < 0) {
    // Only the rows with a ROW record get a height; a later record wins.
    // ROW records may come in any order: the heights are sorted once.
    budget.ChargeEntries(rows_.size());
    std::vector<std::pair<int, int>> heights;
    heights.reserve(rows_.size());
    for (const auto& [row, pixels] : rows_) heights.emplace_back(row + 1, pixels);
    grid.SetRowHeights(std::move(heights));
    return;
  }
  // One height a row: the last ROW record for it, else the default.
  std::vector<int> heights(rows > 0 ? rows : 0, defaultRowPixels_);
  for (const auto& [row, pixels] : rows_)
    if (row + 1 < rows) heights[row + 1] = pixels;
  budget.ChargeEntries(rows > 1 ? rows - 1 : 0);
  for (int r = 1; r < rows; ++r) grid.SetRowHeight(r, heights[r]);
}

}  // namespace veldra::xls
