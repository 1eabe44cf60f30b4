// WriteFileAtomically on Windows: CreateFileW / WriteFile / FlushFileBuffers /
// ReplaceFileW (MoveFileExW when there is no file to replace).
#ifdef _WIN32
#include <atomic>
#include <string>

#include "platform/AtomicFileWriteOs.h"
#include "platform/WindowsText.h"

namespace veldra::atomic_os {

namespace {

using platform::SystemMessage;

std::wstring Wide(const std::string& narrow) {
  return platform::WidePath(narrow);
}

Failure FromError(DWORD error) {
  FileWriteFailure kind = FileWriteFailure::kOther;
  switch (error) {
    case ERROR_ACCESS_DENIED:
    case ERROR_WRITE_PROTECT:
      kind = FileWriteFailure::kFolderReadOnly;
      break;
    case ERROR_PATH_NOT_FOUND:
    case ERROR_FILE_NOT_FOUND:
    case ERROR_INVALID_DRIVE:
      kind = FileWriteFailure::kFolderMissing;
      break;
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL:
      kind = FileWriteFailure::kDiskFull;
      break;
    case ERROR_SHARING_VIOLATION:
    case ERROR_LOCK_VIOLATION:
    case ERROR_USER_MAPPED_FILE:
      kind = FileWriteFailure::kInUse;
      break;
    default:
      break;
  }
  return Failure{kind, SystemMessage(error)};
}

std::string FolderOf(const std::string& path) {
  const std::size_t cut = path.find_last_of("\\/:");
  if (cut == std::string::npos) return ".";
  return path.substr(0, cut + (path[cut] == ':' ? 1 : 0));
}

std::string NameOf(const std::string& path) {
  const std::size_t cut = path.find_last_of("\\/:");
  return cut == std::string::npos ? path : path.substr(cut + 1);
}

HANDLE H(const TempFile& t) {
  return reinterpret_cast<HANDLE>(t.handle);
}

}  // namespace

Result InspectTarget(const std::string& path, Target& target) {
  target.path = path;
  const DWORD attributes = GetFileAttributesW(Wide(path).c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES) {
    const DWORD error = GetLastError();
    if (error == ERROR_FILE_NOT_FOUND) {
      target.exists = false;
      return std::nullopt;
    }
    return FromError(error);
  }
  target.exists = true;
  if (attributes & FILE_ATTRIBUTE_DIRECTORY) return Failure{FileWriteFailure::kIsFolder, "folder"};
  if (attributes & FILE_ATTRIBUTE_DEVICE) return Failure{FileWriteFailure::kNotAFile, "device"};
  if (attributes & FILE_ATTRIBUTE_READONLY)
    return Failure{FileWriteFailure::kFileReadOnly, "read-only file"};
  return std::nullopt;
}

Result CreateTemp(const Target& target, TempFile& temp) {
  static std::atomic<unsigned> counter{0};
  const std::string folder = FolderOf(target.path);
  const std::string prefix =
      folder == "." ? std::string() : folder + (folder.back() == ':' ? "" : "\\");
  for (int attempt = 0; attempt < 100; ++attempt) {
    temp.path = prefix + "~" + NameOf(target.path) + "." + std::to_string(GetCurrentProcessId()) +
                "." + std::to_string(counter++) + ".tmp";
    const HANDLE h = CreateFileW(Wide(temp.path).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                 FILE_ATTRIBUTE_TEMPORARY, nullptr);
    if (h != INVALID_HANDLE_VALUE) {
      temp.handle = reinterpret_cast<std::intptr_t>(h);
      return std::nullopt;
    }
    const DWORD error = GetLastError();
    if (error != ERROR_FILE_EXISTS && error != ERROR_ALREADY_EXISTS) {
      temp.path.clear();
      return FromError(error);
    }
  }
  temp.path.clear();
  return FromError(ERROR_FILE_EXISTS);
}

Result WriteTemp(TempFile& temp, const std::uint8_t* data, std::size_t size) {
  while (size > 0) {
    const DWORD chunk = size > (1u << 30) ? (1u << 30) : static_cast<DWORD>(size);
    DWORD written = 0;
    if (!WriteFile(H(temp), data, chunk, &written, nullptr)) return FromError(GetLastError());
    data += written;
    size -= written;
  }
  return std::nullopt;
}

Result CopyPermissions(const Target&, TempFile&) {
  // ReplaceFileW gives the new file the replaced file's attributes and ACL.
  return std::nullopt;
}

Result FlushTemp(TempFile& temp) {
  if (!FlushFileBuffers(H(temp))) return FromError(GetLastError());
  return std::nullopt;
}

Result CloseTemp(TempFile& temp) {
  const HANDLE h = H(temp);
  temp.handle = -1;
  if (!CloseHandle(h)) return FromError(GetLastError());
  return std::nullopt;
}

Result ReplaceTarget(const Target& target, TempFile& temp) {
  const std::wstring to = Wide(target.path);
  const std::wstring from = Wide(temp.path);
  BOOL ok;
  if (target.exists)
    ok = ReplaceFileW(to.c_str(), from.c_str(), nullptr, REPLACEFILE_IGNORE_MERGE_ERRORS, nullptr,
                      nullptr);
  else
    ok = MoveFileExW(from.c_str(), to.c_str(), MOVEFILE_WRITE_THROUGH);
  if (!ok) {
    const DWORD error = GetLastError();
    Failure f = FromError(error);
    // ReplaceFileW reports a target held open by another program as these.
    if (error == ERROR_UNABLE_TO_REMOVE_REPLACED || error == ERROR_UNABLE_TO_MOVE_REPLACEMENT)
      f.kind = FileWriteFailure::kInUse;
    return f;
  }
  temp.path.clear();
  return std::nullopt;
}

void DiscardTemp(TempFile& temp) {
  if (temp.handle != -1) CloseHandle(H(temp));
  temp.handle = -1;
  if (!temp.path.empty()) DeleteFileW(Wide(temp.path).c_str());
  temp.path.clear();
}

void FlushFolder(const Target&) {
  // NTFS commits the rename with the file system's own log.
}

}  // namespace veldra::atomic_os
#endif
