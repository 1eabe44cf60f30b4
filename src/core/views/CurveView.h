#pragma once

#include "core/data/Changes.h"
#include "core/data/ViewerData.h"

namespace veldra {

// Empties the raw-row grid to its header and one empty row.
Changes ClearRawGrid(ViewerData& data);

// Removes every point of every curve series; the series and the axes stay.
Changes ClearChartSeries(ViewerData& data);

}  // namespace veldra
