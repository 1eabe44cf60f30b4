#ifndef _WIN32
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>

#include "platform/FolderWalk.h"

namespace veldra::platform {

namespace {

std::int64_t Nanoseconds(const struct stat& st) {
  return static_cast<std::int64_t>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
}

}  // namespace

bool ListFolderEntries(const std::string& folder, std::vector<FolderEntry>& entries,
                       std::string* whyNot) {
  entries.clear();
  DIR* dir = ::opendir(folder.c_str());
  if (!dir) {
    if (whyNot) *whyNot = std::strerror(errno);
    return false;
  }
  const int fd = ::dirfd(dir);
  while (const dirent* e = ::readdir(dir)) {
    const char* name = e->d_name;
    if (std::strcmp(name, ".") == 0 || std::strcmp(name, "..") == 0) continue;
    struct stat st {};
    if (::fstatat(fd, name, &st, AT_SYMLINK_NOFOLLOW) != 0) continue;
    FolderEntry entry;
    entry.name = name;
    if (S_ISLNK(st.st_mode)) {
      // A link to a file counts as that file; a link to a folder is not walked into.
      if (::fstatat(fd, name, &st, 0) != 0 || S_ISDIR(st.st_mode)) continue;
    }
    entry.isFolder = S_ISDIR(st.st_mode);
    if (!entry.isFolder && !S_ISREG(st.st_mode)) continue;
    entry.size = static_cast<std::uint64_t>(st.st_size);
    entry.modified = Nanoseconds(st);
    entries.push_back(std::move(entry));
  }
  ::closedir(dir);
  std::sort(entries.begin(), entries.end(),
            [](const FolderEntry& a, const FolderEntry& b) { return a.name < b.name; });
  return true;
}

bool FileStamp(const std::string& path, std::uint64_t& size, std::int64_t& modified) {
  struct stat st {};
  if (path.empty() || ::stat(path.c_str(), &st) != 0) return false;
  size = static_cast<std::uint64_t>(st.st_size);
  modified = Nanoseconds(st);
  return true;
}

std::string AbsolutePath(const std::string& path) {
  if (path.empty()) return path;
  // The real path of what exists; for a path not made yet, that of its folder
  // and then its name.
  if (char* real = ::realpath(path.c_str(), nullptr)) {
    std::string resolved = real;
    std::free(real);
    return resolved;
  }
  std::string folder = path, name;
  while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
  const auto slash = folder.rfind('/');
  name = slash == std::string::npos ? folder : folder.substr(slash + 1);
  folder = slash == std::string::npos ? "." : slash == 0 ? "/" : folder.substr(0, slash);
  if (char* real = ::realpath(folder.c_str(), nullptr)) {
    std::string resolved = real;
    std::free(real);
    if (resolved.back() != '/') resolved += '/';
    return resolved + name;
  }
  if (path[0] == '/') return path;
  std::string cwd(4096, '\0');
  if (!::getcwd(cwd.data(), cwd.size())) return path;
  cwd.resize(std::strlen(cwd.c_str()));
  if (cwd.empty() || cwd.back() != '/') cwd += '/';
  return cwd + path;
}

std::string LocalTimeText(std::int64_t modified) {
  const std::time_t seconds = static_cast<std::time_t>(modified / 1000000000);
  std::tm t{};
  if (!::localtime_r(&seconds, &t)) return {};
  char text[64];
  std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d:%02d", t.tm_year + 1900, t.tm_mon + 1,
                t.tm_mday, t.tm_hour, t.tm_min, t.tm_sec);
  return text;
}

bool StandardErrorIsTerminal() {
  return ::isatty(STDERR_FILENO) == 1;
}

}  // namespace veldra::platform
#endif
