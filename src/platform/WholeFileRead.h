#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace veldra::platform {

// How reading a whole file ended.
enum class FileReadStatus {
  kRead,        // bytes hold the whole file
  kMissing,     // nothing can be looked up at the path (no such file or folder on the way)
  kFolder,      // the path names a folder
  kNotAFile,    // the path names a device, a pipe or the like, which is not read
  kTooLarge,    // the file holds more than the limit given
  kOpenFailed,  // the file exists but cannot be opened (permissions, another program)
  kReadFailed,  // reading stopped with an error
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

}  // namespace veldra::platform
