#pragma once

#include <string>
#include <vector>

#include "core/data/ViewerData.h"
#include "core/interpretation/Explanation.h"
#include "core/table/InstrumentFamily.h"
#include "core/table/InstrumentFlags.h"
#include "core/workbook/TextGrid.h"

namespace veldra {

// The explanation of data row `row` of the result table, from the row's own
// texts: its class from Sample and Cont/Task as the family decides it, and
// its three Cq cells, an empty one read as "N/A" when the row has a Result.
Explanation ExplainResultRow(const TextGrid& gdIf, InstrumentFamily family, int row);

// The Result cell's tooltip: the row's explanation in words; empty for the
// header and for a row without a well. A run that is not the assay's says so
// first; a row not interpreted lists the export's rows of its well (dye,
// target and Cq), and the instrument's flags of the well follow. The list shows each Cq rounded to
// two decimals; where the export's unrounded Cq decided otherwise than the shown one would (a Cq
// just over a cut-off), the tooltip says so. Last come the reasons of the row's flagged curves, one
// line each (RowCurveFlags).
std::string ResultToolTip(const ViewerData& data, int row);

// The instrument's own flags of the wells of the shown run, as its export
// carries them (the AB 7500 family's Results sheet: "NOAMP (CY5)", the flag
// and the dye of the row that raised it); none for a CFX96 run, whose
// Summary carries no flags.
class InstrumentFlagReader {
 public:
  explicit InstrumentFlagReader(const ViewerData& data);
  std::vector<std::string> Of(const std::string& well) const;

 private:
  const TextGrid* grid_ = nullptr;
  int headerRow_ = 0;
  std::vector<FlagColumn> flags_;
};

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
  std::string name;  // ExperimentFileName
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
  // Rows with a well and no Result: rows whose well lacked a target's record,
  // or whose kind the rules do not read (a CFX96 Std).
  int notInterpreted = 0;
  // Whether the run is the assay's (AssayCheck), and if not, why in a phrase:
  // "Not this assay: dye SYBR; expected FAM, HEX, Cy5 - verdicts do not apply".
  bool assayMatches = true;
  std::string assayHeadline;
};

RunSummary SummarizeRun(const ViewerData& data);

// The sentence from the control rows of a result table: "Controls passed"
// when every control row is Valid and there is at least one negative and one
// positive control; otherwise "Control failed: NC at A01" ("Controls failed:
// NC at A01, PC at H12" for several), "No negative control", "No positive
// control", joined with ". ". Empty for a table without a data row.
std::string ControlValiditySentence(const RunSummary& summary);

// The run strip's text: the assay headline of a run that is not the assay's,
// name, instrument, counts, the rows not interpreted ("54 wells not
// interpreted") and the control sentence, joined by " · "; empty when the
// table holds no run.
std::string RunStripText(const RunSummary& summary);

// "1 well not interpreted", "54 wells not interpreted"; empty for none.
std::string NotInterpretedText(int wells);

// Whether the run strip is drawn in the warning colour: a run is shown and
// its controls did not pass (one failed or a kind is missing), it is not the
// assay's, or rows of it were not interpreted.
bool RunStripWarns(const RunSummary& summary);

}  // namespace veldra
