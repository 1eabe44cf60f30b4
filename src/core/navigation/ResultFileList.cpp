/*
 * Finds CFX96 result workbooks by file name and fills the result-set list with them.
 * FillResultFileList gathers the names from all the folders through CollectResultFiles before it
 * touches the list, then writes one row per Summary. FindCfxResultPair is a separate search for a
 * single .xlsx pair and leaves the viewer data alone.
 */
#include "core/navigation/ResultFileList.h"

#include "core/data/BusyScope.h"
#include "core/import/ImportCommon.h"
#include "core/text/PathText.h"
#include "core/views/ResultList.h"
#include "platform/FileSystem.h"

namespace veldra {

void CollectResultFiles(const ViewerData& data, std::string folder,
                        std::vector<std::string>& summaries,
                        std::vector<std::string>& amplifications) {
  if (!platform::IsExistingFolder(folder)) return;
  if (folder.back() != platform::kPathSeparator) folder += platform::kPathSeparator;
  // Created after the folder test, so a folder that does not exist signals nothing.
  BusyScope busy(data.onBusy);
  for (const std::string& name : platform::ListFolder(folder, "*.xls")) {
    if (name.find("Quantification Summary.xls") != std::string::npos)
      summaries.push_back(folder + name);
    else if (name.find("Quantification Amplification Results.xls") != std::string::npos)
      amplifications.push_back(folder + name);
  }
}

bool FindCfxResultPair(std::string path, std::string& summary, std::string& amplification) {
  // Cleared first so that a caller's old paths cannot pass for a find.
  summary.clear();
  amplification.clear();
  if (!platform::IsExistingFolder(path)) path = ExtractFilePath(path);
  path = IncludeTrailingSeparator(path);
  for (const std::string& name : platform::ListFolder(path, "*.xlsx")) {
    if (name.find("Quantification Summary.xlsx") != std::string::npos)
      summary = path + name;
    else if (name.find("Quantification Amplification Results.xlsx") != std::string::npos)
      amplification = path + name;
  }
  // On false one of the two paths may still be filled.
  return !summary.empty() && !amplification.empty();
}

std::string PickedFolder(const std::string& openedFile) {
  return ExtractFilePath(openedFile);
}

Changes FillResultFileList(ViewerData& data, const std::vector<std::string>& folders) {
  std::vector<std::string> summaries, amplifications;
  for (const std::string& folder : folders)
    CollectResultFiles(data, folder, summaries, amplifications);
  // Has to precede the clearing, which would lose the old list.
  if (summaries.empty()) return {};
  Changes changes = ClearResultSetList(data);
  // One row more than the Summaries, since filling starts at row 1: three Summaries give four
  // rows, written 1 to 3.
  data.gdList.SetRowCount(static_cast<int>(summaries.size()) + 1);
  for (std::size_t i = 0; i < summaries.size(); ++i) {
    const int row = static_cast<int>(i) + 1;
    data.gdList.SetCell(0, row, summaries[i]);
    // The partner is sought among the workbooks of all the folders, not just the Summary's own.
    data.gdList.SetCell(1, row, AmplificationPartner(summaries[i], amplifications));
  }
  return changes;
}

}  // namespace veldra
