#pragma once

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

#include "core/workbook/xlsx/XlsxCommon.h"

struct zip;

namespace veldra::xlsx {

// The ZIP container of an .xlsx workbook. Parts are looked up the way the
// spreadsheet program finds them: '\' and '/' alike, without regard to case,
// a leading '/' dropped (Bio-Rad CFX software writes "xl\sharedstrings.xml"
// and names it "/xl/sharedStrings.xml").
//
// Reading is bounded: a part larger than Limits::maxPartBytes, or parts adding
// up to more than Limits::maxTotalBytes, stop the read with Error (kTooLarge). The sizes the
// ZIP directory declares are checked first, and the unpacked bytes are counted
// as they arrive, since a declared size may lie.
class ZipPackage {
 public:
  // Opens the ZIP held in data (which must outlive the package) or in a file.
  // Throws Error naming file (a path or a name) when it is not a readable ZIP.
  static std::unique_ptr<ZipPackage> FromBytes(const void* data, std::size_t size,
                                               const std::string& file, const Limits& limits = {});
  ~ZipPackage();
  ZipPackage(const ZipPackage&) = delete;
  ZipPackage& operator=(const ZipPackage&) = delete;

  const std::string& File() const { return name_; }

  bool HasPart(std::string_view partName) const;
  // The unpacked bytes of a part; nullopt when the package has no such part.
  // Throws Error when the part is damaged, encrypted or too large.
  std::optional<std::string> ReadPart(std::string_view partName);

  // A part name as looked up: '\' becomes '/', leading '/' dropped. Case is kept.
  static std::string NormalizePartName(std::string_view name);

 private:
  ZipPackage(struct zip* archive, std::string file, const Limits& limits);
  const std::size_t* FindEntry(std::string_view partName) const;

  struct zip* zip_ = nullptr;
  std::string name_;
  Limits limits_;
  std::unordered_map<std::string, std::size_t> entries_;  // lower-case name -> index
  std::size_t totalRead_ = 0;
};

}  // namespace veldra::xlsx
