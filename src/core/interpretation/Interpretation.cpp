#include "core/interpretation/Interpretation.h"

#include <charconv>
#include <cmath>
#include <string_view>
#include <system_error>

namespace veldra {

namespace {
bool IsBlank(char c) { return c == ' ' || c == '\t'; }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Whether a decimal number text (sign, digits with one "." and at least one
// non-zero digit, an exponent) is at least 1 in size: where its first
// non-zero digit stands once the exponent is applied. Tells a number beyond
// the largest double from one nearer zero than the smallest.
bool AtLeastOne(std::string_view number) {
  long long order = 0;  // the power of ten of the first non-zero digit
  bool seen = false, afterPoint = false;
  std::size_t i = 0;
  for (; i < number.size() && number[i] != 'e' && number[i] != 'E'; ++i) {
    const char c = number[i];
    if (c == '.') {
      afterPoint = true;
    } else if (IsDigit(c)) {
      if (!seen && c != '0') {
        seen = true;
        if (afterPoint) --order;
      } else if (seen && !afterPoint) {
        ++order;
      } else if (!seen && afterPoint) {
        --order;
      }
    }
  }
  long long exponent = 0;
  bool negative = false;
  for (++i; i < number.size(); ++i) {
    if (number[i] == '-') negative = true;
    if (IsDigit(number[i]) && exponent < 100000) exponent = exponent * 10 + (number[i] - '0');
  }
  return order + (negative ? -exponent : exponent) >= 0;
}
}  // namespace

std::optional<double> ParseCqNumber(const std::string& text) {
  std::size_t b = 0, e = text.size();
  while (b < e && IsBlank(text[b])) ++b;
  while (e > b && IsBlank(text[e - 1])) --e;
  if (b == e) return std::nullopt;
  // sign? digits [. digits] [(e|E) sign? digits]
  std::size_t i = b;
  if (text[i] == '+' || text[i] == '-') ++i;
  std::size_t digits = 0;
  while (i < e && IsDigit(text[i])) ++i, ++digits;
  if (i < e && text[i] == '.') {
    ++i;
    while (i < e && IsDigit(text[i])) ++i, ++digits;
  }
  if (digits == 0) return std::nullopt;
  if (i < e && (text[i] == 'e' || text[i] == 'E')) {
    ++i;
    if (i < e && (text[i] == '+' || text[i] == '-')) ++i;
    std::size_t expDigits = 0;
    while (i < e && IsDigit(text[i])) ++i, ++expDigits;
    if (expDigits == 0) return std::nullopt;
  }
  if (i != e) return std::nullopt;
  // from_chars reads with "." whatever the locale; it takes no "+".
  std::string_view number(text.data() + b, e - b);
  if (number.front() == '+') number.remove_prefix(1);
  double v = 0;
  const auto [end, ec] = std::from_chars(number.data(), number.data() + number.size(), v);
  if (ec == std::errc::result_out_of_range) {
    if (AtLeastOne(number)) return std::nullopt;  // beyond the largest double: infinite
    return number.front() == '-' ? -0.0 : 0.0;    // nearer zero than the smallest: zero
  }
  if (ec != std::errc() || end != number.data() + number.size() || !std::isfinite(v))
    return std::nullopt;
  return v;
}

bool CqAtOrUnder(const std::string& cq, double cutoff) {
  const auto v = ParseCqNumber(cq);
  return v.has_value() && *v <= cutoff;
}

RowClass CfxRowClass(const std::string& content) {
  if (content == kContentUnknown) return RowClass::Sample;
  if (content == kContentNegCtrl) return RowClass::NegativeControl;
  if (content == kContentPosCtrl) return RowClass::PositiveControl;
  return RowClass::Other;
}

RowClass AbRowClass(const std::string& sampleAndTask) {
  const std::string head = sampleAndTask.substr(0, 2);
  if (head == kSampleNc) return RowClass::NegativeControl;
  if (head == kSamplePc) return RowClass::PositiveControl;
  return RowClass::Sample;
}

std::optional<Verdict> Interpret(RowClass rowClass, const std::string& rdrp, const std::string& e,
                                 const std::string& ic) {
  if (rdrp.empty() || e.empty() || ic.empty()) return std::nullopt;
  const bool r = CqAtOrUnder(rdrp, kGeneCutoff);
  const bool g = CqAtOrUnder(e, kGeneCutoff);
  const bool i = CqAtOrUnder(ic, kIcCutoff);
  Verdict v;
  switch (rowClass) {
    case RowClass::Sample:
      if (r && g) {
        v.result = kPositive;
      } else if (i) {
        if (!r && !g) {
          v.result = kNegative;
        } else {
          v.result = kInconclusive;
          v.comment = r ? kCommentRdRpOnly : kCommentEOnly;
        }
      } else {
        v.result = kInvalid;
        v.comment = kCommentRetest;
      }
      break;
    case RowClass::NegativeControl:
      v.result = (!r && !g && i) ? kValid : kInvalid;
      break;
    case RowClass::PositiveControl:
      v.result = (r && g && i) ? kValid : kInvalid;
      break;
    case RowClass::Other:
      break;
  }
  return v;
}

}  // namespace veldra
