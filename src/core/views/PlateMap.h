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
// number padded as the selected instrument writes wells (A01 or A1).
std::string WellOfCell(const ViewerData& data, int col, int row);

// Plate column and row of a well text, or nothing when it has no cell.
std::optional<std::pair<int, int>> WellToCell(const std::string& well);

}  // namespace veldra
