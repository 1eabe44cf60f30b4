#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/error/Error.h"
#include "platform/AtomicFileWrite.h"

namespace veldra {

// The whole content of a workbook file. Throws Error (kFileUnreadable,
// kNotWorkbook for a folder, kTooLarge) naming path when the file is missing,
// a folder, unreadable or larger than any workbook this program opens (1 GiB).
std::vector<std::uint8_t> ReadWorkbookBytes(const std::string& path);

// The error for a failed write of path (kFileUnwritable): which file, and why.
Error FileWriteError(const std::string& path, const AtomicWriteError& e);

}  // namespace veldra
