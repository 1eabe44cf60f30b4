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

// Why the path cannot be looked up (GetFileAttributesW failed with error).
FileReadStatus LookupStatus(DWORD error) {
  switch (error) {
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
    case ERROR_INVALID_DRIVE:
    case ERROR_BAD_NETPATH:
    case ERROR_BAD_NET_NAME:
      return FileReadStatus::kMissing;
    case ERROR_ACCESS_DENIED:
      return FileReadStatus::kPathDenied;
    case ERROR_CANT_RESOLVE_FILENAME:
      return FileReadStatus::kLinkLoop;
    case ERROR_SHARING_VIOLATION:
      return FileReadStatus::kInUse;
    default:
      return FileReadStatus::kLookupFailed;
  }
}

// Why a file that was looked up cannot be opened or read through (CreateFileW
// or ReadFile failed with error). A workbook open in Excel is refused with a
// sharing or a lock violation: that is said, not guessed.
FileReadStatus OpenStatus(DWORD error) {
  switch (error) {
    case ERROR_FILE_NOT_FOUND:  // removed since it was looked up
    case ERROR_PATH_NOT_FOUND:
      return FileReadStatus::kMissing;
    case ERROR_ACCESS_DENIED:
      return FileReadStatus::kDenied;
    case ERROR_SHARING_VIOLATION:
    case ERROR_LOCK_VIOLATION:
      return FileReadStatus::kInUse;
    case ERROR_CANT_RESOLVE_FILENAME:
      return FileReadStatus::kLinkLoop;
    default:
      return FileReadStatus::kOpenFailed;
  }
}

// A read that stopped: another program's lock on a part of the file is a
// file in use, anything else a failed read.
WholeFile ReadStopped(DWORD error) {
  return Failed(
      error == ERROR_LOCK_VIOLATION ? FileReadStatus::kInUse : FileReadStatus::kReadFailed, error);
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
  if (attributes == INVALID_FILE_ATTRIBUTES) {
    const DWORD error = GetLastError();
    return Failed(LookupStatus(error), error);
  }
  if (attributes & FILE_ATTRIBUTE_DIRECTORY)
    return Failed(FileReadStatus::kFolder, ERROR_DIRECTORY);

  const Handle file(CreateFileW(wide.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!file.Valid()) {
    const DWORD error = GetLastError();
    return Failed(OpenStatus(error), error);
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
  if (!ReadInto(file.Get(), bytes.data(), bytes.size(), filled)) return ReadStopped(GetLastError());
  bytes.resize(filled);
  // It may have grown since its size was taken: read on to its end, within the limit.
  std::uint8_t more[4096];
  for (;;) {
    std::size_t got = 0;
    if (!ReadInto(file.Get(), more, sizeof more, got)) return ReadStopped(GetLastError());
    if (got == 0) break;
    if (got > maxBytes - bytes.size())
      return Failed(FileReadStatus::kTooLarge, ERROR_FILE_TOO_LARGE);
    bytes.insert(bytes.end(), more, more + got);
  }
  out.status = FileReadStatus::kRead;
  return out;
}

FileReadStatus LookUpPath(const std::string& path, std::string* reason) {
  if (GetFileAttributesW(WidePath(path).c_str()) != INVALID_FILE_ATTRIBUTES)
    return FileReadStatus::kRead;
  const DWORD error = GetLastError();
  if (reason != nullptr) *reason = SystemMessage(error);
  return LookupStatus(error);
}

FileReadStatus FolderReadStatus(const std::string& folder, std::string* reason) {
  std::wstring wide = WidePath(folder);
  DWORD error = 0;
  FileReadStatus status = FileReadStatus::kRead;
  const DWORD attributes = GetFileAttributesW(wide.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES) {
    error = GetLastError();
    status = LookupStatus(error);
  } else if (!(attributes & FILE_ATTRIBUTE_DIRECTORY)) {
    error = ERROR_DIRECTORY;
    status = FileReadStatus::kNotAFile;
  } else {
    if (!wide.empty() && wide.back() != L'\\' && wide.back() != L'/') wide += L'\\';
    wide += L'*';
    WIN32_FIND_DATAW found;
    const HANDLE search = FindFirstFileW(wide.c_str(), &found);
    const DWORD searchError = search == INVALID_HANDLE_VALUE ? GetLastError() : 0;
    if (search != INVALID_HANDLE_VALUE) {
      FindClose(search);
    } else if (searchError != ERROR_FILE_NOT_FOUND) {  // not found: an empty drive root
      error = searchError;
      status = OpenStatus(error);
    }
  }
  if (reason != nullptr && error != 0) *reason = SystemMessage(error);
  return status;
}

}  // namespace veldra::platform
#endif
