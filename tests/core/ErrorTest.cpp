// The one error type: the sentence the user reads for every kind, and the
// parts a caller can read back.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/error/Error.h"
#include "core/error/FileAccess.h"
#include "core/workbook/WorkbookFileBytes.h"

namespace veldra {
namespace {

// Both the folder and the file name hold a space, and the sentences below show only 'plate
// 7.xlsx', so this one path checks that the folder part is dropped and that the space survives
// inside the quotes.
constexpr char kPath[] = "/data/runs 2024/plate 7.xlsx";

// Lets a table row build an add-sheet error in one expression: the by-value parameter takes the
// temporary, During switches its task, and the changed error is returned. Rows that do not go
// through here keep the starting task, kRead.
Error Adding(Error e) {
  // The task changes after InFile has already run, so what() must follow a late change of task and
  // not keep the wording for reading.
  e.During(ErrorTask::kAddSheet);
  return e;
}

// One row per sentence the user can be shown; the file is named by its
// file-name part, the settings file by its whole path.
TEST(Error, EverySentenceWordForWord) {
  // The row holds its Error by value, so the error and its what() text outlive the temporaries
  // that the InFile chain works on.
  struct Case {
    Error error;
    const char* sentence;
  };
  // The detail takes a different place in the sentence for each kind. For kFileUnreadable it
  // follows a colon, for kNotWorkbook and kWriteRefused it is the whole predicate, for kOldFormat
  // it is only a version such as "95", and for kInvalidInteger it is the rejected text. A kDamaged
  // detail follows a colon when reading but stands in brackets when adding a sheet. A caller must
  // therefore phrase the detail to suit its kind. The kSettingsFile and kSettingsUnreadable
  // sentences end without a full stop.
  const Case cases[] = {
      {Error(ErrorKind::kFileUnreadable, "the file does not exist").InFile(kPath),
       "'plate 7.xlsx' cannot be opened: the file does not exist."},
      {Error(ErrorKind::kFileUnreadable,
             "it may be open in another program, or you may not have permission to read it")
           .InFile(kPath),
       "'plate 7.xlsx' cannot be opened: it may be open in another program, or you may not have "
       "permission to read it."},
      {Error(ErrorKind::kFileUnreadable).InFile(kPath),
       "'plate 7.xlsx' cannot be read to the end."},
      {Error(ErrorKind::kNotWorkbook).InFile(kPath), "'plate 7.xlsx' is not an Excel workbook."},
      {Error(ErrorKind::kNotWorkbook, "is a folder, not an Excel workbook").InFile(kPath),
       "'plate 7.xlsx' is a folder, not an Excel workbook."},
      {Error(ErrorKind::kNotWorkbook, "is empty: it is not an Excel workbook").InFile(kPath),
       "'plate 7.xlsx' is empty: it is not an Excel workbook."},
      {Adding(Error(ErrorKind::kNotWorkbook).InFile(kPath)),
       "'plate 7.xlsx' is not an Excel 97-2003 workbook, so no sheet can be added to it; choose "
       "another file name."},
      {Adding(Error(ErrorKind::kNotWorkbook,
                    "is an Excel 2007 or later workbook (.xlsx), not an Excel 97-2003 workbook")
                  .InFile(kPath)),
       "'plate 7.xlsx' is an Excel 2007 or later workbook (.xlsx), not an Excel 97-2003 "
       "workbook, so no sheet can be added to it; choose another file name."},
      {Error(ErrorKind::kOldFormat, "95").InFile(kPath),
       "'plate 7.xlsx' is in an older Excel format (Excel 95 or earlier) that cannot be read; "
       "open it in Excel and save it as an Excel workbook, then try again."},
      {Adding(Error(ErrorKind::kOldFormat, "4.0").InFile(kPath)),
       "'plate 7.xlsx' was saved by Excel 4.0 or earlier, not as an Excel 97-2003 workbook, so "
       "no sheet can be added to it; choose another file name."},
      {Error(ErrorKind::kEncrypted).InFile(kPath),
       "'plate 7.xlsx' is password-protected (encrypted); save it without a password and try "
       "again."},
      {Adding(Error(ErrorKind::kEncrypted).InFile(kPath)),
       "'plate 7.xlsx' is password-protected, so no sheet can be added to it; remove the "
       "password in Excel or choose another file name."},
      {Error(ErrorKind::kDamaged,
             "the sheet 'Data' has a cell C1 holding 'x' where a number "
             "belongs")
           .InFile(kPath),
       "'plate 7.xlsx' is damaged and cannot be read: the sheet 'Data' has a cell C1 holding 'x' "
       "where a number belongs."},
      {Error(ErrorKind::kDamaged).InFile(kPath),
       "'plate 7.xlsx' is damaged: its parts cannot be read from the file. The file may be "
       "incomplete; copy it again from the instrument computer."},
      {Adding(Error(ErrorKind::kDamaged, "the workbook data is empty").InFile(kPath)),
       "'plate 7.xlsx' is damaged (the workbook data is empty), so no sheet can be added to it; "
       "it was left unchanged."},
      {Error(ErrorKind::kTooLarge,
             "its sheets hold more than this program reads (512 MB of "
             "cells)")
           .InFile(kPath),
       "'plate 7.xlsx' is too large to open: its sheets hold more than this program reads (512 "
       "MB of cells)."},
      {Error(ErrorKind::kTooLarge).InFile(kPath),
       "'plate 7.xlsx' is too large to be an Excel workbook."},
      {Error(ErrorKind::kSheetMissing).InFile(kPath), "'plate 7.xlsx' holds no sheet."},
      {Error(ErrorKind::kWriteRefused, "holds too many fonts to take another sheet").InFile(kPath),
       "'plate 7.xlsx' holds too many fonts to take another sheet."},
      {Error(ErrorKind::kFileUnwritable, "that name belongs to a folder").InFile(kPath),
       "Cannot write 'plate 7.xlsx': that name belongs to a folder."},
      {Error(ErrorKind::kFileUnwritable, "no file name was given"),
       "Cannot write the workbook: no file name was given."},
      {Error(ErrorKind::kSettingsFile).InFile("/opt/veldra/MORVEX.Ini"),
       "Unable to write to /opt/veldra/MORVEX.Ini"},
      {Error(ErrorKind::kSettingsFile, "it is a folder").InFile("/opt/veldra/MORVEX.Ini"),
       "Unable to write to /opt/veldra/MORVEX.Ini: it is a folder"},
      {Error(ErrorKind::kSettingsUnreadable, "it is a folder").InFile("/opt/veldra/MORVEX.Ini"),
       "Unable to read /opt/veldra/MORVEX.Ini: it is a folder"},
      {Error(ErrorKind::kInvalidInteger, "1.0"), "'1.0' is not a valid integer value"},
  };
  for (const Case& c : cases) {
    // UserMessage and what() are two ways to the same sentence, and a caller may use either, so
    // each row is held against both.
    EXPECT_EQ(UserMessage(c.error), c.sentence);
    // what() returns a C string, so this needs the STREQ form; EXPECT_EQ on two char pointers
    // would compare addresses, not text.
    EXPECT_STREQ(c.error.what(), c.sentence);
  }
}

// A layer below the entry point raises the error without the file; adding
// the file, the task and the place later keeps what was given and brings
// the sentence up to date.
TEST(Error, PartsAddedLaterKeepTheRestAndUpdateTheSentence) {
  // Starts with the kind and the detail alone, as code that knows only the workbook data would
  // raise it.
  Error error(ErrorKind::kDamaged, "a record runs past the end of the workbook data");
  // The place is filled part by part in one chain, and no call may clear what an earlier one set;
  // the comparison of Place() below would show a lost sheet, cell or offset.
  error.AtOffset(4096).InSheet("Run Information").AtCell("B7");
  EXPECT_EQ(error.File(), "");
  error.InFile("C:\\runs\\plate.xls");
  EXPECT_EQ(error.Kind(), ErrorKind::kDamaged);
  // No task was given, so this pins the default: an error counts as a failed read until During
  // says otherwise.
  EXPECT_EQ(error.Task(), ErrorTask::kRead);
  EXPECT_EQ(error.Detail(), "a record runs past the end of the workbook data");
  EXPECT_EQ(error.Place(), (ErrorPlace{.sheet = "Run Information", .cell = "B7", .offset = 4096}));
  // Compares with UserMessage instead of a literal, which shows that what() was brought up to date
  // after InFile without repeating the full wording here.
  EXPECT_EQ(std::string(error.what()), UserMessage(error));
  // This fragment belongs to the read sentence that carries a detail. Without one the text would
  // be "is damaged: its parts cannot be read from the file", so finding it also shows that the
  // detail was used.
  EXPECT_NE(std::string(error.what()).find("is damaged and cannot be read"), std::string::npos);

  // Changing the task on a finished error moves it to the other sentence for the same kind, from
  // "is damaged and cannot be read" to "so no sheet can be added".
  error.During(ErrorTask::kAddSheet);
  EXPECT_EQ(std::string(error.what()), UserMessage(error));
  EXPECT_NE(std::string(error.what()).find("so no sheet can be added"), std::string::npos);

  // A copy, as a rethrow across a catch by value makes, reads the same.
  const Error copy = error;
  EXPECT_STREQ(copy.what(), error.what());
  EXPECT_EQ(copy.Place(), error.Place());
}

// The reasons a failed write gives, one row per failure the platform tells
// apart; the system's own wording stands for any other.
TEST(Error, EveryWriteFailureWordForWord) {
  struct Case {
    std::string path;
    FileWriteFailure kind;
    const char* sentence;
  };
  // The folder named in a reason comes from the path itself. "/exports/run.xls" gives '/exports',
  // while a bare "run.xls" has no folder part and reads "the current folder". Only the disk-full
  // and kOther rows promise that the file was left as it was.
  const Case cases[] = {
      {"/exports/run.xls", FileWriteFailure::kFolderReadOnly,
       "Cannot write 'run.xls': the folder '/exports' is read-only, or you may not write in it."},
      {"run.xls", FileWriteFailure::kFolderReadOnly,
       "Cannot write 'run.xls': the current folder is read-only, or you may not write in it."},
      {"/exports/run.xls", FileWriteFailure::kFileReadOnly,
       "Cannot write 'run.xls': the file is read-only."},
      {"/exports/run.xls", FileWriteFailure::kFolderMissing,
       "Cannot write 'run.xls': the folder '/exports' does not exist."},
      {"/exports/run.xls", FileWriteFailure::kIsFolder,
       "Cannot write 'run.xls': that name belongs to a folder."},
      {"/dev/sda", FileWriteFailure::kNotAFile,
       "Cannot write 'sda': that name belongs to a disk device or a socket, which this program "
       "does not write into."},
      {"/exports/run.xls", FileWriteFailure::kDiskFull,
       "Cannot write 'run.xls': the disk is full. The file was left as it was."},
      {"/exports/run.csv", FileWriteFailure::kInUse,
       "Cannot write 'run.csv': the file is open in another program. Close it there and export "
       "again."},
      {"/exports/run.csv", FileWriteFailure::kOther,
       "Cannot write 'run.csv': Input/output error. The file was left as it was."},
  };
  for (const Case& c : cases) {
    // Each row passes the same step and the same system text, so the kind and the path alone
    // choose the wording. "Input/output error" may show up only in the kOther row; in another row
    // it would mean the system's words leaked into a fixed sentence.
    const Error error =
        FileWriteError(c.path, {c.kind, AtomicWriteStep::kWrite, "Input/output error"});
    EXPECT_EQ(error.Kind(), ErrorKind::kFileUnwritable);
    // File() keeps the full path for callers, although the sentence shows just its last part:
    // "/exports/run.xls" against 'run.xls'.
    EXPECT_EQ(error.File(), c.path);
    EXPECT_STREQ(error.what(), c.sentence);
  }
  // A write into a device or a pipe: the system's words, whatever the kind.
  AtomicWriteFailure intoDevice{FileWriteFailure::kDiskFull, AtomicWriteStep::kWrite,
                                "No space left on device", true};
  // The last field, true here, outranks the kind. kDiskFull would otherwise give "the disk is
  // full. The file was left as it was.", a promise about a file that does not fit a device or
  // pipe.
  EXPECT_STREQ(FileWriteError("/dev/full", intoDevice).what(),
               "Cannot write 'full': writing into the device or pipe failed (No space left on "
               "device).");
  // A link to nothing, with its text and without (when it could not be read).
  EXPECT_STREQ(
      FileWriteError("/x/run.csv", {FileWriteFailure::kDanglingLink, AtomicWriteStep::kInspect,
                                    "gone/run.csv", false})
          .what(),
      "Cannot write 'run.csv': it is a symbolic link to 'gone/run.csv', which does not exist.");
  // For kDanglingLink the third field carries the link's target and not a system message. When it
  // is empty the sentence falls back to "a file that does not exist", so no empty pair of quotes
  // is shown.
  EXPECT_STREQ(FileWriteError("/x/run.csv", {FileWriteFailure::kDanglingLink,
                                             AtomicWriteStep::kInspect, "", false})
                   .what(),
               "Cannot write 'run.csv': it is a symbolic link to a file that does not exist.");
}

// Why a file could not be opened: each status the platform tells apart has
// its own cause; any other reads in the system's words.
TEST(Error, EveryOpenFailureNamesItsCause) {
  using platform::FileReadStatus;
  struct Case {
    FileReadStatus status;
    const char* detail;
  };
  // Only kLookupFailed and kOpenFailed pass the system's words on; the other statuses have a fixed
  // cause. The details have no closing full stop, because the sentence around them adds it.
  const Case cases[] = {
      {FileReadStatus::kMissing, "the file does not exist"},
      {FileReadStatus::kPathDenied, "you do not have permission to open a folder on its path"},
      {FileReadStatus::kLinkLoop, "its path runs through a loop of symbolic links"},
      {FileReadStatus::kLookupFailed, "file name too long"},
      {FileReadStatus::kFolder, "it is a folder"},
      {FileReadStatus::kNotAFile, "it is a device or a pipe, not a file"},
      {FileReadStatus::kTooLarge, "it is larger than this program reads"},
      {FileReadStatus::kDenied, "you do not have permission to read it"},
      {FileReadStatus::kInUse,
       "another program has it open and lets no other program read it; close it there and try "
       "again"},
      {FileReadStatus::kOpenFailed, "file name too long"},
  };
  // Every status gets the same system text, so a fixed cause that let it through would fail. The
  // two that use it expect "file name too long": the capital is lowered because the words follow a
  // colon.
  for (const Case& c : cases)
    EXPECT_EQ(OpenFailureDetail(c.status, "File name too long"), c.detail)
        << static_cast<int>(c.status);
  // The capital stays here, since "I/O" is an abbreviation and "i/O error" would be wrong.
  // Together with the rows above this pins when the first letter may be lowered.
  EXPECT_EQ(OpenFailureDetail(FileReadStatus::kOpenFailed, "I/O error"), "I/O error");
  // An empty system text is replaced by a phrase, so the sentence never breaks off after its
  // colon.
  EXPECT_EQ(OpenFailureDetail(FileReadStatus::kOpenFailed, ""), "the system gave no reason");
}

// Covers the paths with nothing to cut. A path that ends in a slash comes back whole, so a
// sentence still names something, and an empty path stays empty.
TEST(Error, FileDisplayNameIsTheFileNamePart) {
  EXPECT_EQ(FileDisplayName("/data/runs/plate.xlsx"), "plate.xlsx");
  EXPECT_EQ(FileDisplayName("plate.xlsx"), "plate.xlsx");
  EXPECT_EQ(FileDisplayName("/data/runs/"), "/data/runs/");  // no file-name part
  EXPECT_EQ(FileDisplayName(""), "");
}

}  // namespace
}  // namespace veldra
