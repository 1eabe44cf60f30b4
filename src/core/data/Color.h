#pragma once

#include <cstdint>

namespace veldra {

// A 24-bit colour as the Windows colour type stores it: red in the low byte,
// green in the middle byte, blue in the high byte.
using Color = std::uint32_t;

constexpr Color RgbColor(int r, int g, int b) {
  return static_cast<Color>(r) | (static_cast<Color>(g) << 8) | (static_cast<Color>(b) << 16);
}
constexpr int RedOf(Color c) {
  return static_cast<int>(c & 0xFF);
}
constexpr int GreenOf(Color c) {
  return static_cast<int>((c >> 8) & 0xFF);
}
constexpr int BlueOf(Color c) {
  return static_cast<int>((c >> 16) & 0xFF);
}

inline constexpr Color kBlack = 0;
inline constexpr Color kWhite = 16777215;

}  // namespace veldra
