/*
 * Turns the three Cq texts of a row and its class into a verdict. Interpret tests each text
 * against its cut-off through CqAtOrUnder, which relies on ParseCqNumber; DecidingRule maps the
 * three outcomes and the class to an ExplainRule, and RuleOf looks that up in kRules for the
 * result and comment. The two row-class functions supply the class from an export's type text. No
 * function changes shared state: the constant table is all they have in common, and its order must
 * follow the enum.
 */
#include "core/interpretation/Interpretation.h"

#include <charconv>
#include <cmath>
#include <iterator>
#include <string_view>
#include <system_error>

namespace veldra {

namespace {
bool IsBlank(char c) {
  return c == ' ' || c == '\t';
}
bool IsDigit(char c) {
  return c >= '0' && c <= '9';
}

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
  // Starts past the "e"; without an exponent i is already at the end and the loop does not run.
  for (++i; i < number.size(); ++i) {
    if (number[i] == '-') negative = true;
    // Digits are dropped once the exponent reaches 100000, so it stays under a million and cannot
    // overflow however long the text is.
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
  // The form is checked by hand first because from_chars alone would also take "inf" and "nan" and
  // would stop quietly at trailing text.
  if (text[i] == '+' || text[i] == '-') ++i;
  std::size_t digits = 0;
  while (i < e && IsDigit(text[i])) ++i, ++digits;
  if (i < e && text[i] == '.') {
    ++i;
    while (i < e && IsDigit(text[i])) ++i, ++digits;
  }
  // ".5" and "5." pass with one digit on either side; a lone "." or "-" ends here.
  if (digits == 0) return std::nullopt;
  if (i < e && (text[i] == 'e' || text[i] == 'E')) {
    ++i;
    if (i < e && (text[i] == '+' || text[i] == '-')) ++i;
    std::size_t expDigits = 0;
    while (i < e && IsDigit(text[i])) ++i, ++expDigits;
    if (expDigits == 0) return std::nullopt;
  }
  // Anything left over rejects the whole text, so "24,18" is no number rather than 24.
  if (i != e) return std::nullopt;
  // from_chars reads with "." whatever the locale; it takes no "+".
  std::string_view number(text.data() + b, e - b);
  if (number.front() == '+') number.remove_prefix(1);
  double v = 0;
  const auto [end, ec] = std::from_chars(number.data(), number.data() + number.size(), v);
  // from_chars reports too large and too small with the same code and leaves v unset, so the text
  // itself has to tell which it was.
  if (ec == std::errc::result_out_of_range) {
    if (AtLeastOne(number)) return std::nullopt;  // beyond the largest double: infinite
    return number.front() == '-' ? -0.0 : 0.0;    // nearer zero than the smallest: zero
  }
  if (ec != std::errc() || end != number.data() + number.size() || !std::isfinite(v))
    return std::nullopt;
  return v;
}

bool CqAtOrUnder(const std::string& cq, double cutoff) {
  // The limit is inclusive: "36.00" against 36 is true, "36.01" false. A text that is no number
  // gives false, the same as one over the cut-off.
  const auto v = ParseCqNumber(cq);
  return v.has_value() && *v <= cutoff;
}

RowClass CfxRowClass(const std::string& content) {
  // Exact comparison: a different case or an added blank makes the row Other.
  if (content == kContentUnknown) return RowClass::Sample;
  if (content == kContentNegCtrl) return RowClass::NegativeControl;
  if (content == kContentPosCtrl) return RowClass::PositiveControl;
  return RowClass::Other;
}

RowClass AbRowClass(const std::string& sampleAndTask) {
  // substr shortens to what is there, so an empty or one-letter text falls through to Sample; this
  // function never gives Other.
  const std::string head = sampleAndTask.substr(0, 2);
  if (head == kSampleNc) return RowClass::NegativeControl;
  if (head == kSamplePc) return RowClass::PositiveControl;
  return RowClass::Sample;
}

namespace {
// Indexed by ExplainRule.
constexpr RuleEntry kRules[] = {
    {ExplainRule::S1, "S1", kPositive, "", "both genes detected: Positive, whatever the IC"},
    {ExplainRule::S2, "S2", kNegative, "", "neither gene detected and the IC valid: Negative"},
    {ExplainRule::S3, "S3", kInconclusive, kCommentRdRpOnly,
     "RdRp detected without E, the IC valid: Inconclusive, near or below the LoD, retest"},
    {ExplainRule::S4, "S4", kInconclusive, kCommentEOnly,
     "E detected without RdRp, the IC valid: Inconclusive, Sarbecovirus positive, near or below "
     "the LoD, retest"},
    {ExplainRule::S5, "S5", kInvalid, kCommentRetest,
     "neither gene detected and the IC not valid: Invalid, retest"},
    {ExplainRule::S6, "S6", kInvalid, kCommentRetest,
     "RdRp detected without E and the IC not valid: Invalid, retest"},
    {ExplainRule::S7, "S7", kInvalid, kCommentRetest,
     "E detected without RdRp and the IC not valid: Invalid, retest"},
    {ExplainRule::N1, "N1", kValid, "",
     "a negative control is Valid when neither gene is detected and the IC is valid"},
    {ExplainRule::N2, "N2", kInvalid, "",
     "a negative control is Invalid unless neither gene is detected and the IC is valid"},
    {ExplainRule::P1, "P1", kValid, "",
     "a positive control is Valid when both genes are detected and the IC is valid"},
    {ExplainRule::P2, "P2", kInvalid, "",
     "a positive control is Invalid unless both genes are detected and the IC is valid"},
    {ExplainRule::NotInterpreted, "none", "", "", "a target has no Cq: the row is not interpreted"},
    {ExplainRule::OtherRow, "other", "", "",
     "neither a sample nor a control: the row is not interpreted"},
};
// OtherRow must stay the last enumerator, or this size test no longer covers the whole enum.
static_assert(std::size(kRules) == static_cast<std::size_t>(ExplainRule::OtherRow) + 1);

constexpr bool TableInOrder() {
  for (std::size_t k = 0; k < std::size(kRules); ++k)
    if (static_cast<std::size_t>(kRules[k].rule) != k) return false;
  return true;
}
static_assert(TableInOrder(), "kRules is indexed by ExplainRule");
}  // namespace

// The reference is to static storage and stays valid; the index is not checked at run time, so
// only declared enumerators may be passed.
const RuleEntry& RuleOf(ExplainRule rule) {
  return kRules[static_cast<std::size_t>(rule)];
}

ExplainRule DecidingRule(RowClass rowClass, bool r, bool g, bool i) {
  switch (rowClass) {
    case RowClass::Sample:
      // Tested before the IC, which S1 ignores. Past this line at most one gene is detected, so r
      // alone means RdRp without E.
      if (r && g) return ExplainRule::S1;
      if (i) return r ? ExplainRule::S3 : g ? ExplainRule::S4 : ExplainRule::S2;
      return r ? ExplainRule::S6 : g ? ExplainRule::S7 : ExplainRule::S5;
    case RowClass::NegativeControl:
      return (!r && !g && i) ? ExplainRule::N1 : ExplainRule::N2;
    case RowClass::PositiveControl:
      return (r && g && i) ? ExplainRule::P1 : ExplainRule::P2;
    case RowClass::Other:
      break;
  }
  return ExplainRule::OtherRow;
}

std::optional<Verdict> Interpret(RowClass rowClass, const std::string& rdrp, const std::string& e,
                                 const std::string& ic) {
  // Must come before the tests: an empty text would otherwise count as not detected and give a
  // verdict. "N/A" is not empty and does count as not detected.
  if (rdrp.empty() || e.empty() || ic.empty()) return std::nullopt;
  const RuleEntry& rule =
      RuleOf(DecidingRule(rowClass, CqAtOrUnder(rdrp, kGeneCutoff), CqAtOrUnder(e, kGeneCutoff),
                          CqAtOrUnder(ic, kIcCutoff)));
  // A sample with "24.18", "N/A" and "27.43" is detected, not detected, valid: S3, Inconclusive.
  // An Other row with three texts returns a Verdict of two empty strings, not nullopt.
  return Verdict{rule.result, rule.comment};
}

}  // namespace veldra
