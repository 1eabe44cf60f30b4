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

}  // namespace

struct Ole2Reader::Impl {
  std::string file;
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
  std::vector<std::uint8_t> bytes(static_cast<std::size_t>(declared));
  std::size_t done = 0;
  constexpr std::size_t kChunk = 64 * 1024;
  while (done < bytes.size()) {
    const std::size_t n = std::min(kChunk, bytes.size() - done);
    if (gsf_input_read(stream, n, bytes.data() + done) == nullptr) impl_->Damaged();
    done += n;
  }
  return bytes;
}

}  // namespace veldra::xls
