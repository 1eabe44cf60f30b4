#pragma once

#include <string>
#include <vector>

#include "core/data/Changes.h"
#include "core/data/ViewerData.h"
#include "core/import/ImportCommon.h"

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
// beside it the Amplification Results workbook of the same run, or an empty
// cell (docs/decisions.md, "A CFX96 run's two workbooks paired by run name").
// Without any Summary the list keeps what it held.
Changes FillResultFileList(ViewerData& data, const std::vector<std::string>& folders);

// Whether the folder of path (path itself when it is a folder) holds a CFX96
// Summary and Amplification Results workbook as .xlsx: the names containing
// "Quantification Summary.xlsx" and "Quantification Amplification Results.xlsx"
// (case-sensitive), a later one replacing an earlier one. Both paths come back
// in summary and amplification, empty when not found.
bool FindCfxResultPair(std::string path, std::string& summary, std::string& amplification);

// The folder the folder picker chose: the folder part of the file the user
// opened in it, with its trailing separator.
std::string PickedFolder(const std::string& openedFile);

}  // namespace veldra
