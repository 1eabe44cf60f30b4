#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace veldra::xls {

// One entry of a compound file to write: a storage or a stream, named by its
// path from the root (UTF-8 names). Parents come before their children.
struct Ole2OutEntry {
  std::vector<std::string> path;
  bool isStorage = false;
  std::array<std::uint8_t, 16> classId{};  // storages only
  std::vector<std::uint8_t> data;          // streams only
};

// The bytes of an OLE2 compound file holding the entries: 512-byte sectors
// (4,096 with sectorShift 12), streams under 4,096 bytes in the mini stream.
// The other streams follow the header in the order given, each in one piece,
// then the mini stream, its table, the directory and the sector allocation
// table. Each storage's children form a balanced red-black tree in the
// container's order of names; entry timestamps and state bits are not written.
// Throws std::runtime_error for an entry without its storage or a stream of
// 4 GB or more.
std::vector<std::uint8_t> WriteOle2(const std::array<std::uint8_t, 16>& rootClassId,
                                    const std::vector<Ole2OutEntry>& entries,
                                    unsigned sectorShift = 9);

// The class id of the root storage of a compound file; all zero when the bytes
// do not show one where the container's header says.
std::array<std::uint8_t, 16> ReadOle2RootClassId(std::span<const std::uint8_t> file);

// The class id Excel gives the root of a workbook file.
inline constexpr std::array<std::uint8_t, 16> kExcelWorkbookClassId = {
    0x20, 0x08, 0x02, 0x00, 0x00, 0x00, 0x00, 0x00, 0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46};

}  // namespace veldra::xls
