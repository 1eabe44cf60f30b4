#pragma once

#include <string>

#include "core/workbook/TextGrid.h"

namespace veldra {

// One value of a CSV line: quotes doubled, enclosed where needed, line breaks
// kept inside the quotes.
std::string CsvValue(const std::string& text);

// The CSV text of a table: every row from 0 to the last, every column, values
// separated by "," and every line ended by CR LF, in the narrow encoding.
std::string CsvText(const TextGrid& grid);

// The proposed export file name: the experiment's file name without its folder
// and without every occurrence of its extension (any letter case), followed by
// "." and ext ("csv" or "xls").
std::string ProposedFileName(const std::string& experimentFileName, const std::string& ext);

// The path an export writes to: the chosen path with "." and ext added when
// its file-name part has no extension (nothing from a last "." on); any other
// extension, "out.txt" too, is kept.
std::string ExportPath(const std::string& chosenPath, const std::string& ext);

}  // namespace veldra
