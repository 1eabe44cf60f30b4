#include "core/views/CurveView.h"

namespace veldra {

Changes ClearRawGrid(ViewerData& data) {
  TextGrid& grid = data.gdRaw.grid;
  grid.ClearRowsFrom(1);
  grid.SetRowCount(2);
  return Change::RawRows;
}

Changes ClearChartSeries(ViewerData& data) {
  for (auto& s : data.chart.series) s.clear();
  return Change::Curves;
}

}  // namespace veldra
