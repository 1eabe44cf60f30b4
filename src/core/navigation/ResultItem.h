#pragma once

#include <string>

#include "core/data/Changes.h"
#include "core/data/ViewerData.h"

namespace veldra {

// Opens a folder-tree entry with the import of the selected instrument, as a
// double click does: the message line is emptied first, then the CFX96 opens
// the folder (or the folder of a file) and the AB 7500 family the workbook.
Changes OpenResultItem(ViewerData& data, const std::string& path);

}  // namespace veldra
