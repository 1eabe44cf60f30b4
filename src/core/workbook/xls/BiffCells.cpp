#include "core/workbook/xls/BiffCells.h"

#include <cstring>

#include "core/workbook/WorkbookLoader.h"
#include "core/workbook/xls/BiffRecordIds.h"
#include "core/workbook/xls/BiffRk.h"
#include "core/workbook/xls/BiffStrings.h"

namespace veldra::xls {

namespace {

[[noreturn]] void ShortCell(const BiffRecord& record) {
  throw Error(ErrorKind::kDamaged, "a cell record is shorter than its content")
      .AtOffset(record.offset);
}

void Need(const BiffRecord& record, std::size_t n) {
  if (record.Data().size() < n) ShortCell(record);
}

CellValue BoolOrError(std::uint8_t value, bool isError) {
  if (isError) return CellValue::Error(BiffErrorText(value));
  return CellValue::Boolean(value != 0);
}

}  // namespace

const char* BiffErrorText(std::uint8_t code) {
  switch (code) {
    case 0x00:
      return "#NULL!";
    case 0x07:
      return "#DIV/0!";
    case 0x0F:
      return "#VALUE!";
    case 0x17:
      return "#REF!";
    case 0x1D:
      return "#NAME?";
    case 0x24:
      return "#NUM!";
    case 0x2A:
      return "#N/A";
    case 0x2B:
      return "#GETTING_DATA";
    default:
      return "#N/A";
  }
}

void BiffCellDecoder::FlushPending(BiffCellSink& sink) {
  if (!pending_.active) return;
  pending_.active = false;
  sink.OnCell(pending_.row, pending_.col, pending_.xf, CellValue::Text(std::string()));
}

void BiffCellDecoder::Finish(BiffCellSink& sink) {
  FlushPending(sink);
}

bool BiffCellDecoder::Decode(const BiffRecord& record, BiffCellSink& sink) {
  const std::span<const std::uint8_t> d = record.Data();
  const std::uint8_t* p = d.data();

  if (pending_.active) {
    // Between a FORMULA with a text result and its STRING record Excel may put
    // the shared or array formula that the cell uses.
    if (record.id == rec::kString) {
      BiffCursor cursor(record);
      std::string text = ReadXlUnicodeString(cursor);
      pending_.active = false;
      sink.OnCell(pending_.row, pending_.col, pending_.xf, CellValue::Text(std::move(text)));
      return true;
    }
    if (record.id != rec::kShrFmla && record.id != rec::kArray && record.id != rec::kTable)
      FlushPending(sink);
  }

  switch (record.id) {
    case rec::kLabelSst: {
      Need(record, 10);
      const std::uint32_t index = LoadU32(p + 6);
      if (index >= sst_.size())
        throw Error(ErrorKind::kDamaged, "a cell refers to a shared text that does not exist")
            .AtCell(ColumnName(LoadU16(p + 2) + 1) + std::to_string(LoadU16(p) + 1))
            .AtOffset(record.offset);
      sink.OnSharedText(LoadU16(p), LoadU16(p + 2), LoadU16(p + 4), index);
      return true;
    }
    case rec::kLabel:
    case rec::kRString: {
      Need(record, 6);
      BiffCursor cursor(record);
      cursor.Skip(6);
      std::string text = ReadXlUnicodeString(cursor);  // RSTRING's formatting runs follow; ignored
      sink.OnCell(LoadU16(p), LoadU16(p + 2), LoadU16(p + 4), CellValue::Text(std::move(text)));
      return true;
    }
    case rec::kNumber:
      Need(record, 14);
      sink.OnNumber(LoadU16(p), LoadU16(p + 2), LoadU16(p + 4), LoadF64(p + 6));
      return true;
    case rec::kRk:
      Need(record, 10);
      sink.OnNumber(LoadU16(p), LoadU16(p + 2), LoadU16(p + 4), DecodeRk(LoadU32(p + 6)));
      return true;
    case rec::kMulRk: {
      // row, first column, (XF, RK) per cell, last column
      if (d.size() < 12 || (d.size() - 6) % 6 != 0) ShortCell(record);
      const int row = LoadU16(p);
      const int first = LoadU16(p + 2);
      const std::size_t count = (d.size() - 6) / 6;
      for (std::size_t i = 0; i < count; ++i) {
        const std::uint8_t* c = p + 4 + 6 * i;
        sink.OnNumber(row, first + static_cast<int>(i), LoadU16(c), DecodeRk(LoadU32(c + 2)));
      }
      return true;
    }
    case rec::kBlank:
      Need(record, 6);
      sink.OnCell(LoadU16(p), LoadU16(p + 2), LoadU16(p + 4), CellValue());
      return true;
    case rec::kMulBlank: {
      // row, first column, XF per cell, last column
      if (d.size() < 8 || d.size() % 2 != 0) ShortCell(record);
      const int row = LoadU16(p);
      const int first = LoadU16(p + 2);
      const std::size_t count = (d.size() - 6) / 2;
      for (std::size_t i = 0; i < count; ++i)
        sink.OnCell(row, first + static_cast<int>(i), LoadU16(p + 4 + 2 * i), CellValue());
      return true;
    }
    case rec::kBoolErr:
      Need(record, 8);
      sink.OnCell(LoadU16(p), LoadU16(p + 2), LoadU16(p + 4), BoolOrError(p[6], p[7] != 0));
      return true;
    case rec::kFormula: {
      Need(record, 14);
      const int row = LoadU16(p), col = LoadU16(p + 2), xf = LoadU16(p + 4);
      const std::uint8_t* v = p + 6;
      if (LoadU16(v + 6) != 0xFFFF) {
        sink.OnNumber(row, col, xf, LoadF64(v));
        return true;
      }
      switch (v[0]) {
        case 0:  // text, in the STRING record that follows
          pending_ = {true, row, col, xf};
          break;
        case 1:
          sink.OnCell(row, col, xf, CellValue::Boolean(v[2] != 0));
          break;
        case 2:
          sink.OnCell(row, col, xf, CellValue::Error(BiffErrorText(v[2])));
          break;
        default:  // 3: empty text
          sink.OnCell(row, col, xf, CellValue::Text(std::string()));
          break;
      }
      return true;
    }
    case rec::kString:
      return true;  // a STRING without a formula before it: nothing to show
    default:
      return false;
  }
}

}  // namespace veldra::xls
