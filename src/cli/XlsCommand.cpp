#include <iostream>
#include <string>

#include "cli/Commands.h"
#include "core/error/Error.h"
#include "core/output/ExportTarget.h"
#include "core/workbook/TextGrid.h"
#include "core/workbook/xlswrite/XlsExport.h"
#include "platform/NarrowText.h"

namespace veldra::cli {

// Reads rows in the form `veldra-cli sheets` prints them (one line per row,
// cells separated by tabs, UTF-8, \t \r \n \\ escaped) and writes them as grid
// rows 0, 1, ... with default looks: a new workbook, or a new sheet of the
// existing one.
int RunXls(const std::vector<std::string>& args) {
  if (args.size() != 1) {
    std::cerr << "usage: veldra-cli xls OUT.xls < rows\n";
    return kExitUsage;
  }
  // An instrument's export is never written into: docs/decisions.md, "The
  // Excel export never writes into an instrument's export".
  if (const auto refusal = ExcelExportRefusal(platform::NarrowFromUtf8(args[0]), {})) {
    std::cerr << platform::Utf8FromNarrow(*refusal) << "\n";
    return kExitMessage;
  }
  std::vector<std::vector<std::string>> rows;
  std::size_t cols = 0;
  std::string line;
  // A line that runs out of memory would otherwise end the input silently, as
  // if it were its end: the failure goes on to the "too large" message.
  std::cin.exceptions(std::ios::badbit);
  while (std::getline(std::cin, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();  // a CR LF line end
    std::vector<std::string> cells;
    std::size_t start = 0;
    for (;;) {
      const std::size_t tab = line.find('\t', start);
      cells.push_back(UnescapeCellText(line.substr(start, tab - start)));
      if (tab == std::string::npos) break;
      start = tab + 1;
    }
    cols = std::max(cols, cells.size());
    rows.push_back(std::move(cells));
  }
  TextGrid grid(static_cast<int>(cols), static_cast<int>(rows.size()));
  for (std::size_t r = 0; r < rows.size(); ++r)
    for (std::size_t c = 0; c < rows[r].size(); ++c)
      if (!rows[r][c].empty())
        grid.SetCell(static_cast<int>(c), static_cast<int>(r),
                     platform::NarrowFromUtf8(rows[r][c]));
  try {
    ExportGridToXls(grid, args[0], {});
  } catch (const Error& e) {
    std::cerr << platform::Utf8FromNarrow(e.what()) << "\n";
    return kExitFileError;
  }
  return kExitOk;
}

}  // namespace veldra::cli
