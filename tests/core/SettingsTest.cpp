/*
 * Checks how TGlobalVar loads, holds and saves its settings, and how IniFile parses, reads and
 * edits the bytes beneath them. A typical test writes bytes into a folder of its own, builds a
 * TGlobalVar on that folder, changes fields, saves, and compares the bytes on disk. Destroying a
 * TGlobalVar saves as well, so inner blocks decide when the file is written, and tests that expect
 * a failing save install a shutdown handler first. Permission tests change the mode of the folder
 * or file and skip where modes do not bind the process. The last part runs tables of input and
 * expected result through IniFile without touching the disk.
 */
#include <gtest/gtest.h>
#ifndef _WIN32
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "RaisedError.h"
#include "ScratchFolder.h"
#include "core/settings/GlobalVar.h"
#include "core/settings/IniFile.h"
#include "core/shell/ShowSequence.h"
#include "platform/FileSystem.h"

namespace veldra {
namespace {

namespace fs = std::filesystem;
// The separator the program puts between a folder and a name.
const std::string kSep(1, platform::kPathSeparator);

// The file a first save writes when there was none: eleven keys, write order.
constexpr char kFreshFile[] =
    "[MODE]\r\nUSE_FLAG=0\r\nTIME=0\r\n"
    "[DISP]\r\nMTOP=100\r\nMLFT=100\r\nMWIDTH=1000\r\nMHEIGHT=700\r\n"
    "[INST]\r\nCODE=\r\n"
    "[FIND]\r\nUSE_CHART=N\r\n"
    "[HOSP]\r\nAUTO_UPLOAD=0\r\n"
    "[PATH]\r\nXLSX=\r\nRESULT=\r\n";

// googletest builds a new fixture object for each TEST_F, so no test sees the folder or the file
// of another. Objects in the test body go before the fixture does, so a TGlobalVar that saves on
// destruction still finds its folder.
class SettingsTest : public ::testing::Test {
 protected:
  // Joined as text with the program's own separator, because the result is compared character by
  // character with SettingsFilePath() and with error messages.
  std::string IniPath() const { return folder_ + kSep + "MORVEX.Ini"; }

  // Replaces the whole file. Binary mode matters: in text mode Windows would write "\r\n" as
  // "\r\r\n", and the byte comparisons would fail.
  void WriteIni(const std::string& bytes) const {
    std::ofstream out(IniPath(), std::ios::binary | std::ios::trunc);
    out << bytes;
    // A fatal assertion needs a void function and leaves only this helper; the calling test
    // records the failure and goes on.
    ASSERT_TRUE(out.good());
  }
  // An absent file gives nullopt and an empty file gives "", so a test can tell the two apart.
  std::optional<std::string> ReadIni() const {
    std::ifstream in(IniPath(), std::ios::binary);
    if (!in) return std::nullopt;
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  // Bare names in whatever order the directory iterator gives them. The callers expect no entry or
  // exactly one, so the order does not matter; with two or more expected names the result would
  // have to be sorted.
  std::vector<std::string> FolderEntries() const {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder_)) {
      names.push_back(entry.path().filename().string());
    }
    return names;
  }
#ifndef _WIN32
  // False when permissions bind this process (they do not for root).
  bool CanCreateFileIn(const std::string& folder) const {
    // Tries to create a file instead of looking at mode bits, because root may write in a folder
    // whose bits forbid it. O_EXCL makes the probe fail if the name is taken, so an existing file
    // is not opened and then deleted. The probe is removed again so that FolderEntries() does not
    // list it.
    const std::string probe = folder + "/probe";
    const int fd = ::open(probe.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0600);
    if (fd < 0) return false;
    ::close(fd);
    ::unlink(probe.c_str());
    return true;
  }
#endif

  // Expects settings.Save() to fail naming the settings file.
  void ExpectSaveFails(const TGlobalVar& settings) const {
    // RaisedError runs the call and hands back the error it raised; the result tests false when
    // none came. The check that follows must therefore be fatal, as the lines after it read
    // through the result.
    const auto error = testing::RaisedError([&] { settings.Save(); });
    ASSERT_TRUE(error) << "Save must fail";
    EXPECT_EQ(error->Kind(), ErrorKind::kSettingsFile);
    EXPECT_EQ(error->File(), IniPath());
  }

