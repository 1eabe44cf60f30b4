#pragma once

#include <string>
#include <vector>

#include "core/workbook/TextGrid.h"
#include "core/workbook/xlswrite/XlsExport.h"

namespace veldra {

// Writes the text (a CSV, a JSON document, any output) to path, replacing a
// file there only once the whole text is on the disk. Throws Error
// (kFileUnwritable) naming the file and the reason.
void WriteTextFile(const std::string& path, const std::string& text);

// The CSV export's write: WriteTextFile.
inline void WriteCsvFile(const std::string& path, const std::string& csvText) {
  WriteTextFile(path, csvText);
}

// The look of a result-list cell as the list shows it: the list's fonts, the
// verdict and control colours, the header fill. Every cell but those of No
// and the three Cq columns below the header is kept as text.
CellLook ResultCellLook(const TextGrid& gdIf, int col, int row);

// The result table with the list's column widths and row heights, as the
// Excel export writes it. shownWidths are the widths the list shows at the
// moment of the export, in pixels by column (0 for a hidden column); without
// them (the command line) the designed widths: Barcode, ID and Name hidden,
// Comment at a fixed width.
TextGrid ResultTableForExport(const TextGrid& gdIf, const std::vector<int>& shownWidths = {});

// The Excel export of the result table: a new workbook, or a sheet appended to
// the workbook at path. Throws Error.
void ExportResultTableToXls(const TextGrid& gdIf, const std::string& path,
                            const std::vector<int>& shownWidths = {});

}  // namespace veldra
