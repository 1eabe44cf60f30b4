#include <gtest/gtest.h>

#include "RaisedError.h"
#include "core/workbook/MemoryBudget.h"

namespace veldra {
namespace {

using testing::RaisedError;

// A charge that fits exactly is taken; one byte more is refused with the
// budget's detail, or with the detail of the charge, and leaves what was left.
TEST(MemoryBudget, ChargesUpToTheLimitAndRefusesTheByteBeyond) {
  MemoryBudget budget(3 * MemoryBudget::kEntryOverhead + 10, "too much");
  budget.ChargeEntries(3);
  budget.Charge(9);
  EXPECT_EQ(budget.Left(), 1u);

  const auto entry = RaisedError([&] { budget.ChargeEntries(1); });
  ASSERT_TRUE(entry);
  EXPECT_EQ(entry->Kind(), ErrorKind::kTooLarge);
  EXPECT_EQ(entry->Detail(), "too much");
  EXPECT_EQ(entry->File(), "");  // the reader adds it

  const auto sheets = RaisedError([&] { budget.Charge(2, "too many sheets"); });
  ASSERT_TRUE(sheets);
  EXPECT_EQ(sheets->Detail(), "too many sheets");
  EXPECT_EQ(budget.Left(), 1u);
  budget.Charge(1);
  EXPECT_EQ(budget.Left(), 0u);
}

}  // namespace
}  // namespace veldra
