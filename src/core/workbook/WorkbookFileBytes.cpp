#include "core/workbook/WorkbookFileBytes.h"

#include <filesystem>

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
    case FileReadStatus::kMissing:
      throw Error(ErrorKind::kFileUnreadable, "the file does not exist").InFile(path);
    case FileReadStatus::kFolder:
      throw Error(ErrorKind::kNotWorkbook, "is a folder, not an Excel workbook").InFile(path);
    case FileReadStatus::kNotAFile:
      throw Error(ErrorKind::kFileUnreadable, file.reason).InFile(path);
    case FileReadStatus::kTooLarge:
      throw Error(ErrorKind::kTooLarge).InFile(path);
    case FileReadStatus::kOpenFailed:
      throw Error(ErrorKind::kFileUnreadable,
                  "it may be open in another program, or you may not have permission to read it")
          .InFile(path);
    case FileReadStatus::kReadFailed:
      break;
  }
  throw Error(ErrorKind::kFileUnreadable).InFile(path);  // cannot be read to the end
}

namespace {

std::string FolderText(const std::string& path) {
  const std::string folder = std::filesystem::path(path).parent_path().string();
  return folder.empty() ? std::string("the current folder") : "the folder '" + folder + "'";
}

std::string WriteFailureReason(const std::string& path, const AtomicWriteFailure& failure) {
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
      return "that name belongs to a device or a special file, not to a file";
    case FileWriteFailure::kDiskFull:
      return "the disk is full. The file was left as it was";
    case FileWriteFailure::kInUse:
      return "the file is open in another program. Close it there and export again";
    case FileWriteFailure::kOther:
      break;
  }
  return failure.reason + ". The file was left as it was";
}

}  // namespace

Error FileWriteError(const std::string& path, const AtomicWriteFailure& failure) {
  return Error(ErrorKind::kFileUnwritable, WriteFailureReason(path, failure)).InFile(path);
}

void WriteFileOrThrow(const std::string& path, std::span<const std::uint8_t> bytes) {
  if (const auto failure = WriteFileAtomically(path, bytes)) throw FileWriteError(path, *failure);
}

}  // namespace veldra
