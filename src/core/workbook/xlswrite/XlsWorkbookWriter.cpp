#include "core/workbook/xlswrite/XlsWorkbookWriter.h"

#include "core/workbook/xls/BiffRecordIds.h"
#include "core/workbook/xlswrite/BiffWriterStrings.h"
#include "core/workbook/xlswrite/XlsStyleTable.h"

namespace veldra::xls {

namespace {

Bytes Words(std::initializer_list<std::uint16_t> words) {
  Bytes d;
  for (std::uint16_t w : words) PutU16(d, w);
  return d;
}

}  // namespace

std::u16string DefaultSheetName(int n) {
  const std::string s = "Sheet" + std::to_string(n);
  return std::u16string(s.begin(), s.end());
}

Bytes BoundSheetData(std::uint32_t offset, std::u16string_view name) {
  Bytes d;
  PutU32(d, offset);
  PutU8(d, 0);  // visible
  PutU8(d, 0);  // worksheet
  PutShortXlUnicodeString(d, name);
  return d;
}

Bytes BuildNewWorkbookStream(const PreparedSheet& prepared) {
  XlsStyleTable styles;
  SstWriter sst;
  const SheetData sheet = ResolveSheet(prepared, styles, sst);

  BiffRecordWriter w;
  w.Record(rec::kBof, Words({kBiff8Version, kBofGlobals, 0x0DBB, 0x07CC, 0, 0, 6, 0}));
  w.Record(rec::kInterfaceHdr, Words({1200}));
  w.Record(rec::kMms, Words({0}));
  w.Record(rec::kInterfaceEnd, Bytes{});
  {
    // The user name field is padded with spaces to 112 bytes.
    Bytes d;
    PutXlUnicodeString(d, u"VELDRA Viewer");
    d.resize(112, ' ');
    w.Record(rec::kWriteAccess, d);
  }
  w.Record(rec::kCodePage, Words({1200}));
  w.Record(rec::kDsf, Words({0}));
  w.Record(rec::kTabId, Words({1}));
  w.Record(rec::kFnGroupCount, Words({14}));
  w.Record(rec::kWindowProtect, Words({0}));
  w.Record(rec::kProtect, Words({0}));
  w.Record(rec::kPassword, Words({0}));
  w.Record(rec::kProt4Rev, Words({0}));
  w.Record(rec::kProt4RevPass, Words({0}));
  w.Record(rec::kBackup, Words({0}));
  w.Record(rec::kHideObj, Words({0}));
  // WINDOW1: window position and size, flags, first sheet active and the
  // only one selected, tab bar ratio.
  w.Record(rec::kWindow1, Words({0x0168, 0x010E, 0x3A5C, 0x23BE, 0x0038, 0, 0, 1, 0x0258}));
  w.Record(rec::kDateMode, Words({0}));
  w.Record(rec::kCalcPrecision, Words({1}));
  w.Record(rec::kRefreshAll, Words({0}));
  w.Record(rec::kBookBool, Words({0}));
  w.Raw(styles.FontRecords());
  w.Raw(styles.FormatRecords());
  w.Raw(styles.XfRecords());
  w.Record(rec::kStyle, Words({0x8000, 0xFF00}));  // built-in Normal style of XF 0
  if (styles.PaletteChanged()) w.Raw(styles.PaletteRecord());
  w.Record(rec::kUsesElfs, Words({0}));
  const std::size_t boundSheet = w.Position() + 4;
  w.Record(rec::kBoundSheet, BoundSheetData(0, DefaultSheetName(1)));
  w.Record(rec::kCountry, Words({1, 1}));
  const std::size_t sstOffset = w.Position();
  w.Raw(sst.SstRecords());
  w.Raw(sst.ExtSstRecord(sstOffset));
  w.Record(rec::kEof, Bytes{});

  const std::size_t sheetOffset = w.Position();
  w.PatchU32(boundSheet, static_cast<std::uint32_t>(sheetOffset));
  w.Raw(BuildWorksheet(sheet, sheetOffset, true));
  Bytes stream = w.Take();
  if (stream.size() < kMinWorkbookStream) stream.resize(kMinWorkbookStream, 0);
  return stream;
}

}  // namespace veldra::xls
