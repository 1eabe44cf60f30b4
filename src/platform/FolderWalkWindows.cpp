#ifdef _WIN32
#include <io.h>
#include <windows.h>

#include <algorithm>
#include <cstdio>

#include "platform/FolderWalk.h"
#include "platform/WindowsText.h"

namespace veldra::platform {

namespace {

// FILETIME counts 100 ns from 1601-01-01; the index counts ns from 1970-01-01.
constexpr std::int64_t kFileTimeTo1970 = 116444736000000000LL;

std::int64_t Nanoseconds(const FILETIME& ft) {
  const std::int64_t ticks =
      (static_cast<std::int64_t>(ft.dwHighDateTime) << 32) | ft.dwLowDateTime;
  return (ticks - kFileTimeTo1970) * 100;
}

std::string LastErrorText() {
  char buffer[512];
  const DWORD n = FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
                                 nullptr, GetLastError(), 0, buffer, sizeof buffer, nullptr);
  std::string text(buffer, n);
  while (!text.empty() && (text.back() == '\n' || text.back() == '\r' || text.back() == '.'))
    text.pop_back();
  return text;
}

}  // namespace

bool ListFolderEntries(const std::string& folder, std::vector<FolderEntry>& entries,
                       std::string* whyNot) {
  entries.clear();
  std::string query = folder;
  if (!query.empty() && query.back() != '\\' && query.back() != '/') query += '\\';
  query += '*';
  WIN32_FIND_DATAW fd;
  HANDLE h = FindFirstFileW(WidePath(query).c_str(), &fd);
  if (h == INVALID_HANDLE_VALUE) {
    if (GetLastError() == ERROR_FILE_NOT_FOUND) return true;  // an empty drive root
    if (whyNot) *whyNot = LastErrorText();
    return false;
  }
  do {
    const std::string name = NarrowFromUtf16(reinterpret_cast<const char16_t*>(fd.cFileName));
    if (name == "." || name == "..") continue;
    FolderEntry entry;
    entry.name = name;
    const bool folderEntry = (fd.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
    // A junction or a folder link is not walked into, as a link is not on POSIX.
    if (folderEntry && (fd.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT)) continue;
    entry.isFolder = folderEntry;
    entry.size = (static_cast<std::uint64_t>(fd.nFileSizeHigh) << 32) | fd.nFileSizeLow;
    entry.modified = Nanoseconds(fd.ftLastWriteTime);
    entries.push_back(std::move(entry));
  } while (FindNextFileW(h, &fd));
  FindClose(h);
  std::sort(entries.begin(), entries.end(),
            [](const FolderEntry& a, const FolderEntry& b) { return a.name < b.name; });
  return true;
}

bool FileStamp(const std::string& path, std::uint64_t& size, std::int64_t& modified) {
  WIN32_FILE_ATTRIBUTE_DATA data;
  if (path.empty() || !GetFileAttributesExW(WidePath(path).c_str(), GetFileExInfoStandard, &data))
    return false;
  size = (static_cast<std::uint64_t>(data.nFileSizeHigh) << 32) | data.nFileSizeLow;
  modified = Nanoseconds(data.ftLastWriteTime);
  return true;
}

std::string AbsolutePath(const std::string& path) {
  if (path.empty()) return path;
  char buffer[MAX_PATH * 4];
  const DWORD n = GetFullPathNameA(path.c_str(), sizeof buffer, buffer, nullptr);
  if (n == 0 || n >= sizeof buffer) return path;
  return std::string(buffer, n);
}

std::string LocalTimeText(std::int64_t modified) {
  const std::int64_t ticks = modified / 100 + kFileTimeTo1970;
  FILETIME utc{static_cast<DWORD>(ticks & 0xffffffff), static_cast<DWORD>(ticks >> 32)};
  FILETIME local;
  SYSTEMTIME t;
  if (!FileTimeToLocalFileTime(&utc, &local) || !FileTimeToSystemTime(&local, &t)) return {};
  char text[32];
  std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d:%02d", t.wYear, t.wMonth, t.wDay,
                t.wHour, t.wMinute, t.wSecond);
  return text;
}

bool StandardErrorIsTerminal() {
  return _isatty(_fileno(stderr)) != 0;
}

}  // namespace veldra::platform
#endif
