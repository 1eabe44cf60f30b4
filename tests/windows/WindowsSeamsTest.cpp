// The Windows seams on Windows itself (run under Wine by
// tests/windows/run_windows_tests.sh, with the ANSI code page 949).
#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "ScratchFolder.h"
#include "core/output/ExportTarget.h"
#include "core/settings/GlobalVar.h"
#include "platform/AtomicFileWrite.h"
#include "platform/Collation.h"
#include "platform/ExecutablePath.h"
#include "platform/FileSystem.h"
#include "platform/FolderWalk.h"
#include "platform/NarrowText.h"
#include "platform/SingleInstance.h"
#include "platform/WholeFileRead.h"

namespace veldra {
namespace {

namespace fs = std::filesystem;

// Korean texts as UTF-8 (the source's encoding) and in the narrow encoding.
const std::string kSampleUtf8 = "검체 가나다";
std::string Narrow(const std::string& utf8) {
  return platform::NarrowFromUtf8(utf8);
}

std::span<const std::uint8_t> Bytes(const std::string& text) {
  return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

std::string ReadNarrowPath(const std::string& path) {
  const auto file = platform::ReadWholeFile(path, 1 << 20);
  return std::string(file.bytes.begin(), file.bytes.end());
}

// The scratch folder's path in the narrow encoding.
std::string NarrowFolder(const test::ScratchFolder& folder) {
  return platform::NarrowFromUtf16(folder.path().u16string());
}

TEST(WindowsSeams, NarrowTextIsTheAnsiCodePage) {
  if (const char* want = std::getenv("VELDRA_EXPECT_ACP")) {
    ASSERT_EQ(GetACP(), static_cast<UINT>(std::atoi(want)));
  }
  if (GetACP() != 949) GTEST_SKIP() << "the ANSI code page is " << GetACP() << ", not 949";
  // 가 is B0 A1 in code page 949; every Korean syllable takes two bytes.
  EXPECT_EQ(Narrow("가"), "\xB0\xA1");
  EXPECT_EQ(Narrow(kSampleUtf8).size(), 2u * 5 + 1);
  EXPECT_EQ(platform::Utf8FromNarrow(Narrow(kSampleUtf8)), kSampleUtf8);
  EXPECT_EQ(platform::NarrowFromUtf16(u"\u0e01\u4e2d"), "?\xF1\xE9");  // Thai is not in 949; 中 is
}

// A Korean folder and file name through the narrow functions: made, listed,
// read and written atomically.
TEST(WindowsSeams, KoreanPathsAreListedReadAndWritten) {
  if (GetACP() != 949) GTEST_SKIP() << "needs code page 949";
  const test::ScratchFolder scratch;
  const std::string folder = NarrowFolder(scratch) + "\\" + Narrow("결과 폴더");
  ASSERT_TRUE(platform::MakeFolders(folder));
  EXPECT_TRUE(platform::IsExistingFolder(folder));
  const std::string file = folder + "\\" + Narrow("검체 목록.csv");
  ASSERT_FALSE(WriteFileAtomically(file, Bytes(Narrow(kSampleUtf8))).has_value());
  EXPECT_EQ(ReadNarrowPath(file), Narrow(kSampleUtf8));
  EXPECT_EQ(platform::ListFolder(folder, "*.csv"),
            std::vector<std::string>{Narrow("검체 목록.csv")});
  // The same file seen through the wide API: the name is the Korean one.
  EXPECT_TRUE(fs::exists(scratch.path() / fs::path(u8"결과 폴더") / fs::path(u8"검체 목록.csv")));
}

// A run folder deeper than MAX_PATH (a long network path, nested run folders):
// made, found, listed, stamped, written and read through the narrow functions.
TEST(WindowsSeams, PathsBeyondMaxPathAreReached) {
  const test::ScratchFolder scratch;
  std::string folder = NarrowFolder(scratch);
  while (folder.size() < 300) folder += "\\CFX96 run folder 2024-05-20 plate 1";
  ASSERT_TRUE(platform::MakeFolders(folder));
  EXPECT_TRUE(platform::IsExistingFolder(folder));
  const std::string file = folder + "\\results.csv";
  ASSERT_GT(file.size(), static_cast<std::size_t>(MAX_PATH));
  ASSERT_FALSE(WriteFileAtomically(file, Bytes("A01,Positive")).has_value());
  ASSERT_FALSE(WriteFileAtomically(file, Bytes("A01,Negative")).has_value());  // replaced
  EXPECT_TRUE(platform::IsExistingFile(file));
  EXPECT_EQ(ReadNarrowPath(file), "A01,Negative");
  EXPECT_EQ(platform::ListFolder(folder, "*.csv"), std::vector<std::string>{"results.csv"});
  std::vector<platform::FolderEntry> entries;
  ASSERT_TRUE(platform::ListFolderEntries(folder, entries, nullptr));
  ASSERT_EQ(entries.size(), 1u);
  EXPECT_EQ(entries[0].size, 12u);
  std::uint64_t size = 0;
  std::int64_t modified = 0;
  EXPECT_TRUE(platform::FileStamp(file, size, modified));
  EXPECT_EQ(size, 12u);
}

TEST(WindowsSeams, FolderListingFollowsTheLocalesOrder) {
  const test::ScratchFolder scratch;
  const std::string folder = NarrowFolder(scratch);
  for (const char* name : {"b.xls", "A.xls", "10.xls", "2.xls", "_x.xls", "a b.xls"})
    std::ofstream(scratch.File(name)) << "x";
  std::vector<std::string> names = platform::ListFolder(folder, "*.xls");
  std::sort(names.begin(), names.end(), [](const std::string& a, const std::string& b) {
    return platform::CompareLocaleIgnoreCase(a, b) < 0;
  });
  // Punctuation before digits, digits before letters, case ignored.
  EXPECT_EQ(names,
            (std::vector<std::string>{"_x.xls", "10.xls", "2.xls", "a b.xls", "A.xls", "b.xls"}));
  EXPECT_EQ(platform::CompareLocaleIgnoreCase("abc", "ABC"), 0);
  EXPECT_LT(platform::CompareLocaleIgnoreCase("|", "0"), 0);
}

// The settings file beside a portable program in a Korean folder, with a
// Korean result folder in it, comes back as it was saved.
TEST(WindowsSeams, SettingsFileKeepsKoreanPaths) {
  if (GetACP() != 949) GTEST_SKIP() << "needs code page 949";
  const test::ScratchFolder scratch;
  const std::string program = NarrowFolder(scratch) + "\\" + Narrow("프로그램");
  ASSERT_TRUE(platform::MakeFolders(program));
  std::ofstream(fs::path(scratch.path() / fs::path(u8"프로그램") / "pnResult2.xls")) << "x";
  const std::string results = "D:\\" + Narrow("검사 결과") + "\\2024";
  {
    TGlobalVar settings(program);
    EXPECT_EQ(settings.SettingsFolder, program + "\\");
    settings.ResultPath = results;
    settings.InstCode = "1";
    settings.Save();
  }
  const TGlobalVar again(program);
  EXPECT_EQ(again.ResultPath, results);
  EXPECT_EQ(again.InstCode, "1");
  // The file holds the path in code page 949, as the classic program wrote it.
  EXPECT_NE(ReadNarrowPath(again.SettingsFilePath()).find(results), std::string::npos);
}

// The Excel export refuses to overwrite the workbook the run was read from,
// in a Korean folder too (spelled with "/" or "\\").
TEST(WindowsSeams, ExportIntoTheRunsOwnKoreanWorkbookIsRefused) {
  if (GetACP() != 949) GTEST_SKIP() << "needs code page 949";
  const test::ScratchFolder scratch;
  const std::string folder = NarrowFolder(scratch) + "\\" + Narrow("결과");
  ASSERT_TRUE(platform::MakeFolders(folder));
  const std::string run = folder + "\\" + Narrow("판독 2024.xls");
  ASSERT_FALSE(WriteFileAtomically(run, Bytes("the instrument's export")).has_value());
  std::string slashed = run;
  std::replace(slashed.begin(), slashed.end(), '\\', '/');
  EXPECT_TRUE(ExcelExportRefusal(run, {run}).has_value());
  EXPECT_TRUE(ExcelExportRefusal(slashed, {run}).has_value());
  EXPECT_EQ(ReadNarrowPath(run), "the instrument's export");
}

TEST(WindowsSeams, AtomicWritesReplaceAndRefuse) {
  const test::ScratchFolder scratch;
  const std::string path = NarrowFolder(scratch) + "\\list.csv";
  ASSERT_FALSE(WriteFileAtomically(path, Bytes("old")).has_value());
  ASSERT_FALSE(WriteFileAtomically(path, Bytes("new text")).has_value());
  EXPECT_EQ(ReadNarrowPath(path), "new text");
  EXPECT_EQ(platform::ListFolder(NarrowFolder(scratch), "*"), std::vector<std::string>{"list.csv"});

  // A read-only file is refused and stays as it was.
  ASSERT_TRUE(SetFileAttributesA(path.c_str(), FILE_ATTRIBUTE_READONLY));
  auto failure = WriteFileAtomically(path, Bytes("lost"));
  ASSERT_TRUE(failure.has_value());
  EXPECT_EQ(failure->kind, FileWriteFailure::kFileReadOnly);
  EXPECT_EQ(ReadNarrowPath(path), "new text");
  ASSERT_TRUE(SetFileAttributesA(path.c_str(), FILE_ATTRIBUTE_NORMAL));

  // A file another program holds without sharing (Excel does) is named as
  // such, for reading and for writing.
  HANDLE held = CreateFileA(path.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
                            FILE_ATTRIBUTE_NORMAL, nullptr);
  ASSERT_NE(held, INVALID_HANDLE_VALUE);
  failure = WriteFileAtomically(path, Bytes("lost"));
  const auto read = platform::ReadWholeFile(path, 1 << 20);
  CloseHandle(held);
  ASSERT_TRUE(failure.has_value());
  EXPECT_EQ(failure->kind, FileWriteFailure::kInUse);
  EXPECT_EQ(read.status, platform::FileReadStatus::kInUse);
  EXPECT_EQ(ReadNarrowPath(path), "new text");
  // None of the writer's own files ("~list.csv.*.tmp") is left behind. (Wine's
  // ReplaceFileW leaves a backup of its own, "rf*.tmp", where Windows does not.)
  EXPECT_TRUE(platform::ListFolder(NarrowFolder(scratch), "~*").empty());
}

// Run only as the child of the next test: the marker the parent holds is
// seen from another process, which becomes a second instance.
TEST(WindowsSeams, DISABLED_ChildSeesTheMarker) {
  const char* name = std::getenv("VELDRA_MARKER_NAME");
  ASSERT_NE(name, nullptr);
  EXPECT_TRUE(platform::InstanceMarkerExists(name));
  EXPECT_EQ(platform::CreateInstanceMarker(name), platform::MarkerCreation::kHeldByAnother);
}

TEST(WindowsSeams, NamedMutexIsSeenByAnotherProcess) {
  const std::string name = "veldra-windows-test-" + std::to_string(GetCurrentProcessId());
  ASSERT_EQ(platform::CreateInstanceMarker(name.c_str()), platform::MarkerCreation::kCreated);
  ASSERT_TRUE(SetEnvironmentVariableA("VELDRA_MARKER_NAME", name.c_str()));
  std::string command = "\"" + platform::ExecutablePath() +
                        "\" --gtest_also_run_disabled_tests"
                        " --gtest_filter=WindowsSeams.DISABLED_ChildSeesTheMarker";
  STARTUPINFOA startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION child{};
  ASSERT_TRUE(CreateProcessA(nullptr, command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                             &startup, &child));
  ASSERT_EQ(WaitForSingleObject(child.hProcess, 60000), WAIT_OBJECT_0);
  DWORD code = 1;
  GetExitCodeProcess(child.hProcess, &code);
  CloseHandle(child.hThread);
  CloseHandle(child.hProcess);
  EXPECT_EQ(code, 0u) << "the child did not see the marker as held";
  EXPECT_FALSE(platform::InstanceChannelName(name.c_str()).empty());
}

TEST(WindowsSeams, ExecutableAndUserFolders) {
  const std::string exe = platform::ExecutablePath();
  ASSERT_GE(exe.size(), 15u);
  EXPECT_EQ(exe.substr(exe.size() - 15), "\\core_tests.exe");
  EXPECT_EQ(exe[1], ':');  // a drive path, as Wine and Windows give it
  EXPECT_EQ(platform::ExecutableFolder(), exe.substr(0, exe.size() - 14));
  char appData[MAX_PATH] = {};
  ASSERT_GT(GetEnvironmentVariableA("APPDATA", appData, MAX_PATH), 0u);
  EXPECT_EQ(platform::UserConfigFolder(), std::string(appData) + "\\veldra-viewer\\");
  char localAppData[MAX_PATH] = {};
  ASSERT_GT(GetEnvironmentVariableA("LOCALAPPDATA", localAppData, MAX_PATH), 0u);
  EXPECT_EQ(platform::UserDataFolder(), std::string(localAppData) + "\\veldra-viewer\\");
}

}  // namespace
}  // namespace veldra
