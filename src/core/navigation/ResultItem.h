#pragma once

#include <string>

#include "core/data/Changes.h"
#include "core/data/ViewerData.h"

namespace veldra {

// Opens a folder-tree entry with the import of the selected instrument, as a
// double click does: the message line is emptied first, then the CFX96 opens
// the folder (or the folder of a file) and the AB 7500 family the workbook.
// A run read into the result table shows its chosen row (ShowOpenedRun).
Changes OpenResultItem(ViewerData& data, const std::string& path);

// After an import that made changes importChanges: when it rebuilt the result
// table, its curves are checked (CheckRunCurves), then the row current before
// it (chosenBefore), or else the first row, is chosen and shown (no row, for a
// table without a run); otherwise nothing changes. A run that is not the
// assay's puts the check's headline on the message line (before a notice; a
// stop's message stays).
Changes ShowOpenedRun(ViewerData& data, Changes importChanges, int chosenBefore);

}  // namespace veldra
