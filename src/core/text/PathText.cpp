#include "core/text/PathText.h"

#include "platform/FileSystem.h"

namespace veldra {

namespace {
std::size_t NameStart(const std::string& path) {
#ifdef _WIN32
  const auto sep = path.find_last_of("\\/:");
#else
  const auto sep = path.find_last_of(platform::kPathSeparator);
#endif
  return sep == std::string::npos ? 0 : sep + 1;
}
}  // namespace

std::string ExtractFileName(const std::string& path) {
  return path.substr(NameStart(path));
}

std::string ExtractFileExt(const std::string& path) {
  const std::string name = ExtractFileName(path);
  const auto dot = name.rfind('.');
  return dot == std::string::npos ? std::string() : name.substr(dot);
}

std::string ExtractFilePath(const std::string& path) {
  return path.substr(0, NameStart(path));
}

std::string IncludeTrailingSeparator(const std::string& path) {
  if (!path.empty() && path.back() == platform::kPathSeparator) return path;
  return path + platform::kPathSeparator;
}

}  // namespace veldra
