#include "core/interpretation/Explanation.h"

#include <charconv>

#include "platform/NarrowText.h"

namespace veldra {

namespace {
constexpr const char* kTargetNames[3] = {"RdRp", "E", "IC"};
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
  x.rule = DecidingRule(rowClass, x.targets[0].atOrUnder, x.targets[1].atOrUnder,
                        x.targets[2].atOrUnder);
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
  return RuleOf(rule).name;
}

const char* RuleWords(ExplainRule rule) {
  return RuleOf(rule).words;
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
  if (check.number)
    s += (check.atOrUnder ? " " + AtOrUnderSign() + " " : std::string(" > ")) +
         CutoffText(check.cutoff);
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
