#pragma once

#include <string>

#include "core/workbook/TextGrid.h"
#include "core/workbook/xlswrite/XlsExport.h"

namespace veldra {

// Writes the CSV text to path, replacing a file there only once the whole
// text is on the disk. Throws Error (kFileUnwritable) naming the file and the reason.
void WriteCsvFile(const std::string& path, const std::string& csvText);

// The look of a result-list cell as the list shows it: the list's fonts, the
// verdict and control colours, the header fill.
CellLook ResultCellLook(const TextGrid& gdIf, int col, int row);

// The result table with the list's column widths (Barcode, ID and Name at
// zero width) and row heights, as the Excel export writes it.
TextGrid ResultTableForExport(const TextGrid& gdIf);

// The Excel export of the result table: a new workbook, or a sheet appended to
// the workbook at path. Throws Error.
void ExportResultTableToXls(const TextGrid& gdIf, const std::string& path);

}  // namespace veldra
