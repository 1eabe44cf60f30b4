#ifdef _WIN32
#include <windows.h>

#include "platform/FileSystem.h"
#include "platform/WindowsText.h"

namespace veldra::platform {

bool IsExistingFolder(const std::string& path) {
  const DWORD a = GetFileAttributesW(WidePath(path).c_str());
  return a != INVALID_FILE_ATTRIBUTES && (a & FILE_ATTRIBUTE_DIRECTORY);
}

std::string HomeFolder() {
  char buffer[MAX_PATH + 1];
  const DWORD n = GetEnvironmentVariableA("USERPROFILE", buffer, sizeof buffer);
  return n > 0 && n < sizeof buffer ? std::string(buffer, n) : std::string();
}

namespace {

std::string ProfileFolder(const char* variable) {
  char buffer[MAX_PATH + 1];
  const DWORD n = GetEnvironmentVariableA(variable, buffer, sizeof buffer);
  if (n == 0 || n >= sizeof buffer) return {};
  return std::string(buffer, n) + "\\veldra-viewer\\";
}

}  // namespace

std::string UserConfigFolder() {
  return ProfileFolder("APPDATA");
}
std::string UserDataFolder() {
  return ProfileFolder("LOCALAPPDATA");
}

bool IsWritableFolder(const std::string& folder) {
  if (!IsExistingFolder(folder)) return false;
  // Creating a file is the only sure test on Windows (ACLs, virtualisation).
  std::string probe = folder;
  if (probe.back() != '\\') probe += '\\';
  probe += "veldra-write-test.tmp";
  const HANDLE h = CreateFileW(WidePath(probe).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                               FILE_ATTRIBUTE_TEMPORARY | FILE_FLAG_DELETE_ON_CLOSE, nullptr);
  if (h == INVALID_HANDLE_VALUE) return false;
  CloseHandle(h);
  return true;
}

bool IsExistingFile(const std::string& path) {
  const DWORD a = GetFileAttributesW(WidePath(path).c_str());
  return a != INVALID_FILE_ATTRIBUTES && !(a & FILE_ATTRIBUTE_DIRECTORY);
}

std::vector<std::string> ListFolder(const std::string& folder, const std::string& pattern) {
  std::vector<std::string> names;
  std::string query = folder;
  if (!query.empty() && query.back() != '\\') query += '\\';
  query += pattern;
  WIN32_FIND_DATAW fd;
  HANDLE h = FindFirstFileW(WidePath(query).c_str(), &fd);
  if (h == INVALID_HANDLE_VALUE) return names;
  do {
    const std::string name = NarrowFromUtf16(reinterpret_cast<const char16_t*>(fd.cFileName));
    if (name != "." && name != "..") names.push_back(name);
  } while (FindNextFileW(h, &fd));
  FindClose(h);
  return names;
}

}  // namespace veldra::platform
#endif
