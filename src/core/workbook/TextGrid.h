#pragma once

#include <algorithm>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <unordered_map>
#include <utility>
#include <vector>

#include "core/workbook/NumberFormat.h"

namespace veldra {

// How the cells of one workbook are shown: the number format of each format
// id its cells refer to (a cell format, XF, of the workbook) and the date
// system. Each format code is kept, and read, once however many ids refer to
// it. Shared by the grids of the workbook's sheets, which make a number's text
// only when it is read.
class CellFormats {
 public:
  // codes are the distinct format codes (UTF-8); codeOf[id] the code of format id.
  CellFormats(std::vector<std::string> codes, std::vector<std::uint32_t> codeOf, bool date1904);
  // One code for each id.
  CellFormats(std::vector<std::string> codes, bool date1904);

  // How many format ids there are.
  std::size_t Count() const { return codeOf_.size(); }
  // How many distinct codes they refer to.
  std::size_t CodeCount() const { return formats_.size(); }
  // The code of format id; "General" outside the ids.
  const std::string& Code(std::uint32_t id) const;
  // Whether every finite number shows as a non-empty text in format id: General
  // and digit patterns such as "0.00", "#,##0" or "###0.00;-###0.00". Only
  // these are kept as numbers; any other format's text is made when the cell
  // is read in.
  bool AlwaysShows(std::uint32_t id) const {
    return id < codeOf_.size() && alwaysShows_[codeOf_[id]];
  }
  // Whether format id is General, which shows a text as it is.
  bool IsGeneral(std::uint32_t id) const {
    if (id >= codeOf_.size()) return false;
    const auto& simple = formats_[codeOf_[id]].Simple();
    return simple && simple->general;
  }
  // What the spreadsheet program shows for value in format id, in UTF-8
  // (FormatCellText); General outside the ids.
  std::string Show(const CellValue& value, std::uint32_t id) const;
  // Writes over text the text the spreadsheet program shows for value in
  // format id, in the narrow encoding.
  void ShowInto(std::string& text, double value, std::uint32_t id) const;

 private:
  void Prepare(std::vector<std::string>& codes);

  std::vector<PreparedFormat> formats_;  // the distinct codes
  std::vector<std::uint32_t> codeOf_;    // by id: index into formats_
  std::vector<bool> alwaysShows_;        // by index into formats_
  bool date1904_;
};

// A sheet held as a grid of text cells, addressed (column, row) from 0. Row 0
// and column 0 are the fixed header row and column; sheet cell A1 is (1, 1).
// Cells are stored sparsely, so a grid whose last used cell lies far out costs
// only the cells that hold text.
//
// A cell read from a workbook may hold, instead of its own text, a shared
// text of the workbook or a number with its format; its text is made when the
// cell is read and kept from then on. Reading is therefore not safe from two
// threads at once.
class TextGrid {
 public:
  TextGrid() = default;
  TextGrid(int colCount, int rowCount) { SetSize(colCount, rowCount); }

  int ColCount() const { return colCount_; }
  int RowCount() const { return rowCount_; }

  // Changes the size; cells, widths and heights outside the new size are dropped.
  void SetSize(int colCount, int rowCount);
  void SetColCount(int colCount) { SetSize(colCount, rowCount_); }
  void SetRowCount(int rowCount) { SetSize(colCount_, rowCount); }

  // Text of a cell; empty for an empty cell or one outside the grid. The
  // reference stays valid until the next change of the grid.
  const std::string& Cell(int col, int row) const;
  // The number a cell holds as a workbook reader wrote it, without making its
  // text; nullopt for a cell that holds a text or nothing (read Cell then).
  std::optional<double> StoredNumber(int col, int row) const;
  // Writes a cell; throws std::out_of_range outside the grid.
  void SetCell(int col, int row, std::string text);

  // For the workbook readers. The tables are shared, not copied, by every
  // grid of the workbook; texts must be in the narrow encoding.
  void ShareWorkbookTables(std::shared_ptr<const std::vector<std::string>> texts,
                           std::shared_ptr<const CellFormats> formats);
  // Writes a cell that shows shared text index, which must be non-empty.
  void SetSharedText(int col, int row, std::uint32_t index);
  // Writes a cell that shows value in format; format must always show
  // (CellFormats::AlwaysShows) and value be finite.
  void SetNumber(int col, int row, double value, std::uint32_t format);
  // Makes room for this many more cells.
  void Reserve(std::size_t cells);

  // Shows the row numbers (1, 2, ...) in column 0 and the column names (A,
  // B, ...) in row 0 of the rows and columns the grid has now. The labels are
  // made when read and kept from then on, so a sheet whose last cell lies far
  // out costs only the labels a view shows. A text written over a label wins;
  // emptying the cell, its row or the grid drops the label as it would drop
  // a stored one. Labels are not cells: UsedCellCount and ForEachCell skip them.
  void ShowLabels();

  // Empties every cell, keeping the size.
  void ClearCells();
  // Empties every cell of rows [fromRow, RowCount()).
  void ClearRowsFrom(int fromRow);

  // Number of non-empty cells.
  std::size_t UsedCellCount() const { return used_; }

  // Display sizes in pixels; -1 means the default.
  int ColWidth(int col) const;
  void SetColWidth(int col, int pixels);
  int RowHeight(int row) const;
  void SetRowHeight(int row, int pixels);
  // Sets many (row, pixels) heights at once, in any order: of two for the
  // same row the later wins; rows outside the grid are skipped. They are
  // sorted once, where SetRowHeight would move every height after a row set
  // out of order.
  void SetRowHeights(std::vector<std::pair<int, int>> heights);

