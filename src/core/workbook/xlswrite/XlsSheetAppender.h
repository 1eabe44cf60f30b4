#pragma once

#include <cstdint>
#include <span>

#include "core/workbook/TextGrid.h"
#include "core/workbook/xlswrite/BiffRecordWriter.h"
#include "core/workbook/xlswrite/XlsExport.h"

namespace veldra::xls {

// Adds a worksheet holding grid after the last sheet of a BIFF8 Workbook
// stream and returns the new stream.
//
// Every record is kept byte for byte except these, which the insertion moves
// or which must count the new sheet:
// - new FONT, FORMAT (date formats only, unless the workbook has them) and XF
//   records after the existing ones of their kind;
// - a new BOUNDSHEET after the last one; every BOUNDSHEET's sheet offset;
// - the shared-string table: the new texts after the existing ones, its two
//   counts, and its EXTSST index rebuilt (offsets of the moved table);
// - each sheet's INDEX record (stream offsets of its DBCELL and DEFCOLWIDTH
//   records);
// - TABID (one more sheet id), the self-reference SUPBOOK's sheet count, and
//   XFCRC's count and checksum when that checksum matched the XF records;
// - WINDOW1 (the first visible sheet active, one sheet selected) and the
//   selected / shown flags of each sheet's WINDOW2.
// The new sheet goes right after the last sheet's data; bytes after that (the
// padding some writers add) stay at the end.
//
// Throws Error without a file for a workbook it will not change (kEncrypted,
// kOldFormat, kWriteRefused for a protected structure or a full workbook) and
// for a damaged one (kDamaged).
Bytes AppendSheetToWorkbookStream(std::span<const std::uint8_t> stream, const TextGrid& grid,
                                  const CellLookFn& lookOf);

// MsoCrc32Compute: the checksum of the XFCRC record.
std::uint32_t OfficeCrc32(std::uint32_t crc, std::span<const std::uint8_t> data);

}  // namespace veldra::xls
