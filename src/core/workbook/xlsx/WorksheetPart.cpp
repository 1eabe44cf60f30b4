// A worksheet part ("xl/worksheets/sheet1.xml"): its cells as shown text, its
// column widths and row heights.
//
// Decisions:
// - The used range comes from the cells themselves, never from <dimension>,
//   which writers leave stale or out. A cell counts as used when it holds a
//   value or a style (<c r="G3" s="15"/>), as the spreadsheet program counts
//   formatted empty cells, and as the .xls reader counts BLANK records. A bare
//   <c r="G3"/> does not count.
// - Formulas show their cached value (<v>); a formula without one is empty.
// - t="d" (ISO 8601 date text) is converted to a serial date and shown with
//   the cell's number format, as the spreadsheet program does; text that is not
//   such a date (or lies before the date system's epoch) is shown as written.
// - A shared string index that does not exist, a cell or row reference beyond
//   XFD / 1048576 and a number that does not parse are damage: Error
//   (kDamaged) with the sheet and, where there is one, the cell as its place.
// - A style index without a cell format shows the value as General.
// - A boolean written other than 1/0/true/false shows as written.
// - Every column of the grid gets a width (the sheet's default where no <col>
//   gives one) and, when the sheet gives a default row height, every row a
//   height, as the .xls reader does; a hidden column or row is 0 pixels.
// - A sheet without cells is a 1 x 1 grid (row 0 and column 0 only).
#include <algorithm>
#include <charconv>
#include <cmath>
#include <numeric>
#include <optional>
#include <utility>

#include "core/workbook/NumberFormat.h"
#include "core/workbook/xlsx/XlsxCommon.h"
#include "core/workbook/xlsx/XlsxParts.h"
#include "platform/NarrowText.h"

namespace veldra::xlsx {

namespace {

// "A1"-style name of a cell, for messages.
std::string CellName(int col, int row) {
  std::string letters;
  for (int c = col; c > 0; c = (c - 1) / 26)
    letters.insert(letters.begin(), static_cast<char>('A' + (c - 1) % 26));
  return letters + std::to_string(row);
}

// Parses "AA12" into column 27, row 12. Returns false when the text is not a
// cell reference; col or row may then exceed the sheet limits by one at most.
bool ParseCellReference(std::string_view ref, int& col, int& row) {
  std::size_t i = 0;
  long long c = 0;
  while (i < ref.size()) {
    char ch = ref[i];
    if (ch >= 'a' && ch <= 'z') ch = static_cast<char>(ch - 'a' + 'A');
    if (ch < 'A' || ch > 'Z') break;
    c = c * 26 + (ch - 'A' + 1);
    if (c > kMaxCols) c = kMaxCols + 1;  // stays beyond the limit, no overflow
    ++i;
  }
  if (i == 0 || i == ref.size()) return false;
  long long r = 0;
  for (; i < ref.size(); ++i) {
    if (ref[i] < '0' || ref[i] > '9') return false;
    r = r * 10 + (ref[i] - '0');
    if (r > kMaxRows) r = kMaxRows + 1;
  }
  if (r == 0) return false;
  col = static_cast<int>(c);
  row = static_cast<int>(r);
  return true;
}

bool ParseNumber(std::string_view text, double& value) {
  text = TrimBlanks(text);
  if (!text.empty() && text[0] == '+') text.remove_prefix(1);
  if (text.empty()) return false;
  double v = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
  if (ec != std::errc() || end != text.data() + text.size() || !std::isfinite(v)) return false;
  value = v;
  return true;
}

struct SheetReader {
  const WorksheetContext& context;
  const std::string& name;
  std::string_view sheetName;

  [[noreturn]] void Damaged(const std::string& detail,
                            std::optional<std::string> cell = std::nullopt) const {
    ThrowDamaged(name, "the sheet '" + std::string(sheetName) + "' " + detail,
                 {.sheet = std::string(sheetName), .cell = std::move(cell)});
  }

