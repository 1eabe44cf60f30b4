#include "core/workbook/xlswrite/XlsStyleTable.h"

#include <algorithm>

#include "core/error/Error.h"
#include "core/workbook/xls/BiffRecordIds.h"
#include "core/workbook/xlswrite/BiffWriterStrings.h"
#include "platform/NarrowText.h"

namespace veldra::xls {

namespace {

constexpr XlsPalette kDefaultPalette = {
    0x000000, 0xFFFFFF, 0x0000FF, 0x00FF00, 0xFF0000, 0x00FFFF, 0xFF00FF, 0xFFFF00,
    0x000080, 0x008000, 0x800000, 0x008080, 0x800080, 0x808000, 0xC0C0C0, 0x808080,
    0xFF9999, 0x663399, 0xCCFFFF, 0xFFFFCC, 0x660066, 0x8080FF, 0xCC6600, 0xFFCCCC,
    0x800000, 0xFF00FF, 0x00FFFF, 0xFFFF00, 0x800080, 0x000080, 0x808000, 0xFF0000,
    0xFFCC00, 0xFFFFCC, 0xCCFFCC, 0x99FFFF, 0xFFCC99, 0xCC99FF, 0xFF99CC, 0x99CCFF,
    0xFF6633, 0xCCCC33, 0x00CC99, 0x00CCFF, 0x0099FF, 0x0066FF, 0x996666, 0x969696,
    0x663300, 0x669933, 0x003300, 0x003333, 0x003399, 0x663399, 0x993333, 0x333333};

// Limits of the format: FONT records, and XF records in all.
constexpr int kMaxFontRecords = 510;
constexpr int kMaxXfRecords = 4050;
// Font names longer than this are not accepted by the spreadsheet program.
constexpr std::size_t kMaxFontName = 31;
// Colour indices of "no fill": the system's window text and background.
constexpr int kSystemForeground = 64;
constexpr int kSystemBackground = 65;
constexpr int kAutomaticColor = 0x7FFF;

int FontIndexOfRecord(int record) {
  return record < 4 ? record : record + 1;
}

Bytes FontData(const std::u16string& name, int twips, bool bold, bool italic, bool underline,
               bool strikeOut, int color) {
  Bytes d;
  PutU16(d, twips);
  // Bit 0 repeats the weight for readers of older versions.
  PutU16(d, (bold ? 0x0001 : 0) | (italic ? 0x0002 : 0) | (strikeOut ? 0x0008 : 0));
  PutU16(d, color);
  PutU16(d, bold ? 700 : 400);
  PutU16(d, 0);  // superscript / subscript
  PutU8(d, underline ? 1 : 0);
  PutU8(d, 0);                             // font family: not known
  PutU8(d, FitsCompressed(name) ? 0 : 1);  // ANSI, or the system's default character set
  PutU8(d, 0);
  PutShortXlUnicodeString(d, name);
  return d;
}

std::array<std::uint8_t, 20> XfData(int font, int format, std::uint16_t flags,
                                    std::uint8_t usedAttributes, int fill) {
  Bytes d;
  PutU16(d, font);
  PutU16(d, format);
  PutU16(d, flags);
  PutU8(d, 0x20);  // general horizontal alignment, bottom vertical alignment
  PutU8(d, 0);     // rotation
  PutU8(d, 0);     // indent, shrink, reading order
  PutU8(d, usedAttributes);
  PutU32(d, 0);                          // no borders
  PutU32(d, fill >= 0 ? 1u << 26 : 0u);  // solid pattern or none
  if (fill >= 0)
    PutU16(d, static_cast<std::uint32_t>(fill) | (kSystemForeground << 7));
  else
    PutU16(d, kSystemForeground | (kSystemBackground << 7));
  std::array<std::uint8_t, 20> out{};
  std::copy(d.begin(), d.end(), out.begin());
  return out;
}

std::u16string FontNameOf(const std::string& narrow) {
  std::u16string name = platform::Utf16FromNarrow(narrow);
  if (name.empty()) name = u"Arial";
  if (name.size() > kMaxFontName) {
    std::size_t n = kMaxFontName;
    if (name[n - 1] >= 0xD800 && name[n - 1] <= 0xDBFF) --n;
    name.resize(n);
  }
  return name;
}

int ColorDistance(std::uint32_t a, std::uint32_t b) {
  const int dr = static_cast<int>(a & 0xFF) - static_cast<int>(b & 0xFF);
  const int dg = static_cast<int>((a >> 8) & 0xFF) - static_cast<int>((b >> 8) & 0xFF);
  const int db = static_cast<int>((a >> 16) & 0xFF) - static_cast<int>((b >> 16) & 0xFF);
  return dr * dr + dg * dg + db * db;
}

}  // namespace

const XlsPalette& DefaultPalette() {
  return kDefaultPalette;
}

int NearestPaletteIndex(const XlsPalette& palette, std::uint32_t color) {
  color &= 0xFFFFFF;
  int best = 0;
  for (int i = 1; i < static_cast<int>(palette.size()); ++i)
    if (ColorDistance(palette[i], color) < ColorDistance(palette[best], color)) best = i;
  return best + kFirstPaletteIndex;
}

XlsStyleTable::XlsStyleTable()
    : fixedPalette_(false),
      palette_(kDefaultPalette),
      fontRecords_(0),
      xfRecords_(0),
      nextFormatId_(164) {
  // Palette entries that may take an exact colour, in the order they are
  // taken: the repeated entries of the default palette, then the others from
  // the end; never black or white (indices 8 and 9).
  std::vector<int> order;
  auto repeated = [this](int i) {
    return std::find(palette_.begin(), palette_.begin() + i, palette_[i]) != palette_.begin() + i;
  };
  for (int i = 2; i < static_cast<int>(palette_.size()); ++i)
    if (repeated(i)) order.push_back(i + kFirstPaletteIndex);
  for (int i = static_cast<int>(palette_.size()) - 1; i >= 2; --i)
    if (!repeated(i)) order.push_back(i + kFirstPaletteIndex);
  freeSlots_.assign(order.rbegin(), order.rend());

  // Every workbook starts with four fonts (the Normal style's font first)...
  const std::u16string arial = u"Arial";
  for (int i = 0; i < 4; ++i) {
    fonts_.push_back(FontData(arial, 200, false, false, false, false, kAutomaticColor));
    ++fontRecords_;
  }
  // ...and sixteen XFs: the Normal style, the fourteen outline-level styles,
  // and the default cell format, whose parent is the Normal style.
  constexpr std::uint16_t kStyleFlags = 0xFFF5;  // locked, style, no parent
  xfs_.push_back(XfData(0, 0, kStyleFlags, 0x00, -1));
  for (int i = 1; i <= 14; ++i)
    xfs_.push_back(XfData(i <= 2 ? 1 : i <= 4 ? 2 : 0, 0, kStyleFlags, 0xF4, -1));
  xfs_.push_back(XfData(0, 0, 0x0001, 0x00, -1));
  xfRecords_ = static_cast<int>(xfs_.size());
}

XlsStyleTable::XlsStyleTable(const ExistingStyles& existing)
    : fixedPalette_(true),
      palette_(existing.palette),
      fontRecords_(existing.fontRecords),
      xfRecords_(existing.xfRecords),
      nextFormatId_(164) {
  for (const auto& [id, code] : existing.formats) {
    formatIds_.emplace(platform::Utf16FromUtf8(code), id);
    nextFormatId_ = std::max(nextFormatId_, id + 1);
  }
}

int XlsStyleTable::ColorIndex(std::uint32_t color) {
  color &= 0xFFFFFF;
  if (fixedPalette_) return NearestPaletteIndex(palette_, color);
  for (int i = 0; i < static_cast<int>(palette_.size()); ++i) {
    if (palette_[i] == color) {
      paletteInUse_.insert(i + kFirstPaletteIndex);
      return i + kFirstPaletteIndex;
    }
  }
  while (!freeSlots_.empty()) {
    const int slot = freeSlots_.back();
    freeSlots_.pop_back();
    if (paletteInUse_.count(slot) != 0) continue;
    palette_[slot - kFirstPaletteIndex] = color;
    paletteInUse_.insert(slot);
    paletteChanged_ = true;
    return slot;
  }
  return NearestPaletteIndex(palette_, color);
}

int XlsStyleTable::FontOf(const CellLook& look) {
  FontKey key{FontNameOf(look.fontName),
              std::clamp(look.fontSizePt, 1, 409) * 20,
              look.bold,
              look.italic,
              look.underline,
              look.strikeOut,
              ColorIndex(look.fontColor)};
  if (auto it = fontIndex_.find(key); it != fontIndex_.end()) return it->second;
  if (fontRecords_ >= kMaxFontRecords)
    throw Error(ErrorKind::kWriteRefused, "holds too many fonts to take another sheet");
  const int index = FontIndexOfRecord(fontRecords_);
  fonts_.push_back(
      FontData(key.name, key.twips, key.bold, key.italic, key.underline, key.strikeOut, key.color));
  ++fontRecords_;
  fontIndex_.emplace(std::move(key), index);
  return index;
}

int XlsStyleTable::FormatOf(const std::u16string& code) {
  if (code.empty()) return 0;
  if (auto it = formatIds_.find(code); it != formatIds_.end()) return it->second;
  if (nextFormatId_ > 0xFFFF)
    throw Error(ErrorKind::kWriteRefused, "holds too many number formats to take another sheet");
  const int id = nextFormatId_++;
  Bytes d;
  PutU16(d, id);
  PutXlUnicodeString(d, code);
  formats_.push_back(std::move(d));
  formatIds_.emplace(code, id);
  return id;
}

std::uint16_t XlsStyleTable::XfOf(const CellLook& look, const std::u16string& formatCode) {
  const int font = FontOf(look);
  const int format = FormatOf(formatCode);
  const int fill = (look.backColor & 0xFFFFFF) == 0xFFFFFF ? -1 : ColorIndex(look.backColor);
  const auto key = std::make_tuple(font, format, fill);
  if (auto it = xfIndex_.find(key); it != xfIndex_.end()) return it->second;
  if (xfRecords_ >= kMaxXfRecords)
    throw Error(ErrorKind::kWriteRefused, "holds too many cell formats to take another sheet");
  // A cell XF whose parent is the Normal style, with every attribute its own.
  xfs_.push_back(XfData(font, format, 0x0001, 0xFC, fill));
  const auto index = static_cast<std::uint16_t>(xfRecords_++);
  xfIndex_.emplace(key, index);
  return index;
}

Bytes XlsStyleTable::FontRecords() const {
  Bytes out;
  for (const Bytes& d : fonts_) PutRecord(out, rec::kFont, d);
  return out;
}

Bytes XlsStyleTable::FormatRecords() const {
  Bytes out;
  for (const Bytes& d : formats_) PutRecord(out, rec::kFormat, d);
  return out;
}

Bytes XlsStyleTable::XfRecords() const {
  Bytes out;
  for (const auto& d : xfs_) PutRecord(out, rec::kXf, d);
  return out;
}

Bytes XlsStyleTable::PaletteRecord() const {
  Bytes d;
  PutU16(d, static_cast<std::uint32_t>(palette_.size()));
  for (std::uint32_t c : palette_) PutU32(d, c & 0xFFFFFF);
  Bytes out;
  PutRecord(out, rec::kPalette, d);
  return out;
}

}  // namespace veldra::xls
