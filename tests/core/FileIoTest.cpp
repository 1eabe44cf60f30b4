// The platform's two file seams: reading a whole file and writing one all or
// nothing, and how each reports a failure.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/AtomicFileWrite.h"
#include "platform/WholeFileRead.h"

namespace veldra {
namespace {

namespace fs = std::filesystem;
using platform::FileReadStatus;
using platform::ReadWholeFile;

class FileIoTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "veldra-file-io-XXXXXX").string();
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    dir_ = pattern;
  }
  void TearDown() override {
    SetAtomicWriteFaultForTesting({});
    ::chmod(dir_.c_str(), 0755);
    std::error_code ignored;
    fs::remove_all(dir_, ignored);
  }

  std::string Write(const std::string& name, const std::string& bytes) const {
    const fs::path p = dir_ / name;
    std::ofstream(p, std::ios::binary) << bytes;
    return p.string();
  }
  static std::vector<std::uint8_t> Bytes(const std::string& text) {
    return std::vector<std::uint8_t>(text.begin(), text.end());
  }
  std::vector<std::string> Entries() const {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(dir_))
      names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
  }

  fs::path dir_;
};

TEST_F(FileIoTest, ReadsWholeFilesUpToTheLimit) {
  const std::string text(70000, 'x');  // more than one read step
  const std::string path = Write("a.bin", text + "end");
  const platform::WholeFile file = ReadWholeFile(path, text.size() + 3);
  EXPECT_EQ(file.status, FileReadStatus::kRead);
  EXPECT_EQ(file.bytes, Bytes(text + "end"));

  const platform::WholeFile empty = ReadWholeFile(Write("empty", ""), 0);
  EXPECT_EQ(empty.status, FileReadStatus::kRead);
  EXPECT_TRUE(empty.bytes.empty());

  const platform::WholeFile over = ReadWholeFile(path, text.size() + 2);
  EXPECT_EQ(over.status, FileReadStatus::kTooLarge);
  EXPECT_TRUE(over.bytes.empty());
}

// What is not a file to read is told apart, and a pipe does not make the
// reader wait for a writer.
TEST_F(FileIoTest, TellsWhyAFileIsNotRead) {
  fs::create_directory(dir_ / "folder");
  const std::string pipe = (dir_ / "pipe").string();
  ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
  fs::create_symlink(dir_ / "gone", dir_ / "dangling");
  struct Case {
    std::string path;
    FileReadStatus status;
  };
  const Case cases[] = {
      {(dir_ / "missing").string(), FileReadStatus::kMissing},
      {(dir_ / "missing" / "below").string(), FileReadStatus::kMissing},
      {(dir_ / "dangling").string(), FileReadStatus::kMissing},
      {(dir_ / "folder").string(), FileReadStatus::kFolder},
      {pipe, FileReadStatus::kNotAFile},
      {"/dev/null", FileReadStatus::kNotAFile},
  };
  for (const Case& c : cases) {
    const platform::WholeFile file = ReadWholeFile(c.path, 1024);
    EXPECT_EQ(file.status, c.status) << c.path;
    EXPECT_FALSE(file.reason.empty()) << c.path;
  }
}

TEST_F(FileIoTest, UnreadableFileFailsToOpen) {
  const std::string path = Write("locked", "secret");
  ASSERT_EQ(::chmod(path.c_str(), 0), 0);
  if (::access(path.c_str(), R_OK) == 0) GTEST_SKIP() << "permissions do not bind this user (root)";
  EXPECT_EQ(ReadWholeFile(path, 1024).status, FileReadStatus::kOpenFailed);
}

TEST_F(FileIoTest, AtomicWriteReportsTheStepAndTheReason) {
  const std::string path = Write("out.bin", "old");
  EXPECT_FALSE(WriteFileAtomically(path, Bytes("new")));
  EXPECT_EQ(ReadWholeFile(path, 16).bytes, Bytes("new"));

  struct Case {
    std::string path;
    AtomicWriteStep step;
    FileWriteFailure kind;
  };
  fs::create_directory(dir_ / "folder");
  // A pipe stands for every special file (a device such as /dev/null too):
  // it must stay what it is.
  ASSERT_EQ(::mkfifo((dir_ / "pipe").c_str(), 0600), 0);
  const Case cases[] = {
      {(dir_ / "folder").string(), AtomicWriteStep::kInspect, FileWriteFailure::kIsFolder},
      {(dir_ / "pipe").string(), AtomicWriteStep::kInspect, FileWriteFailure::kNotAFile},
      {(dir_ / "missing" / "out.bin").string(), AtomicWriteStep::kCreate,
       FileWriteFailure::kFolderMissing},
  };
  for (const Case& c : cases) {
    const auto failure = WriteFileAtomically(c.path, Bytes("x"));
    ASSERT_TRUE(failure) << c.path;
    EXPECT_EQ(failure->step, c.step) << c.path;
    EXPECT_EQ(failure->kind, c.kind) << c.path;
    EXPECT_FALSE(failure->reason.empty()) << c.path;
  }
  EXPECT_TRUE(fs::is_fifo(dir_ / "pipe"));

  // A failure made at a later step names that step and leaves the file alone.
  SetAtomicWriteFaultForTesting([](AtomicWriteStep step) -> std::optional<FileWriteFailure> {
    if (step == AtomicWriteStep::kFlush) return FileWriteFailure::kDiskFull;
    return std::nullopt;
  });
  const auto failure = WriteFileAtomically(path, Bytes("newer"));
  ASSERT_TRUE(failure);
  EXPECT_EQ(failure->step, AtomicWriteStep::kFlush);
  EXPECT_EQ(failure->kind, FileWriteFailure::kDiskFull);
  EXPECT_EQ(ReadWholeFile(path, 16).bytes, Bytes("new"));
  EXPECT_EQ(Entries(), (std::vector<std::string>{"folder", "out.bin", "pipe"}));
}

}  // namespace
}  // namespace veldra