  // The value of a cell element; nullopt when it holds none.
  std::optional<CellValue> Value(pugi::xml_node cell, int col, int row) const {
    const std::string_view type = TrimBlanks(FindAttribute(cell, "t").value());
    const pugi::xml_node v = FirstChild(cell, "v");
    if (type == "inlineStr") {
      if (const pugi::xml_node is = FirstChild(cell, "is"))
        return CellValue::Text(StringItemText(is));
      if (v) return CellValue::Text(DecodeXmlEscapes(ElementText(v)));
      return std::nullopt;
    }
    if (!v) return std::nullopt;
    const std::string text = ElementText(v);
    if (type == "s") {
      long long index = -1;
      const auto& strings = *context.sharedStrings;
      if (!ParseUnsigned(text, 0x7fffffff, index) ||
          static_cast<std::size_t>(index) >= strings.size())
        Damaged("has a cell " + CellName(col, row) + " that names shared string '" +
                    std::string(TrimBlanks(text)) + "', which does not exist",
                CellName(col, row));
      return CellValue::Text(strings[static_cast<std::size_t>(index)]);
    }
    if (type == "str") return CellValue::Text(DecodeXmlEscapes(text));
    if (type == "b") {
      bool b = false;
      if (ParseXmlBool(text, b)) return CellValue::Boolean(b);
      return CellValue::Text(text);
    }
    if (type == "e") return CellValue::Error(std::string(TrimBlanks(text)));
    if (type == "d") {
      double serial = 0;
      if (SerialFromIsoDate(TrimBlanks(text), context.date1904, serial))
        return CellValue::Number(serial);
      return CellValue::Text(text);
    }
    // "n", absent, or a type this reader does not know: a number.
    if (TrimBlanks(text).empty()) return std::nullopt;
    double number = 0;
    if (!ParseNumber(text, number))
      Damaged("has a cell " + CellName(col, row) + " holding '" + std::string(TrimBlanks(text)) +
                  "' where a number belongs",
              CellName(col, row));
    return CellValue::Number(number);
  }

  // What the spreadsheet program shows for value in the cell's format, UTF-8;
  // the format is read once for the workbook, not once a cell.
  std::string Shown(const CellValue& value, pugi::xml_node cell) const {
    return context.formats->Show(value, FormatId(FindAttribute(cell, "s")));
  }

  // The style's index in the shared formats: General (the last) for a missing
  // or unknown style.
  std::uint32_t FormatId(pugi::xml_attribute s) const {
    long long style = 0;
    const std::size_t styles = context.formats->Count() - 1;
    if (s && ParseUnsigned(s.value(), 0x7fffffff, style) &&
        static_cast<std::size_t>(style) < styles)
      return static_cast<std::uint32_t>(style);
    return static_cast<std::uint32_t>(styles);
  }

  // Keeps a plain number (no t, or t="n") or a shared string in General as it
  // is, its text made when the cell is read; false for any other cell, which
  // Value and FormatCellText show. A cell kept counts as used.
  bool KeepAsIs(TextGrid& grid, pugi::xml_node cell, pugi::xml_attribute type,
                pugi::xml_attribute style, int col, int row) const {
    const pugi::xml_node v = cell.first_child();
    if (!v || v.next_sibling() || !HasLocalName(v, "v")) return false;
    const pugi::xml_node textNode = v.first_child();
    if (!textNode || textNode.next_sibling() || textNode.type() != pugi::node_pcdata) return false;
    const std::string_view text = textNode.value();
    const std::string_view t = type ? TrimBlanks(type.value()) : std::string_view();
    const std::uint32_t format = FormatId(style);
    if (t.empty() || t == "n") {
      double number = 0;
      if (!context.formats->AlwaysShows(format) || !ParseNumber(text, number)) return false;
      Charge(MemoryBudget::kEntryOverhead);
      grid.SetNumber(col, row, number, format);
      return true;
    }
    if (t == "s" && context.formats->IsGeneral(format)) {
      long long index = -1;
      const auto& strings = *context.narrowSharedStrings;
      if (!ParseUnsigned(text, 0x7fffffff, index) ||
          static_cast<std::size_t>(index) >= strings.size() ||
          strings[static_cast<std::size_t>(index)].empty())
        return false;
      Charge(strings[static_cast<std::size_t>(index)].size() + MemoryBudget::kEntryOverhead);
      grid.SetSharedText(col, row, static_cast<std::uint32_t>(index));
      return true;
    }
    return false;
  }

