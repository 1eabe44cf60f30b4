// The Excel 97-2003 (.xls, BIFF8) workbook reader: the globals substream
// (BOF .. EOF with formats, XFs, sheet list and shared texts), then each
// sheet's substream at the offset its BOUNDSHEET record gives.
#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "core/error/Error.h"
#include "core/workbook/MemoryBudget.h"
#include "core/workbook/NumberFormat.h"
#include "core/workbook/Workbook.h"
#include "core/workbook/WorkbookFileBytes.h"
#include "core/workbook/xls/BiffCells.h"
#include "core/workbook/xls/BiffRecordIds.h"
#include "core/workbook/xls/BiffRecordReader.h"
#include "core/workbook/xls/BiffSheetLayout.h"
#include "core/workbook/xls/BiffSst.h"
#include "core/workbook/xls/BiffStrings.h"
#include "core/workbook/xls/BiffStyles.h"
#include "core/workbook/xls/Ole2Reader.h"
#include "platform/NarrowText.h"

namespace veldra {

namespace {

using xls::BiffCursor;
using xls::BiffRecord;
using xls::BiffRecordReader;
namespace rec = xls::rec;

// Errors inside the stream are raised without the file; ReadOle adds it.
[[noreturn]] void Damaged(const char* detail, std::size_t offset) {
  throw Error(ErrorKind::kDamaged, detail).AtOffset(offset);
}

struct SheetEntry {
  std::string name;  // UTF-8
  std::size_t offset = 0;
  int type = 0;  // BOUNDSHEET type: 0 worksheet or dialog, 1 macro sheet, 2 chart, 6 VB module
};

struct Globals {
  xls::BiffStyles styles;
  std::vector<std::string> sst;
  std::vector<SheetEntry> sheets;
  std::size_t end = 0;  // stream offset after the globals' EOF
};

// Checks the BOF record that opens the globals (globals) or a sheet.
void CheckBof(const BiffRecord& record, bool globals) {
  if (record.id == rec::kBofBiff2 || record.id == rec::kBofBiff3 || record.id == rec::kBofBiff4)
    throw Error(ErrorKind::kOldFormat, "4.0");
  if (record.id != rec::kBof) {
    if (globals) Damaged("the workbook data does not start with a workbook header", record.offset);
    Damaged("a sheet does not start where the workbook's sheet list says", record.offset);
  }
  const auto d = record.Data();
  if (d.size() < 4) Damaged("a sheet header is cut short", record.offset);
  const std::uint16_t version = xls::LoadU16(d.data());
  const std::uint16_t type = xls::LoadU16(d.data() + 2);
  if (version != xls::kBiff8Version) throw Error(ErrorKind::kOldFormat, "95");
  if (globals && type != xls::kBofGlobals)
    Damaged("the workbook data does not start with a workbook header", record.offset);
}

Globals ReadGlobals(std::span<const std::uint8_t> stream, MemoryBudget& budget) {
  Globals g;
  BiffRecordReader reader(stream);
  BiffRecord record;
  if (!reader.Next(record)) Damaged("the workbook data is empty", 0);
  CheckBof(record, true);
  bool ended = false;
  bool haveSst = false;
  while (reader.Next(record)) {
    switch (record.id) {
      case rec::kEof:
        ended = true;
        break;
      case rec::kFilePass:
        throw Error(ErrorKind::kEncrypted);
      case rec::kBoundSheet: {
        BiffCursor cursor(record);
        SheetEntry sheet;
        sheet.offset = cursor.U32();
        cursor.U8();  // visibility: hidden sheets are read like the others
        sheet.type = cursor.U8();
        sheet.name = xls::ReadShortXlUnicodeString(cursor);
        g.sheets.push_back(std::move(sheet));
        break;
      }
      case rec::kSst:
        if (haveSst) Damaged("the workbook holds two shared-text tables", record.offset);
        g.sst = xls::ReadSst(record, budget);
        haveSst = true;
        break;
      default:
        g.styles.Read(record);
        break;
    }
    if (ended) break;
  }
  if (!ended) Damaged("the workbook data ends before the end of its header part", stream.size());
  g.end = reader.Position();
  g.styles.Finish();
  // The FORMAT texts as read, and the codes the XFs refer to, each once with
  // its parsed form.
  for (const auto& [id, text] : g.styles.Formats())
    budget.Charge(sizeof(std::string) + text.size(), MemoryBudget::kFormatsExhausted);
  for (const std::string& code : g.styles.Codes()) budget.ChargeFormatCode(code.size());
  return g;
}

// The workbook-wide tables the sheets' grids share: the shared texts in the
// narrow encoding and the number format of each XF (each distinct code
// once), General last for an XF the workbook does not define.
struct SharedTables {
  std::shared_ptr<const std::vector<std::string>> texts;
  std::shared_ptr<const CellFormats> formats;
  std::uint32_t generalFormat = 0;
};

SharedTables MakeSharedTables(Globals& globals) {
  SharedTables t;
  auto texts = std::make_shared<std::vector<std::string>>(std::move(globals.sst));
  for (std::string& text : *texts) text = platform::NarrowFromUtf8(text);
  t.texts = std::move(texts);
  std::vector<std::uint32_t> codeOf;
  const int xfs = static_cast<int>(globals.styles.Xfs().size());
  codeOf.reserve(static_cast<std::size_t>(xfs) + 1);
  for (int xf = 0; xf < xfs; ++xf) codeOf.push_back(globals.styles.CodeOfXf(xf));
  codeOf.push_back(globals.styles.CodeOfXf(-1));
  t.generalFormat = static_cast<std::uint32_t>(xfs);
  t.formats = std::make_shared<CellFormats>(globals.styles.Codes(), std::move(codeOf),
                                            globals.styles.Date1904());
  return t;
}

// Collects the cells of one sheet into its grid. Numbers in a format that
// always shows and shared texts in General are kept as they are, their text
// made when a cell is read; other cells are shown as they come.
class GridSink : public xls::BiffCellSink {
 public:
  GridSink(const SharedTables& tables, TextGrid& grid, MemoryBudget& budget)
      : tables_(tables), grid_(grid), budget_(budget) {
    grid_.SetSize(xls::kMaxCols + 1, xls::kMaxRows + 1);
    grid_.ShareWorkbookTables(tables.texts, tables.formats);
  }

