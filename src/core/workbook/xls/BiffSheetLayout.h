#pragma once

#include <utility>
#include <vector>

#include "core/workbook/MemoryBudget.h"
#include "core/workbook/TextGrid.h"
#include "core/workbook/xls/BiffRecordReader.h"

namespace veldra::xls {

// Column widths and row heights of a worksheet: COLINFO, ROW, DEFCOLWIDTH,
// STANDARDWIDTH, DEFAULTROWHEIGHT. Sizes become screen pixels at 96 dpi for a
// workbook whose Normal font has a maximum digit width of 7 pixels (Arial 10,
// Calibri 11: Excel's usual defaults).
class BiffSheetLayout {
 public:
  // Reads one of the records above; returns false for any other record.
  bool Read(const BiffRecord& record);

  // Sets the width of every column 1.. and the height of every row 1.. of the
  // grid, where grid column c is sheet column c - 1. A hidden column or row
  // gets 0. Rows without a ROW record get the sheet's default height when the
  // sheet gives one and are left at -1 (the viewer's default) otherwise.
  // Every width and height set is charged to budget.
  void ApplyTo(TextGrid& grid, MemoryBudget& budget) const;

  // Pixels of a column width given in 1/256 of a character (COLINFO,
  // STANDARDWIDTH; the width includes the cell margins).
  static int ColumnPixels(int units);
  // Pixels of a default width given in whole characters without margins
  // (DEFCOLWIDTH); Excel rounds it up to a multiple of 8 pixels.
  static int DefaultColumnPixels(int characters);
  // Pixels of a height given in twips (1/20 point).
  static int RowPixels(int twips);

 private:
  struct ColumnRange {
    int first, last, pixels;
  };

  int defaultColPixels_ = DefaultColumnPixels(8);
  int standardColPixels_ = -1;  // STANDARDWIDTH, which takes precedence
  int defaultRowPixels_ = -1;
  std::vector<ColumnRange> columns_;
  std::vector<std::pair<int, int>> rows_;  // (row from 0, pixels)
};

}  // namespace veldra::xls
