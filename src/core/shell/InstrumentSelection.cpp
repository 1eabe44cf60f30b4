#include "core/shell/InstrumentSelection.h"

#include "core/views/CurveView.h"
#include "core/views/PlateMap.h"
#include "core/views/ResultList.h"

namespace veldra {

InstrumentLook InstrumentLookOf(int index) {
  InstrumentLook look;
  if (index == kInstrumentCfx96 || index == kInstrumentAb7500) {
    look.editText = kInstrumentItems[index];
    look.menuMarks[index] = true;
  } else {
    if (index >= 0 && index < static_cast<int>(kInstrumentItems.size()))
      look.editText = kInstrumentItems[index];
    look.menuMarks[kInstrumentAb7500Fast] = true;
  }
  return look;
}

InstrumentChange ChangeInstrument(ViewerData& data, std::string& instCode, int index) {
  InstrumentChange change;
  change.look = InstrumentLookOf(index);
  data.instrument = SelectInstrument(index);
  instCode = std::to_string(index);
  data.messageLine.clear();
  change.changes = Change::Instrument | Change::MessageLine;
  if (data.gdIf.Grid().RowCount() > 2) {
    change.changes |= ClearResultList(data);
    change.changes |= ClearPlateMap(data);
    change.changes |= ClearChartSeries(data);
  }
  return change;
}

}  // namespace veldra
