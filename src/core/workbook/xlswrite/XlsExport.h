#pragma once

#include <compare>
#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <vector>

#include "core/workbook/TextGrid.h"

namespace veldra {

// The look of one exported cell. Colours are 24-bit Windows colours, red in
// the low byte (the viewer's Color); the high byte is ignored.
struct CellLook {
  std::string fontName = "Arial";  // narrow encoding
  int fontSizePt = 10;
  bool bold = false;
  bool italic = false;
  bool underline = false;
  bool strikeOut = false;
  std::uint32_t fontColor = 0x000000;
  std::uint32_t backColor = 0xFFFFFF;  // white: no fill
  // Written as text whatever it reads like (an ID that looks like a number).
  bool keepText = false;

  auto operator<=>(const CellLook&) const = default;
};

// The look of grid cell (col, row); an empty function gives every cell the
// default look.
using CellLookFn = std::function<CellLook(int col, int row)>;

// Writes grid as an Excel 97-2003 (.xls) sheet: as the only sheet of a new
// workbook when no file exists at path, otherwise as a new sheet after the
// last sheet of the workbook there, named with the first free "SheetN". Grid
// cell (c, r) goes to sheet row r + 1, column c + 1 (grid (0, 0) is A1);
// empty cells are left out unless their look has a fill. Values follow
// xls::ClassifyCellText (numbers, dates and times; the rest text), except in
// cells whose look says keepText;
// column widths and row heights come from the grid (pixels at 96 dpi; a width
// of 0 is a hidden, zero-width column; -1 the default). Each cell takes
// lookOf's font and fill: exact colours in a new workbook, the nearest colours
// of the existing palette in an existing one.
//
// The file is replaced only once the whole new file has been written to disk
// beside it; on any failure the file at path is left as it was. A device or
// a pipe at path (/dev/null, a FIFO) takes a new workbook written into it.
// Throws Error naming the file and the reason.
void ExportGridToXls(const TextGrid& grid, const std::string& path, const CellLookFn& lookOf);

// The two steps without the file system: the compound-file bytes of a new
// workbook holding grid, and of the workbook in existing with grid appended
// as a new sheet. file (a path or a name) names the file in errors. Throw
// Error; those of AppendSheetToXlsWorkbook about the workbook's content are
// raised during ErrorTask::kAddSheet.
std::vector<std::uint8_t> BuildNewXlsWorkbook(const TextGrid& grid, const CellLookFn& lookOf,
                                              const std::string& file);
std::vector<std::uint8_t> AppendSheetToXlsWorkbook(std::span<const std::uint8_t> existing,
                                                   const TextGrid& grid, const CellLookFn& lookOf,
                                                   const std::string& file);

}  // namespace veldra
