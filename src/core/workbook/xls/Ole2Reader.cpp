#include "core/workbook/xls/Ole2Reader.h"

#include <algorithm>
#include <cstring>
#include <utility>

#include "core/error/Error.h"
#include "core/text/AsciiCase.h"
#include "core/workbook/xls/BiffRecordReader.h"
#include "platform/NarrowText.h"

namespace veldra::xls {

namespace {

constexpr std::uint8_t kSignature[8] = {0xD0, 0xCF, 0x11, 0xE0, 0xA1, 0xB1, 0x1A, 0xE1};
constexpr std::size_t kHeaderSize = 512;
constexpr std::size_t kEntrySize = 128;
constexpr std::size_t kHeaderFatSlots = 109;  // FAT sector numbers in the header
// Sector numbers above this one are markers: end of chain, free, FAT, DIFAT.
constexpr std::uint32_t kLastRegularSector = 0xFFFFFFF9;
constexpr std::uint32_t kFreeSector = 0xFFFFFFFF;
constexpr std::uint32_t kNoEntry = 0xFFFFFFFF;
constexpr std::uint8_t kStorage = 1, kStream = 2, kRoot = 5;

// No workbook comes near these: Excel writes a handful of entries in a
// balanced tree a few levels deep. A directory beyond them is damaged or
// hostile, and walking it would cost without bound. See docs/decisions.md,
// "The compound-file layer is the program's own, and bounded".
constexpr std::size_t kMaxEntries = 100000;
constexpr std::size_t kMaxTreeDepth = 1000;

// The order in which the container sorts names: shorter first, then by the
// upper-case letters.
std::u16string SortKey(const std::u16string& name) {
  std::u16string key = name;
  for (char16_t& c : key)
    if (c >= u'a' && c <= u'z') c = static_cast<char16_t>(c - u'a' + u'A');
  return key;
}

bool SortsBefore(const std::u16string& a, const std::u16string& b) {
  if (a.size() != b.size()) return a.size() < b.size();
  return a < b;
}

}  // namespace

// The container read from the bytes where they lie: the header, the sector
// allocation table (FAT), the directory and, when a stream needs it, the mini
// stream. Every number read from the file is checked before it is used; a
// chain that comes back to a sector it has passed, runs out of the table or
// points outside the file makes the container damaged.
struct Ole2Reader::Impl {
  struct Node {
    std::string name;    // UTF-8
    std::u16string key;  // for the container's order
    bool isStorage = false;
    std::uint32_t start = 0;
    std::uint64_t size = 0;
    std::array<std::uint8_t, 16> classId{};
    std::vector<std::size_t> children;  // nodes, in the container's order
  };

  std::string file;
  const std::uint8_t* d = nullptr;
  std::size_t n = 0;
  unsigned shift = 9;
  std::size_t sector = 512;
  std::size_t perSector = 128;  // sector numbers in one sector
  std::size_t miniSector = 64;
  std::uint32_t miniCutoff = 4096;
  std::uint64_t wholeSectors = 0;      // sectors lying wholly in the file
  std::uint64_t sectors = 0;           // with the last one when the file ends inside it
  std::vector<std::size_t> fat;        // offset of each FAT sector; 0: a sector of free entries
  std::vector<std::size_t> directory;  // offset of each directory sector
  std::vector<std::size_t> miniFat;
  std::vector<Node> nodes;  // 0 is the root storage
  bool miniStreamRead = false;
  std::vector<std::uint32_t> miniStream;  // the root's sectors, which hold the mini stream

  [[noreturn]] void Damaged() const { throw Error(ErrorKind::kDamaged).InFile(file); }

  std::size_t OffsetOf(std::uint32_t s) const {
    return static_cast<std::size_t>((std::uint64_t{s} + 1) << shift);
  }

  // The offset of a sector that the container's own tables occupy.
  std::size_t WholeSector(std::uint32_t s) const {
    if (s >= wholeSectors) Damaged();
    return OffsetOf(s);
  }

  // The sector after s in its chain (may be a marker).
  std::uint32_t Next(std::uint32_t s) const {
    const std::size_t index = s / perSector;
    if (index >= fat.size()) Damaged();
    if (fat[index] == 0) return kFreeSector;
    return LoadU32(d + fat[index] + 4 * (s % perSector));
  }

  std::uint32_t NextMini(std::uint32_t m) const {
    const std::size_t index = m / perSector;
    if (index >= miniFat.size()) Damaged();
    return LoadU32(d + miniFat[index] + 4 * (m % perSector));
  }

