// libFuzzer target: the .xlsx reader on arbitrary bytes. A damaged or hostile
// package must end in veldra::Error, never a crash, hang or huge allocation.
//
// Two kinds of input reach ReadXlsxBytes:
// - bytes starting with "PK": read as they are, to exercise the ZIP layer;
// - anything else: a list of parts, "@@@ part/name\n" followed by the part's
//   bytes, packed here into a valid stored ZIP first. Mutations then land in the
//   XML instead of breaking the deflate stream or the checksum.
// tests/fixtures/make_xlsx_fixtures.py writes seeds of both kinds.
#include <zip.h>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "core/error/Error.h"
#include "core/workbook/Workbook.h"

namespace {

// A ZIP holding the parts of input; empty when libzip refuses (duplicate names).
std::string PackParts(std::string_view input) {
  static constexpr std::string_view kMarker = "@@@ ";
  std::vector<std::pair<std::string, std::string_view>> parts;
  std::size_t at = input.find(kMarker);
  while (at != std::string_view::npos && parts.size() < 64) {
    const std::size_t nameEnd = input.find('\n', at);
    if (nameEnd == std::string_view::npos) break;
    const std::string name(input.substr(at + kMarker.size(), nameEnd - at - kMarker.size()));
    const std::size_t next = input.find(kMarker, nameEnd + 1);
    const std::size_t end = next == std::string_view::npos ? input.size() : next;
    parts.emplace_back(name, input.substr(nameEnd + 1, end - nameEnd - 1));
    at = next;
  }

  zip_error_t error;
  zip_error_init(&error);
  zip_source_t* buffer = zip_source_buffer_create(nullptr, 0, 0, &error);
  if (!buffer) return {};
  zip_source_keep(buffer);
  zip_t* z = zip_open_from_source(buffer, ZIP_TRUNCATE, &error);
  if (!z) {
    zip_source_free(buffer);
    return {};
  }
  for (const auto& [name, data] : parts) {
    zip_source_t* s = zip_source_buffer(z, data.data(), data.size(), 0);
    if (!s) continue;
    const zip_int64_t index = zip_file_add(z, name.c_str(), s, ZIP_FL_ENC_RAW);
    if (index < 0) {
      zip_source_free(s);
      continue;
    }
    zip_set_file_compression(z, static_cast<zip_uint64_t>(index), ZIP_CM_STORE, 0);
  }
  std::string bytes;
  if (zip_close(z) != 0) {
    zip_discard(z);
  } else if (zip_source_open(buffer) == 0) {
    zip_source_seek(buffer, 0, SEEK_END);
    const zip_int64_t size = zip_source_tell(buffer);
    zip_source_seek(buffer, 0, SEEK_SET);
    if (size > 0) {
      bytes.resize(static_cast<std::size_t>(size));
      if (zip_source_read(buffer, bytes.data(), bytes.size()) != size) bytes.clear();
    }
    zip_source_close(buffer);
  }
  zip_source_free(buffer);
  return bytes;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  std::string packed;
  const bool raw = input.substr(0, 2) == "PK";
  if (!raw) packed = PackParts(input);
  try {
    const veldra::Workbook book =
        raw ? veldra::ReadXlsxBytes(data, size, "fuzz.xlsx")
            : veldra::ReadXlsxBytes(packed.data(), packed.size(), "fuzz.xlsx");
    // Every cell's text, made as the views make it: in a walk and one by one.
    std::size_t chars = 0;
    for (const auto& sheet : book.sheets)
      sheet.grid.ForEachCell([&](int c, int r, const std::string& text) {
        chars += text.size() + sheet.grid.Cell(c, r).size();
      });
    static_cast<void>(chars);
  } catch (const veldra::Error&) {
  }
  return 0;
}
