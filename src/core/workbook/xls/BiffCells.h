#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/workbook/NumberFormat.h"
#include "core/workbook/xls/BiffRecordReader.h"

namespace veldra::xls {

// Receives the cells of a worksheet: row and column from 0, the cell's XF
// index and its value (a formula's cached result).
class BiffCellSink {
 public:
  virtual ~BiffCellSink() = default;
  virtual void OnCell(int row, int col, int xf, CellValue&& value) = 0;
  // A number cell (NUMBER, RK, MULRK, a formula's number).
  virtual void OnNumber(int row, int col, int xf, double value) {
    OnCell(row, col, xf, CellValue::Number(value));
  }
  // A cell showing shared text index, which the decoder has checked exists.
  virtual void OnSharedText(int row, int col, int xf, std::uint32_t index) = 0;
};

// The text of a BIFF error code (#DIV/0!, #N/A, ...); "#N/A" for an unknown code.
const char* BiffErrorText(std::uint8_t code);

// Turns the cell records of a worksheet substream into cells: LABELSST, LABEL,
// RSTRING, NUMBER, RK, MULRK, BLANK, MULBLANK, BOOLERR, FORMULA (its cached
// result, with the STRING record that carries a text result). A BLANK cell is
// given as CellValue::Kind::Empty.
class BiffCellDecoder {
 public:
  explicit BiffCellDecoder(const std::vector<std::string>& sharedStrings) : sst_(sharedStrings) {}

  // Decodes record if it is a cell record (or the STRING of a formula) and
  // returns true; returns false for any other record. Throws Error (kDamaged)
  // for a damaged cell record.
  bool Decode(const BiffRecord& record, BiffCellSink& sink);

  // At the end of the substream: gives a formula whose text result never came
  // as an empty text.
  void Finish(BiffCellSink& sink);

 private:
  struct PendingFormula {
    bool active = false;
    int row = 0, col = 0, xf = 0;
  };

  void FlushPending(BiffCellSink& sink);

  const std::vector<std::string>& sst_;
  PendingFormula pending_;
};

}  // namespace veldra::xls
