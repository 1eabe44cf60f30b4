// libFuzzer target: appending a sheet to an arbitrary Workbook stream (BIFF8
// records), or, when the bytes begin with the compound-file signature, to a
// whole .xls file (the container read, every other stream kept, the container
// written again). A damaged or hostile input must end in a refusal or a damage
// report, never a crash, hang or huge allocation; a stream that is appended to
// must come back longer.
//   build-fuzz/fuzz/fuzz_xls_append -max_len=65536 -timeout=10 -rss_limit_mb=2048
//       -max_total_time=600 corpus-xls-append fuzz/seeds/xls_append
// Seeds: Workbook streams of a new workbook from the writer and of xlwt
// workbooks (tests/core/XlsWriterCheck.py xlwt); whole files as for fuzz_xls
// (the ole2-* seeds of seeds/xls/).
#include <cstddef>
#include <cstdint>
#include <span>

#include "core/error/Error.h"
#include "core/workbook/TextGrid.h"
#include "core/workbook/xls/Ole2Reader.h"
#include "core/workbook/xlswrite/XlsExport.h"
#include "core/workbook/xlswrite/XlsSheetAppender.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const veldra::TextGrid grid = [] {
    veldra::TextGrid g(4, 3);
    g.SetCell(0, 0, "No");
    g.SetCell(1, 1, "22.75");
    g.SetCell(2, 1, "2021-03-15");
    g.SetCell(3, 2, "Positive");
    g.SetColWidth(1, 0);
    return g;
  }();
  const veldra::CellLookFn look = [](int c, int r) {
    veldra::CellLook l;
    l.bold = r == 0;
    l.fontColor = 0x0000FF * static_cast<unsigned>(c == 3);
    l.backColor = r == 2 ? 0xCCFFFF : 0xFFFFFF;
    return l;
  };
  const bool container = veldra::xls::Ole2Reader::HasSignature(data, size);
  try {
    const std::span<const std::uint8_t> bytes(data, size);
    if (container) {
      veldra::AppendSheetToXlsWorkbook(bytes, grid, look, "fuzz.xls");
    } else {
      const auto out = veldra::xls::AppendSheetToWorkbookStream(bytes, grid, look);
      if (out.size() <= size) __builtin_trap();
    }
  } catch (const veldra::Error& e) {
    // A refusal or a damage report; anything else is a fault.
    using veldra::ErrorKind;
    const ErrorKind kind = e.Kind();
    if (kind != ErrorKind::kDamaged && kind != ErrorKind::kWriteRefused &&
        kind != ErrorKind::kEncrypted && kind != ErrorKind::kOldFormat &&
        !(container && kind == ErrorKind::kNotWorkbook))
      __builtin_trap();
  }
  return 0;
}
