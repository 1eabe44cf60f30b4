// libFuzzer target: the .xls (BIFF8) reader on arbitrary bytes. A damaged or
// hostile file must end in veldra::Error, never a crash, hang or huge allocation.
// Seeds (seeds/xls/) are two of the workbooks tests/fixtures/make_xls_fixtures.py
// writes; the script writes more (dates1904.xls, the damaged ones) into any folder.
//   LSAN_OPTIONS=suppressions=fuzz/xls.lsan.supp build-fuzz/fuzz/fuzz_xls -max_len=16384
//       -timeout=10 -rss_limit_mb=2048 -max_total_time=600 corpus-xls fuzz/seeds/xls
// (the suppressions cover a small leak inside libgsf on damaged containers).
#include <cstddef>
#include <cstdint>

#include "core/error/Error.h"
#include "core/workbook/Workbook.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  try {
    const veldra::Workbook book = veldra::ReadXlsBytes(data, size, "fuzz.xls");
    std::size_t cells = 0;
    for (const auto& sheet : book.sheets) cells += sheet.grid.UsedCellCount();
    static_cast<void>(cells);
  } catch (const veldra::Error&) {
  }
  return 0;
}
