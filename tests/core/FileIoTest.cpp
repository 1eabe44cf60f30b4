// The platform's two file seams: reading a whole file and writing one all or
// nothing, and how each reports a failure.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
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
  fs::create_symlink(dir_ / "loop-b", dir_ / "loop-a");
  fs::create_symlink(dir_ / "loop-a", dir_ / "loop-b");
  const std::string file = Write("file", "x");
  struct Case {
    std::string path;
    FileReadStatus status;
  };
  const Case cases[] = {
      {(dir_ / "missing").string(), FileReadStatus::kMissing},
      {(dir_ / "missing" / "below").string(), FileReadStatus::kMissing},
      {file + "/below", FileReadStatus::kMissing},
      {(dir_ / "dangling").string(), FileReadStatus::kMissing},
      {(dir_ / "loop-a").string(), FileReadStatus::kLinkLoop},
      {(dir_ / "loop-a" / "below").string(), FileReadStatus::kLinkLoop},
      {std::string(5000, 'x'), FileReadStatus::kLookupFailed},  // a name too long
      {(dir_ / "folder").string(), FileReadStatus::kFolder},
      {pipe, FileReadStatus::kNotAFile},
      {"/dev/null", FileReadStatus::kNotAFile},
  };
  for (const Case& c : cases) {
    const platform::WholeFile read = ReadWholeFile(c.path, 1024);
    EXPECT_EQ(read.status, c.status) << c.path;
    EXPECT_FALSE(read.reason.empty()) << c.path;
    // A look-up alone fails the same way, except on what is there.
    const bool there = c.status == FileReadStatus::kFolder || c.status == FileReadStatus::kNotAFile;
    EXPECT_EQ(platform::LookUpPath(c.path), there ? FileReadStatus::kRead : c.status) << c.path;
  }
  EXPECT_EQ(platform::FolderReadStatus(dir_.string()), FileReadStatus::kRead);
  EXPECT_EQ(platform::FolderReadStatus(file), FileReadStatus::kNotAFile);
  EXPECT_EQ(platform::FolderReadStatus((dir_ / "loop-a").string()), FileReadStatus::kLinkLoop);
}

