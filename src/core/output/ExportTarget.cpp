#include "core/output/ExportTarget.h"

#include <filesystem>
#include <system_error>

#include "core/error/Error.h"
#include "core/text/AsciiCase.h"
#include "core/workbook/Workbook.h"
#include "platform/FileSystem.h"

namespace veldra {

namespace {

namespace fs = std::filesystem;

bool SameFile(const std::string& a, const std::string& b) {
  if (a.empty() || b.empty()) return false;
  std::error_code ec;
  const fs::path pa = platform::PathFromNarrow(a), pb = platform::PathFromNarrow(b);
  if (fs::equivalent(pa, pb, ec)) return true;
  return pa.lexically_normal() == pb.lexically_normal();
}

// A well as an instrument heads its column: a row letter A to P and a column
// number 1 to 24, with or without a leading zero.
bool IsWellName(const std::string& s) {
  if (s.size() < 2 || s.size() > 3 || s[0] < 'A' || s[0] > 'P') return false;
  int number = 0;
  for (std::size_t i = 1; i < s.size(); ++i) {
    if (s[i] < '0' || s[i] > '9') return false;
    number = number * 10 + (s[i] - '0');
  }
  return number >= 1 && number <= 24;
}

// The header of a CFX96 Quantification Summary: a row holding "Well",
// "Fluor" and "Cq", the columns the CFX96 import reads.
bool HasSummaryHeader(const TextGrid& grid) {
  bool found = false;
  grid.ForEachCellShowing("Well", [&](int, int row) {
    bool fluor = false, cq = false;
    for (int c = 0; c < grid.ColCount() && !found; ++c) {
      fluor = fluor || grid.Cell(c, row) == "Fluor";
      cq = cq || grid.Cell(c, row) == "Cq";
      found = fluor && cq;
    }
  });
  return found;
}

// A sheet of CFX96 Amplification Results: row 1 holds "Cycle" and a well.
bool HasAmplificationHeader(const TextGrid& grid) {
  bool cycle = false, well = false;
  for (int c = 0; c < grid.ColCount(); ++c) {
    const std::string& text = grid.Cell(c, 1);
    cycle = cycle || text == "Cycle";
    well = well || IsWellName(text);
  }
  return cycle && well;
}

// What makes the workbook an instrument's export, as words after "it
// holds"; empty when nothing does.
std::string InstrumentContent(const Workbook& book) {
  for (const WorkbookSheet& sheet : book.sheets)
    for (const char* name : {"Results", "Amplification Data"})
      if (EqualsIgnoreAsciiCase(sheet.name, name)) return std::string("the sheet \"") + name + "\"";
  for (const WorkbookSheet& sheet : book.sheets) {
    if (HasSummaryHeader(sheet.grid)) return "a CFX96 Quantification Summary";
    if (HasAmplificationHeader(sheet.grid)) return "CFX96 Amplification Results";
  }
  return {};
}

std::string Refusal(const std::string& path, const std::string& what) {
  return Error(ErrorKind::kWriteRefused,
               what +
                   "; the Excel export never writes into an instrument's export: choose another "
                   "file")
      .InFile(path)
      .what();
}

}  // namespace

std::optional<std::string> ExcelExportRefusal(const std::string& path,
                                              const std::vector<std::string>& runWorkbooks) {
  std::error_code ec;
  if (!fs::is_regular_file(platform::PathFromNarrow(path), ec)) return std::nullopt;
  for (const std::string& run : runWorkbooks)
    if (SameFile(path, run)) return Refusal(path, "is the workbook this run was read from");
  Workbook book;
  try {
    book = ReadWorkbookFile(path);
  } catch (const std::exception&) {
    return std::nullopt;  // the writer says what is wrong with it
  }
  const std::string content = InstrumentContent(book);
  if (content.empty()) return std::nullopt;
  return Refusal(path, "is an instrument's export (it holds " + content + ")");
}

std::optional<std::string> OutputQuestion(const AssayCheck& assay, const std::string& anyway) {
  if (!assay.checked || assay.Matches()) return std::nullopt;
  std::string text =
      "This run is not the three-target assay the viewer interprets, so its verdicts do not "
      "apply:";
  for (const std::string& sentence : assay.Sentences()) text += "\n- " + sentence;
  return text + "\n\n" + anyway;
}

}  // namespace veldra
