// RK numbers, the 32-bit number form of the .xls RK and MULRK cell records:
// the reader decodes them, the writer encodes every number that one holds
// exactly.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <iomanip>
#include <ios>
#include <optional>

#include "core/workbook/xls/BiffRk.h"

namespace veldra {
namespace {

std::uint64_t BitsOf(double d) {
  std::uint64_t bits;
  std::memcpy(&bits, &d, sizeof bits);
  return bits;
}

TEST(XlsRk, DecodesEachForm) {
  struct Case {
    std::uint32_t rk;
    double value;
  };
  const Case cases[] = {
      {(42u << 2) | 2, 42},                           // integer
      {(1234u << 2) | 3, 12.34},                      // integer / 100
      {static_cast<std::uint32_t>(-5 << 2) | 2, -5},  // negative integer
      {0x3FE00000, 0.5},                              // top bits of a double
      {0x4027C401, 0.118828125},                      // double / 100
  };
  for (const Case& c : cases) EXPECT_DOUBLE_EQ(xls::DecodeRk(c.rk), c.value) << std::hex << c.rk;
}

// Each number with the RK number the writer gives it (nothing: it goes into a
// NUMBER record), which must decode to the very same bits.
TEST(XlsRk, EncodeAndDecodeRoundTrip) {
  struct Case {
    double value;
    std::optional<std::uint32_t> rk;
  };
  const Case cases[] = {
      // integers, to the ends of the 30-bit range
      {0, 0x00000002},
      {42, 0x000000AA},
      {-5, 0xFFFFFFEE},
      {536870911, 0x7FFFFFFE},
      {-536870912, 0x80000002},
      // past the range: the double's top bits when they hold it
      {536870912, 0x41C00000},
      {-536870913, std::nullopt},
      {1099511627776.0, 0x42700000},        // 2^40
      {1.2676506002282294e30, 0x46300000},  // 2^100
      {-1.2676506002282294e30, 0xC6300000},
      // hundredths
      {12.34, 0x0000134B},
      {-12.34, 0xFFFFECBB},
      {0.01, 0x00000007},
      {123456.78, 0x02F1853B},
      {-5368709.12, 0x80000003},  // x 100 is the least integer
      {5368709.12, 0x41C00001},   // x 100 is 2^29: its double's top bits, / 100
      // the double's top bits come before an integer / 100
      {0.5, 0x3FE00000},
      {25.25, 0x40394000},
      {0.118828125, 0x4027C401},
      {-0.0, 0x80000000},  // the sign of zero is kept
      // not held by any RK number
      {3.14159, std::nullopt},
      {-0.07, std::nullopt},  // x 100 is not quite -7
      {5368709.11, std::nullopt},
      {1e10, std::nullopt},
      {1e15, std::nullopt},
      {1e-300, std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << std::setprecision(17) << c.value);
    const std::optional<std::uint32_t> rk = xls::EncodeRk(c.value);
    EXPECT_EQ(rk, c.rk);
    if (rk) {
      EXPECT_EQ(BitsOf(xls::DecodeRk(*rk)), BitsOf(c.value));
    }
  }
}

}  // namespace
}  // namespace veldra
