#include <iostream>

#include "cli/Commands.h"
#include "core/error/Error.h"
#include "core/workbook/WorkbookLoader.h"
#include "platform/NarrowText.h"

namespace veldra::cli {

std::string EscapeCellText(const std::string& text) {
  std::string out;
  out.reserve(text.size());
  for (char c : text) {
    switch (c) {
      case '\t': out += "\\t"; break;
      case '\r': out += "\\r"; break;
      case '\n': out += "\\n"; break;
      case '\\': out += "\\\\"; break;
      default: out += c;
    }
  }
  return out;
}

std::string UnescapeCellText(const std::string& text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\\' && i + 1 < text.size()) {
      const char n = text[i + 1];
      if (n == 't' || n == 'r' || n == 'n' || n == '\\') {
        out += n == 't' ? '\t' : n == 'r' ? '\r' : n == 'n' ? '\n' : '\\';
        ++i;
        continue;
      }
    }
    out += text[i];
  }
  return out;
}

// Prints every sheet's cells as a workbook view shows them (LoadWorkbookIntoGrid
// adds only the row numbers and column names, which are not printed): each
// row of the used range on a line, its cells separated by tabs. The cells are
// walked once, so a number's text is made for the line and not kept.
int RunSheets(const std::vector<std::string>& args) {
  if (args.size() != 1) {
    std::cerr << "usage: veldra-cli sheets FILE\n";
    return kExitUsage;
  }
  WorkbookFile file;
  try {
    file.Open(args[0]);
  } catch (const Error& e) {
    std::cerr << platform::Utf8FromNarrow(e.what()) << "\n";
    return kExitFileError;
  }
  for (int s = 1; s <= file.SheetCount(); ++s) {
    const TextGrid& grid = file.Sheet(s).grid;
    std::cout << "== " << platform::Utf8FromNarrow(file.SheetName(s)) << "\n";
    int row = 1;  // the line being written
    int col = 1;  // the column whose cell comes next on it
    const auto endLinesBefore = [&](int nextRow) {
      for (; row < nextRow; ++row, col = 1) {
        for (; col < grid.ColCount(); ++col)
          if (col > 1) std::cout << '\t';
        std::cout << "\n";
      }
    };
    grid.ForEachCell([&](int c, int r, const std::string& text) {
      if (c < 1 || r < 1) return;
      endLinesBefore(r);
      for (; col < c; ++col)
        if (col > 1) std::cout << '\t';
      if (c > 1) std::cout << '\t';
      std::cout << EscapeCellText(platform::Utf8FromNarrow(text));
      col = c + 1;
    });
    endLinesBefore(grid.RowCount());
  }
  return kExitOk;
}

}  // namespace veldra::cli
