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
      case '\t':
        out += "\\t";
        break;
      case '\r':
        out += "\\r";
        break;
      case '\n':
        out += "\\n";
        break;
      case '\\':
        out += "\\\\";
        break;
      default:
        out += c;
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
  StandardOutput out;
  std::string line;  // the text of the line being written
  for (int s = 1; s <= file.SheetCount() && !out.Failed(); ++s) {
    const TextGrid& grid = file.Sheet(s).grid;
    out.Write("== " + platform::Utf8FromNarrow(file.SheetName(s)) + "\n");
    int row = 1;  // the line being written
    int col = 1;  // the column whose cell comes next on it
    const auto endLinesBefore = [&](int nextRow) {
      for (; row < nextRow && !out.Failed(); ++row, col = 1) {
        for (; col < grid.ColCount(); ++col)
          if (col > 1) line += '\t';
        line += '\n';
        out.Write(line);
        line.clear();
      }
    };
    grid.ForEachCell([&](int c, int r, const std::string& text) {
      if (c < 1 || r < 1 || out.Failed()) return;
      endLinesBefore(r);
      for (; col < c; ++col)
        if (col > 1) line += '\t';
      if (c > 1) line += '\t';
      line += EscapeCellText(platform::Utf8FromNarrow(text));
      col = c + 1;
    });
    if (!out.Failed()) endLinesBefore(grid.RowCount());
  }
  if (!out.Finish()) return kExitFileError;
  return kExitOk;
}

}  // namespace veldra::cli
