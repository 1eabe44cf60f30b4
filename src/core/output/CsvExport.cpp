#include "core/output/CsvExport.h"

#include "core/text/AsciiCase.h"

namespace veldra {

namespace {

void ReplaceAll(std::string& s, const std::string& from, const std::string& to) {
  std::size_t pos = 0;
  while ((pos = s.find(from, pos)) != std::string::npos) {
    s.replace(pos, from.size(), to);
    pos += to.size();
  }
}

}  // namespace

std::string CsvValue(const std::string& text) {
  std::string v = text;
  ReplaceAll(v, "\"", "\"\"");
  bool enclosed = false;
  if (v.find('"') != std::string::npos && v.find(',') == std::string::npos) {
    v = "\"" + v + "\"";
    enclosed = true;
  }
  if (v.empty()) v = "\"\"";
  const bool multiLine = v.find('\n') != std::string::npos || v.find('\r') != std::string::npos;
  if (v.find(',') != std::string::npos || multiLine) {
    if (enclosed) {
      ReplaceAll(v, "\r\n", "\n");
    } else {
      ReplaceAll(v, "\r\n", "\x0b");
      v = "\"" + v + "\"";
    }
  }
  return v;
}

// Every text as the list shows it, one that looks like a formula included
// ("=HYPERLINK(...)"): readers compare the texts exactly. See
// docs/decisions.md, "Texts that look like formulas are exported as they are".
std::string CsvText(const TextGrid& grid) {
  std::string out;
  for (int r = 0; r < grid.RowCount(); ++r) {
    for (int c = 0; c < grid.ColCount(); ++c) {
      if (c > 0) out += ',';
      out += CsvValue(grid.Cell(c, r));
    }
    out += "\r\n";
  }
  return out;
}

// Cuts at "/" and ":" too; see docs/decisions.md, "The proposed export name also
// cuts at "/"".
std::string ProposedFileName(const std::string& experimentFileName, const std::string& ext) {
  const auto sep = experimentFileName.find_last_of("\\:/");
  const std::string name =
      sep == std::string::npos ? experimentFileName : experimentFileName.substr(sep + 1);
  const auto dot = name.rfind('.');
  const std::string fileExt = dot == std::string::npos ? std::string() : name.substr(dot);
  std::string base = name;
  if (!fileExt.empty()) {
    const std::string lowExt = LowerAscii(fileExt);
    std::string lowBase = LowerAscii(base);
    std::size_t pos = 0;
    while ((pos = lowBase.find(lowExt, pos)) != std::string::npos) {
      base.erase(pos, fileExt.size());
      lowBase.erase(pos, fileExt.size());
    }
  }
  return base + "." + ext;
}

std::string ExportPath(const std::string& chosenPath, const std::string& ext) {
  const auto sep = chosenPath.find_last_of("\\/");
  const std::string name = sep == std::string::npos ? chosenPath : chosenPath.substr(sep + 1);
  const auto dot = name.rfind('.');
  return dot == std::string::npos ? chosenPath + "." + ext : chosenPath;
}

}  // namespace veldra