  // Has to stand before folder_: members are initialised in the order of declaration, and folder_
  // takes its text from this object.
  test::ScratchFolder scratch_;
  const std::string folder_ = scratch_.path().string();
};

TEST_F(SettingsTest, NoFileGivesTheDefaultsAndTheFirstSaveWritesAllKeysInWriteOrder) {
  // A first start: the CFX96, and the home folder as the result root (no
  // demonstration runs lie beside this program).
  const std::string home = platform::HomeFolder();
  // With an empty home folder the expected root and the XLSX line below would be empty too, and
  // could not show that the home folder was used.
  ASSERT_FALSE(home.empty());
  TGlobalVar settings(folder_);
  EXPECT_EQ(settings.ExePath, folder_ + kSep);
  EXPECT_EQ(settings.SettingsFilePath(), IniPath());
  EXPECT_EQ(settings.MainTop, 100);
  EXPECT_EQ(settings.MainLeft, 100);
  EXPECT_EQ(settings.MainWidth, 1000);
  EXPECT_EQ(settings.MainHeight, 700);
  EXPECT_FALSE(settings.HospAutoUpload);
  EXPECT_EQ(settings.UseChart, "N");
  EXPECT_EQ(settings.InstCode, "0");
  EXPECT_EQ(settings.XlsxPaths, std::vector<std::string>{home});
  EXPECT_EQ(settings.ResultPath, "");
  EXPECT_FALSE(settings.UseFlag);
  EXPECT_EQ(settings.ModeTime, 0);
  EXPECT_FALSE(fs::exists(IniPath())) << "loading must not create the file";

  settings.Save();
  // kFreshFile has CODE and XLSX empty, while a first start fills both. The 7 is the length of
  // "CODE=\r\n" and of "XLSX=\r\n", five characters and the line end, so each replace swaps
  // exactly one line.
  std::string expected = kFreshFile;
  expected.replace(expected.find("CODE=\r\n"), 7, "CODE=0\r\n");
  expected.replace(expected.find("XLSX=\r\n"), 7, "XLSX=" + home + "\r\n");
  EXPECT_EQ(ReadIni(), expected);
}

TEST_F(SettingsTest, FirstStartRootsAtTheDemonstrationRunsBesideTheProgram) {
  // The folder is left empty: its being there is enough to make it the root in place of the home
  // folder.
  fs::create_directory(folder_ + "/demo-runs");
  TGlobalVar settings(folder_);
  EXPECT_EQ(settings.XlsxPaths, std::vector<std::string>{folder_ + kSep + "demo-runs"});
  EXPECT_EQ(settings.InstCode, "0");
}

TEST_F(SettingsTest, AnEmptySettingsFileIsNoFirstStart) {
  // A file that exists keeps its own reading: no code, no root.
  WriteIni("");
  // The presence of the file decides, not its content: with no file InstCode would be "0" and the
  // home folder the root. A save from this state writes CODE= and XLSX= without a value.
  TGlobalVar settings(folder_);
  EXPECT_EQ(settings.InstCode, "");
  EXPECT_TRUE(settings.XlsxPaths.empty());
}

TEST_F(SettingsTest, ExePathGetsOneTrailingSeparator) {
  // The first test passes the folder without a separator and gets one added; here it already ends
  // in one, which must not be doubled.
  TGlobalVar withSeparator(folder_ + kSep);
  EXPECT_EQ(withSeparator.ExePath, folder_ + kSep);
}

TEST_F(SettingsTest, EveryKeyIsReadIntoItsFieldAndWrittenBackUnchanged) {
  // Odd case and spacing everywhere; the [MODE] keys are written but never read.
  WriteIni(
      "[Mode]\r\nUse_Flag=1\r\ntime=77\r\n"
      "[disp]\r\nmtop=-5\r\nMlft=+12\r\nMWIDTH=0x400\r\nmheight=  640  \r\n"
      "[inst]\r\ncode=abc\r\n"
      "[Find]\r\nUse_Chart=Y\r\n"
      "[hosp]\r\nauto_upload=2\r\n"
      "[path]\r\nxlsx=/data/runs\r\nresult=\"/data/exports\"\r\n");
  {
    TGlobalVar settings(folder_);
    EXPECT_FALSE(settings.UseFlag);
    EXPECT_EQ(settings.ModeTime, 0);
    // The numbers pass through the integer rules of the INI layer: a sign is allowed, blanks
    // around the value are dropped, and 0x400 is 4 * 256 = 1024.
    EXPECT_EQ(settings.MainTop, -5);
    EXPECT_EQ(settings.MainLeft, 12);
    EXPECT_EQ(settings.MainWidth, 1024);
    EXPECT_EQ(settings.MainHeight, 640);
    EXPECT_EQ(settings.InstCode, "abc") << "a non-numeric code is kept as it is";
    EXPECT_EQ(settings.UseChart, "Y");
    EXPECT_TRUE(settings.HospAutoUpload);
    EXPECT_EQ(settings.XlsxPaths, std::vector<std::string>{"/data/runs"});
    // The file holds the path in double quotes; the pair is removed on reading and not put back by
    // the save.
    EXPECT_EQ(settings.ResultPath, "/data/exports");
    // The end of the block saves once more, so the comparison below also shows that the second
    // write left the bytes alone.
    settings.Save();
  }
  // Replaced where they stand, names spelled as in the file; integers and
  // flags come back in their written form.
  EXPECT_EQ(ReadIni(),
            "[Mode]\r\nUse_Flag=0\r\ntime=0\r\n"
            "[disp]\r\nmtop=-5\r\nMlft=12\r\nMWIDTH=1024\r\nmheight=640\r\n"
            "[inst]\r\ncode=abc\r\n"
            "[Find]\r\nUse_Chart=Y\r\n"
            "[hosp]\r\nauto_upload=1\r\n"
            "[path]\r\nxlsx=/data/runs\r\nresult=/data/exports\r\n");
}

TEST_F(SettingsTest, AutoUploadTwoReadsTrueAndMissingSectionsFollowInWriteOrder) {
  WriteIni("[HOSP]\r\nAUTO_UPLOAD=2\r\n");
  {
    TGlobalVar settings(folder_);
    // Any non-zero integer reads as true, and true is written as 1, so the 2 itself is lost with
    // the first save.
    EXPECT_TRUE(settings.HospAutoUpload);
  }  // destruction saves
  // [HOSP] keeps its place at the top. The missing sections are appended in the order of
  // kFreshFile: MODE, DISP, INST, FIND, PATH. CODE and XLSX stay empty because the file existed
  // when it was loaded.
  EXPECT_EQ(ReadIni(),
            "[HOSP]\r\nAUTO_UPLOAD=1\r\n"
            "[MODE]\r\nUSE_FLAG=0\r\nTIME=0\r\n"
            "[DISP]\r\nMTOP=100\r\nMLFT=100\r\nMWIDTH=1000\r\nMHEIGHT=700\r\n"
            "[INST]\r\nCODE=\r\n"
            "[FIND]\r\nUSE_CHART=N\r\n"
            "[PATH]\r\nXLSX=\r\nRESULT=\r\n");
}

TEST_F(SettingsTest, UnknownLinesSurviveEverySave) {
  // Mixes what an edit could damage: comments, blank lines, an unknown key, a section with bare LF
  // line ends, and MTOP in a foreign section, which must neither be read as the window's top nor
  // be rewritten.
  const std::string original =
      "; settings of the viewer\r\n"
      "\r\n"
      "[disp]\r\n"
      "  mtop = 0x20\r\n"
      "; window\r\n"
      "EXTRA=keep me\r\n"
      "\r\n"
      "[Other]\n"
      "Key=Value\n"
      "MTOP=999\n"
      "[PATH]\r\n"
      "RESULT=/exports";  // no line end at the end of the file
  WriteIni(original);
  TGlobalVar settings(folder_);
  EXPECT_EQ(settings.MainTop, 32);
  EXPECT_EQ(settings.ResultPath, "/exports");
  settings.Save();
  // The known line is rewritten without its indent and with 0x20 as 32. Missing [disp] keys go
  // after the last line with text in that section, ahead of the blank line, and [Other] keeps its
  // LF ends. RESULT gets the line end it lacked before XLSX follows it; otherwise both would run
  // into one line.
  const std::string expected =
      "; settings of the viewer\r\n"
      "\r\n"
      "[disp]\r\n"
      "mtop=32\r\n"
      "; window\r\n"
      "EXTRA=keep me\r\n"
      "MLFT=100\r\nMWIDTH=1000\r\nMHEIGHT=700\r\n"
      "\r\n"
      "[Other]\n"
      "Key=Value\n"
      "MTOP=999\n"
      "[PATH]\r\n"
      "RESULT=/exports\r\n"
      "XLSX=\r\n"
      "[MODE]\r\nUSE_FLAG=0\r\nTIME=0\r\n"
      "[INST]\r\nCODE=\r\n"
      "[FIND]\r\nUSE_CHART=N\r\n"
      "[HOSP]\r\nAUTO_UPLOAD=0\r\n";
  EXPECT_EQ(ReadIni(), expected);
  settings.Save();
  EXPECT_EQ(ReadIni(), expected) << "a second save changes nothing";
}

TEST_F(SettingsTest, OneFolderListComesBackAfterSaveAndLoad) {
  {
    TGlobalVar settings(folder_);
    // The space in the path must survive, as only blanks around a value are dropped.
    settings.XlsxPaths = {"/data/runs 2021"};
    settings.Save();
  }
  TGlobalVar again(folder_);
  EXPECT_EQ(again.XlsxPaths, std::vector<std::string>{"/data/runs 2021"});
}

TEST_F(SettingsTest, TwoLineListReadsBackAsItsFirstLineAndLeavesNoStrayLine) {
  {
    TGlobalVar settings(folder_);
    // A key holds one line, so the second entry cannot be stored under XLSX.
    settings.XlsxPaths = {"/first", "/second"};
    settings.Save();
    // Saved twice on purpose: had the first save put "/second" on a line of its own, the second
    // would have to deal with that stray line.
    settings.Save();
  }
  const std::optional<std::string> bytes = ReadIni();
  ASSERT_TRUE(bytes);
  // RESULT must follow XLSX directly; a search for "/first" alone would miss a line caught between
  // the two.
  EXPECT_NE(bytes->find("[PATH]\r\nXLSX=/first\r\nRESULT=\r\n"), std::string::npos) << *bytes;
  EXPECT_EQ(bytes->find("/second"), std::string::npos) << *bytes;
  TGlobalVar again(folder_);
  EXPECT_EQ(again.XlsxPaths, std::vector<std::string>{"/first"});
}

TEST(RecentRoots, NewestFirstEachOnceAtMostFive) {
  struct Case {
    std::vector<std::string> before;
    std::string root;
    std::vector<std::string> after;
  };
  const Case cases[] = {
      {{}, "/a", {"/a"}},
      {{"/a", "/b"}, "/c", {"/c", "/a", "/b"}},
      {{"/a", "/b", "/c"}, "/c", {"/c", "/a", "/b"}},  // moves up, not twice
      {{"/a", "/b"}, "/a", {"/a", "/b"}},
      {{"/a", "/b", "/c", "/d", "/e"}, "/f", {"/f", "/a", "/b", "/c", "/d"}},  // oldest leaves
      {{"/a"}, "", {"/a"}},                                                    // nothing chosen
      {{"/a"}, "/A", {"/A", "/a"}},  // paths compare as they are
  };
  for (const Case& c : cases) {
    // AddRecentRoot edits the list in place, so each case works on a copy and c.before stays as
    // the table has it.
    std::vector<std::string> recent = c.before;
    AddRecentRoot(recent, c.root);
    EXPECT_EQ(recent, c.after) << c.root;
  }
}

TEST_F(SettingsTest, RecentRootsFollowTheElevenKeysAndComeBack) {
  {
    TGlobalVar settings(folder_);
    settings.XlsxPaths = {"/runs"};
    settings.Save();
  }
  const std::optional<std::string> eleven = ReadIni();
  ASSERT_TRUE(eleven);
  EXPECT_EQ(eleven->find("VELDRA"), std::string::npos) << "no recent folder, no own section";
  {
    TGlobalVar settings(folder_);
    // The first six roots leave r6, r5, r4, r3, r2, since r1 drops out when the sixth arrives.
    // Adding r2 again moves it to the front, which gives r2, r6, r5, r4, r3, the order of RECENT1
    // to RECENT5 expected below.
    for (const char* root : {"/r1", "/r2", "/r3", "/r4", "/r5", "/r6", "/r2"})
      AddRecentRoot(settings.RecentRoots, root);
    settings.Save();
  }
  // The eleven keys stay as they were, the program's own section after them.
  EXPECT_EQ(ReadIni(), *eleven +
                           "[VELDRA]\r\nRECENT1=/r2\r\nRECENT2=/r6\r\nRECENT3=/r5\r\n"
                           "RECENT4=/r4\r\nRECENT5=/r3\r\n");
  {
    TGlobalVar again(folder_);
    EXPECT_EQ(again.RecentRoots, (std::vector<std::string>{"/r2", "/r6", "/r5", "/r4", "/r3"}));
    // RECENT2 to RECENT5 are still in the file from the save before; if they kept their values,
    // the load at the end would bring those roots back.
    again.RecentRoots = {"/only"};  // a shorter list leaves no old entry behind
    again.Save();
  }
  TGlobalVar last(folder_);
  EXPECT_EQ(last.RecentRoots, std::vector<std::string>{"/only"});
}

TEST_F(SettingsTest, SaveWritesIntoTheFileAsItIsOnDiskNow) {
  // Loads while there is no file. Everything written to disk after this is unknown to the object
  // until it saves.
  TGlobalVar first(folder_);
  {
    // Its destructor writes the file at the end of the block.
    TGlobalVar second(folder_);  // a second instance reads and rewrites the file
  }
  {
    std::ofstream out(IniPath(), std::ios::binary | std::ios::app);
    out << "[OTHER]\r\nADDED=1\r\n";
  }
  // If Save() built the file from what this object had loaded, [OTHER] would vanish. It has to
  // read the file again and put its own keys into that.
  first.ResultPath = "/exports";
  first.Save();
  const std::optional<std::string> bytes = ReadIni();
  ASSERT_TRUE(bytes);
  EXPECT_NE(bytes->find("[OTHER]\r\nADDED=1\r\n"), std::string::npos);
  EXPECT_NE(bytes->find("RESULT=/exports\r\n"), std::string::npos);
}

#ifndef _WIN32  // POSIX permissions and $XDG_CONFIG_HOME; Windows has its own test
TEST_F(SettingsTest, ReadOnlyFolderFailsNamingTheFileAndKeepsItByteIdentical) {
  // Loading this file gives the values it already holds, so a save has nothing to change. The
  // comment line in front would show up any rewrite from the fields alone.
  const std::string original = std::string("; kept\r\n") + kFreshFile;
  WriteIni(original);
  std::string shutdownMessage;
  {
    TGlobalVar settings(folder_);
    // The destructor calls the handler, so the string it captures by reference is declared outside
    // the block and outlives settings.
    settings.SetShutdownSaveFailureHandler([&](const std::string& m) { shutdownMessage = m; });
    // 0555 allows listing and reading but no new names in the folder. It is set after settings was
    // built and its file location chosen.
    ASSERT_EQ(::chmod(folder_.c_str(), 0555), 0);
    if (CanCreateFileIn(folder_)) {
      ::chmod(folder_.c_str(), 0755);
      GTEST_SKIP() << "folder permissions do not bind this user (root)";
    }
    EXPECT_NO_THROW(settings.Save()) << "nothing changed, so nothing is written";

    // One changed field is enough to force a real write, unlike the save above.
    settings.ResultPath = "/elsewhere";
    ExpectSaveFails(settings);
    // A failed save must not undo the change in memory; the user can still save once the cause is
    // gone.
    EXPECT_EQ(settings.ResultPath, "/elsewhere");
    EXPECT_EQ(ReadIni(), original);
    // No temporary file may be left beside the settings file either.
    EXPECT_EQ(FolderEntries(), std::vector<std::string>{"MORVEX.Ini"});
  }
  // The handler gets the user's sentence for the failed save, with its cause.
  EXPECT_EQ(shutdownMessage, "Unable to write to " + IniPath() + ": the folder '" + folder_ +
                                 "' is read-only, or you may not write in it");
  EXPECT_EQ(ReadIni(), original);
}

TEST_F(SettingsTest, ReadOnlyFolderWithoutFileFailsAndCreatesNothing) {
  // Built while the folder is writable, so the settings file belongs in it. Built after the chmod,
  // the object would choose the user's folder, as
  // AReadOnlyProgramFolderKeepsTheSettingsInTheUsersFolder shows, and its save would not fail
  // here.
  TGlobalVar settings(folder_);
  settings.SetShutdownSaveFailureHandler([](const std::string&) {});
  ASSERT_EQ(::chmod(folder_.c_str(), 0555), 0);
  if (CanCreateFileIn(folder_)) GTEST_SKIP() << "folder permissions do not bind this user (root)";
  ExpectSaveFails(settings);
  // Must be checked before the mode is given back: settings saves again on destruction and may
  // then create the file.
  EXPECT_TRUE(FolderEntries().empty());
  ::chmod(folder_.c_str(), 0755);
}

// Points $XDG_CONFIG_HOME at a folder of the test while it lives.
class ConfigHome {
 public:
  // The environment belongs to the whole process, so no other thread may use it while this object
  // changes it.
  explicit ConfigHome(const std::string& folder) {
    // Copies the text, because the pointer from getenv may not stay valid after setenv.
    if (const char* old = std::getenv("XDG_CONFIG_HOME")) old_ = old;
    ::setenv("XDG_CONFIG_HOME", folder.c_str(), 1);
  }
  // A variable that was not set is removed again and not set to "", since programs can tell the
  // two apart.
  ~ConfigHome() {
    if (old_)
      ::setenv("XDG_CONFIG_HOME", old_->c_str(), 1);
    else
      ::unsetenv("XDG_CONFIG_HOME");
  }

