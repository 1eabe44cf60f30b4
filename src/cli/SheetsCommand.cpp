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

// Prints every sheet the way LoadWorkbookIntoGrid fills a workbook view.
int RunSheets(const std::vector<std::string>& args) {
  if (args.size() != 1) {
    std::cerr << "usage: veldra-cli sheets FILE\n";
    return kExitUsage;
  }
  WorkbookView view;
  try {
    WorkbookFile file;
    file.Open(args[0]);
    LoadWorkbookIntoGrid(&file, view);
  } catch (const Error& e) {
    std::cerr << platform::Utf8FromNarrow(e.what()) << "\n";
    return kExitFileError;
  }
  for (int s = 0; s < view.SheetCount(); ++s) {
    view.SetActiveSheet(s);
    const TextGrid& grid = view.Grid();
    std::cout << "== " << platform::Utf8FromNarrow(view.SheetName(s)) << "\n";
    for (int r = 1; r < grid.RowCount(); ++r) {
      for (int c = 1; c < grid.ColCount(); ++c) {
        if (c > 1) std::cout << '\t';
        std::cout << EscapeCellText(platform::Utf8FromNarrow(grid.Cell(c, r)));
      }
      std::cout << "\n";
    }
  }
  return kExitOk;
}

}  // namespace veldra::cli
