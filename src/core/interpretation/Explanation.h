#pragma once

#include <array>
#include <optional>
#include <string>

#include "core/interpretation/Interpretation.h"

namespace veldra {

// How the verdict of one row was reached, from the same texts and the same
// tests as Interpret: each target's Cq against its cut-off, the row's class
// and the rule that decided. The window's tooltip, the printed words and the
// JSON output all read this one explanation.

// The rules (ExplainRule) and their words are in Interpretation.h's one table.

struct TargetCheck {
  const char* target = "";       // "RdRp", "E", "IC"
  std::string cq;                // the Cq text as given
  std::optional<double> number;  // the Cq read as a number (ParseCqNumber)
  double cutoff = 0;
  bool atOrUnder = false;  // detected (genes) or valid (IC)
};

struct Explanation {
  RowClass rowClass = RowClass::Other;
  std::array<TargetCheck, 3> targets;  // RdRp, E, IC
  ExplainRule rule = ExplainRule::NotInterpreted;
  std::optional<Verdict> verdict;  // what Interpret gives for the same texts
};

// The explanation of a row of the given class with the three Cq texts
// (RdRp, E, IC). Its verdict is always Interpret's.
Explanation Explain(RowClass rowClass, const std::string& rdrp, const std::string& e,
                    const std::string& ic);

// "sample", "negative control", "positive control", "other".
const char* RowClassWords(RowClass rowClass);

// The rule's short name ("S1" .. "S7", "N1", "N2", "P1", "P2", "none",
// "other") and the rule in words.
const char* RuleName(ExplainRule rule);
const char* RuleWords(ExplainRule rule);

// One target's test in words: "RdRp 24.18 ≤ 36: detected",
// "E N/A: not detected", "E 38.20 > 36: not detected", "IC 27.43 ≤ 32: valid",
// "IC 33.10 > 32: not valid"; an empty Cq reads "E: no Cq".
std::string TargetWords(const TargetCheck& check);

// The cut-off as written: "36", "32".
std::string CutoffText(double cutoff);

// The whole explanation, one line each: the three targets, the row's class,
// the rule that decided.
std::string ExplanationText(const Explanation& explanation);

}  // namespace veldra
