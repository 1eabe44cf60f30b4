#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "core/workbook/xlswrite/BiffRecordWriter.h"
#include "core/workbook/xlswrite/XlsCellValue.h"
#include "core/workbook/xlswrite/XlsExport.h"

namespace veldra::xls {

// The colours of palette indices 8..63, red in the low byte.
using XlsPalette = std::array<std::uint32_t, 56>;
inline constexpr int kFirstPaletteIndex = 8;

// The palette a workbook without a PALETTE record uses.
const XlsPalette& DefaultPalette();

// The index (8..63) of the palette colour nearest to color; the lowest index
// among equally near ones.
int NearestPaletteIndex(const XlsPalette& palette, std::uint32_t color);

// What the writer needs to know of an existing workbook's formatting records.
struct ExistingStyles {
  int fontRecords = 0;                               // FONT records
  int xfRecords = 0;                                 // XF records
  std::vector<std::pair<int, std::string>> formats;  // FORMAT id and code (UTF-8)
  XlsPalette palette{};
};

// Hands out the FONT, FORMAT and XF records for the looks and number forms of
// the written cells, one record per distinct need.
//
// For a new workbook it also writes the records every workbook starts with:
// four default fonts (indices 0-3; index 4 does not exist) and the sixteen
// built-in XFs (15 style XFs, then the default cell XF 15). Exact colours then
// go into the palette, the default palette's repeated entries replaced first.
//
// For an existing workbook the new records follow the existing ones and the
// palette is left as it is: colours map to its nearest entries.
class XlsStyleTable {
 public:
  XlsStyleTable();
  explicit XlsStyleTable(const ExistingStyles& existing);

  // The XF index of a cell with this look and number form. Throws
  // Error (kWriteRefused) when the workbook cannot take another font, format or XF.
  std::uint16_t XfOf(const CellLook& look, const std::u16string& formatCode);

  // The new records, framed, in file order.
  Bytes FontRecords() const;
  Bytes FormatRecords() const;
  Bytes XfRecords() const;
  // The data of every new XF record, in order (for the XF checksum).
  const std::vector<std::array<std::uint8_t, 20>>& NewXfData() const { return xfs_; }
  int NewXfCount() const { return static_cast<int>(xfs_.size()); }

  bool PaletteChanged() const { return paletteChanged_; }
  const XlsPalette& Palette() const { return palette_; }
  // The PALETTE record, framed.
  Bytes PaletteRecord() const;

 private:
  struct FontKey {
    std::u16string name;
    int twips;
    bool bold, italic, underline, strikeOut;
    int color;
    auto operator<=>(const FontKey&) const = default;
  };

  int ColorIndex(std::uint32_t color);
  int FontOf(const CellLook& look);
  int FormatOf(const std::u16string& code);

  bool fixedPalette_;
  XlsPalette palette_;
  bool paletteChanged_ = false;
  std::set<int> paletteInUse_;
  std::vector<int> freeSlots_;  // palette indices that may take a new colour, next last

  int fontRecords_;  // FONT records so far, existing and new
  int xfRecords_;    // XF records so far
  int nextFormatId_;
  std::vector<Bytes> fonts_;                       // new FONT record data
  std::vector<Bytes> formats_;                     // new FORMAT record data
  std::vector<std::array<std::uint8_t, 20>> xfs_;  // new XF record data
  std::map<FontKey, int> fontIndex_;
  std::map<std::u16string, int> formatIds_;
  std::map<std::tuple<int, int, int>, std::uint16_t> xfIndex_;  // font, format, fill
};

}  // namespace veldra::xls
