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

// Floors of src/platform and the folders of src/core (docs/architecture.md).
const std::map<std::string, int>& Floors() {
  static const std::map<std::string, int> floors = {
      {"platform", 0},  {"text", 1},    {"error", 1},  {"interpretation", 2},
      {"workbook", 2},  {"settings", 2}, {"table", 3}, {"data", 4},
      {"views", 5},     {"import", 6},  {"output", 6}, {"navigation", 7},
      {"shell", 8},     {"history", 8},
  };
  return floors;
}

// The folder an include names: "core/views/PlateMap.h" -> views,
// "platform/FileSystem.h" -> platform; empty for anything else.
std::string FolderOf(const std::string& include) {
  if (include.rfind("platform/", 0) == 0) return "platform";
  if (include.rfind("core/", 0) != 0) return {};
  const auto slash = include.find('/', 5);
  return slash == std::string::npos ? std::string("core") : include.substr(5, slash - 5);
}

TEST(Layering, CoreFoldersIncludeOnlyFloorsBelowThem) {
  const fs::path src = VELDRA_SOURCE_DIR "/src";
  const std::regex includeLine(R"(^\s*#\s*include\s*[<"]([^">]+)[">])");
  int files = 0;
  for (const fs::path root : {src / "core", src / "platform"}) {
    for (const auto& entry : fs::recursive_directory_iterator(root)) {
      if (!entry.is_regular_file()) continue;
      const std::string ext = entry.path().extension().string();
      if (ext != ".h" && ext != ".cpp") continue;
      ++files;
      const fs::path rel = fs::relative(entry.path(), src);
      const std::string folder =
          *rel.begin() == "platform" ? "platform" : std::next(rel.begin())->string();
      ASSERT_TRUE(Floors().count(folder)) << rel << ": a folder without a floor";
      const int floor = Floors().at(folder);
      std::ifstream in(entry.path());
      std::string line;
      while (std::getline(in, line)) {
        std::smatch m;
        if (!std::regex_search(line, m, includeLine)) continue;
        const std::string include = m[1];
        EXPECT_FALSE(include.rfind("Q", 0) == 0 || include.rfind("app/", 0) == 0)
            << rel << " includes " << include;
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
