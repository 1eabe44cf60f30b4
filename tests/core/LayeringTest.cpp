// The source folders include each other downwards only: a folder may include
// its own headers and those of folders on a lower floor, never one on its own
// floor or above. So no folder cycle can come back, and the core stays free
// of Qt.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <string>

namespace {

namespace fs = std::filesystem;

// Floors of src/platform, the folders of src/core, and above the core the Qt
// folders: the core-to-Qt conversions (src/qt), the report painter
// (src/report), and the two programs (docs/architecture.md).
const std::map<std::string, int>& Floors() {
  static const std::map<std::string, int> floors = {
      {"platform", 0}, {"text", 1},       {"error", 1}, {"interpretation", 2}, {"workbook", 2},
      {"settings", 2}, {"table", 3},      {"data", 4},  {"views", 5},          {"import", 6},
      {"output", 6},   {"navigation", 7}, {"shell", 8}, {"history", 8},        {"qt", 9},
      {"report", 10},  {"app", 11},       {"cli", 11},
  };
  return floors;
}

// The folder an include names: "core/views/PlateMap.h" -> views,
// "platform/FileSystem.h" -> platform, "report/ReportPainter.h" -> report;
// empty for anything else.
std::string FolderOf(const std::string& include) {
  for (const char* top : {"platform", "qt", "report", "app", "cli"})
    if (include.rfind(std::string(top) + "/", 0) == 0) return top;
  if (include.rfind("core/", 0) != 0) return {};
  const auto slash = include.find('/', 5);
  return slash == std::string::npos ? std::string("core") : include.substr(5, slash - 5);
}

TEST(Layering, FoldersIncludeOnlyFloorsBelowThem) {
  const fs::path src = VELDRA_SOURCE_DIR "/src";
  const std::regex includeLine(R"(^\s*#\s*include\s*[<"]([^">]+)[">])");
  int files = 0;
  for (const fs::path root :
       {src / "core", src / "platform", src / "qt", src / "report", src / "app", src / "cli"}) {
    for (const auto& entry : fs::recursive_directory_iterator(root)) {
      if (!entry.is_regular_file()) continue;
      const std::string ext = entry.path().extension().string();
      if (ext != ".h" && ext != ".cpp") continue;
      ++files;
      const fs::path rel = fs::relative(entry.path(), src);
      const std::string top = rel.begin()->string();
      const std::string folder = top == "core" ? std::next(rel.begin())->string() : top;
      const bool qtAllowed = Floors().count(top) && Floors().at(top) >= Floors().at("qt");
      ASSERT_TRUE(Floors().count(folder)) << rel << ": a folder without a floor";
      const int floor = Floors().at(folder);
      std::ifstream in(entry.path());
      std::string line;
      while (std::getline(in, line)) {
        std::smatch m;
        if (!std::regex_search(line, m, includeLine)) continue;
        const std::string include = m[1];
        if (!qtAllowed) EXPECT_FALSE(include.rfind("Q", 0) == 0) << rel << " includes " << include;
        const std::string to = FolderOf(include);
        if (to.empty() || to == folder) continue;
        ASSERT_TRUE(Floors().count(to)) << rel << " includes " << include;
        EXPECT_LT(Floors().at(to), floor) << rel << " includes " << include;
      }
    }
  }
  EXPECT_GT(files, 50);
}

}  // namespace
