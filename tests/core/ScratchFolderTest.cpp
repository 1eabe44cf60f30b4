#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "ScratchFolder.h"

namespace veldra {
namespace {

namespace fs = std::filesystem;

// Each folder is new and empty, and goes with everything in it, also when a
// test left it read-only.
TEST(ScratchFolder, NewEmptyFoldersRemovedAfterwards) {
  fs::path first, second;
  {
    const test::ScratchFolder a;
    const test::ScratchFolder b;
    first = a.path();
    second = b.path();
    EXPECT_NE(first, second);
    for (const test::ScratchFolder* f : {&a, &b}) {
      EXPECT_TRUE(fs::is_directory(f->path()));
      EXPECT_TRUE(fs::is_empty(f->path()));
    }
    EXPECT_EQ(a.File("x.xls"), first / "x.xls");
    std::ofstream(a.File("x.xls")) << "x";
    fs::create_directory(a.File("sub"));
    std::ofstream(a.File("sub") / "y") << "y";
    fs::permissions(first, fs::perms::owner_read | fs::perms::owner_exec);
  }
  EXPECT_FALSE(fs::exists(first));
  EXPECT_FALSE(fs::exists(second));
}

}  // namespace
}  // namespace veldra
