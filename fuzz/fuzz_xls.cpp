// libFuzzer target: the .xls (BIFF8) reader on arbitrary bytes. A damaged or
// hostile file must end in veldra::Error, never a crash, hang or huge allocation.
// Seeds (seeds/xls/) are two of the workbooks tests/fixtures/make_xls_fixtures.py
// writes; the script writes more (dates1904.xls, the damaged ones) into any folder.
// tests/fixtures/make_ole2_seeds.py writes the compound-file seeds (seeds/xls/ole2-*):
// scattered and mini streams, 4,096-byte sectors, deep and looping directories.
//   build-fuzz/fuzz/fuzz_xls -max_len=16384 -timeout=10 -rss_limit_mb=2048
//       -max_total_time=600 corpus-xls fuzz/seeds/xls
#include <cstddef>
#include <cstdint>
#include <string>

#include "core/error/Error.h"
#include "core/workbook/Workbook.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  try {
    const veldra::Workbook book = veldra::ReadXlsBytes(data, size, "fuzz.xls");
    // Every cell's text, made as the views make it: in a walk and one by one.
    std::size_t chars = 0;
    for (const auto& sheet : book.sheets)
      sheet.grid.ForEachCell([&](int c, int r, const std::string& text) {
        chars += text.size() + sheet.grid.Cell(c, r).size();
      });
    static_cast<void>(chars);
  } catch (const veldra::Error&) {
  }
  return 0;
}
