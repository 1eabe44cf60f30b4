#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace veldra {

namespace numfmt {
struct ParsedFormat;
}

// A cell's value as a workbook stores it.
struct CellValue {
  enum class Kind { Empty, Number, Text, Boolean, Error };
  Kind kind = Kind::Empty;
  double number = 0.0;   // Kind::Number
  std::string text;      // Kind::Text (UTF-8), Kind::Error ("#N/A", "#DIV/0!", ...)
  bool boolean = false;  // Kind::Boolean

  static CellValue Number(double v) {
    CellValue c;
    c.kind = Kind::Number;
    c.number = v;
    return c;
  }
  static CellValue Text(std::string t) {
    CellValue c;
    c.kind = Kind::Text;
    c.text = std::move(t);
    return c;
  }
  static CellValue Boolean(bool b) {
    CellValue c;
    c.kind = Kind::Boolean;
    c.boolean = b;
    return c;
  }
  static CellValue Error(std::string t) {
    CellValue c;
    c.kind = Kind::Error;
    c.text = std::move(t);
    return c;
  }
};

// The format code of a built-in number format id (0..49 and the few others the
// spreadsheet program knows); empty for an id it does not define. US English codes:
// 14 is "m/d/yy" and 22 "m/d/yy h:mm" (as the test vectors record), 47 is "mmss.0".
std::string_view BuiltinFormatCode(int id);

// The text the spreadsheet program shows (US English settings) for a value in a
// cell with the given number format code, in UTF-8. date1904 selects the 1904
// date system. Never throws: an unusable format code shows the value as General.
// An empty code is General. Where the program fills the cell with '#' (a date or
// time before the epoch or after 31 December 9999) the text is empty; '*' fill
// characters are left out; NaN and infinity show as "#NUM!".
std::string FormatCellText(const CellValue& value, std::string_view formatCode, bool date1904);

// A format whose texts are made without the general engine: General, or one
// section of '0' placeholders with "#,##" or '#'s before them or not, and a
// point with '0' placeholders after it or not ("0", "0.00", "#,##0.000",
// "###0.00"), the section alone or as "X;-X".
struct SimpleNumberFormat {
  bool general = false;
  bool grouping = false;
  int integerZeros = 0;
  int decimals = 0;
};
std::optional<SimpleNumberFormat> SimpleFormatOf(std::string_view formatCode);

// Appends the text FormatCellText gives a number in a simple format, in UTF-8
// (which is ASCII here), and returns true; returns false without appending
// where only the general engine knows the text (a negative value that rounds
// to zero, a value that is not finite).
bool AppendSimpleNumber(std::string& out, double value, const SimpleNumberFormat& format);

// A format code read once, to show many values: Show gives what
// FormatCellText gives, without reading the code again for every value (a
// long code would otherwise be read once per cell). Where memory runs out,
// Show throws std::bad_alloc rather than show the raw value as
// FormatCellText does: a reader reports the workbook as too large instead of
// showing a cell wrongly.
class PreparedFormat {
 public:
  explicit PreparedFormat(std::string code);
  PreparedFormat(PreparedFormat&&) noexcept;
  PreparedFormat& operator=(PreparedFormat&&) noexcept;
  ~PreparedFormat();

  const std::string& Code() const { return code_; }
  // SimpleFormatOf the code.
  const std::optional<SimpleNumberFormat>& Simple() const { return simple_; }
  std::string Show(const CellValue& value, bool date1904) const;

 private:
  std::string code_;
  std::optional<SimpleNumberFormat> simple_;
  std::unique_ptr<const numfmt::ParsedFormat> parsed_;  // none for General
};

// Whether a format code shows dates or times.
bool IsDateFormat(std::string_view formatCode);

}  // namespace veldra
