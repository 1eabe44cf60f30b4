#pragma once

#include <string>
#include <vector>

#include "core/data/Changes.h"
#include "core/data/ViewerData.h"

namespace veldra {

// Scans one folder (not its subfolders) for CFX96 result workbooks, "*.xls"
// in the system's order: a name containing "Quantification Summary.xls" is
// appended to summaries, otherwise one containing "Quantification
// Amplification Results.xls" to amplifications (case-sensitive). A folder
// that does not exist adds nothing. Tells data.onBusy while it scans.
void CollectResultFiles(const ViewerData& data, std::string folder,
                        std::vector<std::string>& summaries,
                        std::vector<std::string>& amplifications);

// Rebuilds the result-set list from the folders: one row per Summary found,
// paired by position with the Amplification found in the same place (none
// when there are fewer Amplifications). Without any Summary the list keeps
// what it held.
Changes FillResultFileList(ViewerData& data, const std::vector<std::string>& folders);

}  // namespace veldra
