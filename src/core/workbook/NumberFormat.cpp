// The number-format engine: turns a cell value and a format code into the text the spreadsheet
// program shows with US English settings.
//
// A format code has up to four sections separated by ';' (positive; negative; zero; text).
// Each section is read into tokens once; a numeric section then gets a layout (plain decimal,
// scientific or fraction) that fixes the role of every digit placeholder, comma and point.
//
// Behaviour chosen where the program shows something a text cannot hold:
// - a date or time section shows "" for a negative value (unless the negative section itself
//   is a date) and for a value after 31 December 9999 (the program fills the cell with '#');
// - '*' fill characters are left out and "_x" shows one space;
// - a code that cannot be read (unclosed '[', a bad condition, more than four sections, longer
//   than kMaxCodeLength) shows the value as General; NaN and infinity show as "#NUM!".

#include "core/workbook/NumberFormat.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "core/workbook/NumberFormatDate.h"
#include "core/workbook/NumberFormatDigits.h"
#include "core/workbook/NumberFormatParse.h"

namespace veldra {

namespace {

using numfmt::CondOp;
using numfmt::DecimalDigits;
using numfmt::kMaxSecondDecimals;
using numfmt::Mode;
using numfmt::ParsedFormat;
using numfmt::Section;
using numfmt::Tok;
using numfmt::Token;

constexpr int kMaxFractionDigits = 9;  // largest variable denominator: 999999999

// Spreads `digits` over placeholders right-aligned; digits beyond the placeholders go to the
// first one. An empty placeholder shows '0' as 0, '?' as a space and '#' as nothing. With
// grouping, a comma goes before every third digit from the right.
void FillRight(const std::vector<char>& ph, std::string_view digits, bool grouping,
               std::vector<std::string>& slots) {
  const size_t count = ph.size();
  slots.assign(count, std::string());
  if (count == 0) return;
  const size_t len = digits.size();
  int position = 0;  // digits shown so far, counted from the right
  auto put = [&](std::string& slot, char c) {
    if (c != ' ') {
      if (grouping && position > 0 && position % 3 == 0) slot.push_back(',');
      ++position;
    }
    slot.push_back(c);  // slots are built reversed
  };
  for (size_t j = 0; j < count; ++j) {
    const size_t k = count - 1 - j;
    if (j < len) {
      put(slots[k], digits[len - 1 - j]);
    } else if (ph[k] == '0') {
      put(slots[k], '0');
    } else if (ph[k] == '?') {
      put(slots[k], ' ');
    }
  }
  for (size_t j = count; j < len; ++j) put(slots[0], digits[len - 1 - j]);
  for (std::string& slot : slots) std::reverse(slot.begin(), slot.end());
}

void CollectPlaceholders(const Section& s, Tok kind, std::vector<char>& ph) {
  ph.clear();
  for (const Token& t : s.tokens) {
    if (t.kind == kind) ph.push_back(t.ch);
  }
}

std::string IntegerDigits(double value) {
  std::string out;
  numfmt::AppendIntegerDigits(out, value);
  return out;
}

double ParseDigits(std::string_view digits) {
  double v = 0.0;
  if (digits.empty()) return v;
  std::from_chars(digits.data(), digits.data() + digits.size(), v);
  return v;
}

// The last convergent of the continued fraction of x whose denominator stays within maxDen.
void ApproximateFraction(double x, double maxDen, double& p, double& q) {
  double p0 = 0.0, q0 = 1.0, p1 = 1.0, q1 = 0.0;
  double y = x;
  for (int i = 0; i < 64; ++i) {
    double a = std::floor(y);
    if (y - a > 1.0 - 1e-7) a += 1.0;  // y is an integer but for rounding error
    const double p2 = a * p1 + p0;
    const double q2 = a * q1 + q0;
    if (q2 > maxDen) break;
    p0 = p1;
    q0 = q1;
    p1 = p2;
    q1 = q2;
    const double rest = y - a;
    if (rest <= 1e-9) break;
    y = 1.0 / rest;
    if (!std::isfinite(y)) break;
  }
  if (q1 < 1.0) {
    p1 = std::floor(x + 0.5);
    q1 = 1.0;
  }
  p = p1;
  q = q1;
}

size_t CountCodePoints(std::string_view s) {
  size_t n = 0;
  for (char c : s) n += (static_cast<unsigned char>(c) & 0xC0) != 0x80 ? 1 : 0;
  return n;
}

std::string RenderNumber(const Section& s, double value, bool signAllowed) {
  double a = std::fabs(value);
  for (int i = 0; i < s.percents && a != 0.0 && std::isfinite(a); ++i) a *= 100.0;
  for (int i = 0; i < s.scaleCommas && a != 0.0 && std::isfinite(a); ++i) a /= 1000.0;
  if (!std::isfinite(a)) return numfmt::FormatGeneral(value);
  const DecimalDigits d = numfmt::ToDecimalDigits(a);

  std::string intStr;
  std::string fracStr;
  std::string expStr;
  int exponent = 0;
  std::string numerStr;
  std::string denomStr;
  bool blankFraction = false;

  if (s.mode == Mode::Plain) {
    numfmt::RoundFixed(d, s.decCount, intStr, fracStr);
  } else if (s.mode == Mode::Scientific) {
    // Engineering style ('#' before the point): the exponent is a multiple of the number of
    // integer places. Otherwise the mantissa fills exactly the integer places.
    DecimalDigits m = d;
    const int intPlaces = s.engineering ? std::max(1, s.intCount) : s.intCount;
    for (int attempt = 0; attempt < 3; ++attempt) {
      if (m.count == 0) {
        exponent = 0;
      } else if (s.engineering) {
        const int e = m.exponent;
        exponent = (e >= 0 ? e / intPlaces : -((-e + intPlaces - 1) / intPlaces)) * intPlaces;
      } else {
        exponent = m.exponent - intPlaces + 1;
      }
      DecimalDigits shifted = m;
      shifted.exponent -= exponent;
      numfmt::RoundFixed(shifted, s.decCount, intStr, fracStr);
      if (static_cast<int>(intStr.size()) <= intPlaces) break;
      // Rounding carried into one more digit: the value is now a power of ten.
      const int carried = m.exponent + 1;
      m = DecimalDigits{};
      m.digits[0] = '1';
      m.count = 1;
      m.exponent = carried;
    }
    expStr = IntegerDigits(std::abs(static_cast<double>(exponent)));
  } else {
    // Fractions work on the value as the program sees it, 15 significant digits.
    std::string ip;
    std::string fp;
    numfmt::RoundFixed(d, std::max(0, d.count - 1 - d.exponent), ip, fp);
    const double whole = ParseDigits(ip);
    const double part = fp.empty() ? 0.0 : ParseDigits("0." + fp);
    double intPart = 0.0;
    double x = whole + part;
    if (s.mixedFraction) {
      intPart = whole;
      x = part;
    }
    double p = 0.0;
    double q = 1.0;
    if (s.fixedDenominator > 0.0) {
      q = s.fixedDenominator;
      p = std::floor(x * q + 0.5);
    } else {
      const int digits = std::min(s.denomCount, kMaxFractionDigits);
      ApproximateFraction(x, std::pow(10.0, digits) - 1.0, p, q);
    }
    if (s.mixedFraction && p >= q) {
      intPart += 1.0;
      p = 0.0;
    }
    if (s.mixedFraction && p == 0.0) {
      blankFraction = true;
      if (intPart == 0.0) intStr = "0";
    }
    if (intPart != 0.0) intStr = IntegerDigits(intPart);
    numerStr = IntegerDigits(p);
    denomStr = IntegerDigits(q);
  }

  std::vector<char> ph;
  std::vector<std::string> intSlots;
  std::vector<std::string> expSlots;
  std::vector<std::string> numerSlots;
  CollectPlaceholders(s, Tok::IntDigit, ph);
  FillRight(ph, intStr, s.grouping, intSlots);
  if (s.mode == Mode::Scientific) {
    CollectPlaceholders(s, Tok::ExpDigit, ph);
    FillRight(ph, expStr, false, expSlots);
  } else if (s.mode == Mode::Fraction) {
    CollectPlaceholders(s, Tok::NumerDigit, ph);
    FillRight(ph, numerStr, false, numerSlots);
  }
  size_t significant = fracStr.size();
  while (significant > 0 && fracStr[significant - 1] == '0') --significant;

  std::string out;
  if (signAllowed && value < 0 && s.hasPlaceholder) out.push_back('-');
  size_t intSlot = 0, decSlot = 0, expSlot = 0, numerSlot = 0, denomSlot = 0;
  size_t blankFrom = std::string::npos;
  const auto& t = s.tokens;
  for (size_t i = 0; i < t.size(); ++i) {
    if (blankFraction && static_cast<int>(i) == s.tailBegin) blankFrom = out.size();
    if (blankFraction && static_cast<int>(i) == s.tailEnd && blankFrom != std::string::npos) {
      const size_t width = CountCodePoints(std::string_view(out).substr(blankFrom));
      out.replace(blankFrom, std::string::npos, width, ' ');
      blankFrom = std::string::npos;
    }
    const Token& k = t[i];
    switch (k.kind) {
      case Tok::Literal:
        out += k.text;
        break;
      case Tok::General:
        out += numfmt::FormatGeneral(value);
        break;
      case Tok::Percent:
        out.push_back('%');
        break;
      case Tok::Point:
        if (s.intCount == 0) out += intStr;
        out.push_back('.');
        break;
      case Tok::IntDigit:
        out += intSlots[intSlot++];
        break;
      case Tok::DecDigit: {
        const size_t at = decSlot++;
        if (at < significant) {
          out.push_back(fracStr[at]);
        } else if (k.ch == '0') {
          out.push_back('0');
        } else if (k.ch == '?') {
          out.push_back(' ');
        }
        break;
      }
      case Tok::Exponent:
        out += k.text;
        if (exponent < 0) {
          out.push_back('-');
        } else if (k.ch == '+') {
          out.push_back('+');
        }
        if (s.expCount == 0) out += expStr;
        break;
      case Tok::ExpDigit:
        out += expSlots[expSlot++];
        break;
      case Tok::NumerDigit:
        out += numerSlots[numerSlot++];
        break;
      case Tok::DenomDigit: {
        const size_t at = denomSlot++;
        if (at < denomStr.size()) {
          out.push_back(denomStr[at]);
          if (at + 1 == static_cast<size_t>(s.denomCount) && denomStr.size() > at + 1) {
            out.append(denomStr, at + 1, std::string::npos);
          }
        } else if (k.ch == '0') {
          out.push_back('0');
        } else if (k.ch == '?') {
          out.push_back(' ');
        }
        break;
      }
      default:
        break;
    }
  }
  if (blankFraction && blankFrom != std::string::npos) {
    const size_t width = CountCodePoints(std::string_view(out).substr(blankFrom));
    out.replace(blankFrom, std::string::npos, width, ' ');
  }
  return out;
}

constexpr std::array<const char*, 12> kMonthNames = {
    "January", "February", "March",     "April",   "May",      "June",
    "July",    "August",   "September", "October", "November", "December"};
constexpr std::array<const char*, 7> kDayNames = {"Sunday",   "Monday", "Tuesday", "Wednesday",
                                                  "Thursday", "Friday", "Saturday"};

void AppendNumber(std::string& out, std::int64_t v, int width) {
  char buf[32];
  auto res = std::to_chars(buf, buf + sizeof buf, v);
  const int len = static_cast<int>(res.ptr - buf);
  for (int i = len; i < width; ++i) out.push_back('0');
  out.append(buf, res.ptr);
}

std::string RenderDate(const Section& s, double value, bool date1904) {
  const std::int64_t maxSerial = numfmt::MaxDateSerial(date1904);
  if (!(value >= 0.0) || !(value < static_cast<double>(maxSerial + 1))) return {};
  const int places = std::min(s.fracSecDigits, kMaxSecondDecimals);
  std::int64_t unit = 1;
  for (int i = 0; i < places; ++i) unit *= 10;
  const std::int64_t dayTicks = 86400 * unit;
  const double dayPart = std::floor(value);
  std::int64_t serial = static_cast<std::int64_t>(dayPart);
  std::int64_t tod = static_cast<std::int64_t>(
      std::floor((value - dayPart) * static_cast<double>(dayTicks) + 0.5));
  if (tod >= dayTicks) {
    ++serial;
    tod -= dayTicks;
  }
  if (tod < 0) tod = 0;
  if (serial > maxSerial) return {};
  const std::int64_t total = serial * dayTicks + tod;
  const numfmt::CivilDate date = s.hijri ? numfmt::HijriFromSerial(serial, date1904)
                                         : numfmt::CivilFromSerial(serial, date1904);
  const int weekday = numfmt::WeekdayFromSerial(serial, date1904);
  const std::int64_t hour = tod / (3600 * unit);
  const std::int64_t minute = tod / (60 * unit) % 60;
  const std::int64_t second = tod / unit % 60;
  const std::int64_t fraction = tod % unit;

  std::string out;
  for (const Token& k : s.tokens) {
    switch (k.kind) {
      case Tok::Literal:
        out += k.text;
        break;
      case Tok::General:
        out += numfmt::FormatGeneral(value);
        break;
      case Tok::Year:
        if (k.count <= 2) {
          AppendNumber(out, date.year % 100, 2);
        } else {
          AppendNumber(out, date.year, 4);
        }
        break;
      case Tok::BuddhistYear:
        if (k.count <= 2) {
          AppendNumber(out, (date.year + 543) % 100, 2);
        } else {
          AppendNumber(out, date.year + 543, 4);
        }
        break;
      case Tok::Month: {
        const char* name = kMonthNames[static_cast<size_t>(std::clamp(date.month, 1, 12) - 1)];
        if (k.count <= 2) {
          AppendNumber(out, date.month, k.count);
        } else if (k.count == 3) {
          out.append(name, 3);
        } else if (k.count == 5) {
          out.push_back(name[0]);
        } else {
          out += name;
        }
        break;
      }
      case Tok::Minute:
        AppendNumber(out, minute, std::min(k.count, 2));
        break;
      case Tok::Day:
        if (k.count <= 2) {
          AppendNumber(out, date.day, k.count);
        } else if (k.count == 3) {
          out.append(kDayNames[static_cast<size_t>(weekday)], 3);
        } else {
          out += kDayNames[static_cast<size_t>(weekday)];
        }
        break;
      case Tok::Hour: {
        std::int64_t h = hour;
        if (s.hasAmPm) {
          h %= 12;
          if (h == 0) h = 12;
        }
        AppendNumber(out, h, std::min(k.count, 2));
        break;
      }
      case Tok::Second:
        AppendNumber(out, second, std::min(k.count, 2));
        break;
      case Tok::ElapsedHours:
        AppendNumber(out, total / (3600 * unit), k.count);
        break;
      case Tok::ElapsedMinutes:
        AppendNumber(out, total / (60 * unit), k.count);
        break;
      case Tok::ElapsedSeconds:
        AppendNumber(out, total / unit, k.count);
        break;
      case Tok::AmPm:
        if (k.ch == 'F') {
          out += hour < 12 ? "AM" : "PM";
        } else {
          out.push_back(hour < 12 ? k.text[0] : k.text[2]);
        }
        break;
      case Tok::FracSeconds: {
        out.push_back('.');
        std::string digits;
        AppendNumber(digits, fraction, places);
        for (int i = 0; i < k.count; ++i) {
          out.push_back(i < places ? digits[static_cast<size_t>(i)] : '0');
        }
        break;
      }
      default:
        break;
    }
  }
  return out;
}

std::string RenderText(const Section& s, const std::string& text) {
  std::string out;
  for (const Token& k : s.tokens) {
    if (k.kind == Tok::Literal) {
      out += k.text;
    } else if (k.kind == Tok::Text || k.kind == Tok::General) {
      out += text;
    }
  }
  return out;
}

bool Holds(CondOp op, double operand, double v) {
  switch (op) {
    case CondOp::Lt:
      return v < operand;
    case CondOp::Le:
      return v <= operand;
    case CondOp::Gt:
      return v > operand;
    case CondOp::Ge:
      return v >= operand;
    case CondOp::Eq:
      return v == operand;
    case CondOp::Ne:
      return v != operand;
  }
  return false;
}

std::string FormatNumber(const ParsedFormat& f, double value, bool date1904) {
  if (std::isnan(value) || std::isinf(value)) return "#NUM!";
  if (!f.valid) return numfmt::FormatGeneral(value);
  // Numeric sections: the first three of four; otherwise those without '@'.
  std::array<const Section*, 4> numeric{};
  int n = 0;
  const int total = static_cast<int>(f.sections.size());
  for (int i = 0; i < total && n < 3; ++i) {
    if (total == 4 || !f.sections[i].hasText) numeric[n++] = &f.sections[i];
  }
  if (n == 0) return numfmt::FormatGeneral(value);

  int chosen = 0;
  if (n >= 2) {
    const Section& s0 = *numeric[0];
    const bool first =
        s0.hasCondition ? Holds(s0.op, s0.operand, value) : (n == 2 ? value >= 0.0 : value > 0.0);
    if (first) {
      chosen = 0;
    } else if (n == 2) {
      chosen = 1;
    } else {
      const Section& s1 = *numeric[1];
      const bool second = s1.hasCondition ? Holds(s1.op, s1.operand, value) : value < 0.0;
      chosen = second ? 1 : 2;
    }
  }
  const Section& s = *numeric[chosen];
  if (s.tokens.empty()) return total == 1 ? numfmt::FormatGeneral(value) : std::string();
  // The second section shows the number without its sign (it writes its own, if any).
  const bool signAllowed = chosen != 1;
  if (s.isDate) {
    const double v = (chosen == 1 && value < 0.0) ? -value : value;
    return RenderDate(s, v, date1904);
  }
  if (!s.hasPlaceholder && !s.hasGeneral) {
    std::string out;
    for (const Token& k : s.tokens) {
      if (k.kind == Tok::Literal) out += k.text;
      if (k.kind == Tok::Percent) out.push_back('%');
    }
    return out;
  }
  return RenderNumber(s, value, signAllowed);
}

std::string FormatTextValue(const ParsedFormat& f, const std::string& text) {
  if (text.empty() || !f.valid) return text;
  const int total = static_cast<int>(f.sections.size());
  if (total == 4) return RenderText(f.sections[3], text);
  for (const Section& s : f.sections) {
    if (s.hasText) return RenderText(s, text);
  }
  return text;
}

// Readers format whole columns with the same code, so each thread keeps the last few short
// codes it parsed.
const ParsedFormat& CachedParse(std::string_view code, ParsedFormat& scratch) {
  constexpr size_t kSlots = 8;
  constexpr size_t kMaxCachedLength = 256;
  struct Slot {
    std::string code;
    ParsedFormat format;
    bool used = false;
  };
  thread_local std::array<Slot, kSlots> cache;
  thread_local size_t next = 0;
  if (code.size() > kMaxCachedLength) {
    scratch = numfmt::ParseFormatCode(code);
    return scratch;
  }
  for (const Slot& slot : cache) {
    if (slot.used && slot.code == code) return slot.format;
  }
  Slot& slot = cache[next];
  next = (next + 1) % kSlots;
  slot.used = false;
  slot.format = numfmt::ParseFormatCode(code);
  slot.code.assign(code.data(), code.size());
  slot.used = true;
  return slot.format;
}

}  // namespace

std::string_view BuiltinFormatCode(int id) {
  // US English; ids 23..36 belong to East Asian locales and show as General here.
  static constexpr std::array<std::string_view, 50> kCodes = {
      "General",
      "0",
      "0.00",
      "#,##0",
      "#,##0.00",
      "\"$\"#,##0_);\\(\"$\"#,##0\\)",
      "\"$\"#,##0_);[Red]\\(\"$\"#,##0\\)",
      "\"$\"#,##0.00_);\\(\"$\"#,##0.00\\)",
      "\"$\"#,##0.00_);[Red]\\(\"$\"#,##0.00\\)",
      "0%",
      "0.00%",
      "0.00E+00",
      "# ?/?",
      "# ?\?/?\?",  // "# ??/??" (escaped against the ??/ trigraph)
      "m/d/yy",
      "d-mmm-yy",
      "d-mmm",
      "mmm-yy",
      "h:mm AM/PM",
      "h:mm:ss AM/PM",
      "h:mm",
      "h:mm:ss",
      "m/d/yy h:mm",
      {},
      {},
      {},
      {},
      {},
      {},
      {},
      {},
      {},
      {},
      {},
      {},
      {},
      {},  // 23..36
      "#,##0 ;(#,##0)",
      "#,##0 ;[Red](#,##0)",
      "#,##0.00;(#,##0.00)",
      "#,##0.00;[Red](#,##0.00)",
      "_(* #,##0_);_(* \\(#,##0\\);_(* \"-\"_);_(@_)",
      "_(\"$\"* #,##0_);_(\"$\"* \\(#,##0\\);_(\"$\"* \"-\"_);_(@_)",
      "_(* #,##0.00_);_(* \\(#,##0.00\\);_(* \"-\"??_);_(@_)",
      "_(\"$\"* #,##0.00_);_(\"$\"* \\(#,##0.00\\);_(\"$\"* \"-\"??_);_(@_)",
      "mm:ss",
      "[h]:mm:ss",
      "mmss.0",
      "##0.0E+0",
      "@",
  };
  if (id < 0 || id >= static_cast<int>(kCodes.size())) return {};
  return kCodes[static_cast<size_t>(id)];
}

std::optional<SimpleNumberFormat> SimpleFormatOf(std::string_view code) {
  SimpleNumberFormat f;
  if (numfmt::IsGeneralCode(code)) {
    f.general = true;
    return f;
  }
  // "X;-X" shows a negative value as X does with its sign.
  if (const std::size_t semicolon = code.find(';'); semicolon != std::string_view::npos) {
    const std::string_view positive = code.substr(0, semicolon);
    const std::string_view negative = code.substr(semicolon + 1);
    if (negative.size() != positive.size() + 1 || negative[0] != '-' ||
        negative.substr(1) != positive)
      return std::nullopt;
    code = positive;
  }
  if (code.starts_with("#,##0")) {
    f.grouping = true;
    code.remove_prefix(4);
  } else {
    while (code.starts_with('#')) code.remove_prefix(1);  // "###0.00" is "0.00"
  }
  std::size_t i = 0;
  while (i < code.size() && code[i] == '0') ++i;
  f.integerZeros = static_cast<int>(i);
  if (i == 0 || (f.grouping && i != 1)) return std::nullopt;
  if (i < code.size()) {
    if (code[i] != '.' || i + 1 == code.size()) return std::nullopt;
    for (std::size_t j = i + 1; j < code.size(); ++j)
      if (code[j] != '0') return std::nullopt;
    f.decimals = static_cast<int>(code.size() - i - 1);
  }
  return f;
}

bool AppendSimpleNumber(std::string& out, double value, const SimpleNumberFormat& f) {
  if (f.general) {
    numfmt::AppendGeneral(out, value);
    return true;
  }
  if (!std::isfinite(value)) return false;
  const numfmt::DecimalDigits r = numfmt::RoundValueToPlaces(value, f.decimals);
  if (r.count == 0 && value < 0) return false;
  // The integer digits, then zeros up to the placeholders, then groups of three.
  const int intDigits = r.count > 0 && r.exponent >= 0 ? r.exponent + 1 : 0;
  const int shownInt = std::max(intDigits, f.integerZeros);
  out.reserve(out.size() + static_cast<std::size_t>(shownInt + shownInt / 3 + f.decimals + 2));
  if (value < 0) out.push_back('-');
  for (int i = 0; i < shownInt; ++i) {
    if (f.grouping && i > 0 && (shownInt - i) % 3 == 0) out.push_back(',');
    const int at = i - (shownInt - intDigits);  // index into r's digits
    out.push_back(at >= 0 && at < r.count ? r.digits[at] : '0');
  }
  if (f.decimals > 0) {
    out.push_back('.');
    for (int j = 1; j <= f.decimals; ++j) {
      const long at = static_cast<long>(r.exponent) + j;
      out.push_back(r.count > 0 && at >= 0 && at < r.count ? r.digits[at] : '0');
    }
  }
  return true;
}

namespace {

// FormatCellText, with the code's simple form and its parsed form where the
// caller has them (parsed null: read through the cache). Throws only
// std::bad_alloc (or std::length_error) when memory runs out.
std::string ShowValue(const CellValue& value, std::string_view formatCode,
                      const std::optional<SimpleNumberFormat>& simple, const ParsedFormat* parsed,
                      bool date1904) {
  switch (value.kind) {
    case CellValue::Kind::Empty:
      return {};
    case CellValue::Kind::Boolean:
      return value.boolean ? "TRUE" : "FALSE";
    case CellValue::Kind::Error:
      return value.text;
    case CellValue::Kind::Text: {
      if (value.text.empty() || numfmt::IsGeneralCode(formatCode)) return value.text;
      ParsedFormat scratch;
      return FormatTextValue(parsed ? *parsed : CachedParse(formatCode, scratch), value.text);
    }
    case CellValue::Kind::Number: {
      if (simple) {
        std::string text;
        if (AppendSimpleNumber(text, value.number, *simple)) return text;
      }
      ParsedFormat scratch;
      return FormatNumber(parsed ? *parsed : CachedParse(formatCode, scratch), value.number,
                          date1904);
    }
  }
  return {};
}

}  // namespace

std::string FormatCellText(const CellValue& value, std::string_view formatCode, bool date1904) {
  try {
    const std::optional<SimpleNumberFormat> simple =
        value.kind == CellValue::Kind::Number ? SimpleFormatOf(formatCode) : std::nullopt;
    return ShowValue(value, formatCode, simple, nullptr, date1904);
  } catch (...) {
    // Only allocation failure can land here; show the raw value rather than nothing.
  }
  try {
    if (value.kind == CellValue::Kind::Number) return numfmt::FormatGeneral(value.number);
    if (value.kind == CellValue::Kind::Text) return value.text;
  } catch (...) {
  }
  return {};
}

PreparedFormat::PreparedFormat(std::string code)
    : code_(std::move(code)), simple_(SimpleFormatOf(code_)) {
  if (!numfmt::IsGeneralCode(code_))
    parsed_ = std::make_unique<const ParsedFormat>(numfmt::ParseFormatCode(code_));
}

PreparedFormat::PreparedFormat(PreparedFormat&&) noexcept = default;
PreparedFormat& PreparedFormat::operator=(PreparedFormat&&) noexcept = default;
PreparedFormat::~PreparedFormat() = default;

std::string PreparedFormat::Show(const CellValue& value, bool date1904) const {
  return ShowValue(value, code_, simple_, parsed_.get(), date1904);
}

bool IsDateFormat(std::string_view formatCode) {
  try {
    ParsedFormat scratch;
    const ParsedFormat& f = CachedParse(formatCode, scratch);
    if (!f.valid) return false;
    for (const Section& s : f.sections) {
      if (s.isDate) return true;
    }
  } catch (...) {
  }
  return false;
}

}  // namespace veldra
