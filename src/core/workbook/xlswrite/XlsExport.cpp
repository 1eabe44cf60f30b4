/*
 * Chooses between starting a new workbook and adding a sheet to one that exists, builds the
 * complete file in memory and writes it out last. For a new workbook the grid is prepared, turned
 * into a workbook stream and wrapped in a compound file. For an existing one the container is
 * taken apart, its workbook stream is replaced by one with the extra sheet, and the other streams
 * are carried over unchanged. Both builders run inside a wrapper that makes errors name the file.
 */
#include "core/workbook/xlswrite/XlsExport.h"

#include <cstring>
#include <filesystem>
#include <optional>

#include "core/error/Error.h"
#include "core/text/AsciiCase.h"
#include "core/workbook/WorkbookFileBytes.h"
#include "core/workbook/xls/Ole2Reader.h"
#include "core/workbook/xlswrite/Ole2Writer.h"
#include "core/workbook/xlswrite/XlsSheetAppender.h"
#include "core/workbook/xlswrite/XlsWorkbookWriter.h"
#include "platform/FileSystem.h"

namespace veldra {

namespace {

constexpr std::size_t kMaxParts = 4096;

// Runs a step that may refuse the workbook: an error raised without a file
// gets file and task, the compound-file writer's failures and a lack of memory
// become kFileUnwritable.
template <typename Fn>
auto WithFileName(const std::string& file, ErrorTask task, Fn&& fn) {
  try {
    return fn();
  } catch (Error& e) {
    // An Error that already names a file keeps its own file and task. The bare throw passes on the
    // same object, so what is filled in here reaches the caller.
    if (e.File().empty()) e.InFile(file).During(task);
    throw;
  } catch (const std::bad_alloc&) {
    throw Error(ErrorKind::kFileUnwritable, "there is not enough memory").InFile(file);
  } catch (const std::runtime_error& e) {
    throw Error(ErrorKind::kFileUnwritable, e.what()).InFile(file);
  }
}

// What a file that is no Excel 97-2003 workbook is instead.
std::string NotXlsDetail(std::span<const std::uint8_t> bytes) {
  static const std::uint8_t kZip[4] = {'P', 'K', 3, 4};
  // The size test comes first so that memcmp never reads past the end of a shorter input.
  if (bytes.size() >= 4 && std::memcmp(bytes.data(), kZip, 4) == 0)
    return "is an Excel 2007 or later workbook (.xlsx), not an Excel 97-2003 workbook";
  if (bytes.empty()) return "is empty (0 bytes), not an Excel 97-2003 workbook";
  return {};
}

}  // namespace

std::vector<std::uint8_t> BuildNewXlsWorkbook(const TextGrid& grid, const CellLookFn& lookOf,
                                              const std::string& file) {
  return WithFileName(file, ErrorTask::kRead, [&] {
    const xls::PreparedSheet sheet = xls::PrepareSheet(grid, lookOf, false);
    xls::Ole2OutEntry workbook;
    workbook.path = {"Workbook"};
    workbook.data = xls::BuildNewWorkbookStream(sheet);
    return xls::WriteOle2(xls::kExcelWorkbookClassId, {std::move(workbook)});
  });
}

std::vector<std::uint8_t> AppendSheetToXlsWorkbook(std::span<const std::uint8_t> existing,
                                                   const TextGrid& grid, const CellLookFn& lookOf,
                                                   const std::string& file) {
  // This check runs outside WithFileName, so it sets the file and the task itself.
  if (!xls::Ole2Reader::HasSignature(existing.data(), existing.size()))
    throw Error(ErrorKind::kNotWorkbook, NotXlsDetail(existing))
        .InFile(file)
        .During(ErrorTask::kAddSheet);
  return WithFileName(file, ErrorTask::kAddSheet, [&] {
    const xls::Ole2Reader reader(existing.data(), existing.size(), file);
    const std::vector<xls::Ole2Entry> entries = reader.List();
    // Office files hold a few dozen parts; a file claiming thousands is damaged.
    if (entries.size() > kMaxParts) throw Error(ErrorKind::kDamaged, "it claims too many parts");
    std::optional<std::size_t> workbook;
    bool olderBook = false, encryptedPackage = false;
    for (std::size_t i = 0; i < entries.size(); ++i) {
      const xls::Ole2Entry& e = entries[i];
      // Only streams directly under the root count; a storage named Workbook, or a stream of that
      // name inside a storage, is not taken for the workbook.
      if (e.path.size() != 1 || e.isStorage) continue;
      if (EqualsIgnoreAsciiCase(e.path[0], "Workbook") && !workbook) workbook = i;
      if (EqualsIgnoreAsciiCase(e.path[0], "Book")) olderBook = true;
      if (EqualsIgnoreAsciiCase(e.path[0], "EncryptedPackage")) encryptedPackage = true;
    }
    if (!workbook) {
      // Encryption is tested first, so a file with both EncryptedPackage and Book is reported as
      // encrypted.
      if (encryptedPackage) throw Error(ErrorKind::kEncrypted);
      if (olderBook) throw Error(ErrorKind::kOldFormat, "95");
      throw Error(ErrorKind::kNotWorkbook);
    }
    const auto stream = reader.ReadStream(entries[*workbook].path);
    if (!stream) throw Error(ErrorKind::kDamaged, "its workbook data cannot be read");

    std::vector<xls::Ole2OutEntry> out;
    out.reserve(entries.size());
    // Counts the old workbook stream, not the longer new one, because the sum is compared with the
    // size of the old file. With 10,000 bytes and a workbook of 6,000, another part of 3,000
    // passes (9,000), and a further 2,000 is refused (11,000).
    std::size_t copied = stream->size();
    for (std::size_t i = 0; i < entries.size(); ++i) {
      const xls::Ole2Entry& e = entries[i];
      xls::Ole2OutEntry o;
      // Entries keep the order of List, since WriteOle2 throws when an entry comes before its
      // storage.
      o.path = e.path;
      o.isStorage = e.isStorage;
      o.classId = e.classId;
      if (i == *workbook) {
        o.data = xls::AppendSheetToWorkbookStream(*stream, grid, lookOf);
      } else if (!e.isStorage) {
        auto data = reader.ReadStream(e.path);
        if (!data) throw Error(ErrorKind::kDamaged, "a part of the file cannot be read");
        // Parts never share the file's sectors, so together they fit in it.
        copied += data->size();
        if (copied > existing.size()) throw Error(ErrorKind::kDamaged, "its parts overlap");
        o.data = std::move(*data);
      }
      out.push_back(std::move(o));
    }
    // The root's class id goes separately because WriteOle2 makes the root itself and skips
    // entries with an empty path. The result has 512-byte sectors, whatever the existing file
    // uses.
    return xls::WriteOle2(xls::ReadOle2RootClassId(existing), out);
  });
}

void ExportGridToXls(const TextGrid& grid, const std::string& path, const CellLookFn& lookOf) {
  if (path.empty()) throw Error(ErrorKind::kFileUnwritable, "no file name was given");
  namespace fs = std::filesystem;
  std::error_code ec;
  // With an error_code, status reports a missing file through its result instead of throwing, and
  // it follows symbolic links, so a link to a workbook counts as a regular file.
  const fs::file_status status = fs::status(platform::PathFromNarrow(path), ec);
  std::vector<std::uint8_t> bytes;
  if (fs::is_directory(status)) {
    throw Error(ErrorKind::kFileUnwritable, "that name belongs to a folder").InFile(path);
  } else if (fs::is_regular_file(status)) {
    const std::vector<std::uint8_t> existing = ReadWorkbookBytes(path);
    bytes = AppendSheetToXlsWorkbook(existing, grid, lookOf, path);
  } else {
    // No file yet, or a device or a pipe (which holds no workbook to add to):
    // a new workbook, which the write puts into a device as it is.
    bytes = BuildNewXlsWorkbook(grid, lookOf, path);
  }
  WriteFileOrThrow(path, bytes);
}

}  // namespace veldra
