#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "core/workbook/TextGrid.h"

namespace veldra {

// One sheet of a workbook as the spreadsheet program shows it: the grid has
// (last used row + 1) rows and (last used column + 1) columns, sheet cell A1 at
// grid cell (1, 1), every cell the displayed (formatted) text in the narrow
// encoding, row 0 and column 0 empty. Column widths and row heights are in
// screen pixels where the file gives them.
struct WorkbookSheet {
  std::string name;  // narrow encoding
  TextGrid grid;
};

struct Workbook {
  std::vector<WorkbookSheet> sheets;
};

// Chooses, from the names of all sheets in order, the index of the one sheet
// whose cells are wanted; the other sheets keep their names and get an empty
// grid. A reader may read every sheet all the same.
using SheetChooser = std::function<std::size_t(const std::vector<std::string>& names)>;

// Reads an .xlsx or .xls workbook, recognised by its content, not its name.
// Throws Error naming the file, with the sheet, cell or byte offset where the
// reader knows them.
Workbook ReadWorkbookFile(const std::string& path, const SheetChooser& chooseSheet = {});

// Words of the refusal of a binary (.xlsb) workbook, after the file's name.
inline constexpr const char* kBinaryWorkbook =
    "is a binary (.xlsb) workbook, which this program does not read; save it as .xlsx or .xls "
    "in Excel";

// Whether bytes begin as the bare record stream of Excel 2.x to 4.x (no
// container around it).
bool IsBareOldWorkbook(const void* data, std::size_t size);

// The two readers, on a file or on bytes in memory. file (a path or a name)
// names the file in errors.
Workbook ReadXlsxFile(const std::string& path);
Workbook ReadXlsxBytes(const void* data, std::size_t size, const std::string& file);
Workbook ReadXlsFile(const std::string& path);
Workbook ReadXlsBytes(const void* data, std::size_t size, const std::string& file,
                      const SheetChooser& chooseSheet = {});

}  // namespace veldra
