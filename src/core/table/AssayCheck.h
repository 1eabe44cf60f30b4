#pragma once

#include <optional>
#include <string>
#include <vector>

#include "core/table/InstrumentFamily.h"
#include "core/workbook/TextGrid.h"

namespace veldra {

// The verdicts are those of one assay: RdRp, E and IC on the three dyes of the
// family table, on a 96-well plate. The instrument knows nothing of that and
// exports whatever was run; this check compares an imported run with the
// assay and says, in the user's words, where it differs. It decides nothing
// else: the verdicts are computed and shown as before.

// One result row of an export as the check reads it.
struct AssayRecord {
  std::string well;
  std::string dye;
  std::string target;  // empty where the export names none
};

// One way a run differs from the assay: a short phrase for the run strip and
// the message line ("dye SYBR; expected FAM, HEX, Cy5") and a sentence for
// the report and the JSON.
struct AssayProblem {
  std::string brief;
  std::string sentence;
  bool operator==(const AssayProblem&) const = default;
};

struct AssayCheck {
  // Whether a run was checked (false before any import and after a reset).
  bool checked = false;
  std::vector<AssayProblem> problems;

  bool Matches() const { return problems.empty(); }
  // "Not this assay: dye SYBR; expected FAM, HEX, Cy5 - verdicts do not apply";
  // empty when the run matches or none was checked.
  std::string Headline() const;
  std::vector<std::string> Sentences() const;
};

// The message line's and the run strip's opening words of a run that is not
// the assay's.
inline constexpr const char* kMsgNotThisAssay = "Not this assay: ";

// Compares the records of a run with the assay of `family`:
// - dyes: a dye other than the assay's three, in a well that lacks one of them
//   (a well with all three and a fourth dye is read as the assay's), and an
//   assay dye that no record carries;
// - targets, where the export names them: a record on an assay dye whose
//   target name has no word equal to the assay's target on that dye
//   (case ignored: "RdRp gene" is RdRp; the IC may also be named "Internal");
// - the plate: wells that are not A1 to H12 (A01 to H12).
// Records without a well are left out. `layout` are problems found in the
// sheet's layout (CheckAbResultsLayout), listed first.
AssayCheck CheckAssay(InstrumentFamily family, const std::vector<AssayRecord>& records,
                      std::vector<AssayProblem> layout = {});

// Whether a well text names a well of the 96-well plate: a row letter A to H
// and a column 1 to 12, with or without a leading zero.
bool IsPlateWell(const std::string& well);

// The AB 7500 Results sheet's header row against the columns the import
// reads by position (Well, Sample Name, Target Name, Task, Reporter and the
// Ct in A to E and G): a problem naming the first column that holds another
// header; nothing when they agree or the sheet has no header row.
std::optional<AssayProblem> CheckAbResultsLayout(const TextGrid& grid, int headerRow);

// The column of the first cell of `row` whose text equals header; -1 when none.
int FindHeaderColumn(const TextGrid& grid, int row, const std::string& header);

}  // namespace veldra
