/*
 * Carries one failure of the core together with the sentence the user reads about it. Each setter
 * changes one part of the error and then rebuilds the stored message from the whole object, so the
 * setters can be called in any order and what() has only to hand out finished text. The wording is
 * chosen by kind, then by task, by whether a detail is present and, for a missing sheet, by the
 * place.
 */
#include "core/error/Error.h"

#include <filesystem>
#include <utility>

#include "platform/FileSystem.h"

namespace veldra {

Error::Error(ErrorKind kind, std::string detail) : kind_(kind), detail_(std::move(detail)) {
  // Builds a message at once, so what() has text even when no setter follows.
  Refresh();
}

// The reference returned lets a throw expression chain calls on a temporary; the throw copies the
// finished error before that temporary ends.
Error& Error::InFile(std::string file) {
  file_ = std::move(file);
  Refresh();
  return *this;
}

Error& Error::During(ErrorTask task) {
  task_ = task;
  Refresh();
  return *this;
}

Error& Error::InSheet(std::string sheet) {
  place_.sheet = std::move(sheet);
  Refresh();
  return *this;
}

Error& Error::AtCell(std::string cell) {
  place_.cell = std::move(cell);
  Refresh();
  return *this;
}

Error& Error::AtOffset(std::uint64_t offset) {
  place_.offset = offset;
  Refresh();
  return *this;
}

// Replaces the whole place: a sheet, cell or offset set earlier is lost unless the new place
// carries it too.
Error& Error::At(ErrorPlace place) {
  place_ = std::move(place);
  Refresh();
  return *this;
}

// Replaces the stored text, so a pointer taken from what() before a setter call must not be used
// after it.
void Error::Refresh() {
  message_ = UserMessage(*this);
}

// "data/run1.xls" gives "run1.xls"; "data/" has an empty file-name part, so the path itself comes
// back.
std::string FileDisplayName(const std::string& path) {
  const std::string name = platform::NarrowFromPath(platform::PathFromNarrow(path).filename());
  return name.empty() ? path : name;
}

namespace {

// Returns a reference to one of its arguments. A literal passed as otherwise becomes a temporary
// that lasts only to the end of the full expression, so use the result there and don't keep it.
const std::string& Or(const std::string& detail, const std::string& otherwise) {
  return detail.empty() ? otherwise : detail;
}

}  // namespace

std::string UserMessage(const Error& error) {
  const std::string& detail = error.Detail();
  // While no file is set this is just a pair of quotes, ''; InFile rebuilds the sentence with the
  // real name.
  const std::string name = "'" + FileDisplayName(error.File()) + "'";
  const bool addingSheet = error.Task() == ErrorTask::kAddSheet;
  static const std::string kNoSheetAdded = ", so no sheet can be added to it; ";

  // Each kind listed returns from its own case, so the line after the switch serves only a value
  // outside the enumeration.
  switch (error.Kind()) {
    case ErrorKind::kFileUnreadable:
      if (detail.empty()) return name + " cannot be read to the end.";
      return name + " cannot be opened: " + detail + ".";
    case ErrorKind::kFileUnwritable:
      if (error.File().empty()) return "Cannot write the workbook: " + detail + ".";
      return "Cannot write " + name + ": " + detail + ".";
    case ErrorKind::kNotWorkbook:
      if (addingSheet)
        return name + " " + Or(detail, "is not an Excel 97-2003 workbook") + kNoSheetAdded +
               "choose another file name.";
      return name + " " + Or(detail, "is not an Excel workbook") + ".";
    case ErrorKind::kOldFormat:
      if (addingSheet)
        return name + " was saved by Excel " + Or(detail, "95") +
               " or earlier, not as an Excel 97-2003 workbook" + kNoSheetAdded +
               "choose another file name.";
      return name +
             " is in an older Excel format (Excel 95 or earlier) that cannot be read; open it in "
             "Excel and save it as an Excel workbook, then try again.";
    case ErrorKind::kEncrypted:
      if (addingSheet)
        return name + " is password-protected" + kNoSheetAdded +
               "remove the password in Excel or choose another file name.";
      return name + " is password-protected (encrypted); save it without a password and try again.";
    case ErrorKind::kDamaged:
      if (addingSheet)
        return name + " is damaged (" + detail + ")" + kNoSheetAdded + "it was left unchanged.";
      if (detail.empty())
        return name +
               " is damaged: its parts cannot be read from the file. The file may be incomplete; "
               "copy it again from the instrument computer.";
      return name + " is damaged and cannot be read: " + detail + ".";
    case ErrorKind::kTooLarge:
      if (detail.empty()) return name + " is too large to be an Excel workbook.";
      return name + " is too large to open: " + detail + ".";
    case ErrorKind::kSheetMissing:
      if (error.Place().sheet)
        return name + " holds no sheet named \"" + *error.Place().sheet + "\".";
      return name + " holds no sheet.";
    case ErrorKind::kWriteRefused:
      return name + " " + detail + ".";
    case ErrorKind::kSettingsFile:
      // The settings sentences use the whole path, without quotes or a closing full stop, unlike
      // those built on name.
      if (detail.empty()) return "Unable to write to " + error.File();
      return "Unable to write to " + error.File() + ": " + detail;
    case ErrorKind::kSettingsUnreadable:
      return "Unable to read " + error.File() + ": " + Or(detail, "it cannot be opened");
    case ErrorKind::kInvalidInteger:
      return "'" + detail + "' is not a valid integer value";
  }
  return name + " " + detail + ".";
}

}  // namespace veldra
