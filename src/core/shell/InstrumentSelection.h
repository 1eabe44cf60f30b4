#pragma once

#include <array>
#include <string>

#include "core/data/Changes.h"
#include "core/data/ViewerData.h"
#include "core/table/InstrumentFamily.h"

namespace veldra {

// What the window shows for a selected instrument: the echo text box and the
// marks of the three EQUIPMENT menu entries (CFX96, AB 7500, AB Fast 7500).
struct InstrumentLook {
  std::string editText;
  std::array<bool, 3> menuMarks{};
  bool operator==(const InstrumentLook&) const = default;
};

// Index 0 and 1 mark their own entry; every other index (2, or -1 for no
// item) marks AB Fast 7500 and shows the item's text, empty for no item.
InstrumentLook InstrumentLookOf(int index);

struct InstrumentChange {
  InstrumentLook look;
  Changes changes;
};

// The data side of an instrument change (the combo box's change handler):
// takes `index` as the instrument, stores it in `instCode` as decimal text
// (the settings file is not written), empties the message line and, when the
// result list holds more than two rows, clears the views of the loaded
// result set: the result list, the plate map, the chart's series. Nothing else
// is reset.
InstrumentChange ChangeInstrument(ViewerData& data, std::string& instCode, int index);

}  // namespace veldra