  void OnNumber(int row, int col, int xf, double value) override {
    if (!Inside(row, col)) return;
    const std::uint32_t format = FormatOf(xf);
    if (!std::isfinite(value) || !tables_.formats->AlwaysShows(format)) {
      OnCell(row, col, xf, CellValue::Number(value));
      return;
    }
    budget_.ChargeEntries(1);
    grid_.SetNumber(col + 1, row + 1, value, format);
  }

  void OnSharedText(int row, int col, int xf, std::uint32_t index) override {
    if (!Inside(row, col)) return;
    const std::string& text = (*tables_.texts)[index];
    if (text.empty() || tables_.formats->Code(FormatOf(xf)) != "General") {
      // Shown through its format (or as an empty cell): from the UTF-8 text.
      OnCell(row, col, xf, CellValue::Text(platform::Utf8FromNarrow(text)));
      return;
    }
    // Charged as if copied, as every cell's text is: a sheet that shows one long
    // text thousands of times is as large to whoever reads its cells.
    budget_.Charge(text.size());
    budget_.ChargeEntries(1);
    grid_.SetSharedText(col + 1, row + 1, index);
  }

  void OnCell(int row, int col, int xf, CellValue&& value) override {
    if (!Inside(row, col)) return;
    std::string text;
    // The format read once for the workbook, not once a cell.
    const std::uint32_t format = FormatOf(xf);
    if (value.kind == CellValue::Kind::Text) {
      budget_.Charge(value.text.size());  // before it is copied again
      if (tables_.formats->Code(format) == "General") {
        text = platform::NarrowFromUtf8(value.text);  // General shows a text as it is
      } else {
        // A format may repeat the text ("@@@"): what it shows is charged too.
        text = platform::NarrowFromUtf8(tables_.formats->Show(value, format));
        budget_.Charge(text.size());
      }
    } else if (value.kind != CellValue::Kind::Empty) {
      text = platform::NarrowFromUtf8(tables_.formats->Show(value, format));
      budget_.Charge(text.size());
    }
    if (!text.empty()) budget_.ChargeEntries(1);
    grid_.SetCell(col + 1, row + 1, std::move(text));
  }

