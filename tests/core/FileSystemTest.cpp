/*
 * Checks Windows-style wildcard matching on plain strings, then folder listing and the
 * file-or-folder queries on real entries in a scratch folder.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "ScratchFolder.h"
#include "platform/FileSystem.h"

namespace veldra {
namespace {

TEST(FileSystem, WindowsWildcards) {
  using platform::MatchesFilePattern;
  struct Case {
    const char* name;
    const char* pattern;
    bool want;
  };
  for (const Case& c : std::initializer_list<Case>{
           {"Run - Quantification Summary.xlsx", "*.xlsx", true},
           {"run.XLSX", "*.xlsx", true},
           {"run.xls", "*.xlsx", false},
           {"run.xlsx", "*.xls", true},  // short-name behaviour of a three-letter extension
           {"run.xlsm", "*.xls", true},
           {"run.xl", "*.xls", false},
           {"run.xls.bak", "*.xls", false},
           {"a.b", "?.b", true},
           {"ab.b", "?.b", false},
           {"noext", "*.*", true}})
    EXPECT_EQ(MatchesFilePattern(c.name, c.pattern), c.want) << c.name << " " << c.pattern;
}

TEST(FileSystem, ListingIsSortedWithoutRegardToCase) {
  const test::ScratchFolder folder;
  const std::filesystem::path& dir = folder.path();
  std::filesystem::create_directories(dir / "sub.xls");
  // Each temporary stream closes at the end of its statement, so the files are complete before the
  // listing.
  for (const char* n : {"b.xls", "A.xlsx", "c.XLS", "d.txt"}) std::ofstream(dir / n) << "x";
  // The folder sub.xls is listed too, so a caller that wants only files must still ask
  // IsExistingFile.
  EXPECT_EQ(platform::ListFolder(dir.string(), "*.xls"),
            (std::vector<std::string>{"A.xlsx", "b.xls", "c.XLS", "sub.xls"}));
  EXPECT_TRUE(platform::IsExistingFolder((dir / "sub.xls").string()));
  EXPECT_FALSE(platform::IsExistingFile((dir / "sub.xls").string()));
  EXPECT_TRUE(platform::IsExistingFile((dir / "d.txt").string()));
}

}  // namespace
}  // namespace veldra
