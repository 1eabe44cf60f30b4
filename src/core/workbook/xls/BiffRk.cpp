#include "core/workbook/xls/BiffRk.h"

#include <cmath>
#include <cstring>

namespace veldra::xls {

namespace {

std::uint64_t BitsOf(double d) {
  std::uint64_t bits;
  std::memcpy(&bits, &d, sizeof bits);
  return bits;
}

}  // namespace

double DecodeRk(std::uint32_t rk) {
  double value;
  if (rk & 0x02) {
    // Signed 30-bit integer in the top bits.
    value = static_cast<double>(static_cast<std::int32_t>(rk) >> 2);
  } else {
    const std::uint64_t bits = static_cast<std::uint64_t>(rk & 0xFFFFFFFCu) << 32;
    std::memcpy(&value, &bits, sizeof value);
  }
  if (rk & 0x01) value /= 100.0;
  return value;
}

std::optional<std::uint32_t> EncodeRk(double v) {
  const double candidates[2] = {v, v * 100};
  for (int scaled = 0; scaled < 2; ++scaled) {
    const double x = candidates[scaled];
    const std::uint32_t divide = scaled ? 1u : 0u;
    if (std::nearbyint(x) == x && x >= -536870912.0 && x <= 536870911.0) {
      const std::uint32_t rk =
          (static_cast<std::uint32_t>(static_cast<std::int32_t>(x)) << 2) | 2u | divide;
      if (BitsOf(DecodeRk(rk)) == BitsOf(v)) return rk;
    }
    const std::uint64_t bits = BitsOf(x);
    if ((bits & 0x3FFFFFFFFull) == 0) {
      const std::uint32_t rk = static_cast<std::uint32_t>(bits >> 32) | divide;
      if (BitsOf(DecodeRk(rk)) == BitsOf(v)) return rk;
    }
  }
  return std::nullopt;
}

}  // namespace veldra::xls