 private:
  std::optional<std::string> old_;
};

TEST_F(SettingsTest, AnInstalledProgramKeepsItsSettingsInTheUsersFolder) {
  // bin/ beside share/veldra-viewer/pnResult2.xls: an installed program, even
  // where its folder is writable (as for root).
  fs::create_directories(folder_ + "/bin");
  fs::create_directories(folder_ + "/share/veldra-viewer");
  std::ofstream(folder_ + "/share/veldra-viewer/pnResult2.xls") << "x";
  // Declared before home, so the variable is restored before the folder it names is removed.
  test::ScratchFolder config;
  const ConfigHome home(config.path().string());
  {
    TGlobalVar settings(folder_ + "/bin");
    EXPECT_EQ(settings.SettingsFolder, config.path().string() + "/veldra-viewer/");
    settings.InstCode = "1";
    settings.Save();  // makes the folder
  }
  EXPECT_TRUE(fs::exists(config.File("veldra-viewer/MORVEX.Ini")));
  EXPECT_FALSE(fs::exists(folder_ + "/bin/MORVEX.Ini"));
  // The temporary lives to the end of the statement, so InstCode is read before the object goes
  // and saves. The "1" can only come from the user's folder, as bin/ has no settings file.
  EXPECT_EQ(TGlobalVar(folder_ + "/bin").InstCode, "1");
  // A portable copy (the reference table beside it) keeps them beside it.
  std::ofstream(folder_ + "/bin/pnResult2.xls") << "x";
  // This object saves into bin/ when it goes, so the check above that bin/ has no settings file
  // could not come later.
  EXPECT_EQ(TGlobalVar(folder_ + "/bin").SettingsFolder, folder_ + "/bin/");
}

TEST_F(SettingsTest, AReadOnlyProgramFolderKeepsTheSettingsInTheUsersFolder) {
  test::ScratchFolder config;
  const ConfigHome home(config.path().string());
  // Here the mode is changed before TGlobalVar is built, because the constructor is what picks the
  // settings folder.
  ASSERT_EQ(::chmod(folder_.c_str(), 0555), 0);
  if (CanCreateFileIn(folder_)) GTEST_SKIP() << "folder permissions do not bind this user (root)";
  {
    TGlobalVar settings(folder_);
    EXPECT_EQ(settings.SettingsFolder, config.path().string() + "/veldra-viewer/");
    settings.Save();
  }
  EXPECT_TRUE(fs::exists(config.File("veldra-viewer/MORVEX.Ini")));
  EXPECT_TRUE(FolderEntries().empty());
  ::chmod(folder_.c_str(), 0755);
}

TEST_F(SettingsTest, ReadOnlyFileIsNotReplaced) {
  WriteIni(kFreshFile);
  // Only the file is read-only; the folder stays writable. Renaming a new file over it would need
  // no more than the folder's permission, so the save has to respect the mode of the file itself.
  ASSERT_EQ(::chmod(IniPath().c_str(), 0444), 0);
  if (::access(IniPath().c_str(), W_OK) == 0) GTEST_SKIP() << "permissions do not bind (root)";
  TGlobalVar settings(folder_);
  settings.SetShutdownSaveFailureHandler([](const std::string&) {});
  // Without a changed value the save would have nothing to write and would not fail.
  settings.InstCode = "2";
  ExpectSaveFails(settings);
  EXPECT_EQ(ReadIni(), kFreshFile);
}

#endif

// The box that follows an unreadable settings file (step 6 of the show
// sequence) and the one of the save name the file and why, not an empty
// instrument code.
TEST_F(SettingsTest, UnreadableOrOversizedFileGivesDefaultsAndIsNeverReplaced) {
  // A folder where the file should be.
  fs::create_directory(IniPath());
  {
    TGlobalVar settings(folder_);
    settings.SetShutdownSaveFailureHandler([](const std::string&) {});
    EXPECT_EQ(settings.MainWidth, 1000);
    EXPECT_EQ(settings.LoadFailure, "it is a folder");
    // The code is empty at this point, and converting "" would raise kInvalidInteger. The load
    // failure has to be reported ahead of the conversion.
    const auto shown = testing::RaisedError([&] { SettingsInstrumentIndex(settings); });
    ASSERT_TRUE(shown);
    EXPECT_EQ(shown->Kind(), ErrorKind::kSettingsUnreadable);
    EXPECT_EQ(std::string(shown->what()), "Unable to read " + IniPath() + ": it is a folder");
    ExpectSaveFails(settings);
    EXPECT_EQ(std::string(testing::RaisedError([&] { settings.Save(); })->what()),
              "Unable to write to " + IniPath() + ": it is a folder");
  }
  // fs::remove throws on a folder that is not empty, so this also shows that no save put anything
  // inside.
  fs::remove(IniPath());

  // Past the size limit, even though it starts with valid keys.
  const std::string oversized =
      "[DISP]\r\nMTOP=5\r\n" + std::string(kMaxSettingsFileBytes, ';') + "\r\n";
  // The filler alone has the length of the limit; the 18 bytes around it take the file over.
  WriteIni(oversized);
  TGlobalVar settings(folder_);
  settings.SetShutdownSaveFailureHandler([](const std::string&) {});
  // MTOP=5 stands at the very start, yet the default is kept: an oversized file is refused as a
  // whole and not read in part.
  EXPECT_EQ(settings.MainTop, 100);
  const std::string tooLarge = "it is larger than 1 MB, more than any settings file holds";
  EXPECT_EQ(settings.LoadFailure, tooLarge);
  EXPECT_EQ(std::string(testing::RaisedError([&] { SettingsInstrumentIndex(settings); })->what()),
            "Unable to read " + IniPath() + ": " + tooLarge);
  ExpectSaveFails(settings);
  EXPECT_EQ(std::string(testing::RaisedError([&] { settings.Save(); })->what()),
            "Unable to write to " + IniPath() + ": " + tooLarge);
  EXPECT_EQ(ReadIni(), oversized);

  // A readable file, or none, leaves nothing to report; step 6 reads the code.
  WriteIni("[INST]\r\nCODE=1\r\n");
  // Loads again into the same object, which must clear the earlier failure; a text left over would
  // keep step 6 raising.
  settings.Load();
  EXPECT_EQ(settings.LoadFailure, "");
  EXPECT_EQ(SettingsInstrumentIndex(settings), 1);
}

TEST_F(SettingsTest, GVarLivesBetweenCreateAndFreeAndSavesWhenFreed) {
  // GVar is global to the test program, so a test that leaves an object in it would break this
  // one.
  ASSERT_EQ(GVar, nullptr);
  TGlobalVar& settings = CreateGVar(folder_);
  EXPECT_EQ(GVar, &settings);
  // The refused call must leave the first object in place, as the next line goes on using it
  // through GVar.
  EXPECT_THROW(CreateGVar(folder_), std::logic_error);
  GVar->InstCode = "1";
  // Destroys the object, which saves it; no Save() is called here, so CODE=1 reaches the file by
  // that way alone.
  FreeGVar();
  EXPECT_EQ(GVar, nullptr);
  const std::optional<std::string> bytes = ReadIni();
  ASSERT_TRUE(bytes);
  EXPECT_NE(bytes->find("[INST]\r\nCODE=1\r\n"), std::string::npos);
  FreeGVar();  // no object: nothing happens
}

// ---- The INI layer on its own ----

struct IntegerCase {
  // The text put after "MTOP=", so blanks and quotes in it are part of the case.
  const char* value;
  std::int32_t expected;  // with default 100
};

class IniIntegerTest : public ::testing::TestWithParam<IntegerCase> {};

TEST_P(IniIntegerTest, ReadsAsTheSettingsFileStoresIntegers) {
  const IntegerCase& c = GetParam();
  // Goes through Parse and not a bare number conversion, so trimming and the removal of quotes
  // take part in the result.
  const IniFile ini = IniFile::Parse(std::string("[DISP]\r\nMTOP=") + c.value + "\r\n");
  EXPECT_EQ(ini.ReadInteger("DISP", "MTOP", 100), c.expected) << "MTOP=" << c.value;
}

// Decimal values must fit 32 signed bits: 2147483647 passes, one more gives the default.
// Hexadecimal takes any 32-bit pattern, so 0xFFFFFFFF is -1, while 0x100000000 needs a 33rd bit
// and is refused. Leading zeros do not count, as 0x000000020 shows. A sign does not go with 0x,
// and one stray character such as the G in 0xG discards the whole value.
INSTANTIATE_TEST_SUITE_P(
    Values, IniIntegerTest,
    ::testing::Values(IntegerCase{"0x20", 32}, IntegerCase{"0X1f", 31}, IntegerCase{"abc", 100},
                      IntegerCase{"", 100}, IntegerCase{"0x", 100}, IntegerCase{"0xG", 100},
                      IntegerCase{"12abc", 100}, IntegerCase{"-5", -5}, IntegerCase{"+7", 7},
                      IntegerCase{"  42  ", 42}, IntegerCase{"'42'", 42}, IntegerCase{"4 2", 100},
                      IntegerCase{"-", 100}, IntegerCase{"2147483647", 2147483647},
                      IntegerCase{"2147483648", 100}, IntegerCase{"-2147483648", INT32_MIN},
                      IntegerCase{"-2147483649", 100}, IntegerCase{"0xFFFFFFFF", -1},
                      IntegerCase{"0x000000020", 32}, IntegerCase{"0x100000000", 100},
                      IntegerCase{"-0x20", 100}, IntegerCase{"$20", 100}, IntegerCase{"0x-1", 100},
                      IntegerCase{"007", 7}));

TEST(IniFileTest, BooleansAreIntegersWhereNonZeroIsTrue) {
  struct Case {
    const char* file;
    bool defaultValue;
    bool expected;
  };
  // In the first four cases the default is the opposite of the expected result, so the value in
  // the file must have decided. The last three have no usable integer and return the default.
  const Case cases[] = {
      {"[HOSP]\r\nAUTO_UPLOAD=2\r\n", false, true},
      {"[HOSP]\r\nAUTO_UPLOAD=0\r\n", true, false},
      {"[HOSP]\r\nAUTO_UPLOAD=-1\r\n", false, true},
      {"[HOSP]\r\nAUTO_UPLOAD=0x0\r\n", true, false},
      {"[HOSP]\r\nAUTO_UPLOAD=yes\r\n", false, false},
      {"[HOSP]\r\nAUTO_UPLOAD=\r\n", true, true},
      {"[HOSP]\r\n", true, true},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(IniFile::Parse(c.file).ReadBool("HOSP", "AUTO_UPLOAD", c.defaultValue), c.expected)
        << c.file;
  }
}

TEST(IniFileTest, FindFollowsTheProfileReadRules) {
  struct Case {
    std::string file;
    const char* section;
    const char* key;
    std::optional<std::string> expected;
  };
  const std::string longValue(3000, 'x');
  // Quotes go only as a matching pair around the trimmed value, so blanks inside them stay and an
  // open or mixed pair is kept as text. A key without a value is "", which differs from nullopt
  // for no key. Of repeated keys the first wins, even when the second stands in a repeated
  // section.
  const Case cases[] = {
      {"[Disp]\r\nMTop=5\r\n", "DISP", "mtop", "5"},
      {"  [ DISP ]  \r\n  MTOP  =  a b  \r\n", "DISP", "MTOP", "a b"},
      {"[S]\nK=lf only\n", "S", "K", "lf only"},
      {"[S]\r\nK=\"quoted \"\r\n", "S", "K", "quoted "},
      {"[S]\r\nK='single'\r\n", "S", "K", "single"},
      {"[S]\r\nK=\"open\r\n", "S", "K", "\"open"},
      {"[S]\r\nK=\"\r\n", "S", "K", "\""},
      {"[S]\r\nK=\"a' \r\n", "S", "K", "\"a'"},
      {"[S]\r\nK=a=b\r\n", "S", "K", "a=b"},
      {"[S]\r\nK=\r\n", "S", "K", ""},
      {"[S]\r\nK=" + longValue + "\r\n", "S", "K", longValue.substr(0, kIniMaxValueLength)},
      {"\xEF\xBB\xBF[S]\r\nK=bom\r\n", "S", "K", "bom"},
      {"K=1\r\n[S]\r\n", "S", "K", std::nullopt},         // before any section
      {"[S]\r\n;K=1\r\n", "S", "K", std::nullopt},        // comment
      {"[S]\r\nK\r\n", "S", "K", std::nullopt},           // no '='
      {"[S\r\nK=1\r\n", "S", "K", std::nullopt},          // no ']'
      {"[S]\r\n[T]\r\nK=1\r\n", "S", "K", std::nullopt},  // other section
      {"[S]\r\nK=1\r\nK=2\r\n", "S", "K", "1"},
      {"[S]\r\nK=1\r\n[s]\r\nK=2\r\n", "S", "K", "1"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(IniFile::Parse(c.file).Find(c.section, c.key), c.expected) << c.file;
  }
}

TEST(IniFileTest, WriteChangesOnlyTheKeysLine) {
  struct Case {
    std::string before;
    const char* section;
    const char* key;
    const char* value;
    std::string after;
  };
  // A replaced line keeps its own line end, or the lack of one: "[S]\r\nK=1" becomes "[S]\r\nK=2".
  // An added line ends in CR LF, and a line before it without an end gets one first. Of two equal
  // keys only the first changes, the one Find reads. A value is cut at its first CR or LF, so it
  // cannot start a line of its own.
  const Case cases[] = {
      {"", "S", "K", "v", "[S]\r\nK=v\r\n"},
      {"[s]\nk = old\n;x\n", "S", "K", "new", "[s]\nk=new\n;x\n"},
      {"[S]\r\nA=1\r\n\r\n[T]\r\n", "S", "K", "v", "[S]\r\nA=1\r\nK=v\r\n\r\n[T]\r\n"},
      {"[S]\r\nA=1", "S", "K", "v", "[S]\r\nA=1\r\nK=v\r\n"},
      {"[S]", "S", "K", "v", "[S]\r\nK=v\r\n"},
      {"[S]\r\nK=1", "S", "K", "2", "[S]\r\nK=2"},
      {"; c", "T", "K", "v", "; c\r\n[T]\r\nK=v\r\n"},
      {"[S]\r\nK=1\r\nK=1\r\n", "S", "K", "2", "[S]\r\nK=2\r\nK=1\r\n"},
      {"[S]\r\nK=1\r\n", "S", "K", "a\r\nb", "[S]\r\nK=a\r\n"},
      {"[S]\r\nK=1\r\n", "S", "K", "a\rb", "[S]\r\nK=a\r\n"},
      {"\xEF\xBB\xBF[S]\r\n", "S", "K", "v", "\xEF\xBB\xBF[S]\r\nK=v\r\n"},
  };
  for (const Case& c : cases) {
    IniFile ini = IniFile::Parse(c.before);
    ini.WriteString(c.section, c.key, c.value);
    EXPECT_EQ(ini.Serialize(), c.after) << c.before;
  }
}

TEST(IniFileTest, AnyBytesSurviveParseAndSerialize) {
  // The length is given because the text holds zero bytes and would otherwise end at the first: 3
  // for "[S]", 1 zero, 3 for "K=1", 2 for the line end, 2 zeros, 11 together.
  const std::string inputs[] = {std::string("[S]\0K=1\r\n\0\0", 11),
                                "\r\r\n\n",
                                "\xEF\xBB\xBF",
                                "\xEF\xBB",
                                "a\r",
                                "[]\r\n=\r\n[\r\n]\r\n",
                                std::string(1000, '\n')};
  for (const std::string& bytes : inputs) {
    EXPECT_EQ(IniFile::Parse(bytes).Serialize(), bytes);
  }
}

TEST(IniFileTest, TextListsSplitAtCrLfOrCrLf) {
  struct Case {
    const char* text;
    std::vector<std::string> lines;
  };
  // A line end closes a line and does not open another, so "a\r\n" has one entry while "\r\n" has
  // one empty entry. CR LF counts once, but LF CR is two ends, which gives "a\n\r" an empty second
  // entry.
  const Case cases[] = {
      {"", {}},
      {"a", {"a"}},
      {"a\r\n", {"a"}},
      {"a\r\nb", {"a", "b"}},
      {"a\rb\nc", {"a", "b", "c"}},
      {"a\n\nb", {"a", "", "b"}},
      {"\r\n", {""}},
      {"a\n\r", {"a", ""}},
  };
  for (const Case& c : cases) EXPECT_EQ(SplitTextList(c.text), c.lines) << c.text;
  // JoinTextList ends every line, the last one too, and SplitTextList reads that back as the same
  // two entries.
  EXPECT_EQ(JoinTextList({"a", "b"}), "a\r\nb\r\n");
  EXPECT_EQ(JoinTextList({}), "");
}

}  // namespace
}  // namespace veldra
