#include "core/workbook/xlswrite/XlsSheetWriter.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <optional>

#include "core/error/Error.h"
#include "core/workbook/xls/BiffRecordIds.h"
#include "core/workbook/xls/BiffRk.h"
#include "platform/NarrowText.h"

namespace veldra::xls {

namespace {

constexpr int kRowsPerBlock = 32;
constexpr int kDefaultRowTwips = 255;
constexpr int kDefaultXf = 15;
// Pixels of the default font's widest digit (Arial 10 at 96 dpi).
constexpr int kDigitPixels = 7;
constexpr std::size_t kMaxCellText = 32767;

std::string Grouped(long long n) {
  std::string s = std::to_string(n);
  for (int i = static_cast<int>(s.size()) - 3; i > 0; i -= 3)
    s.insert(static_cast<std::size_t>(i), ",");
  return s;
}

Bytes Data(std::initializer_list<std::uint16_t> words) {
  Bytes d;
  for (std::uint16_t w : words) PutU16(d, w);
  return d;
}

void PutCellHeader(Bytes& d, const SheetCell& c) {
  PutU16(d, c.row);
  PutU16(d, c.col);
  PutU16(d, c.xf);
}

void PutCell(BiffRecordWriter& w, const SheetCell& c) {
  Bytes d;
  PutCellHeader(d, c);
  switch (c.kind) {
    case SheetCell::Kind::kNumber: {
      if (const std::optional<std::uint32_t> rk = EncodeRk(c.number)) {
        PutU32(d, *rk);
        w.Record(rec::kRk, d);
      } else {
        PutF64(d, c.number);
        w.Record(rec::kNumber, d);
      }
      return;
    }
    case SheetCell::Kind::kBoolean:
      PutU8(d, c.boolean ? 1 : 0);
      PutU8(d, 0);
      w.Record(rec::kBoolErr, d);
      return;
    case SheetCell::Kind::kText:
      PutU32(d, c.sst);
      w.Record(rec::kLabelSst, d);
      return;
    case SheetCell::Kind::kBlank:
      w.Record(rec::kBlank, d);
      return;
  }
}

}  // namespace

int ColumnWidthUnits(int pixels) {
  return static_cast<int>(
      std::min<long long>(65535, std::llround(static_cast<double>(pixels) * 256.0 / kDigitPixels)));
}

int RowHeightTwips(int pixels) {
  return std::clamp(pixels * 15, 2, 8192);
}

PreparedSheet PrepareSheet(const TextGrid& grid, const CellLookFn& lookOf, bool date1904) {
  int lastRow = -1;
  int lastCol = -1;
  grid.ForEachCell([&](int c, int r, const std::string&) {
    lastRow = std::max(lastRow, r);
    lastCol = std::max(lastCol, c);
  });
  if (lastRow >= kMaxRows)
    throw Error(ErrorKind::kWriteRefused,
                "cannot take the table: it has " + Grouped(lastRow + 1LL) +
                    " rows, more than the 65,536 rows of an Excel 97-2003 sheet");
  if (lastCol >= kMaxCols)
    throw Error(ErrorKind::kWriteRefused,
                "cannot take the table: it has " + Grouped(lastCol + 1LL) +
                    " columns, more than the 256 columns of an Excel 97-2003 sheet");

  PreparedSheet out;
  auto add = [&](int c, int r, const std::string& text) {
    PreparedCell cell;
    cell.row = r;
    cell.col = c;
    cell.look = lookOf ? lookOf(c, r) : CellLook{};
    if (text.empty()) {
      if ((cell.look.backColor & 0xFFFFFF) == 0xFFFFFF) return;
      cell.blank = true;
    } else {
      if (!cell.look.keepText) cell.value = ClassifyCellText(text, date1904);
      if (cell.value.kind == XlsValue::Kind::kText) {
        cell.text = platform::Utf16FromNarrow(text);
        // A cell holds at most 32,767 characters; the rest is cut, never half
        // a surrogate pair.
        if (cell.text.size() > kMaxCellText) {
          std::size_t n = kMaxCellText;
          if (cell.text[n - 1] >= 0xD800 && cell.text[n - 1] <= 0xDBFF) --n;
          cell.text.resize(n);
        }
      }
    }
    out.cells.push_back(std::move(cell));
  };
  if (lookOf) {
    // Every cell, for the fills of empty ones.
    const int rows = std::min(grid.RowCount(), kMaxRows);
    const int cols = std::min(grid.ColCount(), kMaxCols);
    for (int r = 0; r < rows; ++r)
      for (int c = 0; c < cols; ++c) add(c, r, grid.Cell(c, r));
  } else {
    grid.ForEachCell(add);
  }
  for (int c = 0; c < std::min(grid.ColCount(), kMaxCols); ++c)
    if (grid.ColWidth(c) >= 0) out.colWidths.emplace_back(c, grid.ColWidth(c));
  for (int r = 0; r < std::min(grid.RowCount(), kMaxRows); ++r)
    if (grid.RowHeight(r) >= 0) out.rowHeights.emplace_back(r, grid.RowHeight(r));
  return out;
}

SheetData ResolveSheet(const PreparedSheet& prepared, XlsStyleTable& styles, SstWriter& sst) {
  SheetData out;
  out.colWidths = prepared.colWidths;
  out.rowHeights = prepared.rowHeights;
  out.cells.reserve(prepared.cells.size());
  for (const PreparedCell& p : prepared.cells) {
    SheetCell c;
    c.row = static_cast<std::uint16_t>(p.row);
    c.col = static_cast<std::uint16_t>(p.col);
    c.xf = styles.XfOf(p.look, p.blank ? std::u16string() : FormatCodeOf(p.value));
    if (p.blank) {
      c.kind = SheetCell::Kind::kBlank;
    } else if (p.value.kind == XlsValue::Kind::kNumber) {
      c.kind = SheetCell::Kind::kNumber;
      c.number = p.value.number;
    } else if (p.value.kind == XlsValue::Kind::kBoolean) {
      c.kind = SheetCell::Kind::kBoolean;
      c.boolean = p.value.boolean;
    } else {
      c.kind = SheetCell::Kind::kText;
      c.sst = sst.Add(p.text);
    }
    out.cells.push_back(c);
  }
  return out;
}

Bytes BuildWorksheet(const SheetData& sheet, std::size_t offset, bool selected) {
  // Rows that get a ROW record: those with cells or with a height of their own.
  struct RowInfo {
    std::size_t firstCell = 0;
    std::size_t cellCount = 0;
    int heightPixels = -1;
  };
  std::map<int, RowInfo> rows;
  for (std::size_t i = 0; i < sheet.cells.size(); ++i) {
    RowInfo& info = rows[sheet.cells[i].row];
    if (info.cellCount == 0) info.firstCell = i;
    ++info.cellCount;
  }
  for (const auto& [row, pixels] : sheet.rowHeights) rows[row].heightPixels = pixels;

  std::vector<std::vector<int>> blocks;  // rows of each 32-row block
  for (const auto& [row, info] : rows) {
    if (blocks.empty() || row / kRowsPerBlock != blocks.back().front() / kRowsPerBlock)
      blocks.emplace_back();
    blocks.back().push_back(row);
  }

  BiffRecordWriter w(offset);
  w.Record(rec::kBof, Data({kBiff8Version, kBofWorksheet, 0x0DBB, 0x07CC, 0, 0, 6, 0}));

  // INDEX: filled once the DBCELL records are placed.
  const std::size_t indexData = w.Position() + 4;
  {
    Bytes d;
    PutU32(d, 0);
    PutU32(d, rows.empty() ? 0 : static_cast<std::uint32_t>(rows.begin()->first));
    PutU32(d, rows.empty() ? 0 : static_cast<std::uint32_t>(rows.rbegin()->first + 1));
    PutU32(d, 0);
    d.resize(d.size() + 4 * blocks.size(), 0);
    w.Record(rec::kIndex, d);
  }
  w.Record(rec::kCalcMode, Data({1}));
  w.Record(rec::kCalcCount, Data({100}));
  w.Record(rec::kRefMode, Data({1}));
  w.Record(rec::kIteration, Data({0}));
  {
    Bytes d;
    PutF64(d, 0.001);
    w.Record(rec::kDelta, d);
  }
  w.Record(rec::kSaveRecalc, Data({1}));
  w.Record(rec::kPrintHeaders, Data({0}));
  w.Record(rec::kPrintGridlines, Data({0}));
  w.Record(rec::kGridSet, Data({1}));
  w.Record(rec::kGuts, Data({0, 0, 0, 0}));
  w.Record(rec::kDefaultRowHeight, Data({0, kDefaultRowTwips}));
  w.Record(rec::kWsBool, Data({0x04C1}));

  w.PatchU32(indexData + 12, static_cast<std::uint32_t>(w.Position()));
  w.Record(rec::kDefColWidth, Data({8}));
  for (const auto& [col, pixels] : sheet.colWidths) {
    // A zero width is a hidden column of width zero.
    const std::uint16_t flags = pixels == 0 ? 0x0003 : 0x0002;
    w.Record(rec::kColInfo,
             Data({static_cast<std::uint16_t>(col), static_cast<std::uint16_t>(col),
                   static_cast<std::uint16_t>(ColumnWidthUnits(pixels)), kDefaultXf, flags, 0}));
  }

  {
    Bytes d;
    if (sheet.cells.empty()) {
      d.assign(14, 0);
    } else {
      int firstCol = 255, lastCol = 0;
      for (const SheetCell& c : sheet.cells) {
        firstCol = std::min<int>(firstCol, c.col);
        lastCol = std::max<int>(lastCol, c.col);
      }
      PutU32(d, sheet.cells.front().row);
      PutU32(d, sheet.cells.back().row + 1u);
      PutU16(d, firstCol);
      PutU16(d, lastCol + 1);
      PutU16(d, 0);
    }
    w.Record(rec::kDimensions, d);
  }

  for (std::size_t b = 0; b < blocks.size(); ++b) {
    const std::size_t firstRowRecord = w.Position();
    for (int row : blocks[b]) {
      const RowInfo& info = rows[row];
      int colMic = 0, colMac = 0;
      if (info.cellCount > 0) {
        colMic = sheet.cells[info.firstCell].col;
        colMac = sheet.cells[info.firstCell + info.cellCount - 1].col + 1;
      }
      int twips = kDefaultRowTwips;
      std::uint16_t flags = 0x0100;
      if (info.heightPixels == 0) {
        flags |= 0x0020 | 0x0040;  // hidden, height set by hand
      } else if (info.heightPixels > 0) {
        twips = RowHeightTwips(info.heightPixels);
        flags |= 0x0040;
      }
      w.Record(rec::kRow, Data({static_cast<std::uint16_t>(row), static_cast<std::uint16_t>(colMic),
                                static_cast<std::uint16_t>(colMac),
                                static_cast<std::uint16_t>(twips), 0, 0, flags, kDefaultXf}));
    }
    // DBCELL: the first ROW record, then where each row's cells start, each
    // from the one before (the first from the end of the first ROW record).
    Bytes offsets;
    std::size_t previous = firstRowRecord + 20;
    for (int row : blocks[b]) {
      const RowInfo& info = rows[row];
      const std::size_t start = w.Position();
      PutU16(offsets, static_cast<std::uint32_t>(start - previous));
      previous = start;
      for (std::size_t i = 0; i < info.cellCount; ++i) PutCell(w, sheet.cells[info.firstCell + i]);
    }
    const std::size_t dbCell = w.Position();
    Bytes d;
    PutU32(d, static_cast<std::uint32_t>(dbCell - firstRowRecord));
    PutBytes(d, offsets);
    w.Record(rec::kDbCell, d);
    w.PatchU32(indexData + 16 + 4 * b, static_cast<std::uint32_t>(dbCell));
  }

  w.Record(rec::kWindow2, Data({static_cast<std::uint16_t>(0x00B6 | (selected ? 0x0600 : 0)), 0, 0,
                                64, 0, 0, 0, 0, 0}));
  w.Record(rec::kEof, Bytes{});
  return w.Take();
}

}  // namespace veldra::xls
