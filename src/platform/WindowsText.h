#pragma once

// Texts the Windows sources of the platform layer share: paths for the wide
// file functions and the system's wording of an error code.
#ifdef _WIN32
#define WIN32_LEAN_AND_MEAN
#include <windows.h>

#include <string>

#include "platform/NarrowText.h"

namespace veldra::platform {

inline std::wstring WidePath(const std::string& narrow) {
  const std::u16string u = Utf16FromNarrow(narrow);
  return std::wstring(u.begin(), u.end());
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
