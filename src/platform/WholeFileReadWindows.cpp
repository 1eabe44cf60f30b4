// ReadWholeFile on Windows: GetFileAttributesW / CreateFileW / ReadFile.
#ifdef _WIN32
#include <algorithm>

#include "platform/WholeFileRead.h"
#include "platform/WindowsText.h"

namespace veldra::platform {

namespace {

WholeFile Failed(FileReadStatus status, DWORD error) {
  WholeFile file;
  file.status = status;
  file.reason = SystemMessage(error);
  return file;
}

class Handle {
 public:
  explicit Handle(HANDLE handle) : handle_(handle) {}
  ~Handle() {
    if (Valid()) CloseHandle(handle_);
  }
  Handle(const Handle&) = delete;
  Handle& operator=(const Handle&) = delete;
  HANDLE Get() const { return handle_; }
  bool Valid() const { return handle_ != INVALID_HANDLE_VALUE; }

 private:
  HANDLE handle_;
};

// Reads into out until it is full or the file ends; false on a read error.
bool ReadInto(HANDLE file, std::uint8_t* out, std::size_t size, std::size_t& filled) {
  filled = 0;
  while (filled < size) {
    const DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(size - filled, 1u << 30));
    DWORD got = 0;
    if (!ReadFile(file, out + filled, chunk, &got, nullptr)) return false;
    if (got == 0) break;
    filled += got;
  }
  return true;
}

}  // namespace

WholeFile ReadWholeFile(const std::string& path, std::size_t maxBytes) {
  const std::wstring wide = WidePath(path);
  const DWORD attributes = GetFileAttributesW(wide.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES)
    return Failed(FileReadStatus::kMissing, GetLastError());
  if (attributes & FILE_ATTRIBUTE_DIRECTORY)
    return Failed(FileReadStatus::kFolder, ERROR_DIRECTORY);

  const Handle file(CreateFileW(wide.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!file.Valid()) {
    const DWORD error = GetLastError();
    const bool missing = error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND;
    return Failed(missing ? FileReadStatus::kMissing : FileReadStatus::kOpenFailed, error);
  }
  if (GetFileType(file.Get()) != FILE_TYPE_DISK)
    return Failed(FileReadStatus::kNotAFile, ERROR_NOT_SUPPORTED);
  LARGE_INTEGER size{};
  if (!GetFileSizeEx(file.Get(), &size)) return Failed(FileReadStatus::kReadFailed, GetLastError());
  if (size.QuadPart < 0 || static_cast<unsigned long long>(size.QuadPart) > maxBytes)
    return Failed(FileReadStatus::kTooLarge, ERROR_FILE_TOO_LARGE);

  WholeFile out;
  std::vector<std::uint8_t>& bytes = out.bytes;
  bytes.resize(static_cast<std::size_t>(size.QuadPart));
  std::size_t filled = 0;
  if (!ReadInto(file.Get(), bytes.data(), bytes.size(), filled))
    return Failed(FileReadStatus::kReadFailed, GetLastError());
  bytes.resize(filled);
  // It may have grown since its size was taken: read on to its end, within the limit.
  std::uint8_t more[4096];
  for (;;) {
    std::size_t got = 0;
    if (!ReadInto(file.Get(), more, sizeof more, got))
      return Failed(FileReadStatus::kReadFailed, GetLastError());
    if (got == 0) break;
    if (got > maxBytes - bytes.size())
      return Failed(FileReadStatus::kTooLarge, ERROR_FILE_TOO_LARGE);
    bytes.insert(bytes.end(), more, more + got);
  }
  out.status = FileReadStatus::kRead;
  return out;
}

}  // namespace veldra::platform
#endif
