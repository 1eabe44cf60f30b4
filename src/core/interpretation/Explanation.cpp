#include "core/interpretation/Explanation.h"

#include "platform/NarrowText.h"

#include <charconv>

namespace veldra {

namespace {
constexpr const char* kTargetNames[3] = {"RdRp", "E", "IC"};

ExplainRule SampleRule(bool r, bool g, bool i) {
  if (r && g) return ExplainRule::S1;
  if (i) return r ? ExplainRule::S3 : g ? ExplainRule::S4 : ExplainRule::S2;
  return r ? ExplainRule::S6 : g ? ExplainRule::S7 : ExplainRule::S5;
}
}  // namespace

Explanation Explain(RowClass rowClass, const std::string& rdrp, const std::string& e,
                    const std::string& ic) {
  Explanation x;
  x.rowClass = rowClass;
  const std::string* texts[3] = {&rdrp, &e, &ic};
  const double cutoffs[3] = {kGeneCutoff, kGeneCutoff, kIcCutoff};
  for (int t = 0; t < 3; ++t) {
    TargetCheck& c = x.targets[t];
    c.target = kTargetNames[t];
    c.cq = *texts[t];
    c.number = ParseCqNumber(c.cq);
    c.cutoff = cutoffs[t];
    c.atOrUnder = CqAtOrUnder(c.cq, c.cutoff);
  }
  x.verdict = Interpret(rowClass, rdrp, e, ic);
  if (!x.verdict) {
    x.rule = ExplainRule::NotInterpreted;
    return x;
  }
  const bool r = x.targets[0].atOrUnder, g = x.targets[1].atOrUnder, i = x.targets[2].atOrUnder;
  switch (rowClass) {
    case RowClass::Sample:
      x.rule = SampleRule(r, g, i);
      break;
    case RowClass::NegativeControl:
      x.rule = (!r && !g && i) ? ExplainRule::N1 : ExplainRule::N2;
      break;
    case RowClass::PositiveControl:
      x.rule = (r && g && i) ? ExplainRule::P1 : ExplainRule::P2;
      break;
    case RowClass::Other:
      x.rule = ExplainRule::OtherRow;
      break;
  }
  return x;
}

const char* RowClassWords(RowClass rowClass) {
  switch (rowClass) {
    case RowClass::Sample:
      return "sample";
    case RowClass::NegativeControl:
      return "negative control";
    case RowClass::PositiveControl:
      return "positive control";
    case RowClass::Other:
      break;
  }
  return "other";
}

const char* RuleName(ExplainRule rule) {
  switch (rule) {
    case ExplainRule::S1: return "S1";
    case ExplainRule::S2: return "S2";
    case ExplainRule::S3: return "S3";
    case ExplainRule::S4: return "S4";
    case ExplainRule::S5: return "S5";
    case ExplainRule::S6: return "S6";
    case ExplainRule::S7: return "S7";
    case ExplainRule::N1: return "N1";
    case ExplainRule::N2: return "N2";
    case ExplainRule::P1: return "P1";
    case ExplainRule::P2: return "P2";
    case ExplainRule::NotInterpreted: return "none";
    case ExplainRule::OtherRow: break;
  }
  return "other";
}

const char* RuleWords(ExplainRule rule) {
  switch (rule) {
    case ExplainRule::S1:
      return "both genes detected: Positive, whatever the IC";
    case ExplainRule::S2:
      return "neither gene detected and the IC valid: Negative";
    case ExplainRule::S3:
      return "RdRp detected without E, the IC valid: Inconclusive, near or below the LoD, retest";
    case ExplainRule::S4:
      return "E detected without RdRp, the IC valid: Inconclusive, Sarbecovirus positive, near "
             "or below the LoD, retest";
    case ExplainRule::S5:
      return "neither gene detected and the IC not valid: Invalid, retest";
    case ExplainRule::S6:
      return "RdRp detected without E and the IC not valid: Invalid, retest";
    case ExplainRule::S7:
      return "E detected without RdRp and the IC not valid: Invalid, retest";
    case ExplainRule::N1:
      return "a negative control is Valid when neither gene is detected and the IC is valid";
    case ExplainRule::N2:
      return "a negative control is Invalid unless neither gene is detected and the IC is valid";
    case ExplainRule::P1:
      return "a positive control is Valid when both genes are detected and the IC is valid";
    case ExplainRule::P2:
      return "a positive control is Invalid unless both genes are detected and the IC is valid";
    case ExplainRule::NotInterpreted:
      return "a target has no Cq: the row is not interpreted";
    case ExplainRule::OtherRow:
      break;
  }
  return "neither a sample nor a control: the row is not interpreted";
}

std::string CutoffText(double cutoff) {
  char buf[32];
  const auto [end, ec] = std::to_chars(buf, buf + sizeof buf, cutoff);
  return ec == std::errc() ? std::string(buf, end) : std::string();
}

// The words are narrow text like the Cq they quote, so the "at or under" sign
// is written in the narrow encoding: UTF-8 on Linux, the ANSI code page on
// Windows, and "<=" where that code page has no such sign. See
// docs/decisions.md, "The at-or-under sign in the narrow encoding".
static const std::string& AtOrUnderSign() {
  static const std::string sign = [] {
    // Windows falls back to a look-alike ("=" in 1252); only a sign that
    // reads back as itself will do.
    const std::string s = platform::NarrowFromUtf8("\u2264");
    return platform::Utf8FromNarrow(s) == "\u2264" ? s : std::string("<=");
  }();
  return sign;
}

std::string TargetWords(const TargetCheck& check) {
  const bool ic = std::string(check.target) == kTargetNames[2];
  const char* yes = ic ? "valid" : "detected";
  const char* no = ic ? "not valid" : "not detected";
  std::string s = check.target;
  if (check.cq.empty()) return s + ": no Cq";
  s += " " + check.cq;
  if (check.number) s += (check.atOrUnder ? " " + AtOrUnderSign() + " " : std::string(" > ")) + CutoffText(check.cutoff);
  return s + ": " + (check.atOrUnder ? yes : no);
}

std::string ExplanationText(const Explanation& x) {
  std::string s;
  for (const TargetCheck& c : x.targets) s += TargetWords(c) + "\n";
  s += std::string("Row: ") + RowClassWords(x.rowClass) + "\n";
  s += std::string("Rule ") + RuleName(x.rule) + ": " + RuleWords(x.rule);
  return s;
}

}  // namespace veldra
