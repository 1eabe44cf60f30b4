#pragma once

#include <string>
#include <vector>

#include "core/data/Changes.h"
#include "core/data/ViewerData.h"

namespace veldra {

// What the folder scan takes a file name for: a Summary, an Amplification
// Results workbook, or neither ("Quanti" and "Summary.xlsx" / "Summary.xls",
// or "Amplification Results.xlsx" / ".xls", with exactly that extension; a
// name starting with "~" or "$" is an editor's lock file).
enum class CfxRole { kNone, kSummary, kAmplification };
CfxRole RoleOfName(const std::string& name);

// The workbook of the same run as `path` among candidates (the same folder
// and run name), one with the same extension first; empty when there is none.
std::string PartnerOf(const std::string& path, const std::vector<std::string>& candidates);

// The CFX96 import: a folder (or a file in it) holding a Quantification
// Summary and a Quantification Amplification Results workbook. Without both
// the message line asks to check the format and the result-set list empties.
Changes OpenCfxFolder(ViewerData& data, const std::string& path);
// Resets the result table, reads the Summary into gdWbFlex, takes the
// experiment's file name and builds the result table from the first sheet.
Changes LoadCfxSummary(ViewerData& data, const std::string& path);
// Empties the curves and reads the Amplification Results into gdGXls.
Changes LoadCfxAmplification(ViewerData& data, const std::string& path);

// Whether path holds a CFX96 export, by the names the folder scan takes: it
// is a Quantification Summary or Amplification Results workbook, or a folder
// holding one.
bool HoldsCfxRun(const std::string& path);

}  // namespace veldra
