#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace veldra::xls {

// The number formats the writer gives its cells.
enum class XlsNumberForm : std::uint8_t {
  kGeneral,
  kDate,             // yyyy-mm-dd
  kDateTimeMinutes,  // yyyy-mm-dd hh:mm
  kDateTimeSeconds,  // yyyy-mm-dd hh:mm:ss
  kTimeMinutes,      // hh:mm
  kTimeSeconds,      // hh:mm:ss
  kFixed,            // 0.00 with XlsValue::decimals digits after the point
};

// How a cell's text goes into the workbook.
struct XlsValue {
  enum class Kind : std::uint8_t { kNumber, kBoolean, kText };
  Kind kind = Kind::kText;
  double number = 0.0;  // kNumber: the number, or the date serial for a date form
  bool boolean = false;
  XlsNumberForm form = XlsNumberForm::kGeneral;
  std::uint8_t decimals = 0;  // kFixed: digits after the decimal point
};

// The format code of a value's form (empty for kGeneral, which is built in).
std::u16string FormatCodeOf(const XlsValue& value);

// Decides how a non-empty cell text is written. A text becomes a number or a
// date only when the cell then shows exactly that text; every other text is
// written as text, unchanged. The candidates are
// - a decimal number ([+|-] digits [. digits] [e|E [+|-] digits]): shown in
//   General, or with as many decimals as the text has ("25.40" is 25.4 shown
//   as 0.00);
// - yyyy-mm-dd, yyyy-mm-dd hh:mm[:ss] and hh:mm[:ss] (dates from 1900-01-01,
//   1904-01-01 in the 1904 date system, to 9999-12-31).
// So "00123", "+7", " 30.1", a 20-digit barcode or "2021/3/5" stay text: as
// numbers or dates they would show otherwise. No text becomes a logical
// value: "TRUE" is shown as 1 or in the client's own language.
// date1904 selects the workbook's 1904 date system for the serial numbers.
XlsValue ClassifyCellText(std::string_view text, bool date1904);

}  // namespace veldra::xls