  // A chain of the container's own tables, to its end marker.
  std::vector<std::size_t> TableChain(std::uint32_t start) const {
    std::vector<std::size_t> out;
    std::vector<bool> seen;
    for (std::uint32_t s = start; s <= kLastRegularSector; s = Next(s)) {
      const std::size_t at = WholeSector(s);
      if (seen.empty()) seen.resize(static_cast<std::size_t>(wholeSectors));
      if (seen[s]) Damaged();
      seen[s] = true;
      out.push_back(at);
    }
    return out;
  }

  // The first `count` sectors of the chain from start.
  std::vector<std::uint32_t> StreamChain(std::uint32_t start, std::uint64_t count) const {
    std::vector<std::uint32_t> out;
    out.reserve(static_cast<std::size_t>(count));
    std::vector<bool> seen(static_cast<std::size_t>(sectors));
    std::uint32_t s = start;
    for (std::uint64_t k = 0; k < count; ++k) {
      if (k > 0) s = Next(s);
      if (s >= sectors || seen[s]) Damaged();
      seen[s] = true;
      out.push_back(s);
    }
    return out;
  }

  void ReadHeader() {
    if (n < kHeaderSize) Damaged();
    shift = LoadU16(d + 0x1E);
    if (shift != 9 && shift != 12) Damaged();
    sector = std::size_t{1} << shift;
    perSector = sector / 4;
    const unsigned miniShift = LoadU16(d + 0x20);
    if (miniShift != 6) Damaged();
    miniSector = std::size_t{1} << miniShift;
    miniCutoff = LoadU32(d + 0x38);
    const std::uint64_t inFile = n / sector;  // the header's sector included
    wholeSectors = inFile > 0 ? inFile - 1 : 0;
    sectors = n > sector ? (n - 1) / sector : 0;

    // The FAT's sectors: the first 109 listed in the header, the others in
    // the DIFAT chain, each DIFAT sector ending with the next one's number.
    const std::uint32_t fatCount = LoadU32(d + 0x2C);
    if (fatCount > wholeSectors) Damaged();
    fat.reserve(fatCount);
    const auto addFatSector = [&](std::uint32_t s) {
      // Some writers list a free entry for a FAT sector: its entries are free.
      fat.push_back(s == kFreeSector ? 0 : WholeSector(s));
    };
    for (std::size_t i = 0; i < fatCount && i < kHeaderFatSlots; ++i)
      addFatSector(LoadU32(d + 0x4C + 4 * i));
    std::vector<bool> seen;
    for (std::uint32_t s = LoadU32(d + 0x44); fat.size() < fatCount;) {
      const std::size_t at = WholeSector(s);
      if (seen.empty()) seen.resize(static_cast<std::size_t>(wholeSectors));
      if (seen[s]) Damaged();
      seen[s] = true;
      for (std::size_t i = 0; i + 1 < perSector && fat.size() < fatCount; ++i)
        addFatSector(LoadU32(d + at + 4 * i));
      s = LoadU32(d + at + 4 * (perSector - 1));
    }

    directory = TableChain(LoadU32(d + 0x30));
    if (directory.empty()) Damaged();
  }

  const std::uint8_t* Entry(std::size_t i) const {
    return d + directory[i / (sector / kEntrySize)] + kEntrySize * (i % (sector / kEntrySize));
  }

  std::uint64_t SizeOf(const std::uint8_t* e) const {
    // Files of 512-byte sectors keep 32 bits; older writers leave the upper
    // half undefined.
    if (shift == 9) return LoadU32(e + 0x78);
    return (std::uint64_t{LoadU32(e + 0x7C)} << 32) | LoadU32(e + 0x78);
  }

  Node NodeOf(const std::uint8_t* e) const {
    Node node;
    const std::size_t nameBytes = std::min<std::size_t>(LoadU16(e + 0x40), 64);
    std::u16string name;
    for (std::size_t i = 0; i + 1 < nameBytes; i += 2) {
      const char16_t c = static_cast<char16_t>(LoadU16(e + i));
      if (c == 0) break;
      name.push_back(c);
    }
    node.name = platform::Utf8FromUtf16(name);
    node.key = SortKey(name);
    node.isStorage = e[0x42] != kStream;
    node.start = LoadU32(e + 0x74);
    node.size = node.isStorage ? 0 : SizeOf(e);
    std::memcpy(node.classId.data(), e + 0x50, 16);
    return node;
  }

