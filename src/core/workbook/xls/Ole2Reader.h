#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace veldra::xls {

// One entry of an OLE2 compound file: a storage (folder) or a stream.
struct Ole2Entry {
  std::vector<std::string> path;  // names from the root, UTF-8; the last is the entry's own
  bool isStorage = false;
  std::uint64_t size = 0;                  // streams only
  std::array<std::uint8_t, 16> classId{};  // storages only; all zero when unset
};

// Reads an OLE2 compound file ("Compound File Binary", the container of .xls,
// .doc, ...) held in memory: sectors of 512 or 4,096 bytes, streams gathered
// through the sector allocation table or, below the cutoff, the mini stream.
// Names are matched without regard to case, as the container format does.
// Throws Error (kNotWorkbook, kDamaged) naming file (a path or a name) when the
// bytes are not a readable compound file; a directory of more than 100,000
// entries, or whose trees are deeper than 1,000, counts as damaged, as does
// one that links back to an entry it has passed.
class Ole2Reader {
 public:
  // The bytes must stay alive and unchanged as long as the reader.
  Ole2Reader(const void* data, std::size_t size, std::string file);
  ~Ole2Reader();
  Ole2Reader(const Ole2Reader&) = delete;
  Ole2Reader& operator=(const Ole2Reader&) = delete;

  // Every storage and stream, parents before their children, each storage's
  // children in the container's order of names (shorter first, then by letter
  // regardless of case).
  std::vector<Ole2Entry> List() const;

  // The bytes of the stream at path (storage names, then the stream name);
  // nothing when there is no such stream. Throws Error (kDamaged) when the
  // stream's sectors cannot be read.
  std::optional<std::vector<std::uint8_t>> ReadStream(const std::vector<std::string>& path) const;

  // The bytes of the stream at path without a copy where they lie in one
  // piece in the container, as Excel writes a workbook; otherwise a copy kept
  // in storage. Checked as ReadStream checks.
  std::optional<std::span<const std::uint8_t>> StreamBytes(
      const std::vector<std::string>& path, std::vector<std::uint8_t>& storage) const;

  // Whether the bytes begin with the compound-file signature.
  static bool HasSignature(const void* data, std::size_t size);

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace veldra::xls
