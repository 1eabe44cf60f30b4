// Narrow encoding on POSIX systems: UTF-8.
#ifndef _WIN32
#include "platform/NarrowText.h"

namespace veldra::platform {

std::string NarrowFromUtf16(std::u16string_view text) {
  return Utf8FromUtf16(text);
}

// Repairs ill-formed UTF-8 so that every narrow text is well formed.
std::string NarrowFromUtf8(std::string_view text) {
  for (unsigned char c : text)
    if (c >= 0x80) return Utf8FromUtf16(Utf16FromUtf8(text));
  return std::string(text);
}

std::string Utf8FromNarrow(std::string_view text) {
  return std::string(text);
}

std::u16string Utf16FromNarrow(std::string_view text) {
  return Utf16FromUtf8(text);
}

}  // namespace veldra::platform
#endif
