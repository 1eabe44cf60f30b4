#include "core/workbook/xlswrite/Ole2Writer.h"

#include <algorithm>
#include <map>
#include <stdexcept>

#include "core/workbook/xlswrite/BiffRecordWriter.h"
#include "platform/NarrowText.h"

namespace veldra::xls {

namespace {

constexpr std::size_t kHeaderSize = 512;
constexpr std::size_t kMiniSector = 64;
constexpr std::size_t kMiniCutoff = 4096;  // smaller streams go to the mini stream
constexpr std::size_t kEntrySize = 128;
constexpr std::size_t kHeaderFatSlots = 109;
constexpr std::uint32_t kEndOfChain = 0xFFFFFFFE;
constexpr std::uint32_t kFree = 0xFFFFFFFF;
constexpr std::uint32_t kFatSector = 0xFFFFFFFD;
constexpr std::uint32_t kDifatSector = 0xFFFFFFFC;
constexpr std::uint32_t kNoEntry = 0xFFFFFFFF;
constexpr std::uint8_t kBlack = 1, kRed = 0;

// The number of the sector that starts at the end of out (the header fills
// the first sector).
std::uint32_t SectorOf(const Bytes& out, std::size_t sector) {
  return static_cast<std::uint32_t>((out.size() - sector) / sector);
}

void PadTo(Bytes& out, std::size_t unit, std::uint8_t fill = 0) {
  out.resize((out.size() + unit - 1) / unit * unit, fill);
}

// A run of sectors (or mini sectors) one after another, each pointing at the
// next.
void PutChain(Bytes& out, std::uint32_t first, std::uint32_t count) {
  for (std::uint32_t i = 1; i < count; ++i) PutU32(out, first + i);
  if (count > 0) PutU32(out, kEndOfChain);
}

// Fills the rest of the sector with free entries, keeping `keep` slots.
void PadFree(Bytes& out, std::size_t sector, std::size_t keep = 0) {
  const std::size_t left = (sector - out.size() % sector) % sector / 4;
  for (std::size_t i = keep; i < left; ++i) PutU32(out, kFree);
}

// The container's order of names: shorter first, then by the upper-case
// letters.
std::u16string SortKey(std::u16string name) {
  for (char16_t& c : name)
    if (c >= u'a' && c <= u'z') c = static_cast<char16_t>(c - u'a' + u'A');
  return name;
}

struct Node {
  std::u16string name;
  std::u16string key;
  bool isStorage = false;
  const std::vector<std::uint8_t>* data = nullptr;
  std::array<std::uint8_t, 16> classId{};
  std::vector<std::uint32_t> children;  // sorted
  std::uint32_t left = kNoEntry, right = kNoEntry, child = kNoEntry;
  std::uint8_t colour = kBlack;
  std::uint32_t start = kEndOfChain;
  std::uint32_t sectors = 0;  // or mini sectors
};

// Links children [lo, hi) of a storage as a balanced tree: the middle one at
// the top (libgsf wrote a chain of right siblings, which the reader refuses
// past 1,000; see docs/decisions.md, "The compound-file layer is the
// program's own, and bounded"). Every level but the last is full, so with the last level red where
// it is not full the tree is a valid red-black tree. Returns its top.
std::uint32_t LinkTree(std::vector<Node>& nodes, const std::vector<std::uint32_t>& sorted,
                       std::size_t lo, std::size_t hi, int depth, int fullDepth, bool lastRed) {
  if (lo >= hi) return kNoEntry;
  const std::size_t mid = lo + (hi - lo - 1) / 2;
  Node& top = nodes[sorted[mid]];
  top.colour = lastRed && depth == fullDepth ? kRed : kBlack;
  const std::uint32_t left = LinkTree(nodes, sorted, lo, mid, depth + 1, fullDepth, lastRed);
  const std::uint32_t right = LinkTree(nodes, sorted, mid + 1, hi, depth + 1, fullDepth, lastRed);
  nodes[sorted[mid]].left = left;
  nodes[sorted[mid]].right = right;
  return sorted[mid];
}

void LinkChildren(std::vector<Node>& nodes, Node& parentRef, std::uint32_t parent) {
  std::vector<std::uint32_t> sorted = parentRef.children;
  std::stable_sort(sorted.begin(), sorted.end(), [&](std::uint32_t a, std::uint32_t b) {
    const std::u16string& x = nodes[a].key;
    const std::u16string& y = nodes[b].key;
    if (x.size() != y.size()) return x.size() < y.size();
    return x < y;
  });
  // Levels 0 .. fullDepth - 1 are full; level fullDepth is the last.
  int fullDepth = 0;
  while ((std::size_t{2} << fullDepth) - 1 <= sorted.size()) ++fullDepth;
  const bool lastRed = ((std::size_t{1} << fullDepth) - 1) != sorted.size();
  const std::uint32_t top = LinkTree(nodes, sorted, 0, sorted.size(), 0, fullDepth, lastRed);
  nodes[parent].child = top;
}

}  // namespace

std::vector<std::uint8_t> WriteOle2(const std::array<std::uint8_t, 16>& rootClassId,
                                    const std::vector<Ole2OutEntry>& entries,
                                    unsigned sectorShift) {
  if (sectorShift != 9 && sectorShift != 12)
    throw std::logic_error("a compound file has sectors of 512 or 4096 bytes");
  const std::size_t sector = std::size_t{1} << sectorShift;
  // Directory entries in the order given, the root first.
  std::vector<Node> nodes(1);
  nodes[0].name = u"Root Entry";
  nodes[0].isStorage = true;
  nodes[0].classId = rootClassId;
  std::map<std::vector<std::string>, std::uint32_t> storages;
  for (const Ole2OutEntry& e : entries) {
    if (e.path.empty()) continue;
    std::uint32_t parent = 0;
    if (e.path.size() > 1) {
      const auto it = storages.find(std::vector<std::string>(e.path.begin(), e.path.end() - 1));
      if (it == storages.end())
        throw std::runtime_error("a compound-file entry comes before its storage");
      parent = it->second;
    }
    if (!e.isStorage && e.data.size() > 0xFFFFFFFFu)
      throw std::runtime_error("a part of the workbook is too large for the file");
    Node node;
    node.name = platform::Utf16FromUtf8(e.path.back());
    node.key = SortKey(node.name);
    if (node.name.size() > 31) node.name.resize(31);  // 32 with the closing zero
    node.isStorage = e.isStorage;
    node.classId = e.classId;
    if (!e.isStorage) node.data = &e.data;
    const auto index = static_cast<std::uint32_t>(nodes.size());
    nodes[parent].children.push_back(index);
    if (e.isStorage) storages[e.path] = index;
    nodes.push_back(std::move(node));
  }
  for (std::uint32_t i = 0; i < nodes.size(); ++i)
    if (nodes[i].isStorage) LinkChildren(nodes, nodes[i], i);

  // The header, finished at the end; the FAT sector list after 0x4C is free
  // where unused.
  Bytes out(kHeaderSize, 0xFF);
  static constexpr std::uint8_t kSignature[8] = {0xD0, 0xCF, 0x11, 0xE0, 0xA1, 0xB1, 0x1A, 0xE1};
  std::fill_n(out.begin(), 0x4C, 0);
  std::copy(std::begin(kSignature), std::end(kSignature), out.begin());
  StoreU16(out.data() + 0x18, 0x3E);                    // minor version
  StoreU16(out.data() + 0x1A, sector == 4096 ? 4 : 3);  // major version
  StoreU16(out.data() + 0x1C, 0xFFFE);                  // little-endian
  StoreU16(out.data() + 0x1E, sectorShift);
  StoreU16(out.data() + 0x20, 6);  // 64-byte mini sectors
  StoreU32(out.data() + 0x38, kMiniCutoff);
  PadTo(out, sector);

  // Streams of the cutoff and above, each in sectors of its own, in order.
  for (Node& node : nodes) {
    if (node.data == nullptr || node.data->size() < kMiniCutoff) continue;
    node.start = SectorOf(out, sector);
    PutBytes(out, *node.data);
    PadTo(out, sector);
    node.sectors = SectorOf(out, sector) - node.start;
  }

  // The mini stream: the smaller streams in 64-byte mini sectors.
  const std::uint32_t miniStart = SectorOf(out, sector);
  const std::size_t miniBegin = out.size();
  std::uint32_t miniSectors = 0;
  for (Node& node : nodes) {
    if (node.data == nullptr || node.data->size() >= kMiniCutoff || node.data->empty()) continue;
    node.start = miniSectors;
    node.sectors = static_cast<std::uint32_t>((node.data->size() + kMiniSector - 1) / kMiniSector);
    PutBytes(out, *node.data);
    PadTo(out, kMiniSector);
    miniSectors += node.sectors;
  }
  const auto miniSize = static_cast<std::uint32_t>(out.size() - miniBegin);
  PadTo(out, sector);
  const std::uint32_t miniStreamSectors = SectorOf(out, sector) - miniStart;

  // Its allocation table.
  const std::uint32_t miniFatStart = SectorOf(out, sector);
  for (const Node& node : nodes)
    if (node.data != nullptr && node.data->size() < kMiniCutoff)
      PutChain(out, node.start, node.sectors);
  PadFree(out, sector);
  const std::uint32_t miniFatSectors = SectorOf(out, sector) - miniFatStart;

  // The directory.
  const std::uint32_t directoryStart = SectorOf(out, sector);
  for (std::size_t i = 0; i < nodes.size(); ++i) {
    const Node& node = nodes[i];
    std::uint8_t e[kEntrySize] = {};
    for (std::size_t c = 0; c < node.name.size(); ++c) StoreU16(e + 2 * c, node.name[c]);
    StoreU16(e + 0x40, static_cast<std::uint32_t>(2 * (node.name.size() + 1)));
    e[0x42] = i == 0 ? 5 : node.isStorage ? 1 : 2;
    e[0x43] = node.colour;
    StoreU32(e + 0x44, node.left);
    StoreU32(e + 0x48, node.right);
    StoreU32(e + 0x4C, node.child);
    if (node.isStorage) std::copy(node.classId.begin(), node.classId.end(), e + 0x50);
    if (i == 0) {
      StoreU32(e + 0x74, miniSize > 0 ? miniStart : kEndOfChain);
      StoreU32(e + 0x78, miniSize);
    } else if (node.isStorage) {
      StoreU32(e + 0x74, kEndOfChain);
    } else {
      StoreU32(e + 0x74, node.start);
      StoreU32(e + 0x78, static_cast<std::uint32_t>(node.data->size()));
    }
    out.insert(out.end(), e, e + kEntrySize);
  }
  PadTo(out, sector);
  const std::uint32_t directorySectors = SectorOf(out, sector) - directoryStart;

  // The sector allocation table: each chain written above, in the order of
  // the sectors, then the table's own sectors and those of its extension
  // (the DIFAT), which list the table's sectors beyond the header's 109.
  const std::uint32_t fatStart = SectorOf(out, sector);
  for (const Node& node : nodes)
    if (node.data != nullptr && node.data->size() >= kMiniCutoff)
      PutChain(out, node.start, node.sectors);
  PutChain(out, miniStart, miniStreamSectors);
  PutChain(out, miniFatStart, miniFatSectors);
  PutChain(out, directoryStart, directorySectors);
  const std::size_t perDifat = sector / 4 - 1;
  std::uint32_t fatSectors = 0, difatSectors = 0;
  for (;;) {
    const std::size_t entriesEnd = out.size() + 4 * (fatSectors + difatSectors);
    const auto fat = static_cast<std::uint32_t>((entriesEnd - sector - 1) / sector + 1 - fatStart);
    if (fat != fatSectors) {
      fatSectors = fat;
      continue;
    }
    const auto difat = static_cast<std::uint32_t>(
        fatSectors > kHeaderFatSlots ? (fatSectors - kHeaderFatSlots - 1) / perDifat + 1 : 0);
    if (difat != difatSectors) {
      difatSectors = difat;
      continue;
    }
    break;
  }
  for (std::uint32_t i = 0; i < fatSectors; ++i) PutU32(out, kFatSector);
  for (std::uint32_t i = 0; i < difatSectors; ++i) PutU32(out, kDifatSector);
  PadFree(out, sector);

  const std::uint32_t difatStart = difatSectors > 0 ? SectorOf(out, sector) : kEndOfChain;
  std::uint8_t* h = out.data();
  if (sector == 4096) StoreU32(h + 0x28, directorySectors);
  StoreU32(h + 0x2C, fatSectors);
  StoreU32(h + 0x30, directoryStart);
  StoreU32(h + 0x3C, miniFatSectors > 0 ? miniFatStart : kEndOfChain);
  StoreU32(h + 0x40, miniFatSectors);
  StoreU32(h + 0x44, difatStart);
  StoreU32(h + 0x48, difatSectors);
  std::uint32_t listed = std::min<std::uint32_t>(fatSectors, kHeaderFatSlots);
  for (std::uint32_t i = 0; i < listed; ++i) StoreU32(h + 0x4C + 4 * i, fatStart + i);
  for (std::uint32_t d = 0; d < difatSectors; ++d) {
    const std::uint32_t count = std::min<std::uint32_t>(fatSectors - listed, perDifat);
    for (std::uint32_t i = 0; i < count; ++i) PutU32(out, fatStart + listed + i);
    listed += count;
    if (d + 1 == difatSectors) {
      PadFree(out, sector, 1);
      PutU32(out, kEndOfChain);
    } else {
      PutU32(out, difatStart + d + 1);
    }
  }
  return out;
}

std::array<std::uint8_t, 16> ReadOle2RootClassId(std::span<const std::uint8_t> file) {
  std::array<std::uint8_t, 16> id{};
  // Header: sector shift at 0x1E, first directory sector at 0x30. The root
  // is the first directory entry; its class id is at 0x50 in the entry.
  if (file.size() < 512) return id;
  const unsigned shift = file[0x1E] | (file[0x1F] << 8);
  if (shift < 7 || shift > 16) return id;
  const std::uint64_t sector = static_cast<std::uint32_t>(file[0x30]) |
                               (static_cast<std::uint32_t>(file[0x31]) << 8) |
                               (static_cast<std::uint32_t>(file[0x32]) << 16) |
                               (static_cast<std::uint32_t>(file[0x33]) << 24);
  const std::uint64_t at = (sector + 1) << shift;
  if (sector >= 0xFFFFFFFAu || at + 0x50 + 16 > file.size()) return id;
  std::copy_n(file.begin() + static_cast<std::ptrdiff_t>(at + 0x50), 16, id.begin());
  return id;
}

}  // namespace veldra::xls
