#include "core/workbook/xls/BiffSst.h"

#include <algorithm>

#include "core/workbook/xls/BiffStrings.h"

namespace veldra::xls {

std::vector<std::string> ReadSst(const BiffRecord& record, MemoryBudget& budget) {
  BiffCursor cursor(record);
  cursor.U32();  // total number of uses in the workbook, not needed
  const std::uint32_t unique = cursor.U32();
  // Each string takes at least three bytes (count and flags), so the data
  // bounds how many the table can hold, whatever it declares.
  const std::size_t room = cursor.Remaining() / 3;
  std::vector<std::string> strings;
  strings.reserve(std::min<std::size_t>(unique, room));
  for (std::uint32_t i = 0; i < unique; ++i) {
    if (cursor.Remaining() == 0)
      throw Error(ErrorKind::kDamaged, "the shared-text table holds fewer texts than it declares")
          .AtOffset(record.offset);
    strings.push_back(ReadRichExtendedString(cursor));
    budget.Charge(sizeof(std::string) + strings.back().size());
  }
  return strings;
}

}  // namespace veldra::xls
