#include "core/workbook/xls/BiffStrings.h"

#include "platform/NarrowText.h"

namespace veldra::xls {

namespace {

constexpr std::uint8_t kHighByte = 0x01;
constexpr std::uint8_t kExtSt = 0x04;
constexpr std::uint8_t kRichSt = 0x08;

bool AllAscii(const std::u16string& text) {
  for (char16_t c : text)
    if (c >= 0x80) return false;
  return true;
}

std::string ReadCountedString(BiffCursor& cursor, std::size_t count) {
  const std::uint8_t flags = cursor.U8();
  std::u16string text;
  ReadBiffCharacters(cursor, count, (flags & kHighByte) != 0, text);
  return Utf8FromBiff(text);
}

}  // namespace

void ReadBiffCharacters(BiffCursor& cursor, std::size_t count, bool highByte, std::u16string& out) {
  while (count > 0) {
    const std::size_t width = highByte ? 2 : 1;
    std::size_t avail = cursor.RemainingInPiece() / width;
    if (avail == 0) {
      // The characters go on in the next piece, which repeats the flag byte.
      if (!cursor.NextPiece() || cursor.RemainingInPiece() == 0)
        throw Error(ErrorKind::kDamaged, "a text is longer than the record that holds it")
            .AtOffset(cursor.RecordOffset());
      highByte = (cursor.U8() & kHighByte) != 0;
      continue;
    }
    const std::size_t take = avail < count ? avail : count;
    const std::uint8_t* p = cursor.PieceData();
    const std::size_t start = out.size();
    out.resize(start + take);
    if (highByte) {
      for (std::size_t i = 0; i < take; ++i)
        out[start + i] = static_cast<char16_t>(p[2 * i] | (p[2 * i + 1] << 8));
    } else {
      for (std::size_t i = 0; i < take; ++i) out[start + i] = p[i];
    }
    cursor.Advance(take * width);
    count -= take;
  }
}

std::string Utf8FromBiff(const std::u16string& text) {
  if (AllAscii(text)) return std::string(text.begin(), text.end());
  return platform::Utf8FromUtf16(text);
}

std::string ReadXlUnicodeString(BiffCursor& cursor) {
  const std::size_t count = cursor.U16();
  return ReadCountedString(cursor, count);
}

std::string ReadShortXlUnicodeString(BiffCursor& cursor) {
  const std::size_t count = cursor.U8();
  return ReadCountedString(cursor, count);
}

std::string ReadRichExtendedString(BiffCursor& cursor) {
  const std::size_t count = cursor.U16();
  const std::uint8_t flags = cursor.U8();
  std::size_t runs = 0;
  std::size_t extSize = 0;
  if (flags & kRichSt) runs = cursor.U16();
  if (flags & kExtSt) extSize = cursor.U32();
  std::u16string text;
  ReadBiffCharacters(cursor, count, (flags & kHighByte) != 0, text);
  // Formatting runs (4 bytes each) and phonetic data follow the characters and
  // may themselves go on in the next piece, without a flag byte.
  if (runs * 4 + extSize > cursor.Remaining())
    throw Error(ErrorKind::kDamaged, "a text's formatting runs past the end of its record")
        .AtOffset(cursor.RecordOffset());
  cursor.Skip(runs * 4 + extSize);
  return Utf8FromBiff(text);
}

}  // namespace veldra::xls
