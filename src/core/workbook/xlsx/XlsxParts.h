#pragma once

// The readers of the single parts of an .xlsx package. Each takes the part's
// XML in a buffer it parses in place, the file's name for errors
// and the part's name, and throws Error when the part is damaged.

#include <cstddef>
#include <memory>
#include <pugixml.hpp>
#include <string>
#include <string_view>
#include <vector>

#include "core/workbook/MemoryBudget.h"
#include "core/workbook/TextGrid.h"
#include "core/workbook/Workbook.h"
#include "core/workbook/xlsx/XlsxCommon.h"

namespace veldra::xlsx {

// ---- XlsxReader.cpp

// ReadXlsxBytes with other limits on sums.
Workbook ReadXlsxBytesWithLimits(const void* data, std::size_t size, const std::string& file,
                                 const Limits& limits);

// ---- Relationships.cpp

struct Relationship {
  std::string id;
  std::string type;    // the full type URI
  std::string target;  // the part name it resolves to ("xl/worksheets/sheet1.xml")
};

// The relationships part of a part: "xl/workbook.xml" -> "xl/_rels/workbook.xml.rels",
// "" (the package) -> "_rels/.rels".
std::string RelationshipsPartName(std::string_view sourcePart);

// Resolves a target against the folder of sourcePart. Absolute targets start at
// the package root; '\' counts as '/', "." and ".." segments are applied.
std::string ResolveTarget(std::string_view sourcePart, std::string_view target);

// The internal relationships of a relationships part (external ones are skipped).
std::vector<Relationship> ParseRelationships(std::string& xml, std::string_view sourcePart,
                                             const std::string& name, std::string_view partName);

// Whether a relationship type URI ends with "/" + kind ("officeDocument",
// "worksheet", ...), so that the transitional and the strict URIs both match.
bool IsRelationshipType(std::string_view type, std::string_view kind);

// ---- WorkbookPart.cpp

struct SheetEntry {
  std::string name;   // UTF-8
  std::string relId;  // empty when the sheet names no relationship
};

struct WorkbookInfo {
  std::vector<SheetEntry> sheets;  // in tab order
  bool date1904 = false;
};

// Throws Error (kNotWorkbook) when the root is not <workbook>.
WorkbookInfo ParseWorkbookPart(std::string& xml, const std::string& name,
                               std::string_view partName);

// ---- SharedStrings.cpp

// The shared strings in index order, UTF-8, escapes decoded, phonetic runs left out.
std::vector<std::string> ParseSharedStrings(std::string& xml, const std::string& name,
                                            std::string_view partName);

// The text of a string item (<si>, <is>): its <t>, or its rich-text runs' <t> joined.
std::string StringItemText(pugi::xml_node item);

// ---- Styles.cpp

// The number formats of the cell formats (cellXfs): each distinct code once,
// General first, and for every cell format in index order the index of its code.
struct CellFormatCodes {
  std::vector<std::string> codes{"General"};
  std::vector<std::uint32_t> codeOfXf;
};
// Charges every numFmt code to budget (MemoryBudget::ChargeFormatCode).
CellFormatCodes ParseCellFormatCodes(std::string& xml, const std::string& name,
                                     std::string_view partName, MemoryBudget& budget);

// ---- WorksheetPart.cpp

struct WorksheetContext {
  const std::vector<std::string>* sharedStrings = nullptr;
  bool date1904 = false;
  // What the sheets' grids share: the shared strings in the narrow encoding
  // and the number formats by style index, General last for any other index.
  std::shared_ptr<const std::vector<std::string>> narrowSharedStrings;
  std::shared_ptr<const CellFormats> formats;
  // Budget of the workbook's grids (cell texts + MemoryBudget::kEntryOverhead
  // per cell, kGridSizeEntryBytes per column width and row height); reading
  // throws Error (kTooLarge, without a file) when it would run out.
  MemoryBudget* budget = nullptr;
};

// The grid of a worksheet part: sized (last used row + 1) x (last used column
// + 1), where a cell counts as used when it holds a value or a style.
TextGrid ParseWorksheet(std::string& xml, const WorksheetContext& context, const std::string& name,
                        std::string_view partName, std::string_view sheetName);

// A column width (in characters of the default font, margins included) and a
// row height (in points) as screen pixels at 96 dpi for a default font with a
// digit 7 pixels wide (Calibri 11), rounded as the .xls reader rounds.
int ColumnWidthPixels(double widthChars);
int RowHeightPixels(double heightPoints);
// The default column width given in whole characters without the cell margins
// (baseColWidth), which the program rounds up to a multiple of 8 pixels.
int DefaultColumnPixels(double baseWidthChars);

// A serial date (days since the epoch of the date system, fraction = time of
// day) for an ISO 8601 date-time "2024-03-01", "2024-03-01T12:30:00", ...;
// false when the text is not one or lies before the date system's epoch.
bool SerialFromIsoDate(std::string_view text, bool date1904, double& serial);

}  // namespace veldra::xlsx