  void Charge(std::size_t bytes) const { context.budget->Charge(bytes); }
};

struct ColumnRange {
  int first;
  int last;
  int pixels;
};

// Applies column widths so that a later <col> wins over an earlier one, in
// time bounded by the number of ranges plus the number of grid columns.
void ApplyColumnWidths(TextGrid& grid, const std::vector<ColumnRange>& ranges) {
  const int colCount = grid.ColCount();
  if (colCount <= 1 || ranges.empty()) return;
  // ranges[0] may be the sheet's default, covering every column.
  // next[c]: the first column >= c not yet given a width.
  std::vector<int> next(static_cast<std::size_t>(colCount) + 1);
  std::iota(next.begin(), next.end(), 0);
  const auto find = [&](int c) {
    while (next[c] != c) {
      next[c] = next[next[c]];
      c = next[c];
    }
    return c;
  };
  for (auto it = ranges.rbegin(); it != ranges.rend(); ++it) {
    const int last = std::min(it->last, colCount - 1);
    for (int c = find(std::min(it->first, colCount)); c <= last; c = find(c)) {
      grid.SetColWidth(c, it->pixels);
      next[c] = c + 1;
    }
  }
}

bool IsHidden(pugi::xml_node node) {
  bool hidden = false;
  return ParseXmlBool(FindAttribute(node, "hidden").value(), hidden) && hidden;
}

}  // namespace

int ColumnWidthPixels(double widthChars) {
  constexpr double kMaxDigitWidth = 7.0;  // Calibri 11 at 96 dpi
  if (!(widthChars > 0)) return 0;
  widthChars = std::min(widthChars, 255.0);
  return static_cast<int>((256.0 * widthChars + std::trunc(128.0 / kMaxDigitWidth)) / 256.0 *
                          kMaxDigitWidth);
}

int DefaultColumnPixels(double baseWidthChars) {
  // Whole characters without the cell margins; the program rounds up to 8 pixels.
  if (!(baseWidthChars > 0)) return 0;
  const int pixels = static_cast<int>(std::min(baseWidthChars, 255.0)) * 7 + 5;
  return (pixels + 7) / 8 * 8;
}

int RowHeightPixels(double heightPoints) {
  if (!(heightPoints > 0)) return 0;
  const long twips = std::lround(std::min(heightPoints, 409.5) * 20.0);
  return static_cast<int>((twips + 7) / 15);  // as the .xls reader rounds
}

TextGrid ParseWorksheet(std::string& xml, const WorksheetContext& context, const std::string& name,
                        std::string_view partName, std::string_view sheetName) {
  pugi::xml_document doc;
  LoadXmlPart(doc, xml, name, partName);
  const pugi::xml_node root = doc.document_element();
  const SheetReader reader{context, name, sheetName};

  TextGrid grid(kMaxCols + 1, kMaxRows + 1);
  grid.ShareWorkbookTables(context.narrowSharedStrings, context.formats);
  int lastCol = 0;
  int lastRow = 0;
  std::vector<std::pair<int, int>> rowHeights;  // (row, pixels)

  const pugi::xml_node sheetData = FirstChild(root, "sheetData");
  int row = 0;
  for (pugi::xml_node rowNode = sheetData.first_child(); rowNode;
       rowNode = rowNode.next_sibling()) {
    if (!HasLocalName(rowNode, "row")) continue;
    if (const pugi::xml_attribute r = FindAttribute(rowNode, "r")) {
      long long number = 0;
      if (!ParseUnsigned(r.value(), 999999999999LL, number) || number == 0)
        reader.Damaged("has a row numbered '" + std::string(r.value()) + "'");
      if (number > kMaxRows)
        reader.Damaged("has a row " + std::to_string(number) + " beyond the last row (1048576)");
      row = static_cast<int>(number);
    } else if (++row > kMaxRows) {
      reader.Damaged("has more rows than a sheet holds (1048576)");
    }
    double height = 0;
    if (IsHidden(rowNode))
      rowHeights.emplace_back(row, 0);
    else if (ParseNumber(FindAttribute(rowNode, "ht").value(), height))
      rowHeights.emplace_back(row, RowHeightPixels(height));

    int cellRow = row;
    int col = 0;
    for (pugi::xml_node cell = rowNode.first_child(); cell; cell = cell.next_sibling()) {
      if (!HasLocalName(cell, "c")) continue;
      pugi::xml_attribute r, t, s;
      for (pugi::xml_attribute a = cell.first_attribute(); a; a = a.next_attribute()) {
        const std::string_view local = LocalName(a.name());
        if (local == "r" && !r)
          r = a;
        else if (local == "t" && !t)
          t = a;
        else if (local == "s" && !s)
          s = a;
      }
      if (r) {
        if (!ParseCellReference(TrimBlanks(r.value()), col, cellRow))
          reader.Damaged("has a cell with the reference '" + std::string(r.value()) +
                         "', which names no cell");
        if (col > kMaxCols || cellRow > kMaxRows)
          reader.Damaged("has a cell " + std::string(r.value()) +
                             " beyond the last column (XFD) or row (1048576)",
                         std::string(TrimBlanks(r.value())));
      } else if (++col > kMaxCols) {
        reader.Damaged("has more cells in row " + std::to_string(cellRow) +
                       " than a sheet holds (16384)");
      }
      if (reader.KeepAsIs(grid, cell, t, s, col, cellRow)) {
        lastCol = std::max(lastCol, col);
        lastRow = std::max(lastRow, cellRow);
        continue;
      }
      const std::optional<CellValue> value = reader.Value(cell, col, cellRow);
      if (!value && !s) continue;
      lastCol = std::max(lastCol, col);
      lastRow = std::max(lastRow, cellRow);
      if (!value) continue;
      std::string text = platform::NarrowFromUtf8(reader.Shown(*value, cell));
      if (text.empty()) {
        grid.SetCell(col, cellRow, {});  // a later cell of the same name wins
        continue;
      }
      reader.Charge(text.size() + MemoryBudget::kEntryOverhead);
      grid.SetCell(col, cellRow, std::move(text));
    }
  }

  grid.SetSize(lastCol + 1, lastRow + 1);

  // Every column gets a width, the sheet's default unless a <col> gives one;
  // rows get the sheet's default height when it gives one.
  std::vector<ColumnRange> columns;
  const pugi::xml_node format = FirstChild(root, "sheetFormatPr");
  double defaultHeight = 0;
  const bool hasDefaultHeight =
      ParseNumber(FindAttribute(format, "defaultRowHeight").value(), defaultHeight);
  const std::size_t heightEntries =
      hasDefaultHeight ? static_cast<std::size_t>(lastRow) : rowHeights.size();
  reader.Charge((static_cast<std::size_t>(lastCol) + heightEntries) * kGridSizeEntryBytes);
  double defaultWidth = 0;
  if (ParseNumber(FindAttribute(format, "defaultColWidth").value(), defaultWidth))
    columns.push_back({1, kMaxCols, ColumnWidthPixels(defaultWidth)});
  else if (ParseNumber(FindAttribute(format, "baseColWidth").value(), defaultWidth))
    columns.push_back({1, kMaxCols, DefaultColumnPixels(defaultWidth)});
  else
    columns.push_back({1, kMaxCols, DefaultColumnPixels(8)});
  if (hasDefaultHeight) {
    const int pixels = RowHeightPixels(defaultHeight);
    for (int r = 1; r < grid.RowCount(); ++r) grid.SetRowHeight(r, pixels);
  }
  const pugi::xml_node cols = FirstChild(root, "cols");
  for (pugi::xml_node colNode = cols.first_child(); colNode; colNode = colNode.next_sibling()) {
    if (!HasLocalName(colNode, "col")) continue;
    long long first = 0;
    long long last = 0;
    double width = 0;
    if (!ParseUnsigned(FindAttribute(colNode, "min").value(), kMaxCols, first) ||
        !ParseUnsigned(FindAttribute(colNode, "max").value(), kMaxCols, last) || first == 0 ||
        last < first)
      continue;  // widths are only looks: a bad <col> is skipped
    if (IsHidden(colNode))
      columns.push_back({static_cast<int>(first), static_cast<int>(last), 0});
    else if (ParseNumber(FindAttribute(colNode, "width").value(), width))
      columns.push_back(
          {static_cast<int>(first), static_cast<int>(last), ColumnWidthPixels(width)});
  }
  ApplyColumnWidths(grid, columns);
  grid.SetRowHeights(std::move(rowHeights));  // rows may come in any order
  return grid;
}

// ---- ISO 8601 dates (t="d")

namespace {

// Days from 1970-01-01 to a date of the proleptic Gregorian calendar.
long long DaysFromCivil(long long y, unsigned m, unsigned d) {
  y -= m <= 2;
  const long long era = (y >= 0 ? y : y - 399) / 400;
  const unsigned yoe = static_cast<unsigned>(y - era * 400);
  const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + static_cast<long long>(doe) - 719468;
}

bool IsLeap(int y) {
  return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
}

bool TakeDigits(std::string_view& s, std::size_t count, int& value) {
  if (s.size() < count) return false;
  int v = 0;
  for (std::size_t i = 0; i < count; ++i) {
    if (s[i] < '0' || s[i] > '9') return false;
    v = v * 10 + (s[i] - '0');
  }
  s.remove_prefix(count);
  value = v;
  return true;
}

bool TakeChar(std::string_view& s, char c) {
  if (s.empty() || s[0] != c) return false;
  s.remove_prefix(1);
  return true;
}

}  // namespace

bool SerialFromIsoDate(std::string_view text, bool date1904, double& serial) {
  int year = 0, month = 0, day = 0;
  if (!TakeDigits(text, 4, year) || !TakeChar(text, '-') || !TakeDigits(text, 2, month) ||
      !TakeChar(text, '-') || !TakeDigits(text, 2, day))
    return false;
  static constexpr int kDaysInMonth[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  if (month < 1 || month > 12 || day < 1 ||
      day > kDaysInMonth[month - 1] + (month == 2 && IsLeap(year) ? 1 : 0))
    return false;
  double seconds = 0;
  if (!text.empty() && (text[0] == 'T' || text[0] == ' ')) {
    text.remove_prefix(1);
    int hour = 0, minute = 0, second = 0;
    if (!TakeDigits(text, 2, hour) || !TakeChar(text, ':') || !TakeDigits(text, 2, minute))
      return false;
    double fraction = 0;
    if (TakeChar(text, ':')) {
      if (!TakeDigits(text, 2, second)) return false;
      if (TakeChar(text, '.')) {
        double scale = 0.1;
        std::size_t n = 0;
        while (n < text.size() && text[n] >= '0' && text[n] <= '9') {
          fraction += (text[n] - '0') * scale;
          scale /= 10;
          ++n;
        }
        if (n == 0) return false;
        text.remove_prefix(n);
      }
    }
    if (hour > 24 || minute > 59 || second > 59 || (hour == 24 && (minute || second || fraction)))
      return false;
    seconds = hour * 3600.0 + minute * 60.0 + second + fraction;
    // A time zone is accepted and not applied: the cell shows the written time.
    if (TakeChar(text, 'Z')) {
    } else if (!text.empty() && (text[0] == '+' || text[0] == '-')) {
      text.remove_prefix(1);
      int zh = 0, zm = 0;
      if (!TakeDigits(text, 2, zh) || !TakeChar(text, ':') || !TakeDigits(text, 2, zm))
        return false;
    }
  }
  if (!text.empty()) return false;

  long long days = 0;
  if (date1904) {
    days = DaysFromCivil(year, month, day) - DaysFromCivil(1904, 1, 1);
    if (days < 0) return false;
  } else {
    days = DaysFromCivil(year, month, day) - DaysFromCivil(1899, 12, 30);
    if (days < 2) return false;  // before 1900-01-01
    if (days < 61) --days;       // the program counts a 29 February 1900
  }
  serial = static_cast<double>(days) + seconds / 86400.0;
  return true;
}

}  // namespace veldra::xlsx
