#include "core/views/ResultList.h"

#include "core/interpretation/Interpretation.h"
#include "core/table/ResultColumns.h"
#include "core/views/CurveView.h"
#include "core/views/PlateMap.h"
#include "core/views/Palette.h"

namespace veldra {

std::optional<Color> ResultFontColor(const TextGrid& gdIf, int col, int row) {
  if (row <= 0) return std::nullopt;
  const std::string& text = gdIf.Cell(col, row);
  if (col == kColResult) {
    if (text == kPositive) return kResultPositiveFont;
    if (text == kNegative) return kResultNegativeFont;
    if (text == kInconclusive) return kResultInconclusiveFont;
    if (text == kInvalid) return kResultInvalidFont;
    return kBlack;
  }
  if (col == kColContTask) {
    if (text.find("Neg") != std::string::npos) return kContentNegFont;
    if (text.find("Pos") != std::string::npos) return kContentPosFont;
    return kBlack;
  }
  return std::nullopt;
}

Changes ClearResultList(ViewerData& data) {
  TextGrid& gdIf = data.gdIf.Grid();
  gdIf.ClearRowsFrom(1);
  Changes changes = Change::ResultList;
  if (gdIf.RowCount() > 2) {
    ResultListState& state = data.gdIfState;
    state.currentRow = state.selectionTop = state.selectionBottom = 2;
    changes |= Change::ResultListCurrent;
  }
  return changes;
}

Changes ResetResultTable(ViewerData& data) {
  data.gdIf.ResetResultTable();
  for (WorkbookView* book : {&data.gdWbFlex, &data.gdGXls, &data.gdBook2}) book->RemoveAllSheets();
  return Change::ResultList | Change::Counters | Change::Workbooks | ClearPlateMap(data) |
         ClearRawGrid(data) | ClearChartSeries(data);
}

Changes ClearResultSetList(ViewerData& data) {
  data.gdList.ClearRowsFrom(1);
  data.gdListRow = 1;
  return Change::ResultSetList;
}

}  // namespace veldra
