#pragma once

#include <string>
#include <vector>

#include "core/data/ViewerData.h"
#include "core/interpretation/Explanation.h"
#include "core/table/InstrumentFamily.h"
#include "core/workbook/TextGrid.h"

namespace veldra {

// The explanation of data row `row` of the result table, from the row's own
// texts: its class from Sample and Cont/Task as the family decides it, and
// its three Cq cells, an empty one read as "N/A" when the row has a Result.
Explanation ExplainResultRow(const TextGrid& gdIf, InstrumentFamily family, int row);

// The Result cell's tooltip: the row's explanation in words; empty for the
// header and for a row without a well. The list shows each Cq rounded to two
// decimals; where the export's unrounded Cq decided otherwise than the shown
// one would (a Cq just over a cut-off), the tooltip says so. Last come the
// reasons of the row's flagged curves, one line each (RowCurveFlags).
std::string ResultToolTip(const ViewerData& data, int row);

// A control row whose Result is not "Valid": its Sample (or "NC" / "PC" when
// the Sample is empty) and its well.
struct FailedControl {
  std::string name;
  std::string well;
  bool operator==(const FailedControl&) const = default;
};

// The run at a glance: its name, the instrument, the counts and whether its
// controls passed. Positive, Negative, Inconclusive and Invalid count the
// sample rows; a control's Valid or Invalid goes into the control sentence.
struct RunSummary {
  std::string name;        // ExperimentFileName
  // The combo box item the run was read with ("CFX 96", "AB 7500", "AB Fast 7500").
  std::string instrument;
  int wells = 0;
  int positive = 0, negative = 0, inconclusive = 0, invalid = 0;
  int negativeControls = 0, positiveControls = 0;
  std::vector<FailedControl> failedControls;
  bool controlsPassed = false;  // every control Valid, at least one of each kind
  // "Controls passed", "Control failed: NC at A01", "No negative control", ...;
  // empty when the table holds no run.
  std::string validity;
};

RunSummary SummarizeRun(const ViewerData& data);

// The sentence from the control rows of a result table: "Controls passed"
// when every control row is Valid and there is at least one negative and one
// positive control; otherwise "Control failed: NC at A01" ("Controls failed:
// NC at A01, PC at H12" for several), "No negative control", "No positive
// control", joined with ". ". Empty for a table without a data row.
std::string ControlValiditySentence(const RunSummary& summary);

// The run strip's text: name, instrument, counts and the control sentence,
// joined by " · "; empty when the table holds no run.
std::string RunStripText(const RunSummary& summary);

// Whether the run strip is drawn in the warning colour: a run is shown and its
// controls did not pass (one failed or a kind is missing).
bool RunStripWarns(const RunSummary& summary);

}  // namespace veldra
