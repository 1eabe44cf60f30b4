// WriteFileAtomically on Windows: CreateFileW / WriteFile / FlushFileBuffers /
// ReplaceFileW (MoveFileExW when there is no file to replace).
#ifdef _WIN32
#include <atomic>
#include <cctype>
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

bool StartsWith(const std::string& text, const char* prefix) {
  const std::size_t n = std::char_traits<char>::length(prefix);
  if (text.size() < n) return false;
  for (std::size_t i = 0; i < n; ++i) {
    const char c = text[i] == '/' ? '\\' : text[i];
    if (std::toupper(static_cast<unsigned char>(c)) != prefix[i]) return false;
  }
  return true;
}

// A path in the device namespace: \\.\NAME (a pipe, a port, a volume, a disk).
bool InDeviceNamespace(const std::string& path) {
  return StartsWith(path, "\\\\.\\");
}

// A named pipe, \\.\pipe\NAME: never opened to look at it, as that would take
// one of its connections.
bool IsPipePath(const std::string& path) {
  return StartsWith(path, "\\\\.\\PIPE\\");
}

// A last part that is a DOS device name (NUL, CON, PRN, AUX, COM1-9, LPT1-9,
// CONIN$, CONOUT$), with or without an extension: in any folder it may name
// the device rather than a file.
bool HasDeviceName(const std::string& path) {
  std::string last = path;
  while (!last.empty() && last.back() == ':') last.pop_back();  // "NUL:"
  std::string name = NameOf(last);
  name = name.substr(0, name.find('.'));
  while (!name.empty() && name.back() == ' ') name.pop_back();
  for (char& c : name) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  static const char* const kNames[] = {"NUL", "CON", "PRN", "AUX", "CONIN$", "CONOUT$"};
  for (const char* device : kNames)
    if (name == device) return true;
  return name.size() == 4 && (name.compare(0, 3, "COM") == 0 || name.compare(0, 3, "LPT") == 0) &&
         name[3] >= '1' && name[3] <= '9';
}

}  // namespace

Result InspectTarget(const std::string& path, Target& target) {
  target.path = path;
  // A console, NUL, a port or a pipe is written into, never replaced; a disk
  // or a volume is never written into. See docs/decisions.md, "Writes never
  // replace a device".
  if (IsPipePath(path)) {
    target.exists = true;
    target.device = true;
    return std::nullopt;
  }
  if (InDeviceNamespace(path) || HasDeviceName(path)) {
    // Opened without access rights, only to learn its type.
    const HANDLE h =
        CreateFileW(Wide(path).c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                    nullptr, OPEN_EXISTING, 0, nullptr);
    if (h != INVALID_HANDLE_VALUE) {
      const DWORD type = GetFileType(h);
      CloseHandle(h);
      if (type == FILE_TYPE_CHAR || type == FILE_TYPE_PIPE) {
        target.exists = true;
        target.device = true;
        return std::nullopt;
      }
      if (InDeviceNamespace(path))
        return Failure{FileWriteFailure::kNotAFile, "a disk device or a volume"};
      // A plain file whose name only looks like a device's: written as a file.
    }
  }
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

Result OpenDevice(const Target& target, TempFile& temp) {
  const HANDLE h =
      CreateFileW(Wide(target.path).c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                  nullptr, OPEN_EXISTING, 0, nullptr);
  if (h == INVALID_HANDLE_VALUE) return FromError(GetLastError());
  const DWORD type = GetFileType(h);
  if (type != FILE_TYPE_CHAR && type != FILE_TYPE_PIPE) {
    CloseHandle(h);
    return Failure{FileWriteFailure::kOther, "it is no longer a device or a pipe"};
  }
  temp.handle = reinterpret_cast<std::intptr_t>(h);
  temp.path.clear();
  return std::nullopt;
}

Result WriteDevice(TempFile& temp, const std::uint8_t* data, std::size_t size) {
  // A pipe whose reader has gone fails the write (ERROR_NO_DATA); no signal.
  return WriteTemp(temp, data, size);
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