// A file this user may not read, and one in a folder it may not search, are
// told apart from a missing file; so is a folder it may not list.
TEST_F(FileIoTest, UnreadableFileFailsToOpen) {
  const std::string path = Write("locked", "secret");
  ASSERT_EQ(::chmod(path.c_str(), 0), 0);
  if (::access(path.c_str(), R_OK) == 0) GTEST_SKIP() << "permissions do not bind this user (root)";
  EXPECT_EQ(ReadWholeFile(path, 1024).status, FileReadStatus::kDenied);

  fs::create_directory(dir_ / "closed");
  const std::string inside = Write("closed/run.xls", "x");
  ASSERT_EQ(::chmod((dir_ / "closed").c_str(), 0600), 0);  // no search permission
  EXPECT_EQ(ReadWholeFile(inside, 1024).status, FileReadStatus::kPathDenied);
  EXPECT_EQ(platform::LookUpPath(inside), FileReadStatus::kPathDenied);
  EXPECT_EQ(platform::FolderReadStatus((dir_ / "closed" / "sub").string()),
            FileReadStatus::kPathDenied);
  ASSERT_EQ(::chmod((dir_ / "closed").c_str(), 0300), 0);  // searchable, not listable
  EXPECT_EQ(platform::FolderReadStatus((dir_ / "closed").string()), FileReadStatus::kDenied);
  EXPECT_EQ(ReadWholeFile(inside, 1024).status, FileReadStatus::kRead);
  ::chmod((dir_ / "closed").c_str(), 0755);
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
  // A socket stands for what is never written into (a disk device too): it
  // must stay what it is.
  const std::string socketPath = (dir_ / "socket").string();
  const int listener = ::socket(AF_UNIX, SOCK_STREAM, 0);
  ASSERT_GE(listener, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  ASSERT_LT(socketPath.size(), sizeof address.sun_path);
  std::copy(socketPath.begin(), socketPath.end(), address.sun_path);
  ASSERT_EQ(::bind(listener, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
  // A link to nothing is named as one, not as a missing folder; a folder that
  // is there but makes no new file is not missing either.
  fs::create_symlink("gone/out.bin", dir_ / "dangling");
  std::vector<Case> cases = {
      {(dir_ / "folder").string(), AtomicWriteStep::kInspect, FileWriteFailure::kIsFolder},
      {socketPath, AtomicWriteStep::kInspect, FileWriteFailure::kNotAFile},
      {(dir_ / "dangling").string(), AtomicWriteStep::kInspect, FileWriteFailure::kDanglingLink},
      {(dir_ / "missing" / "out.bin").string(), AtomicWriteStep::kCreate,
       FileWriteFailure::kFolderMissing},
  };
  if (fs::is_directory("/proc/self"))
    cases.push_back(
        {"/proc/veldra-out.csv", AtomicWriteStep::kCreate, FileWriteFailure::kFolderReadOnly});
  for (const Case& c : cases) {
    const auto failure = WriteFileAtomically(c.path, Bytes("x"));
    ASSERT_TRUE(failure) << c.path;
    EXPECT_EQ(failure->step, c.step) << c.path;
    EXPECT_EQ(failure->kind, c.kind) << c.path;
    EXPECT_FALSE(failure->reason.empty()) << c.path;
    EXPECT_FALSE(failure->intoDevice) << c.path;
  }
  EXPECT_EQ(WriteFileAtomically((dir_ / "dangling").string(), Bytes("x"))->reason, "gone/out.bin");
  EXPECT_TRUE(fs::is_socket(socketPath));
  ::close(listener);
  fs::remove(socketPath);
  fs::remove(dir_ / "dangling");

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
  EXPECT_EQ(Entries(), (std::vector<std::string>{"folder", "out.bin"}));
}

// A character device or a pipe is written into as it is and stays what it is
// (even for root, who could rename a file over /dev/null); a failed write
// there is reported as one into a device.
TEST_F(FileIoTest, WritesIntoDevicesAndPipes) {
  const std::string text(100000, 'v');  // more than a pipe holds at once
  EXPECT_FALSE(WriteFileAtomically("/dev/null", Bytes(text)));
  struct stat info {};
  ASSERT_EQ(::stat("/dev/null", &info), 0);
  EXPECT_TRUE(S_ISCHR(info.st_mode));

  const std::string pipe = (dir_ / "pipe").string();
  ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
  std::string received;
  std::thread reader([&] {
    std::ifstream in(pipe, std::ios::binary);
    received.assign(std::istreambuf_iterator<char>(in), {});
  });
  EXPECT_FALSE(WriteFileAtomically(pipe, Bytes(text)));
  reader.join();
  EXPECT_EQ(received, text);
  EXPECT_TRUE(fs::is_fifo(pipe));
  EXPECT_EQ(Entries(), std::vector<std::string>{"pipe"});

  // A reader that goes before the bytes come: a failure, not SIGPIPE.
  const int readerFd = ::open(pipe.c_str(), O_RDONLY | O_NONBLOCK);
  ASSERT_GE(readerFd, 0);
  SetAtomicWriteFaultForTesting(
      [readerFd](AtomicWriteStep step) -> std::optional<FileWriteFailure> {
        if (step == AtomicWriteStep::kWrite) ::close(readerFd);
        return std::nullopt;
      });
  auto failure = WriteFileAtomically(pipe, Bytes(text));
  SetAtomicWriteFaultForTesting({});
  ASSERT_TRUE(failure);
  EXPECT_TRUE(failure->intoDevice);
  EXPECT_EQ(failure->step, AtomicWriteStep::kWrite);
  EXPECT_EQ(failure->reason, std::strerror(EPIPE));
  EXPECT_TRUE(fs::is_fifo(pipe));

  if (fs::exists("/dev/full")) {
    failure = WriteFileAtomically("/dev/full", Bytes("x"));
    ASSERT_TRUE(failure);
    EXPECT_TRUE(failure->intoDevice);
    EXPECT_EQ(failure->step, AtomicWriteStep::kWrite);
    EXPECT_EQ(failure->kind, FileWriteFailure::kDiskFull);
    ASSERT_EQ(::stat("/dev/full", &info), 0);
    EXPECT_TRUE(S_ISCHR(info.st_mode));
  }
}

}  // namespace
}  // namespace veldra
