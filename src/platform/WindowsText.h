#pragma once

// Texts the Windows sources of the platform layer share: paths for the wide
// file functions and the system's wording of an error code.
#ifdef _WIN32
#define WIN32_LEAN_AND_MEAN
#include <windows.h>

#include <string>

#include "platform/NarrowText.h"

namespace veldra::platform {

// A path of 248 characters or more (the most a folder may have for the file
// functions without it) in the long-path form: made absolute, with
// backslashes, behind "\\?\" ("\\?\UNC\server\share\..." for a share), so
// that the wide functions reach it. Shorter paths stay as they are. See
// docs/decisions.md, "Long paths on Windows".
inline std::wstring LongPathForm(std::wstring path) {
  constexpr std::size_t kShortLimit = 248;
  if (path.size() < kShortLimit || path.rfind(L"\\\\?\\", 0) == 0) return path;
  DWORD n = GetFullPathNameW(path.c_str(), 0, nullptr, nullptr);
  if (n == 0) return path;
  std::wstring full(n, L'\0');
  n = GetFullPathNameW(path.c_str(), n, full.data(), nullptr);
  if (n == 0 || n >= full.size()) return path;
  full.resize(n);
  if (full.rfind(L"\\\\", 0) == 0) return L"\\\\?\\UNC\\" + full.substr(2);
  return L"\\\\?\\" + full;
}

// A narrow path for the wide file functions, in the long-path form when long.
inline std::wstring WidePath(const std::string& narrow) {
  const std::u16string u = Utf16FromNarrow(narrow);
  return LongPathForm(std::wstring(u.begin(), u.end()));
}

// FormatMessage's text for error, without the line end and the full stop.
inline std::string SystemMessage(DWORD error) {
  wchar_t* buffer = nullptr;
  const DWORD n = FormatMessageW(
      FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
      nullptr, error, 0, reinterpret_cast<wchar_t*>(&buffer), 0, nullptr);
  std::u16string text;
  if (n > 0 && buffer != nullptr) text.assign(buffer, buffer + n);
  if (buffer != nullptr) LocalFree(buffer);
  while (!text.empty() && (text.back() == u'\r' || text.back() == u'\n' || text.back() == u'.'))
    text.pop_back();
  return NarrowFromUtf16(text);
}

}  // namespace veldra::platform
#endif
