/*
 * Pairs the two workbooks of a CFX96 run by folder and name prefix, and picks labelled cells and
 * file names for both imports.
 */
#include "core/import/ImportCommon.h"

#include "core/table/AssayCheck.h"
#include "core/text/PathText.h"
#include "core/text/TextFunctions.h"

namespace veldra {

bool IsNoticeMessage(const std::string& message) {
  return message.rfind(kMsgCfxRunShown, 0) == 0 || message.rfind(kMsgNotThisAssay, 0) == 0;
}

std::string CfxRunName(const std::string& fileName) {
  const auto sep = fileName.find_last_of("\\/");
  const std::string name = sep == std::string::npos ? fileName : fileName.substr(sep + 1);
  // Without "Quanti", find gives npos and the whole name is kept.
  return name.substr(0, name.find("Quanti"));
}

std::string AmplificationPartner(const std::string& summary,
                                 const std::vector<std::string>& amplifications) {
  const std::string folder = ExtractFilePath(summary);
  const std::string run = CfxRunName(summary);
  // Walked backwards so the last listed match wins; PartnerOf also passes an Amplification Results
  // path here to find its Summary.
  for (auto it = amplifications.rbegin(); it != amplifications.rend(); ++it)
    if (ExtractFilePath(*it) == folder && CfxRunName(*it) == run) return *it;
  return {};
}

std::string CutExperimentFileName(const std::string& name) {
  if (name.empty()) return name;
  const int n = CountOccurrences(name, "\\", 1);
  // "D:\runs\a.pcrd" gives n = 2 and field 3, "a.pcrd"; "runs\a.pcrd" gives 1 and stays whole.
  return n > 1 ? GetField(name, "\\", n + 1) : name;
}

std::optional<std::pair<int, int>> FindCellColumnwise(const TextGrid& grid,
                                                      const std::string& text) {
  // Only non-empty cells can match, so walk those rather than the whole grid.
  std::optional<std::pair<int, int>> best;
  grid.ForEachCellShowing(text, [&](int c, int r) {
    // Holds for whatever visiting order: of (2, 0) and (1, 5), the lower column keeps (1, 5).
    if (!best || c < best->first || (c == best->first && r < best->second)) best = {c, r};
  });
  return best;
}

}  // namespace veldra
