#include "core/output/ResultExport.h"

#include "core/import/ResultTable.h"
#include "core/views/ResultListLook.h"
#include "core/workbook/WorkbookFileBytes.h"

namespace veldra {

namespace {

// Column widths of the result list in pixels; Comment stretches over the rest
// of the list on screen and gets a fixed width in the workbook.
constexpr int kListWidths[kResultColumnCount] = {42, 0, 0, 0, 48, 81, 77, 66, 64, 62, 100, 300};
constexpr int kHeaderHeight = 25;
constexpr int kRowHeight = 21;

constexpr const char* kCellFont = "\xeb\xa7\x91\xec\x9d\x80 \xea\xb3\xa0\xeb\x94\x95";  // 맑은 고딕
constexpr const char* kHeaderFont = "MS Sans Serif";
constexpr Color kHeaderFill = RgbColor(228, 234, 242);

}  // namespace

void WriteCsvFile(const std::string& path, const std::string& csvText) {
  const auto* data = reinterpret_cast<const std::uint8_t*>(csvText.data());
  WriteFileOrThrow(path, {data, csvText.size()});
}

CellLook ResultCellLook(const TextGrid& gdIf, int col, int row) {
  CellLook look;
  if (row == 0) {
    look.fontName = kHeaderFont;
    look.fontSizePt = 10;
    look.backColor = kHeaderFill;
    return look;
  }
  look.fontName = kCellFont;
  look.fontSizePt = 9;
  look.fontColor = ResultFontColor(gdIf, col, row).value_or(kBlack);
  return look;
}

TextGrid ResultTableForExport(const TextGrid& gdIf) {
  TextGrid grid = gdIf;
  for (int c = 0; c < grid.ColCount() && c < kResultColumnCount; ++c)
    grid.SetColWidth(c, kListWidths[c]);
  for (int r = 0; r < grid.RowCount(); ++r) grid.SetRowHeight(r, r == 0 ? kHeaderHeight : kRowHeight);
  return grid;
}

void ExportResultTableToXls(const TextGrid& gdIf, const std::string& path) {
  const TextGrid grid = ResultTableForExport(gdIf);
  ExportGridToXls(grid, path, [&](int col, int row) { return ResultCellLook(gdIf, col, row); });
}

}  // namespace veldra
