#include <cctype>
#include <filesystem>
#include <system_error>

#include "platform/FileSystem.h"
#include "platform/NarrowText.h"
#include "platform/WindowsText.h"

namespace veldra::platform {

namespace {

char Fold(char c) {
  return static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
}

bool WildMatch(const char* n, const char* ne, const char* p, const char* pe) {
  // Iterative matcher with one back-tracking point for the last "*".
  const char* star = nullptr;
  const char* resume = nullptr;
  while (n < ne) {
    if (p < pe && (*p == '?' || Fold(*p) == Fold(*n))) {
      ++n;
      ++p;
    } else if (p < pe && *p == '*') {
      star = p++;
      resume = n;
    } else if (star) {
      p = star + 1;
      n = ++resume;
    } else {
      return false;
    }
  }
  while (p < pe && *p == '*') ++p;
  // A trailing "." or ".*" matches a name without a dot, as "*.*" does on Windows.
  if (p < pe && *p == '.') {
    ++p;
    while (p < pe && *p == '*') ++p;
  }
  return p == pe;
}

}  // namespace

bool MatchesFilePattern(const std::string& name, const std::string& pattern) {
  if (WildMatch(name.data(), name.data() + name.size(), pattern.data(),
                pattern.data() + pattern.size()))
    return true;
  // A three-letter extension also matches longer extensions that begin with it.
  const auto dot = pattern.rfind('.');
  if (dot == std::string::npos || pattern.size() - dot != 4) return false;
  const std::string ext = pattern.substr(dot + 1);
  if (ext.find_first_of("*?") != std::string::npos) return false;
  const auto nameDot = name.rfind('.');
  if (nameDot == std::string::npos || name.size() - nameDot <= 4) return false;
  const std::string shortName = name.substr(0, nameDot + 4);
  return WildMatch(shortName.data(), shortName.data() + shortName.size(), pattern.data(),
                   pattern.data() + pattern.size());
}

std::filesystem::path PathFromNarrow(const std::string& narrow) {
#ifdef _WIN32
  return std::filesystem::path(Utf16FromNarrow(narrow));
#else
  return std::filesystem::path(narrow);
#endif
}

std::string NarrowFromPath(const std::filesystem::path& path) {
#ifdef _WIN32
  return NarrowFromUtf16(path.u16string());
#else
  return path.string();
#endif
}

bool MakeFolders(const std::string& folder) {
  std::error_code error;
#ifdef _WIN32
  std::filesystem::create_directories(std::filesystem::path(WidePath(folder)), error);
#else
  std::filesystem::create_directories(PathFromNarrow(folder), error);
#endif
  return IsExistingFolder(folder);
}

bool CopyFolderTree(const std::string& from, const std::string& to) {
  namespace fs = std::filesystem;
  std::error_code error;
  const fs::path target = PathFromNarrow(to);
  if (fs::exists(target, error)) return false;
  // Copy beside the target, then rename: a half-copied tree never appears.
  const fs::path partial = PathFromNarrow(to + ".partial");
  fs::remove_all(partial, error);
  fs::create_directories(partial.parent_path(), error);
  fs::copy(PathFromNarrow(from), partial, fs::copy_options::recursive, error);
  if (!error) fs::rename(partial, target, error);
  if (error) {
    fs::remove_all(partial, error);
    return false;
  }
  return true;
}

}  // namespace veldra::platform
