#pragma once

#include <cstddef>
#include <new>
#include <stdexcept>
#include <string>
#include <utility>

#include "core/error/Error.h"

namespace veldra {

// Memory the text grids of one workbook may take, charged by either reader as
// it fills them: the cell texts with an overhead per entry (cell, column width,
// row height, sheet), the shared texts and the number format codes. A small hostile file can
// otherwise make a huge grid: one long shared text named by thousands of cells, or thousands of
// sheets each with a height for every row.
class MemoryBudget {
 public:
  // What the grids of one workbook may take.
  static constexpr std::size_t kGridBytes = std::size_t{512} << 20;
  // Charged for each cell, column width or row height besides its text.
  static constexpr std::size_t kEntryOverhead = 64;
  // Charged for each character of a number format code the cells refer to:
  // the code's text and its parsed form, up to a 48-byte token a character.
  static constexpr std::size_t kFormatCodeBytesPerChar = 64;
  // The detail of the error a format code that does not fit raises.
  static constexpr const char* kFormatsExhausted =
      "its number formats are longer than this program reads";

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
  // Charges a number format code of length characters, kept and parsed once.
  void ChargeFormatCode(std::size_t length) {
    Charge(sizeof(std::string) + length * kFormatCodeBytesPerChar, kFormatsExhausted);
  }

  std::size_t Left() const { return left_; }

 private:
  std::size_t left_;
  std::string exhausted_;
};

// The detail of the error a failed allocation becomes.
inline constexpr const char* kOutOfMemory = "it needs more memory than is available";

// Runs work on the workbook or rows named file and returns what it returns; a
// failed allocation in it (std::bad_alloc, or std::length_error from a
// container asked for more than it holds) becomes Error (kTooLarge) naming
// file, so that running out of memory is reported as the file being too
// large rather than ending the program. Errors pass unchanged.
template <typename Work>
decltype(auto) WithinMemory(const std::string& file, Work&& work) {
  try {
    return work();
  } catch (const std::bad_alloc&) {
  } catch (const std::length_error&) {
  }
  throw Error(ErrorKind::kTooLarge, kOutOfMemory).InFile(file);
}

}  // namespace veldra