  // Sizes the grid to the used range: (last row + 1) x (last column + 1)
  // counting the header row and column; 1 x 1 for a sheet without cells.
  void Finish() { grid_.SetSize(lastCol_ + 2, lastRow_ + 2); }

 private:
  bool Inside(int row, int col) {
    if (row < 0 || row >= xls::kMaxRows || col < 0 || col >= xls::kMaxCols) return false;
    lastRow_ = std::max(lastRow_, row);
    lastCol_ = std::max(lastCol_, col);
    return true;
  }
  std::uint32_t FormatOf(int xf) const {
    return xf >= 0 && static_cast<std::uint32_t>(xf) < tables_.generalFormat
               ? static_cast<std::uint32_t>(xf)
               : tables_.generalFormat;
  }

  const SharedTables& tables_;
  TextGrid& grid_;
  MemoryBudget& budget_;
  int lastRow_ = -1;
  int lastCol_ = -1;
};

// How many cells the cell records from offset to the end of stream hold, by
// their headers alone: the records a sheet's grid will take.
std::size_t CountCells(std::span<const std::uint8_t> stream, std::size_t offset) {
  std::size_t cells = 0;
  std::size_t pos = offset;
  while (stream.size() - pos >= 4) {
    const std::uint16_t id = xls::LoadU16(stream.data() + pos);
    const std::size_t length = xls::LoadU16(stream.data() + pos + 2);
    if (id == rec::kEof) break;
    switch (id) {
      case rec::kMulRk:
        cells += length >= 6 ? (length - 6) / 6 : 0;
        break;
      case rec::kNumber:
      case rec::kRk:
      case rec::kLabelSst:
      case rec::kLabel:
      case rec::kRString:
      case rec::kBoolErr:
      case rec::kFormula:
        ++cells;
        break;
      default:
        break;
    }
    if (length > stream.size() - pos - 4) break;
    pos += 4 + length;
  }
  return cells;
}

// Reads the substream of one sheet, from its BOF up to its EOF, within
// stream (which ends where the next sheet begins).
void ReadSheet(std::span<const std::uint8_t> stream, const SheetEntry& entry,
               const SharedTables& tables, MemoryBudget& budget, WorkbookSheet& sheet) {
  BiffRecordReader reader(stream, entry.offset);
  BiffRecord record;
  if (!reader.Next(record)) Damaged("a sheet lies outside the workbook data", entry.offset);
  CheckBof(record, false);
  const std::uint16_t type = xls::LoadU16(record.Data().data() + 2);
  const bool hasCells = type == xls::kBofWorksheet || type == xls::kBofMacroSheet;

  GridSink sink(tables, sheet.grid, budget);
  if (hasCells) sheet.grid.Reserve(CountCells(stream, reader.Position()));
  xls::BiffCellDecoder cells(*tables.texts);
  xls::BiffSheetLayout layout;
  int depth = 0;  // charts embedded in a worksheet come as nested BOF .. EOF
  bool ended = false;
  while (!ended && reader.Next(record)) {
    if (record.id == rec::kBof) {
      ++depth;
      continue;
    }
    if (record.id == rec::kEof) {
      if (depth == 0)
        ended = true;
      else
        --depth;
      continue;
    }
    if (depth > 0 || !hasCells) continue;
    if (!cells.Decode(record, sink)) layout.Read(record);
  }
  if (!ended) Damaged("a sheet's data ends before its end mark", stream.size());
  cells.Finish(sink);
  sink.Finish();
  layout.ApplyTo(sheet.grid, budget);
}

Workbook ReadStream(std::span<const std::uint8_t> stream, const SheetChooser& chooseSheet) {
  MemoryBudget budget(MemoryBudget::kGridBytes, "its sheets hold more than this program reads (" +
                                                    std::to_string(MemoryBudget::kGridBytes >> 20) +
                                                    " MB of cells)");
  Globals globals = ReadGlobals(stream, budget);
  const SharedTables tables = MakeSharedTables(globals);

  // Each sheet's substream ends where the next one (by offset) begins, so no
  // byte is read twice however the sheet list is arranged.
  std::vector<std::size_t> starts;
  for (const SheetEntry& s : globals.sheets) {
    if (s.type == 6) continue;
    if (s.offset < globals.end || s.offset >= stream.size())
      Damaged("the sheet list points outside the workbook data", s.offset);
    starts.push_back(s.offset);
  }
  std::sort(starts.begin(), starts.end());
  if (const auto same = std::adjacent_find(starts.begin(), starts.end()); same != starts.end())
    Damaged("two sheets of the sheet list point to the same data", *same);

  std::vector<std::string> names;
  for (const SheetEntry& entry : globals.sheets)
    if (entry.type != 6) names.push_back(platform::NarrowFromUtf8(entry.name));
  const std::size_t wanted = chooseSheet ? chooseSheet(names) : names.size();

  Workbook book;
  book.sheets.reserve(names.size());
  for (const SheetEntry& entry : globals.sheets) {
    if (entry.type == 6) continue;  // Excel 5 VB module: no sheet of its own in Excel 97 and later
    if (chooseSheet && book.sheets.size() != wanted) {
      book.sheets.push_back({names[book.sheets.size()], TextGrid(1, 1)});
      continue;
    }
    const auto next = std::upper_bound(starts.begin(), starts.end(), entry.offset);
    const std::size_t limit = next == starts.end() ? stream.size() : *next;
    WorkbookSheet sheet;
    sheet.name = platform::NarrowFromUtf8(entry.name);
    budget.ChargeEntries(1);
    try {
      ReadSheet(stream.first(limit), entry, tables, budget, sheet);
    } catch (Error& e) {
      if (!e.Place().sheet) e.InSheet(entry.name);
      throw;
    }
    book.sheets.push_back(std::move(sheet));
  }
  return book;
}

Workbook ReadOle(const void* data, std::size_t size, const std::string& file,
                 const SheetChooser& chooseSheet) {
  if (IsBareOldWorkbook(data, size)) throw Error(ErrorKind::kOldFormat, "4.0").InFile(file);
  xls::Ole2Reader ole(data, size, file);
  std::vector<std::uint8_t> copy;  // holds the stream where it does not lie in one piece
  const std::optional<std::span<const std::uint8_t>> stream = ole.StreamBytes({"Workbook"}, copy);
  if (!stream) {
    if (ole.ReadStream({"Book"})) throw Error(ErrorKind::kOldFormat, "95").InFile(file);
    // A password-protected .xlsx is a compound file holding the encrypted package.
    if (ole.ReadStream({"EncryptionInfo"})) throw Error(ErrorKind::kEncrypted).InFile(file);
    throw Error(ErrorKind::kNotWorkbook,
                "is not an Excel workbook: it holds no workbook data (it may be another kind of "
                "Office document)")
        .InFile(file);
  }
  try {
    return ReadStream(*stream, chooseSheet);
  } catch (Error& e) {
    e.InFile(file);
    throw;
  }
}

}  // namespace

// Excel 2.x to 4.x wrote a bare record stream without a container; it begins
// with a BOF record.
bool IsBareOldWorkbook(const void* data, std::size_t size) {
  if (size < 4) return false;
  const std::uint16_t id = xls::LoadU16(static_cast<const std::uint8_t*>(data));
  return id == rec::kBofBiff2 || id == rec::kBofBiff3 || id == rec::kBofBiff4;
}

Workbook ReadXlsFile(const std::string& path) {
  const std::vector<std::uint8_t> bytes = ReadWorkbookBytes(path);
  return ReadXlsBytes(bytes.data(), bytes.size(), path);
}

Workbook ReadXlsBytes(const void* data, std::size_t size, const std::string& file,
                      const SheetChooser& chooseSheet) {
  return WithinMemory(file, [&] { return ReadOle(data, size, file, chooseSheet); });
}

}  // namespace veldra
