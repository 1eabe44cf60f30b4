#pragma once

// The operating-system side of WriteFileAtomically: one small function per
// service, each system supplying its own (AtomicFileWriteOsPosix.cpp,
// AtomicFileWriteOsWindows.cpp). Paths are in the system's narrow encoding.
// Every function returns nothing on success and the failure otherwise.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#include "platform/AtomicFileWrite.h"

namespace veldra::atomic_os {

struct Failure {
  FileWriteFailure kind = FileWriteFailure::kOther;
  std::string detail;  // the system's wording
};
using Result = std::optional<Failure>;

struct Target {
  std::string path;  // the file to replace, a symbolic link resolved
  bool exists = false;
  bool device = false;  // a character device or a pipe, written into directly at path
};

// A new file being written beside the target (or the open device, without a
// path).
struct TempFile {
  std::intptr_t handle = -1;
  std::string path;
};

// Resolves path and checks that it can be replaced: not a folder, not a
// read-only file, not a symbolic link to nothing. A character device or a pipe
// is marked as one to write into.
Result InspectTarget(const std::string& path, Target& target);
// Opens the device or pipe of a target for writing (temp.path stays empty);
// fails when path no longer names one.
Result OpenDevice(const Target& target, TempFile& temp);
// Writes into the open device; a reader that has gone is a failure, not a
// signal that ends the program.
Result WriteDevice(TempFile& temp, const std::uint8_t* data, std::size_t size);
// Creates a new, empty file in the target's folder.
Result CreateTemp(const Target& target, TempFile& temp);
Result WriteTemp(TempFile& temp, const std::uint8_t* data, std::size_t size);
// Gives the temporary file the permissions of the target it replaces.
Result CopyPermissions(const Target& target, TempFile& temp);
// Flushes the file's data to the disk.
Result FlushTemp(TempFile& temp);
Result CloseTemp(TempFile& temp);
// Puts the closed temporary file in the target's place in one step.
Result ReplaceTarget(const Target& target, TempFile& temp);
// Closes (if open) and deletes the temporary file; never fails.
void DiscardTemp(TempFile& temp);
// Flushes the folder entry of the target (where the system needs it).
void FlushFolder(const Target& target);

}  // namespace veldra::atomic_os
