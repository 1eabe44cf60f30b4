#include "core/workbook/xlswrite/XlsCellValue.h"

#include <charconv>
#include <cmath>
#include <optional>

#include "core/text/AsciiCase.h"
#include "core/workbook/NumberFormat.h"

namespace veldra::xls {

namespace {

bool IsDigit(char c) {
  return c >= '0' && c <= '9';
}

std::size_t DigitRun(std::string_view s, std::size_t i) {
  std::size_t n = 0;
  while (i + n < s.size() && IsDigit(s[i + n])) ++n;
  return n;
}

std::optional<double> ReadNumber(std::string_view s) {
  std::size_t i = 0;
  bool negative = false;
  if (i < s.size() && (s[i] == '+' || s[i] == '-')) negative = s[i++] == '-';
  const std::size_t intDigits = DigitRun(s, i);
  i += intDigits;
  std::size_t fracDigits = 0;
  if (i < s.size() && s[i] == '.') {
    fracDigits = DigitRun(s, i + 1);
    i += 1 + fracDigits;
  }
  if (intDigits + fracDigits == 0) return std::nullopt;
  if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
    std::size_t j = i + 1;
    if (j < s.size() && (s[j] == '+' || s[j] == '-')) ++j;
    const std::size_t expDigits = DigitRun(s, j);
    if (expDigits == 0) return std::nullopt;
    i = j + expDigits;
  }
  if (i != s.size()) return std::nullopt;
  // from_chars takes no '+' sign; the sign is applied afterwards.
  std::string_view body = s.substr(s[0] == '+' || s[0] == '-' ? 1 : 0);
  double value = 0.0;
  const auto [end, ec] = std::from_chars(body.data(), body.data() + body.size(), value);
  if (ec != std::errc() || end != body.data() + body.size() || !std::isfinite(value))
    return std::nullopt;
  return negative ? -value : value;
}

// Days from 1970-01-01 of a date of the proleptic Gregorian calendar.
long long DaysFromCivil(int y, int m, int d) {
  y -= m <= 2;
  const long long era = (y >= 0 ? y : y - 399) / 400;
  const long long yoe = y - era * 400;
  const long long doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const long long doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + doe - 719468;
}

int DaysInMonth(int y, int m) {
  static const int kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  const bool leap = (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
  return m == 2 && leap ? 29 : kDays[m - 1];
}

int Number(std::string_view s, std::size_t at, std::size_t n) {
  int v = 0;
  for (std::size_t i = 0; i < n; ++i) v = v * 10 + (s[at + i] - '0');
  return v;
}

// h:mm or h:mm:ss from the start of s; the number of characters used and the
// fraction of a day.
struct TimeOfDay {
  std::size_t length = 0;
  double fraction = 0.0;
  bool seconds = false;
};
std::optional<TimeOfDay> ReadTime(std::string_view s) {
  const std::size_t h = DigitRun(s, 0);
  if (h < 1 || h > 2 || h >= s.size() || s[h] != ':') return std::nullopt;
  if (DigitRun(s, h + 1) != 2) return std::nullopt;
  const int hour = Number(s, 0, h);
  const int minute = Number(s, h + 1, 2);
  std::size_t used = h + 3;
  int second = 0;
  bool withSeconds = false;
  if (used < s.size() && s[used] == ':') {
    if (DigitRun(s, used + 1) != 2) return std::nullopt;
    second = Number(s, used + 1, 2);
    used += 3;
    withSeconds = true;
  }
  if (hour > 23 || minute > 59 || second > 59) return std::nullopt;
  return TimeOfDay{used, (hour * 3600 + minute * 60 + second) / 86400.0, withSeconds};
}

// yyyy-mm-dd or yyyy/mm/dd from the start of s: characters used and the serial
// number of the day.
struct Day {
  std::size_t length = 0;
  double serial = 0.0;
};
std::optional<Day> ReadDate(std::string_view s, bool date1904) {
  if (DigitRun(s, 0) != 4 || s.size() < 5) return std::nullopt;
  const char sep = s[4];
  if (sep != '-' && sep != '/') return std::nullopt;
  const std::size_t m = DigitRun(s, 5);
  if (m < 1 || m > 2 || 5 + m >= s.size() || s[5 + m] != sep) return std::nullopt;
  const std::size_t d = DigitRun(s, 6 + m);
  if (d < 1 || d > 2) return std::nullopt;
  const int year = Number(s, 0, 4);
  const int month = Number(s, 5, m);
  const int day = Number(s, 6 + m, d);
  if (year < 1900 || month < 1 || month > 12 || day < 1 || day > DaysInMonth(year, month))
    return std::nullopt;
  const long long days = DaysFromCivil(year, month, day);
  long long serial;
  if (date1904) {
    serial = days - DaysFromCivil(1904, 1, 1);
    if (serial < 0) return std::nullopt;
  } else if (days < DaysFromCivil(1900, 3, 1)) {
    // Before March 1900 the 1900 system counts from 1900-01-01 = 1, without
    // its 29 February 1900.
    serial = days - DaysFromCivil(1899, 12, 31);
  } else {
    serial = days - DaysFromCivil(1899, 12, 30);
  }
  return Day{6 + m + d, static_cast<double>(serial)};
}

std::optional<XlsValue> ReadDateOrTime(std::string_view s, bool date1904) {
  XlsValue v;
  v.kind = XlsValue::Kind::kNumber;
  if (auto t = ReadTime(s); t && t->length == s.size()) {
    v.number = t->fraction;
    v.form = t->seconds ? XlsNumberForm::kTimeSeconds : XlsNumberForm::kTimeMinutes;
    return v;
  }
  const auto day = ReadDate(s, date1904);
  if (!day) return std::nullopt;
  if (day->length == s.size()) {
    v.number = day->serial;
    v.form = XlsNumberForm::kDate;
    return v;
  }
  const char between = s[day->length];
  if (between != ' ' && between != 'T') return std::nullopt;
  const auto t = ReadTime(s.substr(day->length + 1));
  if (!t || day->length + 1 + t->length != s.size()) return std::nullopt;
  v.number = day->serial + t->fraction;
  v.form = t->seconds ? XlsNumberForm::kDateTimeSeconds : XlsNumberForm::kDateTimeMinutes;
  return v;
}

}  // namespace

std::u16string FormatCodeOf(const XlsValue& value) {
  switch (value.form) {
    case XlsNumberForm::kGeneral:
      return u"";
    case XlsNumberForm::kDate:
      return u"yyyy\\-mm\\-dd";
    case XlsNumberForm::kDateTimeMinutes:
      return u"yyyy\\-mm\\-dd\\ hh:mm";
    case XlsNumberForm::kDateTimeSeconds:
      return u"yyyy\\-mm\\-dd\\ hh:mm:ss";
    case XlsNumberForm::kTimeMinutes:
      return u"hh:mm";
    case XlsNumberForm::kTimeSeconds:
      return u"hh:mm:ss";
    case XlsNumberForm::kFixed:
      return u"0." + std::u16string(value.decimals, u'0');
  }
  return u"";
}

namespace {

// The text a cell shows for a candidate value.
std::string ShownText(const XlsValue& v, bool date1904) {
  const CellValue value = v.kind == XlsValue::Kind::kBoolean ? CellValue::Boolean(v.boolean)
                                                             : CellValue::Number(v.number);
  std::string code;
  for (char16_t c : FormatCodeOf(v)) code += static_cast<char>(c);  // ASCII codes only
  return FormatCellText(value, code, date1904);
}

// The candidate value of a text, before it is checked against what it shows.
XlsValue Candidate(std::string_view s, bool date1904) {
  XlsValue v;
  if (auto n = ReadNumber(s)) {
    v.kind = XlsValue::Kind::kNumber;
    v.number = *n;
    // Decimals written out beyond what General shows need a fixed format.
    const auto point = s.find('.');
    if (point != std::string_view::npos && s.find_first_of("eE") == std::string_view::npos) {
      const std::size_t decimals = s.size() - point - 1;
      if (decimals > 0 && decimals <= 15) {
        v.form = XlsNumberForm::kFixed;
        v.decimals = static_cast<std::uint8_t>(decimals);
      }
    }
    return v;
  }
  // "TRUE" and "FALSE" stay text: a client shows a logical value in its own
  // words (LibreOffice a 1, a localised Excel WAHR); see docs/decisions.md,
  // "The Excel export writes what the list shows".
  if (auto d = ReadDateOrTime(s, date1904)) return *d;
  return v;
}

}  // namespace

XlsValue ClassifyCellText(std::string_view text, bool date1904) {
  XlsValue v = Candidate(text, date1904);
  if (v.kind == XlsValue::Kind::kText) return v;
  // A number prefers General where General shows the text as it is.
  if (v.form == XlsNumberForm::kFixed) {
    XlsValue general = v;
    general.form = XlsNumberForm::kGeneral;
    general.decimals = 0;
    if (ShownText(general, date1904) == text) return general;
  }
  // Written as a value only when the cell shows the very same text; see
  // docs/decisions.md, "The Excel export writes what the list shows".
  if (ShownText(v, date1904) == text) return v;
  return XlsValue{};
}

}  // namespace veldra::xls
