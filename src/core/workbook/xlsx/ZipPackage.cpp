/*
 * Opens a ZIP held in memory through libzip and unpacks its parts by name, within size limits.
 * FromBytes opens the archive and hands it to the constructor, which indexes the entries once
 * under normalized lower-case names. HasPart and ReadPart share the lookup in FindEntry, so they
 * agree on which parts exist. ReadPart checks the declared size, then counts the real bytes, and
 * adds them to a total kept for the life of the package; a part read twice counts twice. Failures
 * of libzip are turned into errors that name the workbook.
 */
#include "core/workbook/xlsx/ZipPackage.h"

#include <zip.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

#include "core/text/AsciiCase.h"
#include "core/workbook/xlsx/XlsxCommon.h"

namespace veldra::xlsx {

namespace {

constexpr std::size_t kChunkBytes = 64 * 1024;
// Caps the first allocation when the packed size gives no bound on the unpacked one.
constexpr std::size_t kMaxInitialReserve = 8 * kMiB;

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// "%20" and the like decoded; the text unchanged when it holds a bad escape.
std::string PercentDecoded(std::string_view s) {
  std::string out;
  for (std::size_t i = 0; i < s.size(); ++i) {
    if (s[i] != '%') {
      out += s[i];
      continue;
    }
    // Both digits must lie inside the text: in "a%2" the escape starts at 1, and 1 + 2 reaches the
    // size 3, so the whole input is returned, undoing escapes already decoded.
    if (i + 2 >= s.size() || HexDigit(s[i + 1]) < 0 || HexDigit(s[i + 2]) < 0)
      return std::string(s);
    // For "%2f" this is 2 * 16 + 15 = 47, the code of '/'.
    out += static_cast<char>(HexDigit(s[i + 1]) * 16 + HexDigit(s[i + 2]));
    i += 2;
  }
  return out;
}

// Data that begins with a ZIP signature but does not open is called damaged; without the signature
// it is no workbook at all. The cases have no break because they count on the Throw helpers not
// returning.
[[noreturn]] void ThrowOpenError(int code, const std::string& name, const void* data,
                                 std::size_t size) {
  const bool looksLikeZip = data && size >= 4 && std::memcmp(data, "PK\x03\x04", 4) == 0;
  switch (code) {
    case ZIP_ER_NOZIP:
      if (looksLikeZip) ThrowDamaged(name, "its ZIP package is incomplete or corrupt");
      ThrowNotWorkbook(name);
    case ZIP_ER_MEMORY:
      ThrowTooLarge(name, "its ZIP directory needs more memory than is available");
    default: {
      zip_error_t error;
      zip_error_init_with_code(&error, code);
      // Copied into a string because the text belongs to the error object, which is released on
      // the next line.
      std::string reason = zip_error_strerror(&error);
      zip_error_fini(&error);
      ThrowDamaged(name, "its ZIP package cannot be opened (" + reason + ")");
    }
  }
}

}  // namespace

std::string ZipPackage::NormalizePartName(std::string_view name) {
  std::string s(name);
  std::replace(s.begin(), s.end(), '\\', '/');
  const std::size_t first = s.find_first_not_of('/');
  return first == std::string::npos ? std::string() : s.substr(first);
}

ZipPackage::ZipPackage(struct zip* archive, std::string file, const Limits& limits)
    : zip_(archive), name_(std::move(file)), limits_(limits) {
  const zip_int64_t count = zip_get_num_entries(zip_, 0);
  for (zip_int64_t i = 0; i < count; ++i) {
    const char* entryName = zip_get_name(zip_, static_cast<zip_uint64_t>(i), 0);
    // An entry without a name is left out of the index; the others keep their ZIP index, since i
    // still advances.
    if (!entryName) continue;
    // The first of several entries with the same name wins.
    entries_.emplace(LowerAscii(NormalizePartName(entryName)), static_cast<std::size_t>(i));
  }
}

ZipPackage::~ZipPackage() {
  // Closes the archive without writing anything and releases the source it took over.
  if (zip_) zip_discard(zip_);
}

std::unique_ptr<ZipPackage> ZipPackage::FromBytes(const void* data, std::size_t size,
                                                  const std::string& file, const Limits& limits) {
  zip_error_t error;
  zip_error_init(&error);
  // The 0 tells libzip not to free the buffer, which stays the caller's.
  zip_source_t* source = zip_source_buffer_create(size ? data : nullptr, size, 0, &error);
  if (!source) {
    const int code = zip_error_code_zip(&error);
    zip_error_fini(&error);
    ThrowOpenError(code, file, data, size);
  }
  zip_t* archive = zip_open_from_source(source, ZIP_RDONLY, &error);
  if (!archive) {
    // An archive that opens takes ownership of the source; when opening fails it is still ours to
    // free.
    zip_source_free(source);
    const int code = zip_error_code_zip(&error);
    zip_error_fini(&error);
    ThrowOpenError(code, file, data, size);
  }
  zip_error_fini(&error);
  return std::unique_ptr<ZipPackage>(new ZipPackage(archive, file, limits));
}

const std::size_t* ZipPackage::FindEntry(std::string_view partName) const {
  const std::string key = LowerAscii(NormalizePartName(partName));
  auto it = entries_.find(key);
  // The literal name is tried first, so an entry really named with "%20" is found as it stands.
  // Only then does "my%20sheet.xml" also match "my sheet.xml".
  if (it == entries_.end() && key.find('%') != std::string::npos)
    it = entries_.find(PercentDecoded(key));
  return it == entries_.end() ? nullptr : &it->second;
}

bool ZipPackage::HasPart(std::string_view partName) const {
  return FindEntry(partName);
}

std::optional<std::string> ZipPackage::ReadPart(std::string_view partName) {
  const std::size_t* entry = FindEntry(partName);
  if (!entry) return std::nullopt;
  const zip_uint64_t index = *entry;
  const std::string part = NormalizePartName(partName);
  const std::string tooLarge = "the part '" + part + "' unpacks to more than " +
                               std::to_string(limits_.maxPartBytes / kMiB) + " MB";
  const std::string allTooLarge =
      "its parts unpack to more than " + std::to_string(limits_.maxTotalBytes / kMiB) + " MB";

  zip_stat_t st;
  zip_stat_init(&st);
  if (zip_stat_index(zip_, index, 0, &st) != 0)
    ThrowDamaged(name_, "the ZIP entry of the part '" + part + "' cannot be read");
  const auto throwEncrypted = [&] { ThrowDamaged(name_, "the part '" + part + "' is encrypted"); };
  // The bits in valid tell which fields libzip filled in; a field without its bit must not be
  // read.
  if ((st.valid & ZIP_STAT_ENCRYPTION_METHOD) && st.encryption_method != ZIP_EM_NONE)
    throwEncrypted();
  // Stays 0 when the directory gives no size; then only the count in the read loop enforces the
  // limits.
  std::size_t declared = 0;
  if (st.valid & ZIP_STAT_SIZE) {
    if (st.size > limits_.maxPartBytes) ThrowTooLarge(name_, tooLarge);
    declared = static_cast<std::size_t>(st.size);
    if (totalRead_ + declared > limits_.maxTotalBytes) ThrowTooLarge(name_, allTooLarge);
  }

  zip_file_t* file = zip_fopen_index(zip_, index, 0);
  if (!file) {
    const int code = zip_error_code_zip(zip_get_error(zip_));
    // Catches encryption that the entry's directory data did not reveal above.
    if (code == ZIP_ER_NOPASSWD || code == ZIP_ER_ENCRNOTSUPP || code == ZIP_ER_WRONGPASSWD)
      throwEncrypted();
    if (code == ZIP_ER_COMPNOTSUPP)
      ThrowDamaged(name_, "the part '" + part + "' uses a compression this program cannot read");
    ThrowDamaged(name_, "the part '" + part + "' cannot be unpacked (" +
                            zip_error_strerror(zip_get_error(zip_)) + ")");
  }
  // Closes the entry on every way out, including the throws in the loop below.
  struct Closer {
    zip_file_t* f;
    ~Closer() { zip_fclose(f); }
  } closer{file};

  // Deflate unpacks to at most about 1032 times its packed size, so a reserve
  // bounded by that is never more than the package could really hold.
  std::size_t reserve = std::min(declared, kMaxInitialReserve);
  // With 100 packed bytes the reserve is at most 100 * 1032 + 1024 = 104224, however large the
  // declared size. The test on comp_size keeps this product from growing out of hand.
  if ((st.valid & ZIP_STAT_COMP_SIZE) && (st.valid & ZIP_STAT_COMP_METHOD) &&
      (st.comp_method == ZIP_CM_DEFLATE || st.comp_method == ZIP_CM_STORE) &&
      st.comp_size <= limits_.maxPartBytes)
    reserve = std::min<std::size_t>(declared, static_cast<std::size_t>(st.comp_size) * 1032 + 1024);
  std::string data;
  data.reserve(reserve + 1);
  std::vector<char> chunk(kChunkBytes);
  for (;;) {
    const zip_int64_t got = zip_fread(file, chunk.data(), chunk.size());
    if (got < 0) {
      const int code = zip_error_code_zip(zip_file_get_error(file));
      if (code == ZIP_ER_CRC) ThrowDamaged(name_, "the part '" + part + "' fails its checksum");
      ThrowDamaged(name_, "the part '" + part + "' cannot be unpacked (" +
                              zip_error_strerror(zip_file_get_error(file)) + ")");
    }
    // Checked before the append, so data never exceeds the part limit. The total is checked after
    // it and can be passed by one chunk at most before the read stops.
    if (data.size() + static_cast<std::size_t>(got) > limits_.maxPartBytes)
      ThrowTooLarge(name_, tooLarge);
    data.append(chunk.data(), static_cast<std::size_t>(got));
    if (totalRead_ + data.size() > limits_.maxTotalBytes) ThrowTooLarge(name_, allTooLarge);
    // The loop runs until libzip reports the end, not until the declared size, because the
    // checksum is verified when the end is reached.
    if (got == 0) break;
  }
  // Only a part read to its end counts towards the total.
  totalRead_ += data.size();
  return data;
}

}  // namespace veldra::xlsx
