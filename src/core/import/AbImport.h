#pragma once

#include <string>

#include "core/data/Changes.h"
#include "core/data/ViewerData.h"

namespace veldra {

// The AB 7500 / 7500 Fast import: one .xls workbook with a "Results" and an
// "Amplification Data" sheet. Any other file asks to check the equipment.
Changes OpenAbFile(ViewerData& data, const std::string& path);
// Resets the result table, reads the "Results" sheet into gdGXls and builds
// the result table from it.
Changes LoadAbResults(ViewerData& data, const std::string& path);
// Empties the curves and reads the "Amplification Data" sheet into gdBook2.
Changes LoadAbAmplification(ViewerData& data, const std::string& path);

// Whether path holds an AB 7500 family export: it is, or it is a folder
// holding (among its first kAbFilesLooked .xls files, by name), a .xls
// workbook with a "Results" sheet. Reads nothing else and fails quietly: a
// workbook that cannot be read is no export.
inline constexpr int kAbFilesLooked = 20;
bool HoldsAbExport(const std::string& path);

}  // namespace veldra
