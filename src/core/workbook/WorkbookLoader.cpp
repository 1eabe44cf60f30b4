#include "core/workbook/WorkbookLoader.h"

#include <cstddef>
#include <utility>

#include "core/error/Error.h"
#include "core/text/AsciiCase.h"
#include "core/workbook/MemoryBudget.h"
#include "platform/NarrowText.h"

namespace veldra {

namespace {

// Sheet names are matched without regard to case; names are compared in
// UTF-16 so that letters beyond ASCII fold too.
bool SameSheetName(const std::string& a, const std::string& b) {
  if (LowerAscii(a) == LowerAscii(b)) return true;
  std::u16string ua = platform::Utf16FromNarrow(a), ub = platform::Utf16FromNarrow(b);
  if (ua.size() != ub.size()) return false;
  auto fold = [](char16_t c) -> char16_t {
    if (c >= u'A' && c <= u'Z') return c + 32;
    if (c >= 0xC0 && c <= 0xDE && c != 0xD7) return c + 32;  // Latin-1
    if (c >= 0x391 && c <= 0x3AB) return c + 32;             // Greek
    if (c >= 0x410 && c <= 0x42F) return c + 32;             // Cyrillic
    if (c >= 0x400 && c <= 0x40F) return c + 80;
    return c;
  };
  for (std::size_t i = 0; i < ua.size(); ++i)
    if (fold(ua[i]) != fold(ub[i])) return false;
  return true;
}

// A sheet's grid (row 0 and column 0 empty, sized to the used range) as the
// content of grid, whose earlier content is discarded.
void CopySheetInto(TextGrid source, TextGrid& grid) {
  source.SetFixedCols(0);
  source.SetFixedRows(0);
  grid = std::move(source);
}

}  // namespace

void WorkbookFile::Open(const std::string& path) {
  Workbook book = ReadWorkbookFile(path);
  book_ = std::move(book);
  path_ = path;
  open_ = true;
  activeSheet_ = 1;
}

namespace {

// Copies every sheet of an open workbook into view.
void CopyEverySheet(WorkbookFile& file, WorkbookView& view) {
  view.RemoveAllSheets();
  const int n = file.SheetCount();
  for (int s = 1; s <= n; ++s) {
    const int index = view.AddSheet(file.SheetName(s));
    file.SetActiveSheet(s);
    view.SetActiveSheet(index);
    TextGrid& grid = view.Grid();
    const TextGrid& sheet = file.Sheet(s).grid;
    CopySheetInto(sheet, grid);
    grid.SetFixedCols(grid.ColCount() > 1 ? 1 : 0);
    grid.SetFixedRows(grid.RowCount() > 1 ? 1 : 0);
    // Made when read: a sheet whose last cell lies at row 1048576 would
    // otherwise hold a million labels. See docs/decisions.md, "Row and column
    // labels made when a view shows them".
    grid.ShowLabels();
  }
}

}  // namespace

void LoadWorkbookIntoGrid(WorkbookFile* file, WorkbookView& view) {
  if (file == nullptr || !file->IsOpen()) return;
  WithinMemory(file->Path(), [&] { CopyEverySheet(*file, view); });
}

namespace {

void ImportChosenSheet(const std::string& path, const std::string& sheetName, TextGrid& grid,
                       SheetChoice choice) {
  // The sheet named so (the last one when several are), else the first.
  bool named = false;
  const auto choose = [&](const std::vector<std::string>& names) {
    std::size_t chosen = 0;
    named = false;
    for (std::size_t i = 0; i < names.size(); ++i)
      if (!sheetName.empty() && SameSheetName(names[i], sheetName)) {
        chosen = i;
        named = true;
      }
    return chosen;
  };
  Workbook book = ReadWorkbookFile(path, choose);
  if (book.sheets.empty()) throw Error(ErrorKind::kSheetMissing).InFile(path);
  if (choice == SheetChoice::kNamedOnly && !named)
    throw Error(ErrorKind::kSheetMissing).InFile(path).InSheet(sheetName);
  std::vector<std::string> names;
  for (const WorkbookSheet& sheet : book.sheets) names.push_back(sheet.name);
  const std::size_t chosen = choose(names);
  CopySheetInto(std::move(book.sheets[chosen].grid), grid);
}

}  // namespace

void ImportSheet(const std::string& path, const std::string& sheetName, TextGrid& grid,
                 SheetChoice choice) {
  WithinMemory(path, [&] { ImportChosenSheet(path, sheetName, grid, choice); });
}

}  // namespace veldra
