#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace veldra::platform {

// One entry of a folder listing with what a run index keys a file by.
struct FolderEntry {
  std::string name;           // without folder
  bool isFolder = false;      // a real folder; a link to a folder is not one (no loops)
  std::uint64_t size = 0;     // bytes, for files
  std::int64_t modified = 0;  // last modification, nanoseconds since 1970-01-01 UTC
};

// The entries of folder ("." and ".." left out), sorted by name byte for byte.
// False when the folder cannot be listed; whyNot then gets the system's words.
// Files that vanish while the folder is listed are left out.
bool ListFolderEntries(const std::string& folder, std::vector<FolderEntry>& entries,
                       std::string* whyNot);

// Size and modification time of the file at path; false when it cannot be looked up.
bool FileStamp(const std::string& path, std::uint64_t& size, std::int64_t& modified);

// path made absolute, "." and ".." and (on POSIX) links resolved, so one
// folder has one name; a path not made yet is its folder's such path and its
// name. path itself when the system cannot tell.
std::string AbsolutePath(const std::string& path);

// A modification time as the local wall-clock time, "YYYY-MM-DDTHH:MM:SS".
std::string LocalTimeText(std::int64_t modified);

// Whether standard error is a terminal (a progress bar is drawn there only then).
bool StandardErrorIsTerminal();

}  // namespace veldra::platform
