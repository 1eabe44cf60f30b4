// Narrow encoding on Windows: the ANSI code page of the system.
#ifdef _WIN32
#include <windows.h>

#include "platform/NarrowText.h"

namespace veldra::platform {

std::string NarrowFromUtf16(std::u16string_view text) {
  if (text.empty()) return {};
  const auto* w = reinterpret_cast<const wchar_t*>(text.data());
  const int n = WideCharToMultiByte(CP_ACP, 0, w, static_cast<int>(text.size()), nullptr, 0,
                                    nullptr, nullptr);
  std::string out(static_cast<std::size_t>(n), '\0');
  WideCharToMultiByte(CP_ACP, 0, w, static_cast<int>(text.size()), out.data(), n, nullptr, nullptr);
  return out;
}

std::string NarrowFromUtf8(std::string_view text) {
  return NarrowFromUtf16(Utf16FromUtf8(text));
}

std::u16string Utf16FromNarrow(std::string_view text) {
  if (text.empty()) return {};
  const int n =
      MultiByteToWideChar(CP_ACP, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
  std::u16string out(static_cast<std::size_t>(n), u'\0');
  MultiByteToWideChar(CP_ACP, 0, text.data(), static_cast<int>(text.size()),
                      reinterpret_cast<wchar_t*>(out.data()), n);
  return out;
}

std::string Utf8FromNarrow(std::string_view text) {
  return Utf8FromUtf16(Utf16FromNarrow(text));
}

}  // namespace veldra::platform
#endif
