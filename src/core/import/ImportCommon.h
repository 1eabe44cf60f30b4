#pragma once

#include <optional>
#include <string>
#include <utility>

#include "core/workbook/TextGrid.h"

namespace veldra {

// The message line when the chosen item is no CFX96 result set, and when it is
// no AB 7500 workbook (the second text is the system's own, spelling and all).
inline constexpr const char* kMsgCheckCfx = "Please check the CFX96 format";
inline constexpr const char* kMsgCheckOther = "Pleae check Other Equipment.";

// The text after the last backslash of an experiment's file name when the name
// holds two backslashes or more; the name unchanged otherwise.
std::string CutExperimentFileName(const std::string& name);

// The first cell, column by column and within a column row by row, whose text
// equals text: its (column, row), or nothing.
std::optional<std::pair<int, int>> FindCellColumnwise(const TextGrid& grid,
                                                      const std::string& text);

}  // namespace veldra
