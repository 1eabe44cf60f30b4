#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>

namespace veldra {

// Why a file could not be written.
enum class FileWriteFailure {
  kFolderReadOnly,  // no new file can be made in the folder
  kFileReadOnly,    // the file is marked read-only
  kFolderMissing,   // the folder does not exist
  kIsFolder,        // the path names a folder
  kNotAFile,        // the path names a disk device or a socket, which is never written into
  kDanglingLink,    // the path is a symbolic link to nothing; the reason holds the link's text
  kDiskFull,
  kInUse,  // another program holds the file
  kOther,
};

// The steps of WriteFileAtomically, in order.
enum class AtomicWriteStep {
  kInspect,      // looking at what the path names now
  kCreate,       // making the new file beside it
  kWrite,        // writing the bytes
  kPermissions,  // giving the new file the permissions of the one it replaces
  kFlush,        // flushing the bytes to the disk
  kClose,
  kReplace,  // putting the new file in the place of the old one
};

// A write that did not happen: why, at which step, and the system's wording.
struct AtomicWriteFailure {
  FileWriteFailure kind = FileWriteFailure::kOther;
  AtomicWriteStep step = AtomicWriteStep::kInspect;
  std::string reason;
  bool intoDevice = false;  // the bytes were going straight into a device or a pipe
};

// Makes the file at path hold bytes, all or nothing: the bytes go to a new
// file in the same folder, are flushed to the disk, and that file then takes
// the place of path in one step. A symbolic link at path is followed. A
// replaced file keeps its permissions; a new one gets those of any new file.
// Returns nothing on success. On failure the file at path is as it was, no new
// file is left behind, and the failure says why.
//
// A character device or a pipe at path (/dev/null, /dev/stdout, a FIFO; NUL,
// CON or \\.\pipe\... on Windows) is no file to replace: the bytes are written
// into it directly, as command-line tools do (opening a FIFO waits for its
// reader), and it stays what it is. A disk device or a socket is refused. See
// docs/decisions.md, "Writes never replace a device".
[[nodiscard]] std::optional<AtomicWriteFailure> WriteFileAtomically(
    const std::string& path, std::span<const std::uint8_t> bytes);

// For tests: before the steps kCreate (opening a device), kWrite, kFlush and
// kReplace, hook(step) is asked; a failure it returns makes the step fail with it (kWrite writes
// half of the bytes first). An empty function removes the hook.
void SetAtomicWriteFaultForTesting(
    std::function<std::optional<FileWriteFailure>(AtomicWriteStep)> hook);

}  // namespace veldra
