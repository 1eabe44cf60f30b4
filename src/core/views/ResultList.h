#pragma once

#include <optional>

#include "core/data/Changes.h"
#include "core/data/Color.h"
#include "core/data/ViewerData.h"
#include "core/workbook/TextGrid.h"

namespace veldra {

// Font colour of a result-list cell: set for the data cells of Cont/Task and
// Result, nothing (the grid's own colour) for every other cell.
std::optional<Color> ResultFontColor(const TextGrid& gdIf, int col, int row);

// Empties every cell of the result list below its header row; the row count
// stays. Row 2 becomes the current row when it exists.
Changes ClearResultList(ViewerData& data);

// Resets the result table (header and one empty row, counters 0) and empties
// with it everything that shows the run it held: the plate map, the raw rows,
// the curves and the workbook views. See docs/decisions.md, "A reset table
// takes the old run off the screen".
Changes ResetResultTable(ViewerData& data);

// Empties every cell of the result-set list below its header; row 1 current.
Changes ClearResultSetList(ViewerData& data);

}  // namespace veldra
