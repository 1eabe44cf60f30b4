#pragma once

#include <cstddef>
#include <string>

#include "core/error/Error.h"

namespace veldra::xls {

// Memory the grids of one workbook may take, charged as they are filled: cell
// texts plus a fixed overhead per cell, column width and row height, and the
// shared texts. A small hostile file can otherwise make a huge grid: one long
// shared text named by thousands of cells, or thousands of sheets each with a
// height for 65,536 rows. Running out throws Error (kTooLarge) without a file.
class GridBudget {
 public:
  static constexpr std::size_t kBytes = std::size_t{512} << 20;
  static constexpr std::size_t kEntryOverhead = 64;

  void Charge(std::size_t bytes) {
    if (bytes > left_)
      throw Error(ErrorKind::kTooLarge, "its sheets hold more than this program reads (" +
                                            std::to_string(kBytes >> 20) + " MB of cells)");
    left_ -= bytes;
  }
  void ChargeEntries(std::size_t count) { Charge(count * kEntryOverhead); }

 private:
  std::size_t left_ = kBytes;
};

}  // namespace veldra::xls
