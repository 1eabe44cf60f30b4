#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "core/workbook/TextGrid.h"
#include "core/workbook/xlswrite/BiffRecordWriter.h"
#include "core/workbook/xlswrite/BiffWriterStrings.h"
#include "core/workbook/xlswrite/XlsCellValue.h"
#include "core/workbook/xlswrite/XlsExport.h"
#include "core/workbook/xlswrite/XlsStyleTable.h"

namespace veldra::xls {

// One cell to write, its value decided, its look not yet turned into records.
struct PreparedCell {
  int row = 0;
  int col = 0;
  bool blank = false;  // an empty cell written only for its fill
  XlsValue value;
  std::u16string text;  // value.kind == kText
  CellLook look;
};

// A grid read for writing: its cells in row-major order and its sizes.
struct PreparedSheet {
  std::vector<PreparedCell> cells;
  std::vector<std::pair<int, int>> colWidths;   // column, pixels (>= 0)
  std::vector<std::pair<int, int>> rowHeights;  // row, pixels (>= 0)
};

// Reads grid cell (c, r) as sheet cell (row r, column c) (0-based, so grid
// (0, 0) is A1), deciding every value with ClassifyCellText (a text whose look
// says keepText stays text). Empty cells are
// kept only when their look has a fill; a text longer than the 32,767
// characters a cell holds is cut there. Throws Error (kWriteRefused) when a
// non-empty cell lies beyond the sheet's 65,536 rows or 256 columns.
PreparedSheet PrepareSheet(const TextGrid& grid, const CellLookFn& lookOf, bool date1904);

// A cell as the sheet's records hold it.
struct SheetCell {
  enum class Kind : std::uint8_t { kNumber, kBoolean, kText, kBlank };
  std::uint16_t row = 0;
  std::uint16_t col = 0;
  std::uint16_t xf = 0;
  Kind kind = Kind::kBlank;
  double number = 0.0;
  bool boolean = false;
  std::uint32_t sst = 0;
};

struct SheetData {
  std::vector<SheetCell> cells;  // row-major order
  std::vector<std::pair<int, int>> colWidths;
  std::vector<std::pair<int, int>> rowHeights;
};

// Gives every cell its XF and every text its shared-string index.
SheetData ResolveSheet(const PreparedSheet& prepared, XlsStyleTable& styles, SstWriter& sst);

// The worksheet substream (BOF to EOF) of a sheet whose BOF will lie at
// stream offset `offset`. selected: the sheet's tab is selected and shown.
Bytes BuildWorksheet(const SheetData& sheet, std::size_t offset, bool selected);

// Column width in the file's units (1/256 of the default font's digit width,
// padding included) of a width in pixels, and back.
int ColumnWidthUnits(int pixels);
// Row height in twips of a height in pixels at 96 dpi.
int RowHeightTwips(int pixels);

}  // namespace veldra::xls
