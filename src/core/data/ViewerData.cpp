#include "core/data/ViewerData.h"

namespace veldra {

TextGrid MakeReferenceTable() {
  static const char* const kHeaders[] = {"CASE", "RdRp", "E", "IC", "Result", "Comment"};
  TextGrid grid(6, 10);
  grid.SetFixedRows(1);
  for (int c = 0; c < 6; ++c) grid.SetCell(c, 0, kHeaders[c]);
  return grid;
}

const SelectedInstrument& ShownInstrument(const ViewerData& data) {
  return data.gdIf.DataRowCount() > 0 ? data.runInstrument : data.instrument;
}

std::string ShownRunPath(const ViewerData& data) {
  return data.gdIf.DataRowCount() > 0 ? data.resultWorkbook : std::string();
}

ViewerData::ViewerData()
    : gdXls1(100, 10), gdList(2, 2), gdTemp(100, 10), gdRefer(MakeReferenceTable()) {
  gdList.SetFixedRows(1);
  gdList.SetCell(0, 0, "Summary");
  gdList.SetCell(1, 0, "Amplification");
}

}  // namespace veldra
