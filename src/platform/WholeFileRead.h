#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace veldra::platform {

// How reading a whole file ended.
enum class FileReadStatus {
  kRead,          // bytes hold the whole file
  kMissing,       // nothing is at the path (no such file, or no such folder on the way)
  kPathDenied,    // a folder on the way may not be searched by this user
  kLinkLoop,      // the path's symbolic links lead round in a loop
  kLookupFailed,  // the path cannot be looked up for another reason (the reason says which)
  kFolder,        // the path names a folder
  kNotAFile,      // the path names a device, a pipe or the like, which is not read
  kTooLarge,      // the file holds more than the limit given
  kDenied,        // the file is there but this user may not read it
  kInUse,         // another program holds the file and lets no other read it (Windows)
  kOpenFailed,    // the file is there but cannot be opened for another reason
  kReadFailed,    // reading stopped with an error
};

struct WholeFile {
  FileReadStatus status = FileReadStatus::kMissing;
  std::vector<std::uint8_t> bytes;  // the content when kRead, else empty
  std::string reason;               // the system's wording when not kRead
};

// Reads the file at path (in the system's narrow encoding) whole, up to
// maxBytes; a file that grows while it is read is read to its end, within the
// limit. The one reader of whole files for the core: each system supplies its
// own (WholeFileReadPosix.cpp, WholeFileReadWindows.cpp).
WholeFile ReadWholeFile(const std::string& path, std::size_t maxBytes);

// Whether anything can be looked up at path: kRead when it can (a file, a
// folder or anything else is there), else why not (kMissing, kPathDenied,
// kLinkLoop, kLookupFailed). reason, when given, receives the system's wording.
FileReadStatus LookUpPath(const std::string& path, std::string* reason = nullptr);

// Whether the entries of folder can be listed: kRead when they can, else why
// not, in the statuses of ReadWholeFile (kNotAFile: the path is no folder;
// kDenied: the folder may not be read by this user).
FileReadStatus FolderReadStatus(const std::string& folder, std::string* reason = nullptr);

}  // namespace veldra::platform
