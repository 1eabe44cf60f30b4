/*
 * Turns the platform's read statuses and write failures into clauses that complete a larger
 * sentence. Causes with a fixed wording are answered from a switch; the remaining ones fall out of
 * it to the system's own reason. Neither switch has a default, and the clauses carry no final full
 * stop because UserMessage adds it.
 */
#include "core/error/FileAccess.h"

#include <cctype>
#include <filesystem>

#include "platform/FileSystem.h"

namespace veldra {

// Two letters are needed to tell a capitalised word from an abbreviation: "Input" has a lower-case
// second letter and is changed, "I/O" and a lone "A" are not. The casts matter because the
// character functions are undefined for negative char values.
std::string SystemWordsInSentence(std::string words) {
  if (words.size() >= 2 && std::isupper(static_cast<unsigned char>(words[0])) &&
      std::islower(static_cast<unsigned char>(words[1])))
    words[0] = static_cast<char>(std::tolower(static_cast<unsigned char>(words[0])));
  return words;
}

// A failed look-up is not always a missing file: the cause is named. See
// docs/decisions.md, "Messages name the real cause".
std::string OpenFailureDetail(platform::FileReadStatus status, const std::string& reason) {
  using platform::FileReadStatus;
  switch (status) {
    case FileReadStatus::kMissing:
      return "the file does not exist";
    case FileReadStatus::kPathDenied:
      return "you do not have permission to open a folder on its path";
    case FileReadStatus::kLinkLoop:
      return "its path runs through a loop of symbolic links";
    case FileReadStatus::kFolder:
      return "it is a folder";
    case FileReadStatus::kNotAFile:
      return "it is a device or a pipe, not a file";
    case FileReadStatus::kTooLarge:
      return "it is larger than this program reads";
    case FileReadStatus::kDenied:
      return "you do not have permission to read it";
    case FileReadStatus::kInUse:
      return "another program has it open and lets no other program read it; close it there "
             "and try again";
    // These statuses have no wording of their own and share the fallback below, which puts the
    // system's reason into sentence form or says that none was given.
    case FileReadStatus::kRead:
    case FileReadStatus::kLookupFailed:
    case FileReadStatus::kOpenFailed:
    case FileReadStatus::kReadFailed:
      break;
  }
  return reason.empty() ? std::string("the system gave no reason") : SystemWordsInSentence(reason);
}

namespace {

// A bare name such as "run.xls" has no parent part, so the text speaks of the current folder
// instead of quoting an empty name.
std::string FolderText(const std::string& path) {
  const std::string folder = platform::NarrowFromPath(platform::PathFromNarrow(path).parent_path());
  return folder.empty() ? std::string("the current folder") : "the folder '" + folder + "'";
}

}  // namespace

std::string WriteFailureDetail(const std::string& path, const AtomicWriteFailure& failure) {
  // Bytes that went into a device or a pipe cannot be taken back, and a full
  // disk or a read-only folder is not what failed there: the system's words.
  if (failure.intoDevice) return "writing into the device or pipe failed (" + failure.reason + ")";
  switch (failure.kind) {
    case FileWriteFailure::kFolderReadOnly:
      return FolderText(path) + " is read-only, or you may not write in it";
    case FileWriteFailure::kFileReadOnly:
      return "the file is read-only";
    case FileWriteFailure::kFolderMissing:
      return FolderText(path) + " does not exist";
    case FileWriteFailure::kIsFolder:
      return "that name belongs to a folder";
    case FileWriteFailure::kNotAFile:
      return "that name belongs to a disk device or a socket, which this program does not write "
             "into";
    // For this kind reason holds the path the link points to, not the system's wording, so it is
    // quoted as a name.
    case FileWriteFailure::kDanglingLink:
      if (failure.reason.empty()) return "it is a symbolic link to a file that does not exist";
      return "it is a symbolic link to '" + failure.reason + "', which does not exist";
    case FileWriteFailure::kDiskFull:
      return "the disk is full. The file was left as it was";
    case FileWriteFailure::kInUse:
      return "the file is open in another program. Close it there and export again";
    case FileWriteFailure::kOther:
      break;
  }
  return failure.reason + ". The file was left as it was";
}

}  // namespace veldra
