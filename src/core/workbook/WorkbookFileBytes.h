#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "core/error/Error.h"
#include "platform/AtomicFileWrite.h"

namespace veldra {

// The whole content of a workbook file. Throws Error naming path when the
// file is missing or unreadable (kFileUnreadable), a folder (kNotWorkbook) or
// larger than any workbook this program opens, 1 GiB (kTooLarge).
std::vector<std::uint8_t> ReadWorkbookBytes(const std::string& path);

// The error for a failed write of path (kFileUnwritable): which file, and why.
Error FileWriteError(const std::string& path, const AtomicWriteFailure& failure);

// Writes bytes to path all or nothing (WriteFileAtomically); throws
// FileWriteError on failure.
void WriteFileOrThrow(const std::string& path, std::span<const std::uint8_t> bytes);

}  // namespace veldra
