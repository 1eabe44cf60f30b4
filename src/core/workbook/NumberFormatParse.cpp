#include "core/workbook/NumberFormatParse.h"

#include <algorithm>
#include <charconv>
#include <cmath>

namespace veldra::numfmt {

namespace {

bool IsDatePart(Tok k) {
  switch (k) {
    case Tok::Year:
    case Tok::BuddhistYear:
    case Tok::Era:
    case Tok::Month:
    case Tok::Minute:
    case Tok::Day:
    case Tok::Hour:
    case Tok::Second:
    case Tok::ElapsedHours:
    case Tok::ElapsedMinutes:
    case Tok::ElapsedSeconds:
    case Tok::AmPm:
      return true;
    default:
      return false;
  }
}

char Lower(char c) {
  return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

bool StartsWithNoCase(std::string_view s, size_t at, std::string_view word) {
  if (s.size() - at < word.size()) return false;
  for (size_t k = 0; k < word.size(); ++k) {
    if (Lower(s[at + k]) != word[k]) return false;
  }
  return true;
}

// Bytes of the UTF-8 sequence starting at s[i] (1 for a stray byte), never past the end.
size_t CodePointLength(std::string_view s, size_t i) {
  const auto c = static_cast<unsigned char>(s[i]);
  size_t n = 1;
  if (c >= 0xF0 && c < 0xF8) {
    n = 4;
  } else if (c >= 0xE0) {
    n = c < 0xF0 ? 3 : 1;
  } else if (c >= 0xC0) {
    n = 2;
  }
  n = std::min(n, s.size() - i);
  for (size_t k = 1; k < n; ++k) {
    if ((static_cast<unsigned char>(s[i + k]) & 0xC0) != 0x80) return k;
  }
  return n;
}

void AddLiteral(Section& sec, std::string_view text, char digit = 0) {
  Token t;
  t.kind = Tok::Literal;
  t.ch = digit;
  t.text.assign(text.data(), text.size());
  sec.tokens.push_back(std::move(t));
}

void AddToken(Section& sec, Tok kind, char ch = 0, int count = 0) {
  Token t;
  t.kind = kind;
  t.ch = ch;
  t.count = count;
  sec.tokens.push_back(std::move(t));
}

bool ParseCondition(Section& sec, std::string_view body) {
  size_t i = 1;
  CondOp op = CondOp::Eq;
  if (body[0] == '<') {
    op = CondOp::Lt;
    if (body.size() > 1 && body[1] == '=') {
      op = CondOp::Le;
      i = 2;
    } else if (body.size() > 1 && body[1] == '>') {
      op = CondOp::Ne;
      i = 2;
    }
  } else if (body[0] == '>') {
    op = CondOp::Gt;
    if (body.size() > 1 && body[1] == '=') {
      op = CondOp::Ge;
      i = 2;
    }
  }
  while (i < body.size() && body[i] == ' ') ++i;
  size_t end = body.size();
  while (end > i && body[end - 1] == ' ') --end;
  if (i >= end) return false;
  const char* first = body.data() + i;
  const char* last = body.data() + end;
  if (*first == '+') ++first;
  double operand = 0.0;
  const auto res = std::from_chars(first, last, operand);
  if (res.ec != std::errc() || res.ptr != last || !std::isfinite(operand)) return false;
  sec.hasCondition = true;
  sec.op = op;
  sec.operand = operand;
  return true;
}

// The text between '[' and ']': colour, condition, currency/locale, elapsed time, or a tag
// that shows nothing (calendar, digit style).
bool ParseBracket(Section& sec, std::string_view body) {
  if (body.empty()) return true;
  const char c0 = body[0];
  if (c0 == '$') {
    const size_t dash = body.find('-', 1);
    const std::string_view symbol =
        body.substr(1, dash == std::string_view::npos ? std::string_view::npos : dash - 1);
    if (!symbol.empty()) AddLiteral(sec, symbol);
    return true;
  }
  if (c0 == '<' || c0 == '>' || c0 == '=') return ParseCondition(sec, body);
  const char l0 = Lower(c0);
  if (l0 == 'h' || l0 == 'm' || l0 == 's') {
    bool same = true;
    for (char c : body) same = same && Lower(c) == l0;
    if (same) {
      const int n = static_cast<int>(std::min<size_t>(body.size(), 16));
      AddToken(sec,
               l0 == 'h'   ? Tok::ElapsedHours
               : l0 == 'm' ? Tok::ElapsedMinutes
                           : Tok::ElapsedSeconds,
               0, n);
    }
  }
  return true;
}

size_t RunLength(std::string_view code, size_t i) {
  const char l = Lower(code[i]);
  size_t n = 1;
  while (i + n < code.size() && Lower(code[i + n]) == l) ++n;
  return n;
}

int ClampCount(size_t n) {
  return static_cast<int>(std::min<size_t>(n, 64));
}

void FinishDateSection(Section& s);
void FinishNumberSection(Section& s);

ParsedFormat ParseCode(std::string_view code) {
  ParsedFormat f;
  f.sections.emplace_back();
  if (code.size() > kMaxCodeLength) {
    f.valid = false;
    return f;
  }
  size_t i = 0;
  while (i < code.size()) {
    Section& sec = f.sections.back();
    const char c = code[i];
    switch (c) {
      case ';':
        if (f.sections.size() >= 4) {
          f.valid = false;
          return f;
        }
        f.sections.emplace_back();
        ++i;
        break;
      case '"': {
        size_t end = code.find('"', i + 1);
        if (end == std::string_view::npos) end = code.size();
        if (end > i + 1) AddLiteral(sec, code.substr(i + 1, end - i - 1));
        i = std::min(code.size(), end + 1);
        break;
      }
      case '\\':
        ++i;
        if (i < code.size()) {
          const size_t n = CodePointLength(code, i);
          AddLiteral(sec, code.substr(i, n));
          i += n;
        }
        break;
      case '_':
        ++i;
        if (i < code.size()) i += CodePointLength(code, i);
        AddLiteral(sec, " ");
        break;
      case '*':
        ++i;
        if (i < code.size()) i += CodePointLength(code, i);
        break;
      case '[': {
        const size_t end = code.find(']', i + 1);
        if (end == std::string_view::npos || !ParseBracket(sec, code.substr(i + 1, end - i - 1))) {
          f.valid = false;
          return f;
        }
        i = end + 1;
        break;
      }
      case '0':
      case '#':
      case '?':
        AddToken(sec, Tok::Digit, c);
        ++i;
        break;
      case '.':
        AddToken(sec, Tok::Point);
        ++i;
        break;
      case ',':
        AddToken(sec, Tok::Comma);
        ++i;
        break;
      case '%':
        AddToken(sec, Tok::Percent);
        ++i;
        break;
      case '/':
        AddToken(sec, Tok::Slash);
        ++i;
        break;
      case '@':
        AddToken(sec, Tok::Text);
        ++i;
        break;
      case 'E':
      case 'e':
        if (i + 1 < code.size() && (code[i + 1] == '+' || code[i + 1] == '-')) {
          Token t;
          t.kind = Tok::Exponent;
          t.ch = code[i + 1];
          t.text.assign(1, c);
          sec.tokens.push_back(std::move(t));
          i += 2;
        } else {
          i += RunLength(code, i);
          AddToken(sec, Tok::Year, 0, 4);  // 'e': the year with four digits
        }
        break;
      case 'G':
      case 'g':
        if (StartsWithNoCase(code, i, "general")) {
          AddToken(sec, Tok::General);
          i += 7;
        } else {
          const size_t n = RunLength(code, i);
          AddToken(sec, Tok::Era, 0, ClampCount(n));
          i += n;
        }
        break;
      case 'Y':
      case 'y':
      case 'M':
      case 'm':
      case 'D':
      case 'd':
      case 'H':
      case 'h':
      case 'S':
      case 's': {
        const size_t n = RunLength(code, i);
        const char l = Lower(c);
        const Tok kind = l == 'y'   ? Tok::Year
                         : l == 'm' ? Tok::Month
                         : l == 'd' ? Tok::Day
                         : l == 'h' ? Tok::Hour
                                    : Tok::Second;
        AddToken(sec, kind, 0, ClampCount(n));
        i += n;
        break;
      }
      case 'B':
      case 'b':
        if (i + 1 < code.size() && (code[i + 1] == '1' || code[i + 1] == '2')) {
          sec.hijri = code[i + 1] == '2';
          i += 2;
        } else {
          const size_t n = RunLength(code, i);
          AddToken(sec, Tok::BuddhistYear, 0, ClampCount(n));
          i += n;
        }
        break;
      case 'A':
      case 'a':
        if (StartsWithNoCase(code, i, "am/pm")) {
          AddToken(sec, Tok::AmPm, 'F');
          sec.hasAmPm = true;
          i += 5;
        } else if (StartsWithNoCase(code, i, "a/p")) {
          Token t;
          t.kind = Tok::AmPm;
          t.text.assign(code.substr(i, 3));
          sec.tokens.push_back(std::move(t));
          sec.hasAmPm = true;
          i += 3;
        } else {
          AddLiteral(sec, code.substr(i, 1));
          ++i;
        }
        break;
      default: {
        const size_t n = CodePointLength(code, i);
        AddLiteral(sec, code.substr(i, n), (c >= '1' && c <= '9') ? c : 0);
        i += n;
        break;
      }
    }
  }
  for (Section& s : f.sections) {
    for (const Token& t : s.tokens) {
      s.isDate = s.isDate || IsDatePart(t.kind);
      s.hasText = s.hasText || t.kind == Tok::Text;
      s.hasGeneral = s.hasGeneral || t.kind == Tok::General;
    }
    if (s.isDate) {
      FinishDateSection(s);
    } else {
      FinishNumberSection(s);
    }
  }
  return f;
}

// Number tokens inside a date section: ".0", ".00", ".000" are fractional seconds, the rest
// shows as written. 'm' next to hours or seconds means minutes.
void FinishDateSection(Section& s) {
  std::vector<Token> out;
  out.reserve(s.tokens.size());
  auto& t = s.tokens;
  for (size_t i = 0; i < t.size(); ++i) {
    Token& k = t[i];
    switch (k.kind) {
      case Tok::Point: {
        size_t j = i + 1;
        while (j < t.size() && t[j].kind == Tok::Digit && t[j].ch == '0') ++j;
        if (j > i + 1) {
          Token f;
          f.kind = Tok::FracSeconds;
          f.count = ClampCount(j - i - 1);
          s.fracSecDigits = std::max(s.fracSecDigits, std::min(f.count, kMaxSecondDecimals));
          out.push_back(std::move(f));
          i = j - 1;
        } else {
          Token l;
          l.text = ".";
          out.push_back(std::move(l));
        }
        break;
      }
      case Tok::Digit: {
        Token l;
        l.text.assign(1, k.ch);
        out.push_back(std::move(l));
        break;
      }
      case Tok::Comma:
      case Tok::Percent:
      case Tok::Slash: {
        Token l;
        l.text = k.kind == Tok::Comma ? "," : k.kind == Tok::Percent ? "%" : "/";
        out.push_back(std::move(l));
        break;
      }
      case Tok::Exponent: {
        Token l;
        l.text = k.text + k.ch;
        out.push_back(std::move(l));
        break;
      }
      default:
        out.push_back(std::move(k));
        break;
    }
  }
  t = std::move(out);

  // Month or minute: minutes right after an hour or right before a second.
  int previous = -1;  // index of the previous date part
  for (size_t i = 0; i < t.size(); ++i) {
    if (!IsDatePart(t[i].kind)) continue;
    if (t[i].kind == Tok::Month && t[i].count <= 2) {
      bool minute =
          previous >= 0 && (t[previous].kind == Tok::Hour || t[previous].kind == Tok::ElapsedHours);
      if (!minute) {
        for (size_t j = i + 1; j < t.size(); ++j) {
          if (!IsDatePart(t[j].kind)) continue;
          minute = t[j].kind == Tok::Second || t[j].kind == Tok::ElapsedSeconds;
          break;
        }
      }
      if (minute) t[i].kind = Tok::Minute;
    }
    previous = static_cast<int>(i);
  }
}

bool IsDigitLiteral(const Token& t) {
  return t.kind == Tok::Literal && t.ch != 0;
}

void ToLiteral(Token& t, std::string_view text) {
  t.kind = Tok::Literal;
  t.ch = 0;
  t.text.assign(text.data(), text.size());
}

void LayoutFraction(Section& s, int slash) {
  auto& t = s.tokens;
  const int n = static_cast<int>(t.size());
  s.mode = Mode::Fraction;
  int numBegin = slash;
  while (numBegin > 0 && t[numBegin - 1].kind == Tok::Digit) --numBegin;
  for (int i = numBegin; i < slash; ++i) t[i].kind = Tok::NumerDigit;
  ToLiteral(t[slash], "/");
  int j = slash + 1;
  if (j < n && t[j].kind == Tok::Digit) {
    while (j < n && t[j].kind == Tok::Digit) {
      t[j].kind = Tok::DenomDigit;
      ++s.denomCount;
      ++j;
    }
  } else {
    double value = 0.0;
    while (j < n && (IsDigitLiteral(t[j]) || (t[j].kind == Tok::Digit && t[j].ch == '0'))) {
      const char d = t[j].kind == Tok::Digit ? '0' : t[j].ch;
      if (value < 1e9) value = value * 10 + (d - '0');
      ToLiteral(t[j], std::string_view(&d, 1));
      ++j;
    }
    s.fixedDenominator = std::max(1.0, value);
  }
  const int denEnd = j;
  int lastInt = -1;
  int firstInt = -1;
  for (int i = 0; i < numBegin; ++i) {
    if (t[i].kind == Tok::Digit) {
      t[i].kind = Tok::IntDigit;
      ++s.intCount;
      lastInt = i;
      if (firstInt < 0) firstInt = i;
    }
  }
  s.mixedFraction = s.intCount > 0;
  s.tailBegin = lastInt + 1;
  s.tailEnd = denEnd;
  for (int i = 0; i < n; ++i) {
    Token& k = t[i];
    if (k.kind == Tok::Digit) {
      ToLiteral(k, std::string_view(&k.ch, 1));
    } else if (k.kind == Tok::Point) {
      ToLiteral(k, ".");
    } else if (k.kind == Tok::Slash) {
      ToLiteral(k, "/");
    } else if (k.kind == Tok::Exponent) {
      ToLiteral(k, k.text + k.ch);
    } else if (k.kind == Tok::Comma) {
      if (firstInt >= 0 && firstInt < i && i < lastInt) {
        s.grouping = true;
        k.kind = Tok::Skip;
      } else {
        ToLiteral(k, ",");
      }
    }
  }
}

void LayoutDecimal(Section& s, int expIdx) {
  auto& t = s.tokens;
  const int n = static_cast<int>(t.size());
  const int end = expIdx >= 0 ? expIdx : n;
  s.mode = expIdx >= 0 ? Mode::Scientific : Mode::Plain;
  int point = -1;
  for (int i = 0; i < n; ++i) {
    if (t[i].kind == Tok::Point) {
      if (point < 0 && i < end) {
        point = i;
      } else {
        ToLiteral(t[i], ".");
      }
    }
  }
  const int intEnd = point >= 0 ? point : end;
  int firstDigit = -1;
  int lastInt = -1;
  int lastDec = -1;
  for (int i = 0; i < n; ++i) {
    Token& k = t[i];
    if (k.kind != Tok::Digit) continue;
    if (firstDigit < 0) firstDigit = i;
    if (i < intEnd) {
      k.kind = Tok::IntDigit;
      ++s.intCount;
      lastInt = i;
      if (k.ch != '0') s.engineering = true;
    } else if (i < end) {
      k.kind = Tok::DecDigit;
      ++s.decCount;
      lastDec = i;
    } else {
      k.kind = Tok::ExpDigit;
      ++s.expCount;
    }
  }
  if (s.mode != Mode::Scientific) s.engineering = false;
  int firstInt = -1;
  for (int i = 0; i < intEnd; ++i) {
    if (t[i].kind == Tok::IntDigit) {
      firstInt = i;
      break;
    }
  }
  for (int i = 0; i < n; ++i) {
    Token& k = t[i];
    if (k.kind != Tok::Comma) continue;
    if (i >= end || firstDigit < 0 || firstDigit > i) {
      ToLiteral(k, ",");
    } else if (i < intEnd) {
      if (firstInt >= 0 && firstInt < i && lastInt > i) {
        s.grouping = true;
      } else {
        ++s.scaleCommas;
      }
      k.kind = Tok::Skip;
    } else {
      if (lastDec < i) ++s.scaleCommas;
      k.kind = Tok::Skip;
    }
  }
}

void FinishNumberSection(Section& s) {
  auto& t = s.tokens;
  const int n = static_cast<int>(t.size());
  int expIdx = -1;
  for (int i = 0; i < n; ++i) {
    if (t[i].kind != Tok::Exponent) continue;
    if (expIdx < 0) {
      expIdx = i;
    } else {
      ToLiteral(t[i], t[i].text + t[i].ch);
    }
  }
  int slash = -1;
  if (expIdx < 0) {
    for (int i = 1; i + 1 < n; ++i) {
      if (t[i].kind == Tok::Slash && t[i - 1].kind == Tok::Digit &&
          (t[i + 1].kind == Tok::Digit || IsDigitLiteral(t[i + 1]))) {
        slash = i;
        break;
      }
    }
  }
  for (int i = 0; i < n; ++i) {
    if (t[i].kind == Tok::Slash && i != slash) ToLiteral(t[i], "/");
    if (t[i].kind == Tok::Percent) ++s.percents;
  }
  if (slash >= 0) {
    LayoutFraction(s, slash);
  } else {
    LayoutDecimal(s, expIdx);
  }
  s.hasPlaceholder = s.mode != Mode::Plain || s.intCount > 0 || s.decCount > 0;
}

}  // namespace

namespace {
thread_local std::size_t codesParsed = 0;
}  // namespace

ParsedFormat ParseFormatCode(std::string_view code) {
  ++codesParsed;
  return ParseCode(code);
}

std::size_t CodesParsed() {
  return codesParsed;
}

bool IsGeneralCode(std::string_view code) {
  return code.empty() || (code.size() == 7 && StartsWithNoCase(code, 0, "general"));
}

}  // namespace veldra::numfmt
