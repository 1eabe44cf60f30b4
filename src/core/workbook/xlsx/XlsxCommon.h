#pragma once

// What the parts of the .xlsx reader share: the limits that keep a hostile
// package from exhausting memory, the error messages, and small helpers over
// pugixml that compare element and attribute names without their namespace
// prefix (writers use "x:row" as well as "row").

#include <cstddef>
#include <pugixml.hpp>
#include <string>
#include <string_view>

#include "core/error/Error.h"
#include "core/workbook/MemoryBudget.h"

namespace veldra::xlsx {

inline constexpr std::size_t kMiB = std::size_t{1} << 20;

// Largest unpacked size of one package part.
inline constexpr std::size_t kMaxPartBytes = 256 * kMiB;
// Largest sum of the unpacked sizes of every part read from one package (the
// same part may be named by many sheets).
inline constexpr std::size_t kMaxTotalBytes = 1024 * kMiB;
// Largest estimated size of the parsed XML tree of one part: pugixml spends
// about 64 bytes per element and 40 per attribute, so a part made of "<a/>"
// costs sixteen times its size.
inline constexpr std::size_t kMaxXmlTreeBytes = 512 * kMiB;
// The text grids of one workbook are charged to a MemoryBudget of
// MemoryBudget::kGridBytes: the cell texts plus MemoryBudget::kEntryOverhead
// per cell (a shared string can be named by every cell), and the column widths,
// row heights and sheets below, so that many sheets whose last cell lies far
// out cannot add up.
inline constexpr std::size_t kGridSizeEntryBytes = 48;  // one column width or row height
inline constexpr std::size_t kSheetOverheadBytes = 4096;

// The limits on sums that one reading applies; the tests lower them to show
// the sums are kept without building hundreds of megabytes.
struct Limits {
  std::size_t maxPartBytes = kMaxPartBytes;
  std::size_t maxTotalBytes = kMaxTotalBytes;
  std::size_t maxGridBytes = MemoryBudget::kGridBytes;
};

// The sheet limits of the spreadsheet program.
inline constexpr int kMaxRows = 1048576;
inline constexpr int kMaxCols = 16384;  // XFD

// The errors of the reader (see Error): file names the file, place where in it.
[[noreturn]] void ThrowDamaged(const std::string& file, const std::string& detail,
                               ErrorPlace place = {});
[[noreturn]] void ThrowNotWorkbook(const std::string& file);
[[noreturn]] void ThrowTooLarge(const std::string& file, const std::string& what);

// Parses the XML of a package part held in buffer, in place (buffer must
// outlive doc). Throws Error when the part is not well-formed, holds a
// document type declaration (workbook parts never do; refusing it keeps entity
// tricks out) or would build a tree larger than kMaxXmlTreeBytes.
void LoadXmlPart(pugi::xml_document& doc, std::string& buffer, const std::string& name,
                 std::string_view partName);

// The name without its namespace prefix.
std::string_view LocalName(const char* qualifiedName);
bool HasLocalName(pugi::xml_node node, std::string_view localName);
// The first child element with that local name; empty node when none.
pugi::xml_node FirstChild(pugi::xml_node node, std::string_view localName);
// The first attribute with that local name, whatever its prefix.
pugi::xml_attribute FindAttribute(pugi::xml_node node, std::string_view localName);
// The concatenated text and CDATA children of an element.
std::string ElementText(pugi::xml_node node);

// An XML boolean: "1"/"true" or "0"/"false", surrounding blanks ignored.
// Returns false for anything else and leaves value unchanged.
bool ParseXmlBool(std::string_view text, bool& value);
// A non-negative decimal integer up to limit, surrounding blanks ignored.
bool ParseUnsigned(std::string_view text, long long limit, long long& value);
std::string_view TrimBlanks(std::string_view text);

// Decodes the "_xHHHH_" escapes the spreadsheet program writes for characters
// XML cannot carry (for example "_x000D_" for a carriage return); a UTF-16
// surrogate pair written as two escapes becomes one character.
std::string DecodeXmlEscapes(std::string_view text);

}  // namespace veldra::xlsx
