/*
 * Reads flags and thresholds from a Results sheet by its header texts, without changing the grid.
 * ResultsHeaderRow gives the row the other searches start from, FindFlagColumns picks the flag
 * columns below it, and RowFlags and WellFlags look up raised flags in that list. TargetThresholds
 * works separately and finds its own two columns.
 */
#include "core/table/InstrumentFlags.h"

#include <algorithm>

#include "core/interpretation/Interpretation.h"
#include "core/table/AssayCheck.h"

namespace veldra {

namespace {

// "NOAMP" passes; "CT" is too short and "Well" has small letters. The length test comes first, so
// h[0] is read only from a text that has one.
bool IsFlagName(const std::string& h) {
  if (h.size() < 3 || h[0] < 'A' || h[0] > 'Z') return false;
  return std::all_of(h.begin(), h.end(),
                     [](char c) { return (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'); });
}

}  // namespace

// Columns are the outer loop, so a "Well" in column 1, row 9 is found before one in column 2, row
// 3. The callers here take 0 as no header.
int ResultsHeaderRow(const TextGrid& grid) {
  for (int c = 0; c < grid.ColCount(); ++c)
    for (int r = 0; r < grid.RowCount(); ++r)
      if (grid.Cell(c, r) == "Well") return r;
  return 0;
}

std::vector<FlagColumn> FindFlagColumns(const TextGrid& grid, int headerRow) {
  std::vector<FlagColumn> flags;
  if (headerRow < 1) return flags;
  for (int c = 0; c < grid.ColCount(); ++c) {
    const std::string& name = grid.Cell(c, headerRow);
    if (!IsFlagName(name)) continue;
    bool yesOrNo = false, other = false;
    // One cell with other text rules the column out, so the scan stops there.
    for (int r = headerRow + 1; r < grid.RowCount() && !other; ++r) {
      const std::string& v = grid.Cell(c, r);
      if (v == "Y" || v == "N")
        yesOrNo = true;
      else if (!v.empty())
        other = true;
    }
    // yesOrNo keeps out a column that is empty below its header.
    if (yesOrNo && !other) flags.push_back({c, name});
  }
  return flags;
}

std::vector<std::string> RowFlags(const TextGrid& grid, int row,
                                  const std::vector<FlagColumn>& flags) {
  std::vector<std::string> raised;
  for (const FlagColumn& f : flags)
    if (grid.Cell(f.column, row) == "Y") raised.push_back(f.name);
  return raised;
}

std::vector<std::string> WellFlags(const TextGrid& grid, int headerRow,
                                   const std::vector<FlagColumn>& flags, int wellColumn,
                                   int dyeColumn, const std::string& well) {
  std::vector<std::string> all;
  if (flags.empty() || well.empty()) return all;
  for (int r = headerRow + 1; r < grid.RowCount(); ++r) {
    if (grid.Cell(wellColumn, r) != well) continue;
    // The temporary in the other branch makes this expression a copy, which the reference keeps
    // alive until the end of the loop pass.
    const std::string& dye = dyeColumn >= 0 ? grid.Cell(dyeColumn, r) : std::string();
    for (const std::string& flag : RowFlags(grid, r, flags)) {
      const std::string text = dye.empty() ? flag : flag + " (" + dye + ")";
      // Duplicates are judged with the dye included: NOAMP on FAM and on CY5 gives two entries,
      // twice on CY5 gives one.
      if (std::find(all.begin(), all.end(), text) == all.end()) all.push_back(text);
    }
  }
  return all;
}

std::array<std::optional<double>, 3> TargetThresholds(const TextGrid& grid, int headerRow,
                                                      const std::array<std::string, 3>& targets) {
  std::array<std::optional<double>, 3> thresholds;
  if (headerRow < 1) return thresholds;
  const int thresholdColumn = FindHeaderColumn(grid, headerRow, "Ct Threshold");
  const int targetColumn = FindHeaderColumn(grid, headerRow, "Target Name");
  if (thresholdColumn < 0 || targetColumn < 0) return thresholds;
  for (int r = headerRow + 1; r < grid.RowCount(); ++r) {
    const std::string& target = grid.Cell(targetColumn, r);
    for (std::size_t t = 0; t < targets.size(); ++t) {
      // A cell that is not a number leaves the threshold unset, so a later row of the target is
      // tried: "", "0.2", "0.3" gives 0.2. A threshold of 0 counts as set, since the test asks
      // whether a value is present.
      if (thresholds[t] || target != targets[t]) continue;
      thresholds[t] = ParseCqNumber(grid.Cell(thresholdColumn, r));
    }
  }
  return thresholds;
}

}  // namespace veldra
