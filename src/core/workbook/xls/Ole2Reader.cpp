#include "core/workbook/xls/Ole2Reader.h"

#include <gsf/gsf-infile-msole.h>
#include <gsf/gsf-infile.h>
#include <gsf/gsf-input-memory.h>
#include <gsf/gsf-input.h>
#include <gsf/gsf-utils.h>

#include <cstring>
#include <mutex>

#include "core/error/Error.h"
#include "core/text/AsciiCase.h"
#include "core/workbook/xls/BiffRecordReader.h"

namespace veldra::xls {

namespace {

constexpr std::uint8_t kSignature[8] = {0xD0, 0xCF, 0x11, 0xE0, 0xA1, 0xB1, 0x1A, 0xE1};
// Storages nested deeper than this are not listed (Office files use 3 levels).
constexpr int kMaxDepth = 32;

struct GObjectUnref {
  void operator()(void* p) const {
    if (p != nullptr) g_object_unref(p);
  }
};
using InputPtr = std::unique_ptr<GsfInput, GObjectUnref>;
using InfilePtr = std::unique_ptr<GsfInfile, GObjectUnref>;

void DropLibgsfWarning(const gchar*, GLogLevelFlags, const gchar*, gpointer) {}

void InitLibgsf() {
  static std::once_flag once;
  std::call_once(once, [] {
    gsf_init();
    // libgsf reports damaged containers as warnings on stderr; the reader
    // reports them itself.
    g_log_set_handler(
        "libgsf:msole",
        static_cast<GLogLevelFlags>(G_LOG_LEVEL_CRITICAL | G_LOG_LEVEL_WARNING |
                                    G_LOG_LEVEL_MESSAGE | G_LOG_LEVEL_INFO | G_LOG_LEVEL_DEBUG),
        DropLibgsfWarning, nullptr);
  });
}

// Where a stream that is a direct child of the root storage lies in the
// container when its sectors follow one another, read from the container's
// header, allocation table and directory with every number checked against
// the bytes there. Nothing for a stream in the mini stream, one named twice,
// one whose table lies beyond the header's list, or any doubt at all: the
// caller then copies the stream as libgsf reads it.
std::optional<std::span<const std::uint8_t>> ContiguousRootStream(const std::uint8_t* d,
                                                                   std::size_t n,
                                                                   std::string_view name,
                                                                   std::uint64_t size) {
  constexpr std::size_t kHeader = 512;
  constexpr std::uint32_t kLastSector = 0xFFFFFFF9;  // above: free, end of chain, special
  if (n < kHeader || size == 0) return std::nullopt;
  const unsigned shift = LoadU16(d + 0x1E);
  if (shift != 9 && shift != 12) return std::nullopt;
  const std::size_t sector = std::size_t{1} << shift;
  if (size < LoadU32(d + 0x38)) return std::nullopt;  // below the cutoff: in the mini stream
  const auto offsetOf = [&](std::uint32_t s) -> std::optional<std::size_t> {
    if (s > kLastSector) return std::nullopt;
    const std::uint64_t at = (std::uint64_t{s} + 1) * sector;
    if (at > n || n - at < sector) return std::nullopt;
    return static_cast<std::size_t>(at);
  };
  const std::size_t perFatSector = sector / 4;
  const auto nextOf = [&](std::uint32_t s) -> std::optional<std::uint32_t> {
    const std::size_t fatIndex = s / perFatSector;
    if (fatIndex >= 109) return std::nullopt;
    const auto fat = offsetOf(LoadU32(d + 0x4C + 4 * fatIndex));
    if (!fat) return std::nullopt;
    return LoadU32(d + *fat + 4 * (s % perFatSector));
  };

  // The directory's entries, 128 bytes each, along its chain.
  std::vector<const std::uint8_t*> entries;
  const std::size_t maxSectors = n / sector;
  std::uint32_t s = LoadU32(d + 0x30);
  for (std::size_t steps = 0; s <= kLastSector; ++steps) {
    const auto at = offsetOf(s);
    if (!at || steps > maxSectors) return std::nullopt;
    for (std::size_t e = 0; e < sector / 128; ++e) entries.push_back(d + *at + 128 * e);
    const auto next = nextOf(s);
    if (!next) return std::nullopt;
    s = *next;
  }
  if (entries.empty() || entries[0][0x42] != 5) return std::nullopt;  // the root storage

  // The root's children form a tree through their left and right siblings.
  const std::uint8_t* found = nullptr;
  std::vector<bool> seen(entries.size());
  std::vector<std::uint32_t> todo{LoadU32(entries[0] + 0x4C)};
  while (!todo.empty()) {
    const std::uint32_t i = todo.back();
    todo.pop_back();
    if (i >= entries.size()) continue;  // no sibling (0xFFFFFFFF) or out of the directory
    if (seen[i]) return std::nullopt;
    seen[i] = true;
    const std::uint8_t* e = entries[i];
    todo.push_back(LoadU32(e + 0x44));
    todo.push_back(LoadU32(e + 0x48));
    const std::size_t nameBytes = LoadU16(e + 0x40);
    if (e[0x42] != 2 || nameBytes != (name.size() + 1) * 2) continue;
    bool same = true;
    for (std::size_t c = 0; c < name.size() && same; ++c) {
      const std::uint16_t ch = LoadU16(e + 2 * c);
      same = ch < 0x80 && LowerAsciiChar(static_cast<char>(ch)) == LowerAsciiChar(name[c]);
    }
    if (!same) continue;
    if (found != nullptr) return std::nullopt;  // two of that name: which one is unclear
    found = e;
  }
  if (found == nullptr) return std::nullopt;
  const std::uint64_t declared = shift == 9 ? LoadU32(found + 0x78)
                                            : (std::uint64_t{LoadU32(found + 0x7C)} << 32) |
                                                  LoadU32(found + 0x78);
  if (declared != size) return std::nullopt;

  const std::uint32_t start = LoadU32(found + 0x74);
  const auto begin = offsetOf(start);
  if (!begin || size > n - *begin) return std::nullopt;
  const std::uint64_t count = (size + sector - 1) / sector;
  for (std::uint64_t k = 0; k + 1 < count; ++k) {
    const auto next = nextOf(static_cast<std::uint32_t>(start + k));
    if (!next || *next != start + k + 1) return std::nullopt;
  }
  return std::span<const std::uint8_t>(d + *begin, static_cast<std::size_t>(size));
}

}  // namespace

struct Ole2Reader::Impl {
  std::string file;
  const std::uint8_t* data = nullptr;
  std::size_t containerSize = 0;
  InputPtr input;
  InfilePtr root;

