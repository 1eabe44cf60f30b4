#pragma once

#include <optional>
#include <string>
#include <utility>

#include "core/data/Changes.h"
#include "core/data/ViewerData.h"

namespace veldra {

// Every well empty with default colours, current cell (1, 1), no outline.
Changes ClearPlateMap(ViewerData& data);
// Rebuilds every well's look from the result table gdIf.
Changes PaintPlateMap(ViewerData& data);
// Outlines the well W; a well with no cell changes nothing.
Changes MarkPlateWell(ViewerData& data, const std::string& well);

// The well text of a plate cell (empty for the header row), its column
// number padded as the shown run's instrument writes wells (A01 or A1).
std::string WellOfCell(const ViewerData& data, int col, int row);

// Plate column and row of a well text, or nothing when it has no cell.
std::optional<std::pair<int, int>> WellToCell(const std::string& well);

// Chooses the first result row whose well is W: shows it in every view and
// makes it the list's current and only selected row. An empty W or a well
// with no row changes nothing.
Changes SelectResultByWell(ViewerData& data, const std::string& well);

// A click on a plate cell: a well cell chooses its result row (the well text
// padded as the shown run's instrument writes wells); the header row, the
// row-header column and a well with no row change nothing.
Changes ClickPlateCell(ViewerData& data, int col, int row);

// What a plate cell's tooltip says of its well: the well, its sample, the
// three Cqs and the verdict of its first result row; empty for a cell with
// no row.
std::string PlateWellToolTip(const ViewerData& data, int col, int row);

}  // namespace veldra
