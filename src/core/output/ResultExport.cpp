#include "core/output/ResultExport.h"

#include <algorithm>

#include "core/table/ResultColumns.h"
#include "core/views/Palette.h"
#include "core/views/ResultList.h"
#include "core/workbook/WorkbookFileBytes.h"
#include "platform/NarrowText.h"

namespace veldra {

namespace {

// Width of a result-list column in the workbook: hidden columns at zero
// width, Comment at a fixed width (it stretches over the list on screen).
int ExportWidth(int col) {
  if (col == kColComment) return kCommentExportWidth;
  return kResultColumns[col].hidden ? 0 : kResultColumns[col].designWidth;
}

// 맑은 고딕 in the narrow encoding (code page 949 on a Korean Windows), or its
// English name where the narrow encoding cannot hold it: a look's font name is
// narrow text. See docs/decisions.md, "Texts of the program in the narrow encoding".
const std::string& CellFont() {
  static const std::string font = [] {
    const std::string korean = "\xeb\xa7\x91\xec\x9d\x80 \xea\xb3\xa0\xeb\x94\x95";
    const std::string narrow = platform::NarrowFromUtf8(korean);
    return platform::Utf8FromNarrow(narrow) == korean ? narrow : std::string("Malgun Gothic");
  }();
  return font;
}
constexpr const char* kHeaderFont = "MS Sans Serif";

}  // namespace

void WriteTextFile(const std::string& path, const std::string& text) {
  const auto* data = reinterpret_cast<const std::uint8_t*>(text.data());
  WriteFileOrThrow(path, {data, text.size()});
}

CellLook ResultCellLook(const TextGrid& gdIf, int col, int row) {
  CellLook look;
  if (row == 0) {
    look.fontName = kHeaderFont;
    look.fontSizePt = 10;
    look.backColor = kResultHeaderFill;
    look.keepText = true;
    return look;
  }
  look.fontName = CellFont();
  look.fontSizePt = 9;
  look.fontColor = ResultFontColor(gdIf, col, row).value_or(kBlack);
  // Only the row number and the Cq values may become numbers; an ID that
  // looks like a number or a word stays the text the list shows: see
  // docs/decisions.md, "The Excel export writes what the list shows".
  look.keepText = col != kColNo && col != kColRdRp && col != kColE && col != kColIc;
  return look;
}

TextGrid ResultTableForExport(const TextGrid& gdIf, const std::vector<int>& shownWidths) {
  TextGrid grid = gdIf;
  for (int c = 0; c < grid.ColCount() && c < kResultColumnCount; ++c)
    grid.SetColWidth(
        c, c < static_cast<int>(shownWidths.size()) ? std::max(0, shownWidths[c]) : ExportWidth(c));
  for (int r = 0; r < grid.RowCount(); ++r)
    grid.SetRowHeight(r, r == 0 ? kResultHeaderHeight : kResultRowHeight);
  return grid;
}

void ExportResultTableToXls(const TextGrid& gdIf, const std::string& path,
                            const std::vector<int>& shownWidths) {
  const TextGrid grid = ResultTableForExport(gdIf, shownWidths);
  ExportGridToXls(grid, path, [&](int col, int row) { return ResultCellLook(gdIf, col, row); });
}

}  // namespace veldra
