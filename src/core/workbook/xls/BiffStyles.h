#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "core/workbook/xls/BiffRecordReader.h"

namespace veldra::xls {

struct BiffFont {
  int heightTwips = 200;
  bool bold = false;
  bool italic = false;
  std::string name;  // UTF-8
};

struct BiffXf {
  int font = 0;    // index into BiffStyles::fonts (already mapped past the missing index 4)
  int format = 0;  // number format id
  bool isStyle = false;
};

// The workbook-wide formatting records: FORMAT, XF, FONT, DATEMODE, CODEPAGE.
class BiffStyles {
 public:
  // Reads a FORMAT, XF, FONT, DATEMODE or CODEPAGE record; returns false for any
  // other record.
  bool Read(const BiffRecord& record);

  // Call once after the last formatting record: gives every XF its number
  // format code, each distinct code kept once however many XFs refer to it.
  void Finish();

  // The number format code of a cell's XF: "General" for an XF the workbook
  // does not define or a format id it neither defines nor has built in.
  const std::string& FormatCodeOfXf(int xf) const { return codes_[CodeOfXf(xf)]; }
  // The distinct codes the XFs refer to (after Finish), General first.
  const std::vector<std::string>& Codes() const { return codes_; }
  // The index in Codes() of a cell's XF's code; General's (0) for an XF the
  // workbook does not define.
  std::uint32_t CodeOfXf(int xf) const {
    return xf >= 0 && static_cast<std::size_t>(xf) < xfCodes_.size() ? xfCodes_[xf] : 0;
  }

  bool Date1904() const { return date1904_; }
  int CodePage() const { return codePage_; }
  const std::vector<BiffFont>& Fonts() const { return fonts_; }
  const std::vector<BiffXf>& Xfs() const { return xfs_; }
  // FORMAT records by format id, UTF-8.
  const std::unordered_map<int, std::string>& Formats() const { return formats_; }

 private:
  bool date1904_ = false;
  int codePage_ = 1200;
  std::vector<BiffFont> fonts_;
  std::vector<BiffXf> xfs_;
  std::unordered_map<int, std::string> formats_;
  std::vector<std::string> codes_{"General"};
  std::vector<std::uint32_t> xfCodes_;  // by XF: index into codes_
};

}  // namespace veldra::xls
