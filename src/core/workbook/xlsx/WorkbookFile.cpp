// Opens a workbook file by what it holds, whatever its name: a ZIP package is
// an .xlsx workbook, an OLE2 compound file an .xls workbook.
#include <cstring>

#include "core/error/Error.h"
#include "core/workbook/MemoryBudget.h"
#include "core/workbook/Workbook.h"
#include "core/workbook/WorkbookFileBytes.h"

namespace veldra {

namespace {

Workbook ReadByContent(const std::string& path, const SheetChooser& chooseSheet) {
  const std::vector<std::uint8_t> bytes = ReadWorkbookBytes(path);
  static constexpr unsigned char kZip[] = {'P', 'K', 3, 4};
  static constexpr unsigned char kOle2[] = {0xD0, 0xCF, 0x11, 0xE0, 0xA1, 0xB1, 0x1A, 0xE1};
  if (bytes.size() >= sizeof kZip && std::memcmp(bytes.data(), kZip, sizeof kZip) == 0)
    return ReadXlsxBytes(bytes.data(), bytes.size(), path);
  if (bytes.size() >= sizeof kOle2 && std::memcmp(bytes.data(), kOle2, sizeof kOle2) == 0)
    return ReadXlsBytes(bytes.data(), bytes.size(), path, chooseSheet);
  if (bytes.empty())
    throw Error(ErrorKind::kNotWorkbook, "is empty: it is not an Excel workbook").InFile(path);
  if (IsBareOldWorkbook(bytes.data(), bytes.size()))
    throw Error(ErrorKind::kOldFormat, "4.0").InFile(path);
  throw Error(ErrorKind::kNotWorkbook).InFile(path);
}

}  // namespace

Workbook ReadWorkbookFile(const std::string& path, const SheetChooser& chooseSheet) {
  return WithinMemory(path, [&] { return ReadByContent(path, chooseSheet); });
}

}  // namespace veldra
