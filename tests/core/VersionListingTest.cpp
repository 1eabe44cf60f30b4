/*
 * Checks how ListVersion turns a version resource into lines and messages, first with the resource
 * built into the test program, then with values made up in memory. List gathers both kinds of
 * output so that they can be compared whole. The last test goes below the listing to the platform
 * calls, which build on each other: ask for the size, fill a block of that size, then query the
 * block.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <map>

#include "core/shell/VersionListing.h"
#include "platform/ExecutablePath.h"
#include "platform/VersionInfo.h"

namespace veldra {
namespace {

struct Listing {
  std::vector<std::string> lines, messages;
};

Listing List(VersionSource& source) {
  Listing listing;
  ListVersion(
      source, [&](const std::string& line) { listing.lines.push_back(line); },
      [&](const std::string& message) { listing.messages.push_back(message); });
  return listing;
}

// A resource given as its values; the block is never looked into.
class FakeSource : public VersionSource {
 public:
  std::uint32_t size = 64;
  std::map<std::string, std::string> values;
  std::uint32_t Size() override { return size; }
  bool Read(std::uint32_t, void*) override { return true; }
  // The value points into the map's own string, so it holds only while that entry is left
  // unchanged. Names are matched exactly, case included, unlike in the platform query.
  bool Query(const void*, const std::string& subBlock, const void** value,
             std::uint32_t* length) override {
    auto it = values.find(subBlock);
    if (it == values.end()) return false;
    *value = it->second.data();
    *length = static_cast<std::uint32_t>(it->second.size());
    return true;
  }
};

TEST(VersionListing, TheProgramsOwnResource) {
  ExecutableVersionSource source(platform::ExecutablePath());
  const Listing listing = List(source);
  // One size line, one translation line, ten names and a closing rule make 13. The assertion ends
  // the test on any other count, as the indexing below would run past a shorter list.
  ASSERT_EQ(listing.lines.size(), 13u);
  EXPECT_EQ(listing.lines[0].rfind("VersionInfoSize = ", 0), 0u);
  EXPECT_EQ(listing.lines[1], "Translation=041203B5");
  const std::vector<std::string> names(listing.lines.begin() + 2, listing.lines.end() - 1);
  EXPECT_EQ(names,
            (std::vector<std::string>{
                "CompanyName = ", "FileDescription = ", "FileVersion = 2.0.0.1",
                "InternalName = ", "LegalCopyright = ", "LegalTradeMarks = ", "OriginalFileName = ",
                "ProductName = ", "ProductVersion = 2.0.0.0", "Comments = "}));
  EXPECT_EQ(listing.lines.back(), "---------");
  EXPECT_EQ(listing.messages, std::vector<std::string>{"VERSION :2.0.0.1"});
}

TEST(VersionListing, WhatIsMissingIsLeftOut) {
  // Another file than the running program has no resource here.
  ExecutableVersionSource other(platform::ExecutableFolder());
  EXPECT_EQ(List(other).lines, std::vector<std::string>{"No version information found"});

  FakeSource noTable;
  EXPECT_EQ(List(noTable).lines, std::vector<std::string>{"VersionInfoSize = 64"});

  // Two translations, the second with a FileVersion only; a cut translation
  // entry (not a multiple of 4 bytes) is ignored.
  FakeSource two;
  // Each entry is two little-endian 16-bit numbers: 09 04 E4 04 reads as 0409 and 04E4, giving
  // 040904E4. Nine bytes hold two entries and one byte left over.
  two.values["\\VarFileInfo\\Translation"] = std::string("\x09\x04\xE4\x04\x12\x04\xB5\x03\x01", 9);
  // The length of 11 takes in the bytes after the zero, yet the listing must stop at the zero and
  // show Viewer.
  two.values["\\StringFileInfo\\040904E4\\ProductName"] = std::string("Viewer\0junk", 11);
  two.values["\\StringFileInfo\\041203B5\\FileVersion"] = "3.1";
  const Listing listing = List(two);
  EXPECT_EQ(listing.lines,
            (std::vector<std::string>{"VersionInfoSize = 64", "Translation=040904E4",
                                      "ProductName = Viewer", "---------", "Translation=041203B5",
                                      "FileVersion = 3.1", "---------"}));
  EXPECT_EQ(listing.messages, std::vector<std::string>{"VERSION :3.1"});
}

TEST(VersionInfo, QueriesIgnoreCaseAndRefuseOtherBlocks) {
  const std::string self = platform::ExecutablePath();
  const std::uint32_t size = platform::FileVersionInfoSize(self);
  ASSERT_GT(size, 0u);
  std::vector<unsigned char> block(size);
  ASSERT_TRUE(platform::FileVersionInfo(self, size, block.data()));
#ifndef _WIN32
  // GetFileVersionInfoA fills a short block as far as it goes; the compiled-in
  // data is given whole or not at all.
  EXPECT_FALSE(platform::FileVersionInfo(self, size - 1, block.data()));
#endif
  const void* value = nullptr;
  std::uint32_t length = 0;
  ASSERT_TRUE(platform::QueryVersionValue(block.data(), "\\stringfileinfo\\041203b5\\fileversion",
                                          &value, &length));
  EXPECT_EQ(std::string(static_cast<const char*>(value)), "2.0.0.1");
  // The length counts the closing zero: 7 characters and 1.
  EXPECT_EQ(length, 8u);
  EXPECT_FALSE(platform::QueryVersionValue(block.data(), "\\StringFileInfo\\040904E4\\FileVersion",
                                           &value, &length));
  // A block of the right size that was never filled from a file must be refused, even for the
  // translation table.
  std::vector<unsigned char> foreign(size, 0);
  EXPECT_FALSE(
      platform::QueryVersionValue(foreign.data(), "\\VarFileInfo\\Translation", &value, &length));
}

}  // namespace
}  // namespace veldra
