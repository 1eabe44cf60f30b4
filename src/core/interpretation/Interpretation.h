#pragma once

#include <optional>
#include <string>

namespace veldra {

// Verdict texts and comments the interpretation writes.
inline constexpr const char* kPositive = "Positive";
inline constexpr const char* kNegative = "Negative";
inline constexpr const char* kInconclusive = "Inconclusive";
inline constexpr const char* kInvalid = "Invalid";
inline constexpr const char* kValid = "Valid";
inline constexpr const char* kCommentRdRpOnly = "Near or below the LoD - Retest";
inline constexpr const char* kCommentEOnly =
    "Sarbecovirus Positive / Near or below the LoD - Retest";
inline constexpr const char* kCommentRetest = "Retest";

// Words of the exports that name a row's kind: the CFX96 Content of a sample
// and of the two controls, and the Sample text of a control.
inline constexpr const char* kContentUnknown = "Unkn";
inline constexpr const char* kContentNegCtrl = "Neg Ctrl";
inline constexpr const char* kContentPosCtrl = "Pos Ctrl";
inline constexpr const char* kSampleNc = "NC";
inline constexpr const char* kSamplePc = "PC";

// The Cq text of a target without a Cq, and the AB 7500 export's word for it.
inline constexpr const char* kCqNone = "N/A";
inline constexpr const char* kCqUndetermined = "Undetermined";

// Cut-offs: a target is detected when its Cq is at or under the cut-off.
inline constexpr double kGeneCutoff = 36.0;  // RdRp and E
inline constexpr double kIcCutoff = 32.0;    // internal control

struct Verdict {
  std::string result;
  std::string comment;
};

enum class RowClass { Sample, NegativeControl, PositiveControl, Other };

// The rules of the interpretation table, each with the verdict it gives and its
// words in one table (RuleOf), which Interpret and Explain both read. Samples:
// S1 both genes (Positive, whatever the IC); S2 no gene, IC valid (Negative);
// S3 RdRp only and S4 E only, IC valid (Inconclusive); S5 no gene, S6 RdRp
// only, S7 E only, IC not valid (Invalid). Negative control: N1 Valid, N2
// Invalid. Positive control: P1 Valid, P2 Invalid. NotInterpreted: a Cq text
// is empty (a target without a record). OtherRow: a CFX96 Content that is
// neither a sample nor a control.
enum class ExplainRule { S1, S2, S3, S4, S5, S6, S7, N1, N2, P1, P2, NotInterpreted, OtherRow };

struct RuleEntry {
  ExplainRule rule;
  const char* name;     // "S1" .. "S7", "N1", "N2", "P1", "P2", "none", "other"
  const char* result;   // the Result it gives; empty for a row not interpreted
  const char* comment;  // the Comment it gives
  const char* words;    // the rule in words
};

const RuleEntry& RuleOf(ExplainRule rule);

// The rule that decides a row of the given class whose genes are detected
// (rdrp, e: Cq at or under the gene cut-off) and whose IC is valid (ic).
ExplainRule DecidingRule(RowClass rowClass, bool rdrp, bool e, bool ic);

// Reads a Cq text as a number: the whole text (blanks around it allowed) must
// be a finite decimal number with "." as the decimal point, whatever the
// process locale; one nearer zero than the smallest double reads as zero.
// Words such as "N/A", "Undetermined", "NaN" or "Inf" are not numbers.
std::optional<double> ParseCqNumber(const std::string& text);

// Whether a Cq text is a number at or under the cut-off. Every other text
// ("N/A", "Undetermined", any word, a number above the cut-off) is "N/A or over".
bool CqAtOrUnder(const std::string& cq, double cutoff);

// Row class from the type text: CFX96 compares the whole Content text,
// the AB 7500 family looks at the first two characters of sample + task.
RowClass CfxRowClass(const std::string& content);
RowClass AbRowClass(const std::string& sampleAndTask);

// The verdict of a row from its class and three Cq texts (RdRp, E, IC).
// Returns nothing when any Cq text is empty: such a row is not interpreted.
std::optional<Verdict> Interpret(RowClass rowClass, const std::string& rdrp, const std::string& e,
                                 const std::string& ic);

}  // namespace veldra