  // The directory: each storage's children form a tree through their left
  // and right siblings. Walked with a list of places still to visit, each
  // entry at most once.
  void ReadDirectory() {
    const std::size_t slots = directory.size() * (sector / kEntrySize);
    const std::uint8_t* root = Entry(0);
    // Some writers mark the root as a plain storage or stream.
    if (root[0x42] != kRoot && root[0x42] != kStorage && root[0x42] != kStream) Damaged();
    nodes.push_back(NodeOf(root));
    nodes[0].isStorage = true;
    nodes[0].name.clear();
    nodes[0].size = SizeOf(root);

    struct Place {
      std::uint32_t entry;
      std::size_t parent;
      std::size_t depth;
    };
    std::vector<bool> seen(slots);
    seen[0] = true;
    std::vector<Place> todo{{LoadU32(root + 0x4C), 0, 1}};
    std::size_t count = 1;
    while (!todo.empty()) {
      const Place p = todo.back();
      todo.pop_back();
      if (p.entry == kNoEntry) continue;
      if (p.entry >= slots || seen[p.entry]) Damaged();  // outside, or a loop
      seen[p.entry] = true;
      if (++count > kMaxEntries || p.depth > kMaxTreeDepth) Damaged();
      const std::uint8_t* e = Entry(p.entry);
      const std::uint8_t type = e[0x42];
      // An entry of no known kind holds nothing to read; its links are not
      // trusted.
      if (type != kStorage && type != kStream && type != kRoot) continue;
      const std::size_t node = nodes.size();
      nodes.push_back(NodeOf(e));
      nodes[p.parent].children.push_back(node);
      todo.push_back({LoadU32(e + 0x44), p.parent, p.depth + 1});
      todo.push_back({LoadU32(e + 0x48), p.parent, p.depth + 1});
      if (type != kStream) todo.push_back({LoadU32(e + 0x4C), node, p.depth + 1});
    }
    for (Node& parent : nodes)
      std::stable_sort(
          parent.children.begin(), parent.children.end(),
          [this](std::size_t a, std::size_t b) { return SortsBefore(nodes[a].key, nodes[b].key); });
  }

  void ReadMiniStream() {
    if (miniStreamRead) return;
    const Node& root = nodes[0];
    if (root.size > n) Damaged();
    miniStream = StreamChain(root.start, (root.size + sector - 1) / sector);
    const std::uint32_t miniFatStart = LoadU32(d + 0x3C);
    miniFat = TableChain(miniFatStart);
    miniStreamRead = true;
  }

  // The stream at path: at each level the first child of that name and kind
  // (a damaged directory may name two alike).
  const Node* Find(const std::vector<std::string>& path) const {
    if (path.empty()) return nullptr;
    const Node* at = &nodes[0];
    for (std::size_t level = 0; level < path.size(); ++level) {
      const bool storage = level + 1 < path.size();
      const Node* match = nullptr;
      for (std::size_t child : at->children)
        if (nodes[child].isStorage == storage &&
            EqualsIgnoreAsciiCase(nodes[child].name, path[level])) {
          match = &nodes[child];
          break;
        }
      if (match == nullptr) return nullptr;
      at = match;
    }
    return at;
  }

  // Copies the stream's bytes from the mini stream.
  void GatherMini(const Node& stream, std::vector<std::uint8_t>& out) {
    ReadMiniStream();
    const std::uint64_t miniSize = nodes[0].size;
    const std::uint64_t count = (stream.size + miniSector - 1) / miniSector;
    std::vector<bool> seen(static_cast<std::size_t>((miniSize + miniSector - 1) / miniSector));
    out.resize(static_cast<std::size_t>(stream.size));
    std::uint32_t m = stream.start;
    for (std::uint64_t k = 0; k < count; ++k) {
      if (k > 0) m = NextMini(m);
      if (m >= seen.size() || seen[m]) Damaged();
      seen[m] = true;
      const std::size_t len = static_cast<std::size_t>(
          std::min<std::uint64_t>(miniSector, stream.size - k * miniSector));
      const std::uint64_t inMini = std::uint64_t{m} * miniSector;
      if (inMini + len > miniSize) Damaged();
      const std::size_t at =
          OffsetOf(miniStream[static_cast<std::size_t>(inMini >> shift)]) + (inMini & (sector - 1));
      if (at > n || n - at < len) Damaged();
      std::memcpy(out.data() + k * miniSector, d + at, len);
    }
  }