  // The container itself is damaged: no detail.
  [[noreturn]] void Damaged() const { throw Error(ErrorKind::kDamaged).InFile(file); }

  void ListInto(GsfInfile* dir, std::vector<std::string>& path, int depth,
                std::vector<Ole2Entry>& out) const {
    const int n = gsf_infile_num_children(dir);
    for (int i = 0; i < n; ++i) {
      const char* name = gsf_infile_name_by_index(dir, i);
      InputPtr child(gsf_infile_child_by_index(dir, i));
      if (child == nullptr || name == nullptr) continue;
      Ole2Entry entry;
      path.push_back(name);
      entry.path = path;
      GsfInfile* childDir = GSF_IS_INFILE(child.get()) ? GSF_INFILE(child.get()) : nullptr;
      entry.isStorage = childDir != nullptr && gsf_infile_num_children(childDir) >= 0;
      if (entry.isStorage) {
        if (GSF_IS_INFILE_MSOLE(child.get()))
          gsf_infile_msole_get_class_id(GSF_INFILE_MSOLE(child.get()), entry.classId.data());
        out.push_back(entry);
        if (depth < kMaxDepth) ListInto(childDir, path, depth + 1, out);
      } else {
        entry.size = static_cast<std::uint64_t>(gsf_input_size(child.get()));
        out.push_back(entry);
      }
      path.pop_back();
    }
  }
};

Ole2Reader::Ole2Reader(const void* data, std::size_t size, std::string file)
    : impl_(std::make_unique<Impl>()) {
  InitLibgsf();
  impl_->file = std::move(file);
  impl_->data = static_cast<const std::uint8_t*>(data);
  impl_->containerSize = size;
  if (size == 0)
    throw Error(ErrorKind::kNotWorkbook, "is empty (0 bytes); it is not an Excel workbook")
        .InFile(impl_->file);
  if (!HasSignature(data, size))
    throw Error(ErrorKind::kNotWorkbook,
                "is not an Excel workbook: its content is not in the Excel 97-2003 (.xls) format")
        .InFile(impl_->file);
  impl_->input.reset(
      gsf_input_memory_new(static_cast<const guint8*>(data), static_cast<gsf_off_t>(size), FALSE));
  if (impl_->input == nullptr) impl_->Damaged();
  GError* error = nullptr;
  impl_->root.reset(gsf_infile_msole_new(impl_->input.get(), &error));
  if (error != nullptr) g_error_free(error);
  if (impl_->root == nullptr) impl_->Damaged();
}

Ole2Reader::~Ole2Reader() = default;

bool Ole2Reader::HasSignature(const void* data, std::size_t size) {
  return size >= sizeof kSignature && std::memcmp(data, kSignature, sizeof kSignature) == 0;
}

std::vector<Ole2Entry> Ole2Reader::List() const {
  std::vector<Ole2Entry> out;
  std::vector<std::string> path;
  impl_->ListInto(impl_->root.get(), path, 0, out);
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
  if (path.empty()) return std::nullopt;
  InfilePtr keepDir;  // holds the current storage when it is not the root
  GsfInfile* dir = impl_->root.get();
  InputPtr found;
  for (std::size_t level = 0; level < path.size(); ++level) {
    const int n = gsf_infile_num_children(dir);
    int match = -1;
    for (int i = 0; i < n && match < 0; ++i) {
      const char* name = gsf_infile_name_by_index(dir, i);
      if (name != nullptr && EqualsIgnoreAsciiCase(name, path[level])) match = i;
    }
    if (match < 0) return std::nullopt;
    InputPtr child(gsf_infile_child_by_index(dir, match));
    if (child == nullptr) impl_->Damaged();
    const bool isDir =
        GSF_IS_INFILE(child.get()) && gsf_infile_num_children(GSF_INFILE(child.get())) >= 0;
    if (level + 1 == path.size()) {
      if (isDir) return std::nullopt;
      found = std::move(child);
    } else {
      if (!isDir) return std::nullopt;
      keepDir.reset(GSF_INFILE(child.release()));
      dir = keepDir.get();
    }
  }

  GsfInput* stream = found.get();
  const gsf_off_t declared = gsf_input_size(stream);
  // A stream cannot be larger than the container that holds it.
  if (declared < 0 || static_cast<std::uint64_t>(declared) > impl_->containerSize) impl_->Damaged();
  if (path.size() == 1)
    if (const auto inPlace = ContiguousRootStream(impl_->data, impl_->containerSize, path[0],
                                                  static_cast<std::uint64_t>(declared)))
      return inPlace;
  std::vector<std::uint8_t>& bytes = storage;
  bytes.assign(static_cast<std::size_t>(declared), 0);
  std::size_t done = 0;
  constexpr std::size_t kChunk = 64 * 1024;
  while (done < bytes.size()) {
    const std::size_t n = std::min(kChunk, bytes.size() - done);
    if (gsf_input_read(stream, n, bytes.data() + done) == nullptr) impl_->Damaged();
    done += n;
  }
  return std::span<const std::uint8_t>(bytes);
}

}  // namespace veldra::xls
