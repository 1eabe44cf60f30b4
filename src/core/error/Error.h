#pragma once

#include <cstdint>
#include <exception>
#include <optional>
#include <string>

namespace veldra {

// What went wrong, as far as callers and the user's sentence tell cases apart.
// The comment says what the detail holds for each kind; a kind whose sentence
// has no room for a detail ignores it.
enum class ErrorKind {
  // The file cannot be opened or read. Detail: why it cannot be opened ("the
  // file does not exist", core/error/FileAccess.h); none when it opened but
  // could not be read through.
  kFileUnreadable,
  // The file cannot be written. Detail: why, with any advice after it.
  kFileUnwritable,
  // The file is no workbook this program reads or writes to. Detail: what it
  // is instead, as the words after its name ("is a folder, not an Excel
  // workbook"); none for the plain statement.
  kNotWorkbook,
  // A workbook of Excel 95 or earlier. Detail: the last Excel version that
  // could have saved it ("95", "4.0").
  kOldFormat,
  // A password-protected (encrypted) workbook.
  kEncrypted,
  // The workbook's content is damaged. Detail: what is wrong with it; none
  // when its container cannot be read at all.
  kDamaged,
  // The workbook holds more than this program keeps in memory. Detail: what
  // holds too much; none when the file itself is larger than any workbook.
  kTooLarge,
  // The workbook holds no sheet, or (with the sheet as the place) none of
  // that name.
  kSheetMissing,
  // The writer will not change the workbook or cannot take the table. Detail:
  // the reason, as the words after the file's name.
  kWriteRefused,
  // The settings file cannot be written. Detail: why, when known.
  kSettingsFile,
  // The settings file exists but cannot be read (the defaults are used).
  // Detail: why.
  kSettingsUnreadable,
  // A text that is not an integer where one is required. Detail: the text.
  kInvalidInteger,
};

// What the program was doing with the file: reading it, or adding a sheet to
// it. Adding a sheet words some kinds differently (what the user can do then
// differs).
enum class ErrorTask { kRead, kAddSheet };

// Where in the file the error lies, each part where known. The sentence
// carries what it needs of these in the detail's words; the place keeps them
// for callers and tests.
struct ErrorPlace {
  std::optional<std::string> sheet = std::nullopt;     // the sheet's name, UTF-8
  std::optional<std::string> cell = std::nullopt;      // "C1"
  std::optional<std::uint64_t> offset = std::nullopt;  // in the stream or part the detail names

  bool operator==(const ErrorPlace&) const = default;
};

// The one error of the core. Layers that do not know the file raise it
// without one; the entry point that does adds it (InFile) and throws it on.
// what() is the user's sentence, UserMessage(*this).
class Error : public std::exception {
 public:
  explicit Error(ErrorKind kind, std::string detail = {});

  ErrorKind Kind() const { return kind_; }
  ErrorTask Task() const { return task_; }
  const std::string& File() const { return file_; }  // path text; empty when not known
  const ErrorPlace& Place() const { return place_; }
  const std::string& Detail() const { return detail_; }

  const char* what() const noexcept override { return message_.c_str(); }

  // Fill in the parts; each returns the error, so a throw site reads
  // `throw Error(kind, detail).InFile(path).AtOffset(at);`.
  Error& InFile(std::string file);
  Error& During(ErrorTask task);
  Error& InSheet(std::string sheet);
  Error& AtCell(std::string cell);
  Error& AtOffset(std::uint64_t offset);
  Error& At(ErrorPlace place);

 private:
  void Refresh();

  ErrorKind kind_;
  ErrorTask task_ = ErrorTask::kRead;
  std::string file_;
  ErrorPlace place_;
  std::string detail_;
  std::string message_;
};

// The sentence the user reads for error: it names the file by its file-name
// part (the settings file by its whole path) and says what is wrong.
std::string UserMessage(const Error& error);

// The file-name part of a path, as messages name a file; the path itself when
// it has none.
std::string FileDisplayName(const std::string& path);

}  // namespace veldra
