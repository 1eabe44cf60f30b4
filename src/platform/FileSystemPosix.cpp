#ifndef _WIN32
#include <dirent.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>

#include "platform/FileSystem.h"

namespace veldra::platform {

bool IsExistingFolder(const std::string& path) {
  struct stat st {};
  return !path.empty() && ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

std::string HomeFolder() {
  if (const char* home = std::getenv("HOME"); home && *home) return home;
  if (const passwd* user = ::getpwuid(::getuid()); user && user->pw_dir) return user->pw_dir;
  return {};
}

namespace {

std::string XdgFolder(const char* variable, const char* fallback) {
  std::string base;
  if (const char* value = std::getenv(variable); value && *value == '/') {
    base = value;
  } else {
    const std::string home = HomeFolder();
    if (home.empty()) return {};
    base = home + fallback;
  }
  if (base.back() != '/') base += '/';
  return base + "veldra-viewer/";
}

}  // namespace

std::string UserConfigFolder() {
  return XdgFolder("XDG_CONFIG_HOME", "/.config");
}
std::string UserDataFolder() {
  return XdgFolder("XDG_DATA_HOME", "/.local/share");
}

bool IsWritableFolder(const std::string& folder) {
  return IsExistingFolder(folder) && ::access(folder.c_str(), W_OK | X_OK) == 0;
}

bool IsExistingFile(const std::string& path) {
  struct stat st {};
  return !path.empty() && ::stat(path.c_str(), &st) == 0 && !S_ISDIR(st.st_mode);
}

// Sorted, unlike the directory itself; see docs/decisions.md, "Folder listings
// in a fixed order".
std::vector<std::string> ListFolder(const std::string& folder, const std::string& pattern) {
  std::vector<std::string> names;
  DIR* dir = ::opendir(folder.c_str());
  if (!dir) return names;
  while (const dirent* e = ::readdir(dir)) {
    const std::string name = e->d_name;
    if (name == "." || name == "..") continue;
    if (MatchesFilePattern(name, pattern)) names.push_back(name);
  }
  ::closedir(dir);
  auto upper = [](std::string s) {
    for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return s;
  };
  std::sort(names.begin(), names.end(), [&](const std::string& a, const std::string& b) {
    const std::string ua = upper(a), ub = upper(b);
    return ua != ub ? ua < ub : a < b;
  });
  return names;
}

}  // namespace veldra::platform
#endif
