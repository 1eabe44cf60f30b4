#pragma once

#include <optional>
#include <string>

#include "core/data/Changes.h"
#include "core/data/Color.h"
#include "core/data/ViewerData.h"
#include "core/workbook/TextGrid.h"

namespace veldra {

// Font colour of a result-list cell: set for the data cells of Cont/Task and
// Result, nothing (the grid's own colour) for every other cell.
std::optional<Color> ResultFontColor(const TextGrid& gdIf, int col, int row);

// Whether a result-list cell is centred: every cell of the twelve columns,
// the header row included.
bool ResultCellCentred(int col);

// A click on a result-list cell: on the header row (row 0 or less) the list
// is sorted by that column, otherwise the row's well is shown in every view.
Changes ClickResultCell(ViewerData& data, int row, int col);

// Sorts the data rows by a column, the other way from the last sort (one
// direction for the whole list); the "Well" column sorts by "No". Numbers
// compare as numbers and come before texts; blank cells come last either
// way; equal cells keep their order. The current row follows its well. See
// docs/decisions.md, "A sort keeps the chosen well chosen".
Changes SortResultList(ViewerData& data, int col);

// The well of data row `row` in every view: its raw rows, its curves, the
// plate repainted and the well outlined (when it has one).
Changes ShowResultRow(ViewerData& data, int row);

// The list's selection became rows top..bottom: with the current row at 2 or
// below it, the plate is repainted and the wells of the selected rows marked
// in order, so the last selected row's well is the one outlined.
Changes ResultSelectionChanged(ViewerData& data, int top, int bottom);

// The selected rows (gdIfState) with the header, as tab-separated lines of
// the columns the list shows; empty when no row is selected.
std::string SelectedRowsText(const ViewerData& data);

// Empties every cell of the result list below its header row; the row count
// stays. Row 2 becomes the current row when it exists.
Changes ClearResultList(ViewerData& data);

// Resets the result table (header and one empty row, counters 0) and empties
// with it everything that shows the run it held: the plate map, the raw rows,
// the curves, the workbook views and the names of the workbooks it was read
// from. No row is chosen afterwards. See docs/decisions.md, "A reset table
// takes the old run off the screen".
Changes ResetResultTable(ViewerData& data);

// After an import: row `wanted` (the row current before it) is chosen and
// shown in every view when it holds a well, else the first row when it does;
// otherwise no row is chosen. See docs/decisions.md, "An opened run shows its
// chosen row".
Changes ChooseResultRowAfterImport(ViewerData& data, int wanted);

// Empties every cell of the result-set list below its header; row 1 current.
Changes ClearResultSetList(ViewerData& data);

}  // namespace veldra
