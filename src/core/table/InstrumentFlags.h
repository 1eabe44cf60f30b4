#pragma once

#include <array>
#include <optional>
#include <string>
#include <vector>

#include "core/workbook/TextGrid.h"

namespace veldra {

// What an AB 7500 family Results sheet says of a row beside its Ct: the
// instrument software's own flags (NOAMP, EXPFAIL, AMPNC, CQCONF, ...), one
// column each holding "Y" or "N", and the threshold each target's Ct was read
// at ("Ct Threshold").

// The row of the Results sheet's header: the first "Well" cell, column by
// column as the import searches it; 0 when there is none.
int ResultsHeaderRow(const TextGrid& grid);

// The flag columns of a sheet whose header is on headerRow: every column
// whose header is a word of capitals and digits (three characters or more)
// and whose cells below hold only "Y", "N" or nothing, at least one of them
// "Y" or "N". In column order.
struct FlagColumn {
  int column;
  std::string name;
};
std::vector<FlagColumn> FindFlagColumns(const TextGrid& grid, int headerRow);

// The flags raised on one row: the names of the flag columns holding "Y".
std::vector<std::string> RowFlags(const TextGrid& grid, int row,
                                  const std::vector<FlagColumn>& flags);

// The flags of well W over its rows of the Results sheet (below the header,
// the well in column wellColumn): "NOAMP (CY5)", the flag and the row's
// Reporter (the dye column given) in brackets, in sheet order, each once.
std::vector<std::string> WellFlags(const TextGrid& grid, int headerRow,
                                   const std::vector<FlagColumn>& flags, int wellColumn,
                                   int dyeColumn, const std::string& well);

// The threshold of each target (targets[i], matched whole against the
// "Target Name" column): the first "Ct Threshold" cell of its rows that is a
// number; nothing where the sheet has no such column or number.
std::array<std::optional<double>, 3> TargetThresholds(const TextGrid& grid, int headerRow,
                                                      const std::array<std::string, 3>& targets);

}  // namespace veldra
