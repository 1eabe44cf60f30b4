#pragma once

#include <cstdint>
#include <optional>

namespace veldra::xls {

// RK numbers: the 32-bit form of a number in RK and MULRK cell records. Bit 1
// set: the top 30 bits are a signed integer; clear: they are the top 30 bits
// of a double whose other bits are zero. Bit 0 set: the value is that number
// divided by 100.

// The value of an RK number.
double DecodeRk(std::uint32_t rk);

// The RK number that decodes to exactly v, bit for bit (so -0.0 keeps its
// sign), or nothing when none does. Of the forms that fit, the first in this
// order: integer, top bits of the double, integer / 100, top bits / 100.
std::optional<std::uint32_t> EncodeRk(double v);

}  // namespace veldra::xls
