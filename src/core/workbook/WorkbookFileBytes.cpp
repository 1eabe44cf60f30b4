#include "core/workbook/WorkbookFileBytes.h"

#include <filesystem>
#include <fstream>

#include "platform/AtomicFileWrite.h"

namespace veldra {

namespace {
constexpr std::uintmax_t kMaxFileBytes = 1u << 30;
}  // namespace

std::vector<std::uint8_t> ReadWorkbookBytes(const std::string& path) {
  namespace fs = std::filesystem;
  const fs::path p(path);
  std::error_code ec;
  if (!fs::exists(p, ec))
    throw Error(ErrorKind::kFileUnreadable, "the file does not exist").InFile(path);
  if (fs::is_directory(p, ec))
    throw Error(ErrorKind::kNotWorkbook, "is a folder, not an Excel workbook").InFile(path);
  const std::uintmax_t size = fs::file_size(p, ec);
  if (ec) throw Error(ErrorKind::kFileUnreadable, ec.message()).InFile(path);
  if (size > kMaxFileBytes) throw Error(ErrorKind::kTooLarge).InFile(path);
  std::ifstream in(p, std::ios::binary);
  if (!in)
    throw Error(ErrorKind::kFileUnreadable,
                "it may be open in another program, or you may not have permission to read it")
        .InFile(path);
  std::vector<std::uint8_t> bytes(static_cast<std::size_t>(size));
  if (size > 0 &&
      !in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(size)))
    throw Error(ErrorKind::kFileUnreadable).InFile(path);
  return bytes;
}

namespace {
std::string FolderText(const std::string& path) {
  const std::string folder = std::filesystem::path(path).parent_path().string();
  return folder.empty() ? std::string("the current folder") : "the folder '" + folder + "'";
}

std::string WriteFailureReason(const std::string& path, const AtomicWriteError& e) {
  switch (e.Failure()) {
    case FileWriteFailure::kFolderReadOnly:
      return FolderText(path) + " is read-only, or you may not write in it";
    case FileWriteFailure::kFileReadOnly:
      return "the file is read-only";
    case FileWriteFailure::kFolderMissing:
      return FolderText(path) + " does not exist";
    case FileWriteFailure::kIsFolder:
      return "that name belongs to a folder";
    case FileWriteFailure::kDiskFull:
      return "the disk is full. The file was left as it was";
    case FileWriteFailure::kInUse:
      return "the file is open in another program. Close it there and export again";
    case FileWriteFailure::kOther:
      break;
  }
  return std::string(e.what()) + ". The file was left as it was";
}
}  // namespace

Error FileWriteError(const std::string& path, const AtomicWriteError& e) {
  return Error(ErrorKind::kFileUnwritable, WriteFailureReason(path, e)).InFile(path);
}

}  // namespace veldra
