#include "core/workbook/WorkbookFileBytes.h"

#include "core/error/FileAccess.h"
#include "platform/WholeFileRead.h"

namespace veldra {

namespace {
constexpr std::size_t kMaxFileBytes = std::size_t{1} << 30;
}  // namespace

std::vector<std::uint8_t> ReadWorkbookBytes(const std::string& path) {
  using platform::FileReadStatus;
  platform::WholeFile file = platform::ReadWholeFile(path, kMaxFileBytes);
  switch (file.status) {
    case FileReadStatus::kRead:
      return std::move(file.bytes);
    case FileReadStatus::kFolder:
      throw Error(ErrorKind::kNotWorkbook, "is a folder, not an Excel workbook").InFile(path);
    case FileReadStatus::kTooLarge:
      throw Error(ErrorKind::kTooLarge).InFile(path);
    case FileReadStatus::kReadFailed:
      throw Error(ErrorKind::kFileUnreadable).InFile(path);  // cannot be read to the end
    default:
      throw Error(ErrorKind::kFileUnreadable, OpenFailureDetail(file.status, file.reason))
          .InFile(path);
  }
}

Error FileWriteError(const std::string& path, const AtomicWriteFailure& failure) {
  return Error(ErrorKind::kFileUnwritable, WriteFailureDetail(path, failure)).InFile(path);
}

void WriteFileOrThrow(const std::string& path, std::span<const std::uint8_t> bytes) {
  if (const auto failure = WriteFileAtomically(path, bytes)) throw FileWriteError(path, *failure);
}

}  // namespace veldra
