#pragma once

#include <string>
#include <vector>

#include "core/workbook/MemoryBudget.h"
#include "core/workbook/xls/BiffRecordReader.h"

namespace veldra::xls {

// Reads the shared-string table (an SST record with its CONTINUE records) as
// UTF-8 texts in order. Throws Error (kDamaged) when the table holds fewer
// strings than it declares or a string runs past its record; every string is
// charged to budget.
std::vector<std::string> ReadSst(const BiffRecord& record, MemoryBudget& budget);

}  // namespace veldra::xls
