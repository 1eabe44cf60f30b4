#pragma once

// Reading a number format code: up to four sections of tokens, and for a numeric section the
// layout (plain decimal, scientific or fraction) that fixes the role of every digit
// placeholder, comma and point.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace veldra::numfmt {

inline constexpr size_t kMaxCodeLength = 65536;  // longer codes are not read
inline constexpr int kMaxSecondDecimals = 3;     // fractional seconds are kept to milliseconds

enum class Tok : std::uint8_t {
  Literal,
  General,
  Text,
  Digit,  // '0', '#' or '?' before the section's layout is known
  Point,
  Comma,
  Percent,
  Exponent,  // ch = '+' or '-'; text = the 'E' or 'e' as written
  Slash,
  // date and time parts; count = number of letters
  Year,
  BuddhistYear,
  Era,
  Month,
  Minute,
  Day,
  Hour,
  Second,
  ElapsedHours,
  ElapsedMinutes,
  ElapsedSeconds,
  AmPm,         // ch = 'F' for AM/PM; otherwise text holds "A/P" as written
  FracSeconds,  // count = number of decimals
  // roles of number parts once the layout is known
  IntDigit,
  DecDigit,
  ExpDigit,
  NumerDigit,
  DenomDigit,
  Skip,
};

struct Token {
  Tok kind = Tok::Literal;
  char ch = 0;    // placeholder char; for a Literal, the digit when it is an unquoted digit
  int count = 0;  // letters of a date part, decimals of fractional seconds
  std::string text;
};

enum class CondOp : std::uint8_t { Lt, Le, Gt, Ge, Eq, Ne };
enum class Mode : std::uint8_t { Plain, Scientific, Fraction };

struct Section {
  std::vector<Token> tokens;
  bool hasCondition = false;
  CondOp op = CondOp::Ge;
  double operand = 0.0;
  bool isDate = false;
  bool hasText = false;
  bool hasGeneral = false;
  bool hasAmPm = false;
  bool hijri = false;
  bool hasPlaceholder = false;
  int fracSecDigits = 0;
  // number layout
  Mode mode = Mode::Plain;
  int intCount = 0;
  int decCount = 0;
  int expCount = 0;
  int denomCount = 0;
  bool grouping = false;
  bool engineering = false;
  int scaleCommas = 0;
  int percents = 0;
  double fixedDenominator = 0.0;
  bool mixedFraction = false;
  int tailBegin = -1;  // tokens blanked when a mixed fraction has no fractional part
  int tailEnd = -1;
};

struct ParsedFormat {
  bool valid = true;
  std::vector<Section> sections;
};

// Reads a format code. An unreadable code (unclosed '[', a bad condition, more than four
// sections, longer than kMaxCodeLength) gives valid == false.
ParsedFormat ParseFormatCode(std::string_view code);

// How many codes ParseFormatCode has read on this thread: lets a test see
// that a format shown for many values is read once.
std::size_t CodesParsed();

// Whether a code is General (or empty).
bool IsGeneralCode(std::string_view code);

}  // namespace veldra::numfmt
