#include "core/workbook/xls/BiffStyles.h"

#include "core/workbook/NumberFormat.h"
#include "core/workbook/xls/BiffRecordIds.h"
#include "core/workbook/xls/BiffStrings.h"

namespace veldra::xls {

namespace {
const std::string kGeneral = "General";
}  // namespace

bool BiffStyles::Read(const BiffRecord& record) {
  BiffCursor cursor(record);
  switch (record.id) {
    case rec::kDateMode:
      date1904_ = cursor.U16() == 1;
      return true;
    case rec::kCodePage:
      codePage_ = cursor.U16();
      return true;
    case rec::kFormat: {
      const int id = cursor.U16();
      formats_[id] = ReadXlUnicodeString(cursor);
      return true;
    }
    case rec::kFont: {
      BiffFont font;
      font.heightTwips = cursor.U16();
      const std::uint16_t flags = cursor.U16();
      font.italic = (flags & 0x0002) != 0;
      cursor.U16();  // colour
      font.bold = cursor.U16() >= 700;
      cursor.Skip(6);  // escapement, underline, family, charset, reserved
      font.name = ReadShortXlUnicodeString(cursor);
      fonts_.push_back(std::move(font));
      return true;
    }
    case rec::kXf: {
      BiffXf xf;
      int font = cursor.U16();
      // Font index 4 does not exist: indexes above it count from 5.
      if (font == 4)
        font = 0;
      else if (font > 4)
        --font;
      xf.font = font;
      xf.format = cursor.U16();
      xf.isStyle = (cursor.U16() & 0x0004) != 0;
      xfs_.push_back(xf);
      return true;
    }
    default:
      return false;
  }
}

void BiffStyles::Finish() {
  for (BiffXf& xf : xfs_)
    if (xf.font < 0 || xf.font >= static_cast<int>(fonts_.size())) xf.font = 0;
  // Thousands of XFs may name one long format: the code is kept once and the
  // XFs refer to it. See docs/decisions.md, "Number formats kept once".
  codes_.assign(1, kGeneral);
  xfCodes_.clear();
  xfCodes_.reserve(xfs_.size());
  std::unordered_map<int, std::uint32_t> codeOfFormat;  // by format id
  for (const BiffXf& xf : xfs_) {
    const auto [known, added] = codeOfFormat.try_emplace(xf.format, 0);
    if (added) {
      std::string code;
      if (const auto it = formats_.find(xf.format); it != formats_.end() && !it->second.empty())
        code = it->second;
      else
        code = std::string(BuiltinFormatCode(xf.format));
      if (!code.empty() && code != kGeneral) {
        known->second = static_cast<std::uint32_t>(codes_.size());
        codes_.push_back(std::move(code));
      }
    }
    xfCodes_.push_back(known->second);
  }
}

}  // namespace veldra::xls
