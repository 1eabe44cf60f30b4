#pragma once

#include <cstddef>
#include <string>
#include <utility>

#include "core/error/Error.h"

namespace veldra {

// Memory the text grids of one workbook may take, charged by either reader as
// it fills them: the cell texts with an overhead per entry (cell, column width,
// row height, sheet) and the shared texts. A small hostile file can otherwise
// make a huge grid: one long shared text named by thousands of cells, or
// thousands of sheets each with a height for every row.
class MemoryBudget {
 public:
  // What the grids of one workbook may take.
  static constexpr std::size_t kGridBytes = std::size_t{512} << 20;
  // Charged for each cell, column width or row height besides its text.
  static constexpr std::size_t kEntryOverhead = 64;

  // exhausted is the detail of the error a charge that does not fit raises.
  MemoryBudget(std::size_t bytes, std::string exhausted)
      : left_(bytes), exhausted_(std::move(exhausted)) {}

  // Takes bytes from what is left; throws Error (kTooLarge, without a file)
  // when fewer are left, with the budget's detail or the one given.
  void Charge(std::size_t bytes) { Charge(bytes, exhausted_); }
  void Charge(std::size_t bytes, const std::string& detail) {
    if (bytes > left_) throw Error(ErrorKind::kTooLarge, detail);
    left_ -= bytes;
  }
  void ChargeEntries(std::size_t count) { Charge(count * kEntryOverhead); }

  std::size_t Left() const { return left_; }

 private:
  std::size_t left_;
  std::string exhausted_;
};

}  // namespace veldra