  std::span<const std::uint8_t> StreamData(const Node& stream, std::vector<std::uint8_t>& storage) {
    // A stream cannot be larger than the container that holds it.
    if (stream.size > n) Damaged();
    storage.clear();
    if (stream.size == 0) return {};
    if (stream.size < miniCutoff) {
      GatherMini(stream, storage);
      return storage;
    }
    const std::uint64_t count = (stream.size + sector - 1) / sector;
    // Excel writes a stream's sectors one after another: read it where it lies.
    bool inOnePiece = stream.start < sectors && count <= sectors - stream.start;
    for (std::uint64_t k = 0; inOnePiece && k + 1 < count; ++k)
      inOnePiece = Next(static_cast<std::uint32_t>(stream.start + k)) == stream.start + k + 1;
    if (inOnePiece) {
      const std::size_t at = OffsetOf(stream.start);
      if (n - at < stream.size) Damaged();
      return {d + at, static_cast<std::size_t>(stream.size)};
    }
    const std::vector<std::uint32_t> chain = StreamChain(stream.start, count);
    storage.resize(static_cast<std::size_t>(stream.size));
    for (std::size_t k = 0; k < chain.size(); ++k) {
      const std::size_t len =
          static_cast<std::size_t>(std::min<std::uint64_t>(sector, stream.size - k * sector));
      const std::size_t at = OffsetOf(chain[k]);
      if (n - at < len) Damaged();
      std::memcpy(storage.data() + k * sector, d + at, len);
    }
    return storage;
  }
};

Ole2Reader::Ole2Reader(const void* data, std::size_t size, std::string file)
    : impl_(std::make_unique<Impl>()) {
  impl_->file = std::move(file);
  impl_->d = static_cast<const std::uint8_t*>(data);
  impl_->n = size;
  if (size == 0)
    throw Error(ErrorKind::kNotWorkbook, "is empty (0 bytes); it is not an Excel workbook")
        .InFile(impl_->file);
  if (!HasSignature(data, size))
    throw Error(ErrorKind::kNotWorkbook,
                "is not an Excel workbook: its content is not in the Excel 97-2003 (.xls) format")
        .InFile(impl_->file);
  impl_->ReadHeader();
  impl_->ReadDirectory();
}

Ole2Reader::~Ole2Reader() = default;

bool Ole2Reader::HasSignature(const void* data, std::size_t size) {
  return size >= sizeof kSignature && std::memcmp(data, kSignature, sizeof kSignature) == 0;
}

std::vector<Ole2Entry> Ole2Reader::List() const {
  std::vector<Ole2Entry> out;
  // Parents before children: each storage's children in order, depth first.
  struct Place {
    std::size_t node;
    std::size_t depth;  // storages above it, the root excluded
  };
  std::vector<Place> todo;
  const auto pushChildren = [&](std::size_t node, std::size_t depth) {
    const auto& children = impl_->nodes[node].children;
    for (auto it = children.rbegin(); it != children.rend(); ++it) todo.push_back({*it, depth});
  };
  pushChildren(0, 0);
  std::vector<std::string> path;
  while (!todo.empty()) {
    const Place p = todo.back();
    todo.pop_back();
    const Impl::Node& node = impl_->nodes[p.node];
    path.resize(p.depth);
    path.push_back(node.name);
    Ole2Entry entry;
    entry.path = path;
    entry.isStorage = node.isStorage;
    entry.size = node.size;
    if (node.isStorage) entry.classId = node.classId;
    out.push_back(std::move(entry));
    if (node.isStorage) pushChildren(p.node, p.depth + 1);
  }
  return out;
}

std::optional<std::vector<std::uint8_t>> Ole2Reader::ReadStream(
    const std::vector<std::string>& path) const {
  std::vector<std::uint8_t> bytes;
  const auto stream = StreamBytes(path, bytes);
  if (!stream) return std::nullopt;
  if (stream->data() != bytes.data()) bytes.assign(stream->begin(), stream->end());
  return bytes;
}

std::optional<std::span<const std::uint8_t>> Ole2Reader::StreamBytes(
    const std::vector<std::string>& path, std::vector<std::uint8_t>& storage) const {
  const Impl::Node* stream = impl_->Find(path);
  if (stream == nullptr) return std::nullopt;
  return impl_->StreamData(*stream, storage);
}

}  // namespace veldra::xls
