/*
 * Stores a sheet's cells in parallel arrays of packed keys and small entries, and makes the text
 * of numbers on demand from the workbook's format table. Writes go through one slot lookup: a key
 * beyond the last is appended with no search, and the first new key out of order switches the grid
 * from binary search to a hash index. Reads find the slot, then return owned text, shared text, a
 * number's text kept by slot, or a label worked out from the position. Slots stay put until a
 * compaction, which rebuilds the arrays and forgets whatever was kept by slot. The shared tables
 * must be set before shared texts or numbers are written.
 */
#include "core/workbook/TextGrid.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "core/workbook/NumberFormatParse.h"
#include "platform/NarrowText.h"

namespace veldra {

namespace {
const std::string kEmpty;

using Sizes = std::vector<std::pair<int, int>>;

// First entry at or after the index. The list must be sorted with one entry per index; every
// writer of sizes here keeps it so.
Sizes::const_iterator SizeSlot(const Sizes& sizes, int at) {
  return std::lower_bound(sizes.begin(), sizes.end(), at,
                          [](const std::pair<int, int>& s, int i) { return s.first < i; });
}

void DropFrom(Sizes& sizes, int first) {
  sizes.erase(SizeSlot(sizes, first), sizes.end());
}

int SizeAt(const Sizes& sizes, int at) {
  const auto slot = SizeSlot(sizes, at);
  return slot != sizes.end() && slot->first == at ? slot->second : -1;
}

// An index past the last entry is appended without a search. Otherwise the last entry is at or
// after the index, so the slot found below is never the end and may be dereferenced.
void SetSizeAt(Sizes& sizes, int at, int pixels) {
  if (sizes.empty() || sizes.back().first < at) {
    sizes.emplace_back(at, pixels);
    return;
  }
  const auto slot = sizes.begin() + (SizeSlot(sizes, at) - sizes.cbegin());
  if (slot->first == at)
    slot->second = pixels;
  else
    sizes.insert(slot, {at, pixels});
}

// The row sits in the high half of a key and the bucket mask takes low bits, so unmixed keys would
// start all rows of one column at the same bucket. The shifts and the multiplication bring the row
// down into those bits.
std::size_t Hash(std::uint64_t key) {
  key ^= key >> 33;
  key *= 0xff51afd7ed558ccdULL;
  key ^= key >> 33;
  return static_cast<std::size_t>(key);
}

// One section of digit placeholders, thousands commas and a decimal point,
// with at least one '0': every finite number shows at least one digit.
bool IsDigitPattern(std::string_view code) {
  // A code with no '0', such as "#,###", is turned down because it can show zero as nothing, while
  // a cell kept as a number must have some text.
  bool zero = false;
  for (const char c : code) {
    if (c == '0')
      zero = true;
    else if (c != '#' && c != ',' && c != '.')
      return false;
  }
  return zero;
}

// Marks an empty slot that still holds its owned text's storage.
constexpr std::uint32_t kKeepsOwnedText = 1;
}  // namespace

namespace {
std::vector<std::uint32_t> EachItsOwn(std::size_t count) {
  std::vector<std::uint32_t> ids(count);
  for (std::size_t i = 0; i < count; ++i) ids[i] = static_cast<std::uint32_t>(i);
  return ids;
}
}  // namespace

CellFormats::CellFormats(std::vector<std::string> codes, std::vector<std::uint32_t> codeOf,
                         bool date1904)
    : codeOf_(std::move(codeOf)), date1904_(date1904) {
  Prepare(codes);
}

CellFormats::CellFormats(std::vector<std::string> codes, bool date1904)
    : codeOf_(EachItsOwn(codes.size())), date1904_(date1904) {
  Prepare(codes);
}

// Moves the strings out of codes, so its size must be read before this runs, as the constructor
// without codeOf does.
void CellFormats::Prepare(std::vector<std::string>& codes) {
  formats_.reserve(codes.size());
  alwaysShows_.reserve(codes.size());
  for (std::string& code : codes) {
    formats_.emplace_back(std::move(code));
    alwaysShows_.push_back(formats_.back().Simple().has_value() ||
                           IsDigitPattern(formats_.back().Code()));
  }
  // Checked once here, so the other methods need to test only the id before they index formats_
  // through codeOf_.
  for (const std::uint32_t index : codeOf_)
    if (index >= formats_.size()) throw std::out_of_range("No such format code");
}

const std::string& CellFormats::Code(std::uint32_t id) const {
  static const std::string kGeneral = "General";
  return id < codeOf_.size() ? formats_[codeOf_[id]].Code() : kGeneral;
}

std::string CellFormats::Show(const CellValue& value, std::uint32_t id) const {
  if (id < codeOf_.size()) return formats_[codeOf_[id]].Show(value, date1904_);
  return FormatCellText(value, "General", date1904_);
}

// Simple formats are appended straight into the caller's buffer. When that path is not open or
// gives false, the assignment below replaces the whole text, so nothing partly written remains.
void CellFormats::ShowInto(std::string& text, double value, std::uint32_t id) const {
  text.clear();
  const PreparedFormat* format = id < codeOf_.size() ? &formats_[codeOf_[id]] : nullptr;
  if (format && format->Simple() && AppendSimpleNumber(text, value, *format->Simple()))
    return;  // ASCII, the same in the narrow encoding
  const CellValue number = CellValue::Number(value);
  text = platform::NarrowFromUtf8(format ? format->Show(number, date1904_)
                                         : FormatCellText(number, "", date1904_));
}

// Lets a search skip formatting numbers: "Total" rules them out, "1.5E+20" does not. A true result
// costs only the formatting, as the texts are still compared, but a character missing from this
// set would hide matching numbers.
bool TextGrid::CouldBeNumberText(std::string_view text) {
  for (const char c : text)
    if ((c < '0' || c > '9') && c != '-' && c != '+' && c != '.' && c != ',' && c != 'E')
      return false;
  return true;
}

// A number not yet kept is written to scratch and not added to shown_, so walking a whole sheet
// does not store every text. The reference then lasts only until scratch is used again.
const std::string& TextGrid::TextOf(std::uint32_t i, std::string& scratch) const {
  const Entry& e = cells_[i];
  switch (e.kind) {
    case Kind::kOwned:
      return owned_[e.index];
    case Kind::kShared:
      return (*sharedTexts_)[e.index];
    case Kind::kNumber: {
      if (const auto kept = shown_.find(i); kept != shown_.end()) return kept->second;
      formats_->ShowInto(scratch, e.number, e.format);
      return scratch;
    }
    case Kind::kEmpty:
      break;
  }
  return kEmpty;
}

std::int64_t TextGrid::Find(std::uint64_t key) const {
  if (!indexed_) {
    const auto at = std::lower_bound(keys_.begin(), keys_.end(), key);
    return at != keys_.end() && *at == key ? at - keys_.begin() : -1;
  }
  // The bucket count is a power of two, so the mask wraps the probe. At most half the buckets are
  // taken, so the loop always meets a free one and ends.
  const std::size_t mask = index_.size() - 1;
  for (std::size_t b = Hash(key) & mask;; b = (b + 1) & mask) {
    const std::uint32_t slot = index_[b];
    if (slot == 0) return -1;
    if (keys_[slot - 1] == key) return slot - 1;
  }
}

// buckets must be a power of two greater than the number of keys. The table holds slot + 1,
// because 0 marks a free bucket.
void TextGrid::Rehash(std::size_t buckets) {
  index_.assign(buckets, 0);
  const std::size_t mask = buckets - 1;
  for (std::uint32_t i = 0; i < keys_.size(); ++i) {
    std::size_t b = Hash(keys_[i]) & mask;
    while (index_[b] != 0) b = (b + 1) & mask;
    index_[b] = i + 1;
  }
}

// Sized by capacity rather than by size, so cells already reserved fit without another rehash: a
// capacity of 100 needs 202 buckets and gets 256.
void TextGrid::Index() {
  if (indexed_) return;
  std::size_t buckets = 16;
  while (buckets < (keys_.capacity() + 1) * 2) buckets *= 2;
  indexed_ = true;
  Rehash(buckets);
}

void TextGrid::Reserve(std::size_t cells) {
  const std::size_t total = keys_.size() + cells;
  keys_.reserve(total);
  cells_.reserve(total);
  if (!indexed_) return;
  std::size_t buckets = index_.size();
  while (buckets < total * 2) buckets *= 2;
  if (buckets != index_.size()) Rehash(buckets);
}

// Kept cells stay in their old relative order but get new slot numbers, and owned texts are moved
// to a new vector. Emptied slots and owned texts that no cell uses any more are left behind here.
template <typename Keep>
void TextGrid::Compact(Keep&& keep) {
  std::vector<std::uint64_t> keys;
  std::vector<Entry> cells;
  std::vector<std::string> owned;
  keys.reserve(used_);
  cells.reserve(used_);
  for (std::size_t i = 0; i < keys_.size(); ++i) {
    Entry e = cells_[i];
    if (e.kind == Kind::kEmpty) continue;
    const int col = static_cast<int>(keys_[i] & 0xffffffffu);
    const int row = static_cast<int>(keys_[i] >> 32);
    if (!keep(col, row)) continue;
    if (e.kind == Kind::kOwned) {
      owned.push_back(std::move(owned_[e.index]));
      e.index = owned.size() - 1;
    }
    keys.push_back(keys_[i]);
    cells.push_back(e);
  }
  keys_ = std::move(keys);
  cells_ = std::move(cells);
  owned_ = std::move(owned);
  // These texts are filed by slot number, which has just changed; they are made again when read.
  shown_.clear();
  used_ = keys_.size();
  index_.clear();
  indexed_ = false;
  // Dropping cells may leave the rest in order, and the grid then goes back to binary search.
  // Otherwise the index is needed at once, since Find would halve an unsorted list.
  if (!std::is_sorted(keys_.begin(), keys_.end())) Index();
}

void TextGrid::SetSize(int colCount, int rowCount) {
  if (colCount < 0) colCount = 0;
  if (rowCount < 0) rowCount = 0;
  if (colCount < colCount_ || rowCount < rowCount_) {
    const auto inside = [&](int col, int row) { return col < colCount && row < rowCount; };
    bool allInside = true;
    for (std::size_t i = 0; i < keys_.size() && allInside; ++i)
      allInside = cells_[i].kind == Kind::kEmpty || inside(static_cast<int>(keys_[i] & 0xffffffffu),
                                                           static_cast<int>(keys_[i] >> 32));
    // Skipped when only emptied slots lie outside, which keeps slots and shown texts. Such slots
    // read as empty if the grid grows again.
    if (!allInside) Compact(inside);
    DropFrom(colWidths_, colCount);
    DropFrom(rowHeights_, rowCount);
    DropLabelsOutside(colCount, rowCount);
  }
  colCount_ = colCount;
  rowCount_ = rowCount;
}

// There is no zero digit, hence the col - 1. For 28, 27 % 26 = 1 gives 'B' and 27 / 26 = 1 is
// left, which gives 'A': "AB". Zero or less gives an empty name.
std::string ColumnName(int col) {
  std::string name;
  while (col > 0) {
    const int d = (col - 1) % 26;
    name.insert(name.begin(), static_cast<char>('A' + d));
    col = (col - 1) / 26;
  }
  return name;
}

// Only the limits are recorded, so rows or columns added later have no labels until the next call.
// Clearing the map also brings back labels that had been emptied.
void TextGrid::ShowLabels() {
  labelRows_ = rowCount_;
  labelCols_ = colCount_;
  labels_.clear();
}

void TextGrid::DropLabelsOutside(int colCount, int rowCount) {
  labelRows_ = std::min(labelRows_, rowCount);
  labelCols_ = std::min(labelCols_, colCount);
  // Column names live in row 0 and row numbers in column 0. Once that row or column is gone its
  // labels must not return when the grid grows.
  if (rowCount == 0) labelCols_ = 0;
  if (colCount == 0) labelRows_ = 0;
  std::erase_if(labels_, [&](const auto& label) {
    return static_cast<int>(label.first & 0xffffffffu) >= colCount ||
           static_cast<int>(label.first >> 32) >= rowCount;
  });
}

const std::string& TextGrid::Cell(int col, int row) const {
  if (col < 0 || row < 0 || col >= colCount_ || row >= rowCount_) return kEmpty;
  const std::int64_t found = Find(Key(col, row));
  // A used cell wins over the label, so the label is taken only when the slot is missing or empty.
  // An emptied label is in labels_ as "", so try_emplace finds it and does not make it again.
  if (IsLabel(col, row) && (found < 0 || cells_[found].kind == Kind::kEmpty)) {
    const auto [label, made] = labels_.try_emplace(Key(col, row));
    if (made) label->second = col == 0 ? std::to_string(row) : ColumnName(col);
    return label->second;
  }
  if (found < 0) return kEmpty;
  const auto slot = static_cast<std::uint32_t>(found);
  const Entry& e = cells_[slot];
  if (e.kind != Kind::kNumber) {
    std::string unused;
    return TextOf(slot, unused);
  }
  // Adding to an unordered_map does not move its elements, so references returned for other
  // numbers stay valid as more are read.
  const auto [kept, made] = shown_.try_emplace(slot);
  if (made) formats_->ShowInto(kept->second, e.number, e.format);
  return kept->second;
}

std::optional<double> TextGrid::StoredNumber(int col, int row) const {
  if (col < 0 || row < 0 || col >= colCount_ || row >= rowCount_) return std::nullopt;
  const std::int64_t found = Find(Key(col, row));
  if (found < 0) return std::nullopt;
  const Entry& e = cells_[static_cast<std::size_t>(found)];
  if (e.kind != Kind::kNumber) return std::nullopt;
  const double number = e.number;  // a copy: entries are packed, so no reference may bind to it
  return number;
}

void TextGrid::CheckInside(int col, int row) const {
  if (col < 0 || row < 0 || col >= colCount_ || row >= rowCount_)
    throw std::out_of_range("Grid index out of range");
}

std::uint32_t TextGrid::SlotFor(int col, int row) {
  CheckInside(col, row);
  const std::uint64_t key = Key(col, row);
  // Keys compare by row, then column: (5, 2) followed by (1, 3) is in order. A key above the last
  // cannot be present yet, so the search is skipped and keys_ stays sorted.
  const bool next = !indexed_ && (keys_.empty() || key > keys_.back());  // a workbook's usual order
  if (!next) {
    if (const std::int64_t slot = Find(key); slot >= 0) return static_cast<std::uint32_t>(slot);
    // Must come before the append, which breaks the sorted order. Rewriting a cell that exists
    // returns above and builds no index.
    Index();
  }
  keys_.push_back(key);
  Entry empty{};
  empty.index = 0;
  empty.format = 0;
  empty.kind = Kind::kEmpty;
  cells_.push_back(empty);
  if (!indexed_) return static_cast<std::uint32_t>(keys_.size() - 1);
  // Keeps at least half the buckets free, which Find relies on to stop. Rehash takes in the key
  // just appended; the other branch enters it by hand.
  if (keys_.size() * 2 > index_.size()) {
    Rehash(index_.empty() ? 16 : index_.size() * 2);
  } else {
    const std::size_t mask = index_.size() - 1;
    std::size_t b = Hash(key) & mask;
    while (index_[b] != 0) b = (b + 1) & mask;
    index_[b] = static_cast<std::uint32_t>(keys_.size());
  }
  return static_cast<std::uint32_t>(keys_.size() - 1);
}

void TextGrid::SetCell(int col, int row, std::string text) {
  std::uint32_t slot = 0;
  if (text.empty()) {  // empties a cell that is there; makes none
    CheckInside(col, row);
    // Leaves an empty string under the key, which hides the label; erasing the entry would let
    // Cell make it again.
    if (IsLabel(col, row)) labels_[Key(col, row)].clear();
    const std::int64_t found = Find(Key(col, row));
    if (found < 0) return;
    slot = static_cast<std::uint32_t>(found);
  } else {
    slot = SlotFor(col, row);
  }
  Entry& e = cells_[slot];
  const bool wasUsed = e.kind != Kind::kEmpty;
  // An owned text is written in place, so a reference to the cell sees the new text.
  const bool hasStorage =
      e.kind == Kind::kOwned || (e.kind == Kind::kEmpty && e.format == kKeepsOwnedText);
  if (text.empty()) {
    if (hasStorage) {
      owned_[e.index].clear();
      e.format = kKeepsOwnedText;
    } else {
      // The format must be reset: a number in format 1 would otherwise look like kKeepsOwnedText,
      // and its bits would be used as an index into owned_.
      e.format = 0;
    }
    e.kind = Kind::kEmpty;
  } else {
    if (hasStorage) {
      owned_[e.index] = std::move(text);
    } else {
      owned_.push_back(std::move(text));
      e.index = owned_.size() - 1;
    }
    e.format = 0;
    e.kind = Kind::kOwned;
  }
  // Unsigned wrap-around makes this right when a cell is emptied: 0 - 1 wraps, and adding it takes
  // one from used_.
  used_ += static_cast<std::size_t>(e.kind != Kind::kEmpty) - static_cast<std::size_t>(wasUsed);
}

void TextGrid::ShareWorkbookTables(std::shared_ptr<const std::vector<std::string>> texts,
                                   std::shared_ptr<const CellFormats> formats) {
  sharedTexts_ = std::move(texts);
  formats_ = std::move(formats);
}

// The entry comes back already counted as used but with its old contents, so the caller must set
// value, format and kind at once. Callers check their arguments first, so a refused value changes
// nothing.
TextGrid::Entry& TextGrid::ValueSlot(int col, int row) {
  const std::uint32_t slot = SlotFor(col, row);
  Entry& e = cells_[slot];
  if (e.kind == Kind::kOwned) owned_[e.index].clear();
  used_ += static_cast<std::size_t>(e.kind == Kind::kEmpty);
  shown_.erase(slot);
  return e;
}

void TextGrid::SetSharedText(int col, int row, std::uint32_t index) {
  // An empty shared text is refused because the cell would count as used while showing nothing.
  if (!sharedTexts_ || index >= sharedTexts_->size() || (*sharedTexts_)[index].empty())
    throw std::out_of_range("No such shared text");
  Entry& e = ValueSlot(col, row);
  e.index = index;
  e.format = 0;
  e.kind = Kind::kShared;
}

void TextGrid::SetNumber(int col, int row, double value, std::uint32_t format) {
  // The limit on format matters because Entry keeps it in 30 bits, and a larger id would be cut.
  if (!formats_ || !formats_->AlwaysShows(format) || !std::isfinite(value) || format > kMaxFormat)
    throw std::out_of_range("Number without a format that shows it");
  Entry& e = ValueSlot(col, row);
  e.number = value;
  e.format = format;
  e.kind = Kind::kNumber;
}

void TextGrid::ClearCells() {
  keys_.clear();
  cells_.clear();
  index_.clear();
  indexed_ = false;
  owned_.clear();
  shown_.clear();
  used_ = 0;
  labelRows_ = labelCols_ = 0;
  labels_.clear();
}

// Sizes of the cleared rows stay, but their row labels go, and with fromRow at 0 or below the
// column names go too.
void TextGrid::ClearRowsFrom(int fromRow) {
  Compact([&](int, int row) { return row < fromRow; });
  DropLabelsOutside(colCount_, std::max(fromRow, 0));
}

int TextGrid::ColWidth(int col) const {
  return SizeAt(colWidths_, col);
}

void TextGrid::SetColWidth(int col, int pixels) {
  if (col < 0 || col >= colCount_) return;
  SetSizeAt(colWidths_, col, pixels);
}

int TextGrid::RowHeight(int row) const {
  return SizeAt(rowHeights_, row);
}

void TextGrid::SetRowHeight(int row, int pixels) {
  if (row < 0 || row >= rowCount_) return;
  SetSizeAt(rowHeights_, row, pixels);
}

// Merges two sorted lists in one pass. With (2,20), (5,20) stored and (5,30), (3,25), (5,40)
// given, the result is (2,20), (3,25), (5,40). The sort must be stable, or the later of two
// heights for one row could not be told.
void TextGrid::SetRowHeights(std::vector<std::pair<int, int>> heights) {
  std::erase_if(heights,
                [&](const std::pair<int, int>& h) { return h.first < 0 || h.first >= rowCount_; });
  std::stable_sort(heights.begin(), heights.end(),
                   [](const auto& a, const auto& b) { return a.first < b.first; });
  Sizes merged;
  merged.reserve(rowHeights_.size() + heights.size());
  auto old = rowHeights_.cbegin();
  for (std::size_t i = 0; i < heights.size(); ++i) {
    if (i + 1 < heights.size() && heights[i + 1].first == heights[i].first)
      continue;  // a later one wins
    while (old != rowHeights_.cend() && old->first < heights[i].first) merged.push_back(*old++);
    if (old != rowHeights_.cend() && old->first == heights[i].first) ++old;
    merged.push_back(heights[i]);
  }
  merged.insert(merged.end(), old, rowHeights_.cend());
  rowHeights_ = std::move(merged);
}

// Compares sizes and shown texts only, so a number equals a text that reads the same, and widths,
// heights and fixed rows do not count. ForEachCell cannot be stopped early, so same merely skips
// further lookups.
bool operator==(const TextGrid& a, const TextGrid& b) {
  if (a.ColCount() != b.ColCount() || a.RowCount() != b.RowCount() ||
      a.UsedCellCount() != b.UsedCellCount())
    return false;
  bool same = true;
  a.ForEachCell([&](int c, int r, const std::string& t) {
    if (same && b.Cell(c, r) != t) same = false;
  });
  return same;
}

}  // namespace veldra