  int FixedCols() const { return fixedCols_; }
  int FixedRows() const { return fixedRows_; }
  void SetFixedCols(int n) { fixedCols_ = n; }
  void SetFixedRows(int n) { fixedRows_ = n; }

  // Calls fn(col, row, text) for every non-empty cell, rows first, in order.
  // Numbers are shown for the call without being kept.
  template <typename Fn>
  void ForEachCell(Fn&& fn) const {
    std::string shown;
    const auto call = [&](std::uint32_t i) {
      fn(static_cast<int>(keys_[i] & 0xffffffffu), static_cast<int>(keys_[i] >> 32),
         TextOf(i, shown));
    };
    if (!indexed_) {  // the slots are in order already
      for (std::uint32_t i = 0; i < keys_.size(); ++i)
        if (cells_[i].kind != Kind::kEmpty) call(i);
      return;
    }
    std::vector<std::uint32_t> order;
    order.reserve(used_);
    for (std::uint32_t i = 0; i < keys_.size(); ++i)
      if (cells_[i].kind != Kind::kEmpty) order.push_back(i);
    std::sort(order.begin(), order.end(),
              [&](std::uint32_t a, std::uint32_t b) { return keys_[a] < keys_[b]; });
    for (const std::uint32_t i : order) call(i);
  }

  // Calls fn(col, row) for every cell whose text is text, in no set order;
  // numbers are shown only where text could be one.
  template <typename Fn>
  void ForEachCellShowing(std::string_view text, Fn&& fn) const {
    if (text.empty()) return;
    const bool numeric = CouldBeNumberText(text);
    std::string shown;
    for (std::uint32_t i = 0; i < keys_.size(); ++i) {
      const Kind kind = cells_[i].kind;
      if (kind == Kind::kEmpty || (kind == Kind::kNumber && !numeric)) continue;
      if (TextOf(i, shown) == text)
        fn(static_cast<int>(keys_[i] & 0xffffffffu), static_cast<int>(keys_[i] >> 32));
    }
  }

 private:
  // Of the same width as format's type: the MinGW and MSVC layout puts bit
  // fields of different types into separate units, which would make an
  // entry 16 bytes.
  enum class Kind : std::uint32_t { kEmpty, kOwned, kShared, kNumber };
  // 12 bytes a cell: an owned text's index in owned_, a shared text's index,
  // or a number with its format. Packed to 4 bytes: no member's address is
  // ever taken.
#pragma pack(push, 4)
  struct Entry {
    union {
      double number;
      std::uint64_t index;
    };
    std::uint32_t format : 30;
    Kind kind : 2;
  };
#pragma pack(pop)
  static_assert(sizeof(Entry) == 12);
  static constexpr std::uint32_t kMaxFormat = (1u << 30) - 1;

  static std::uint64_t Key(int col, int row) {
    return (static_cast<std::uint64_t>(static_cast<std::uint32_t>(row)) << 32) |
           static_cast<std::uint32_t>(col);
  }
  static bool CouldBeNumberText(std::string_view text);

  // The text of slot i; a number is shown into scratch unless it is kept.
  const std::string& TextOf(std::uint32_t i, std::string& scratch) const;
  // Slot of a key in keys_/cells_, or -1.
  std::int64_t Find(std::uint64_t key) const;
  // The slot for a cell inside the grid, made empty when new; throws outside.
  std::uint32_t SlotFor(int col, int row);
  void CheckInside(int col, int row) const;
  // The slot for a shared text or a number at a cell: an owned text there is
  // dropped, a shown number forgotten, and the cell counted as used.
  Entry& ValueSlot(int col, int row);
  // Rebuilds the store from the cells for which keep(col, row) holds.
  template <typename Keep>
  void Compact(Keep&& keep);
  void Rehash(std::size_t buckets);
  // Builds index_ if there is none; the order of the slots is kept.
  void Index();

  int colCount_ = 0;
  int rowCount_ = 0;
  int fixedCols_ = 0;
  int fixedRows_ = 0;
  // Cells in the order they were first written: keys_[i] holds cells_[i]. An
  // emptied cell keeps its slot until the next compaction. While cells come
  // rows first, in order, as a workbook's do, keys_ is sorted and searched
  // by halves; the first cell out of order builds index_, an open-addressing
  // table of slot + 1 (0 = free), which is used from then on.
  std::vector<std::uint64_t> keys_;
  std::vector<Entry> cells_;
  std::vector<std::uint32_t> index_;
  bool indexed_ = false;
  std::vector<std::string> owned_;
  std::shared_ptr<const std::vector<std::string>> sharedTexts_;
  std::shared_ptr<const CellFormats> formats_;
  mutable std::unordered_map<std::uint32_t, std::string> shown_;  // numbers read so far, by slot
  std::size_t used_ = 0;
  // (column or row, pixels), sorted; sizes come in order as a rule.
  std::vector<std::pair<int, int>> colWidths_;
  std::vector<std::pair<int, int>> rowHeights_;
  // ShowLabels: the labels are in rows [1, labelRows_) of column 0 and
  // columns [1, labelCols_) of row 0; those read so far, or emptied (""), by key.
  int labelRows_ = 0;
  int labelCols_ = 0;
  mutable std::unordered_map<std::uint64_t, std::string> labels_;
  bool IsLabel(int col, int row) const {
    return (col == 0 && row >= 1 && row < labelRows_) || (row == 0 && col >= 1 && col < labelCols_);
  }
  void DropLabelsOutside(int colCount, int rowCount);
};

// The spreadsheet program's name of a column from 1: A .. Z, AA, AB, ...
std::string ColumnName(int col);

bool operator==(const TextGrid& a, const TextGrid& b);

// Sheets are held in vectors, which copy rather than move what may throw on a move.
static_assert(std::is_nothrow_move_constructible_v<TextGrid>);

}  // namespace veldra
