// The .xls (BIFF8) reader: small workbooks made by tests/fixtures/make_xls_fixtures.py
// (xlwt plus hand-made records), damaged variants of them, and real instrument exports.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "Fixtures.h"
#include "RaisedError.h"
#include "TestNeeds.h"
#include "core/error/Error.h"
#include "core/workbook/NumberFormat.h"
#include "core/workbook/Workbook.h"
#include "core/workbook/xls/BiffCells.h"
#include "core/workbook/xls/BiffRecordIds.h"
#include "core/workbook/xls/BiffRecordReader.h"
#include "core/workbook/xls/BiffSheetLayout.h"
#include "core/workbook/xls/BiffStrings.h"
#include "core/workbook/xls/BiffStyles.h"
#include "core/workbook/xls/Ole2Reader.h"
#include "core/workbook/xlswrite/Ole2Writer.h"
#include "platform/NarrowText.h"

namespace veldra {
namespace {

namespace fs = std::filesystem;
using testing::RaisedError;

std::string N(const char* utf8) {
  return platform::NarrowFromUtf8(utf8);
}

// The text the reader must show for a value in a cell of the given format.
std::string Shown(const CellValue& v, const char* format, bool date1904 = false) {
  return platform::NarrowFromUtf8(FormatCellText(v, format, date1904));
}

// Whether the number-format engine shows formats (and not the General-only placeholder).
bool EngineFormats() {
  return FormatCellText(CellValue::Number(2.5), "0.00", false) == "2.50";
}

std::vector<std::uint8_t> Bytes(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::vector<std::uint8_t>(std::istreambuf_iterator<char>(in), {});
}

const WorkbookSheet* FindSheet(const Workbook& book, const std::string& name) {
  for (const WorkbookSheet& s : book.sheets)
    if (s.name == name) return &s;
  return nullptr;
}

class XlsReaderTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    ready_ = !testing::XlsFixtures().empty() && fs::exists(testing::XlsFixtures() / "basic.xls");
  }

  void SetUp() override {
    VELDRA_NEEDS(ready_, "/usr/bin/python3 with xlwt is needed to make the fixtures");
  }

  static std::string Fixture(const char* name) { return (testing::XlsFixtures() / name).string(); }

  static inline bool ready_ = false;
};

TEST_F(XlsReaderTest, SheetsKeepTheirOrderNamesAndUsedRange) {
  const Workbook book = ReadXlsFile(Fixture("basic.xls"));
  ASSERT_EQ(book.sheets.size(), 4u);
  EXPECT_EQ(book.sheets[0].name, "Values");
  EXPECT_EQ(book.sheets[1].name, N("Текст Δ 한글"));
  EXPECT_EQ(book.sheets[2].name, "Empty");
  EXPECT_EQ(book.sheets[3].name, "Last");

  // Last cell AA5 sets the columns; the styled BLANK at J9 counts as used and
  // sets the rows; row 0 and column 0 stay for the headers.
  const TextGrid& g = book.sheets[0].grid;
  EXPECT_EQ(g.ColCount(), 28);
  EXPECT_EQ(g.RowCount(), 10);
  EXPECT_EQ(g.Cell(27, 5), "far");
  EXPECT_EQ(g.Cell(2, 4), "");   // B4: empty inside the used range
  EXPECT_EQ(g.Cell(10, 9), "");  // J9: styled blank
  for (int c = 0; c < g.ColCount(); ++c) EXPECT_EQ(g.Cell(c, 0), "");
  for (int r = 0; r < g.RowCount(); ++r) EXPECT_EQ(g.Cell(0, r), "");

  EXPECT_EQ(book.sheets[2].grid.ColCount(), 1);
  EXPECT_EQ(book.sheets[2].grid.RowCount(), 1);
  EXPECT_EQ(book.sheets[2].grid.UsedCellCount(), 0u);
  EXPECT_EQ(book.sheets[3].grid.Cell(1, 1), "end");
  EXPECT_EQ(book.sheets[1].grid.Cell(2, 1), N("Cт"));
}

TEST_F(XlsReaderTest, CellValuesOfEveryRecordKind) {
  const Workbook book = ReadXlsFile(Fixture("basic.xls"));
  const TextGrid& g = book.sheets[0].grid;
  struct Case {
    int col, row;
    std::string text;
  };
  const Case cases[] = {
      // SST texts: Korean, Cyrillic, Greek, Latin-1 (compressed)
      {1, 2, N("한글")},
      {2, 2, N("Cт")},
      {3, 2, N("ΔRn")},
      {4, 2, N("Ünïcødé")},
      // BOOLERR
      {5, 2, "TRUE"},
      {6, 2, "FALSE"},
      {6, 6, "#DIV/0!"},
      // FORMULA cached results: number, text from the STRING record after a
      // shared formula, boolean, error, empty text
      {1, 6, Shown(CellValue::Number(2), "General")},
      {2, 6, N("ok ж")},
      {3, 6, "TRUE"},
      {4, 6, "#N/A"},
      {5, 6, ""},
      // RK: integer, integer / 100, top bits of a double; MULRK
      {1, 7, "42"},
      {2, 7, Shown(CellValue::Number(12.34), "General")},
      {3, 7, "0.5"},
      {5, 7, "7"},
      {6, 7, "-1"},
      {7, 7, "3.75"},
      // LABEL with the text in the record, compressed and UTF-16
      {8, 7, N("inline ä")},
      {9, 7, N("라벨")},
      // an XF index the workbook does not define: General
      {11, 7, "5"},
      // NUMBER in General
      {5, 1, "22.75284004"},
      {3, 4, "1"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(g.Cell(c.col, c.row), c.text) << "cell (" << c.col << ", " << c.row << ")";
}

TEST_F(XlsReaderTest, NumbersAreShownInTheirCellFormat) {
  const Workbook book = ReadXlsFile(Fixture("basic.xls"));
  const Workbook book1904 = ReadXlsFile(Fixture("dates1904.xls"));
  const TextGrid& g = book.sheets[0].grid;
  const TextGrid& g1904 = book1904.sheets[0].grid;
  EXPECT_EQ(g.Cell(2, 1), Shown(CellValue::Number(16.5034631593613), "###0.00;-###0.00"));
  EXPECT_EQ(g.Cell(3, 1), Shown(CellValue::Number(2.5), "0.00"));
  EXPECT_EQ(g.Cell(6, 1), Shown(CellValue::Number(-3.25), "###0.00;-###0.00"));
  // 2021-03-15 is serial 44270 from 1900 and 42808 from 1904.
  EXPECT_EQ(g.Cell(4, 1), Shown(CellValue::Number(44270), "yyyy-mm-dd", false));
  EXPECT_EQ(g1904.Cell(4, 1), Shown(CellValue::Number(42808), "yyyy-mm-dd", true));
  if (EngineFormats()) {
    EXPECT_EQ(g.Cell(2, 1), "16.50");
    EXPECT_EQ(g.Cell(3, 1), "2.50");
    EXPECT_EQ(g.Cell(6, 1), "-3.25");
    EXPECT_EQ(g.Cell(4, 1), "2021-03-15");
    EXPECT_EQ(g1904.Cell(4, 1), "2021-03-15");
  }
}

TEST_F(XlsReaderTest, ColumnWidthsAndRowHeightsInPixels) {
  const Workbook book = ReadXlsFile(Fixture("basic.xls"));
  const TextGrid& g = book.sheets[0].grid;
  EXPECT_EQ(g.ColWidth(1), 140);  // COLINFO 20 characters (5120 / 256)
  EXPECT_EQ(g.ColWidth(2), 64);   // DEFCOLWIDTH 8 characters
  EXPECT_EQ(g.ColWidth(27), 64);
  EXPECT_EQ(g.RowHeight(2), 40);  // ROW 600 twips
  EXPECT_EQ(g.RowHeight(1), 17);  // 255 twips, Arial 10
  EXPECT_EQ(g.RowHeight(9), 17);

  using xls::BiffSheetLayout;
  EXPECT_EQ(BiffSheetLayout::ColumnPixels(2340), 64);  // Excel's 8.43 characters
  EXPECT_EQ(BiffSheetLayout::ColumnPixels(0), 0);
  EXPECT_EQ(BiffSheetLayout::DefaultColumnPixels(8), 64);
  EXPECT_EQ(BiffSheetLayout::RowPixels(300), 20);
}

TEST_F(XlsReaderTest, SharedTextsSplitAcrossContinueRecords) {
  // Pieces of 37 bytes: strings cross CONTINUE records in their characters
  // (with a new flag byte, once switching from compressed to UTF-16), in their
  // formatting runs and phonetic data, and inside a surrogate pair.
  const Workbook book = ReadXlsFile(Fixture("strings.xls"));
  const TextGrid& g = book.sheets[0].grid;
  const char* expected[] = {
      "A plain compressed text that is long enough to cross pieces",
      "Cт header ΔRn 한글 and more wide characters here",
      "rich text with runs",
      "phonetic data follows",
      "both runs and phonetic data",
      "compressed first, then wide after the split",
      "",
      "emoji 😀 split 😀 around 😀 surrogates 😀 end",
      "last",
  };
  for (int i = 0; i < static_cast<int>(std::size(expected)); ++i)
    EXPECT_EQ(g.Cell(1, i + 1), N(expected[i])) << "string " << i;
  EXPECT_EQ(g.RowCount(), 10);

  // xlwt's own table of 2000 strings spans nine CONTINUE records.
  const Workbook longBook = ReadXlsFile(Fixture("long_sst.xls"));
  const TextGrid& lg = longBook.sheets[0].grid;
  ASSERT_EQ(lg.RowCount(), 2001);
  for (int i = 0; i < 2000; ++i) {
    char head[16];
    std::snprintf(head, sizeof head, "s%04d-", i);
    const std::string text = head + std::string(i % 7 == 0 ? "한" : "") + std::string(i % 50, 'x');
    ASSERT_EQ(lg.Cell(1, i + 1), N(text.c_str())) << "string " << i;
  }
}

// A workbook stream is read where it lies when its sectors follow one another;
// one scattered over the container is gathered, with the same cells.
TEST_F(XlsReaderTest, AScatteredWorkbookStreamReadsLikeOneInOnePiece) {
  for (const char* name : {"long_sst.xls", "long_sst_scattered.xls"}) {
    const std::vector<std::uint8_t> bytes = Bytes(Fixture(name));
    const xls::Ole2Reader ole(bytes.data(), bytes.size(), name);
    std::vector<std::uint8_t> copy;
    const auto stream = ole.StreamBytes({"Workbook"}, copy);
    ASSERT_TRUE(stream);
    const bool inPlace =
        stream->data() >= bytes.data() && stream->data() < bytes.data() + bytes.size();
    EXPECT_EQ(inPlace, std::string(name) == "long_sst.xls") << name;
  }
  const Workbook whole = ReadXlsFile(Fixture("long_sst.xls"));
  const Workbook scattered = ReadXlsFile(Fixture("long_sst_scattered.xls"));
  ASSERT_EQ(scattered.sheets.size(), whole.sheets.size());
  for (std::size_t i = 0; i < whole.sheets.size(); ++i)
    EXPECT_TRUE(scattered.sheets[i].grid == whole.sheets[i].grid) << whole.sheets[i].name;
}

TEST_F(XlsReaderTest, BytesInMemoryReadLikeTheFile) {
  const std::vector<std::uint8_t> bytes = Bytes(Fixture("basic.xls"));
  const Workbook fromBytes = ReadXlsBytes(bytes.data(), bytes.size(), "basic.xls");
  const Workbook fromFile = ReadXlsFile(Fixture("basic.xls"));
  ASSERT_EQ(fromBytes.sheets.size(), fromFile.sheets.size());
  for (std::size_t i = 0; i < fromFile.sheets.size(); ++i) {
    EXPECT_EQ(fromBytes.sheets[i].name, fromFile.sheets[i].name);
    EXPECT_TRUE(fromBytes.sheets[i].grid == fromFile.sheets[i].grid);
  }
}

TEST_F(XlsReaderTest, CompoundFileListsAndReadsItsStreams) {
  const std::vector<std::uint8_t> bytes = Bytes(Fixture("basic.xls"));
  xls::Ole2Reader ole(bytes.data(), bytes.size(), "basic.xls");
  const std::vector<xls::Ole2Entry> entries = ole.List();
  ASSERT_EQ(entries.size(), 1u);
  EXPECT_EQ(entries[0].path, std::vector<std::string>{"Workbook"});
  EXPECT_FALSE(entries[0].isStorage);
  // Names are matched without regard to case; the size is the declared one.
  const auto stream = ole.ReadStream({"WORKBOOK"});
  ASSERT_TRUE(stream.has_value());
  EXPECT_EQ(stream->size(), entries[0].size);
  EXPECT_EQ(xls::LoadU16(stream->data()), xls::rec::kBof);
  EXPECT_FALSE(ole.ReadStream({"Book"}).has_value());
  EXPECT_FALSE(ole.ReadStream({"Workbook", "inner"}).has_value());
}

TEST_F(XlsReaderTest, RefusedAndDamagedFilesNameTheKindAndThePlace) {
  // detail: the exact detail, or nullptr where the damage found first depends
  // on the container library. offset: whether the byte offset of the record at
  // fault is known.
  struct Case {
    const char* file;
    ErrorKind kind;
    const char* detail;
    bool offset;
  };
  const Case cases[] = {
      {"damaged_truncated.xls", ErrorKind::kDamaged, nullptr, false},
      {"damaged_record_past_end.xls", ErrorKind::kDamaged,
       "a record runs past the end of the workbook data", true},
      {"damaged_sst_count.xls", ErrorKind::kDamaged,
       "the shared-text table holds fewer texts than it declares", true},
      {"damaged_boundsheet.xls", ErrorKind::kDamaged,
       "the sheet list points outside the workbook data", true},
      {"damaged_fat_loop.xls", ErrorKind::kDamaged, nullptr, false},
      {"encrypted.xls", ErrorKind::kEncrypted, "", false},
      {"biff5.xls", ErrorKind::kOldFormat, "95", false},
      {"book_stream.xls", ErrorKind::kOldFormat, "95", false},
      {"no_workbook.xls", ErrorKind::kNotWorkbook,
       "is not an Excel workbook: it holds no workbook data (it may be another kind of Office "
       "document)",
       false},
      {"text.xls", ErrorKind::kNotWorkbook,
       "is not an Excel workbook: its content is not in the Excel 97-2003 (.xls) format", false},
      {"empty.xls", ErrorKind::kNotWorkbook, "is empty (0 bytes); it is not an Excel workbook",
       false},
      {"too_large.xls", ErrorKind::kTooLarge,
       "its sheets hold more than this program reads (512 MB of cells)", false},
      {"no_such_file.xls", ErrorKind::kFileUnreadable, "the file does not exist", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    try {
      ReadXlsFile(Fixture(c.file));
      ADD_FAILURE() << "no error";
    } catch (const Error& e) {
      EXPECT_EQ(e.Kind(), c.kind) << e.what();
      EXPECT_EQ(e.File(), Fixture(c.file));
      if (c.detail) {
        EXPECT_EQ(e.Detail(), c.detail);
      }
      EXPECT_EQ(e.Place().offset.has_value(), c.offset) << e.what();
    }
  }
}

TEST_F(XlsReaderTest, EveryPrefixOfAWorkbookFailsCleanly) {
  // Cutting the workbook stream anywhere must give an Error naming the file,
  // never a crash.
  const std::vector<std::uint8_t> bytes = Bytes(Fixture("basic.xls"));
  for (std::size_t size = 0; size < bytes.size(); size += 97) {
    const auto error = RaisedError([&] { ReadXlsBytes(bytes.data(), size, "cut.xls"); });
    if (error) {
      EXPECT_EQ(error->File(), "cut.xls") << size;
    }
  }
  // Damage inside the stream: every byte of the first 1.5 KB of records flipped in turn.
  std::vector<std::uint8_t> copy = bytes;
  for (std::size_t i = 512; i < 2048 && i < copy.size(); ++i) {
    copy[i] ^= 0xFF;
    const auto error = RaisedError([&] { ReadXlsBytes(copy.data(), copy.size(), "flipped.xls"); });
    if (error) {
      EXPECT_EQ(error->File(), "flipped.xls") << i;
    }
    copy[i] = bytes[i];
  }
}

TEST(XlsRecordLayer, RecordsGatherTheirContinueRecordsAndCheckLengths) {
  // SST-like record of 3 bytes, CONTINUE of 2, then EOF; then a record whose
  // length runs past the end.
  const std::vector<std::uint8_t> stream = {0xFC, 0x00, 0x03, 0x00, 'a', 'b', 'c',  //
                                            0x3C, 0x00, 0x02, 0x00, 'd', 'e',       //
                                            0x0A, 0x00, 0x00, 0x00,                 //
                                            0x03, 0x02, 0x10, 0x00, 0x00};
  xls::BiffRecordReader reader(stream);
  xls::BiffRecord record;
  ASSERT_TRUE(reader.Next(record));
  EXPECT_EQ(record.id, xls::rec::kSst);
  ASSERT_EQ(record.pieces.size(), 2u);
  EXPECT_EQ(record.TotalSize(), 5u);
  xls::BiffCursor cursor(record);
  cursor.Skip(2);
  EXPECT_EQ(cursor.U16(), 'c' | ('d' << 8));  // a number straddling two pieces
  EXPECT_EQ(cursor.U8(), 'e');
  // Reading past the record names the record; a length past the end, its header.
  const auto pastRecord = RaisedError([&] { cursor.U8(); });
  ASSERT_TRUE(pastRecord);
  EXPECT_EQ(pastRecord->Kind(), ErrorKind::kDamaged);
  EXPECT_EQ(pastRecord->Place().offset, 0u);
  ASSERT_TRUE(reader.Next(record));
  EXPECT_EQ(record.id, xls::rec::kEof);
  const auto pastEnd = RaisedError([&] { reader.Next(record); });
  ASSERT_TRUE(pastEnd);
  EXPECT_EQ(pastEnd->Kind(), ErrorKind::kDamaged);
  EXPECT_EQ(pastEnd->Detail(), "a record runs past the end of the workbook data");
  EXPECT_EQ(pastEnd->Place().offset, 17u);
  EXPECT_EQ(pastEnd->File(), "");  // the reader's entry point adds it
}

// A record of many CONTINUE records (a shared-text table of thousands of
// texts, say) is walked once however often its reader asks what is left.
TEST(XlsRecordLayer, ARecordOfManyPiecesIsWalkedOnce) {
  constexpr std::size_t kPieces = 10000;
  const std::vector<std::uint8_t> bytes(kPieces * 2, 'x');
  xls::BiffRecord record;
  for (std::size_t i = 0; i < kPieces; ++i)
    record.pieces.push_back(std::span<const std::uint8_t>(bytes).subspan(i * 2, 2));
  xls::BiffCursor cursor(record);
  std::size_t left = kPieces * 2;
  while (left > 0) {
    ASSERT_EQ(cursor.Remaining(), left);
    cursor.U8();
    --left;
  }
  EXPECT_EQ(cursor.Remaining(), 0u);
  EXPECT_LE(cursor.PieceVisits(), 2 * kPieces);
}

// Thousands of XFs naming one long FORMAT keep its code once.
TEST(XlsRecordLayer, ManyXfsOnOneFormatKeepItsCodeOnce) {
  const std::string code = "0.00\" \"" + std::string(8000, 'x') + "\"\"";
  std::vector<std::uint8_t> format = {164, 0, static_cast<std::uint8_t>(code.size() & 0xff),
                                      static_cast<std::uint8_t>(code.size() >> 8), 0};
  format.insert(format.end(), code.begin(), code.end());
  std::vector<std::uint8_t> xf(20, 0);
  xf[2] = 164;  // the FORMAT's id
  xls::BiffStyles styles;
  const auto read = [&](std::uint16_t id, const std::vector<std::uint8_t>& data) {
    xls::BiffRecord record;
    record.id = id;
    record.pieces.push_back(data);
    ASSERT_TRUE(styles.Read(record));
  };
  read(xls::rec::kFormat, format);
  for (int i = 0; i < 2000; ++i) read(xls::rec::kXf, xf);
  xf[2] = 2;  // the built-in "0.00"
  read(xls::rec::kXf, xf);
  xf[2] = 0;  // General
  read(xls::rec::kXf, xf);
  styles.Finish();
  EXPECT_EQ(styles.FormatCodeOfXf(1999), code);
  EXPECT_EQ(&styles.FormatCodeOfXf(0), &styles.FormatCodeOfXf(1999));
  EXPECT_EQ(styles.FormatCodeOfXf(2000), "0.00");
  EXPECT_EQ(styles.FormatCodeOfXf(2001), "General");
  EXPECT_EQ(styles.FormatCodeOfXf(5000), "General");  // no such XF
  EXPECT_EQ(styles.Codes(), (std::vector<std::string>{"General", code, "0.00"}));
}

// Walking record by record: a CONTINUE record is read as a record of its own,
// and a look ahead finds only whole records.
TEST(XlsRecordLayer, SingleRecordsAndPeeking) {
  // BOF with a CONTINUE, EOF, then two bytes of padding.
  const std::vector<std::uint8_t> stream = {0x09, 0x08, 0x02, 0x00, 0x00, 0x06,  //
                                            0x3C, 0x00, 0x01, 0x00, 'x',         //
                                            0x0A, 0x00, 0x00, 0x00,              //
                                            0x00, 0x00};
  xls::BiffRecordReader reader(stream);
  xls::BiffRecord record;
  EXPECT_EQ(reader.PeekId(), xls::rec::kBof);
  EXPECT_EQ(reader.Position(), 0u);
  ASSERT_TRUE(reader.NextSingle(record));
  EXPECT_EQ(record.id, xls::rec::kBof);
  EXPECT_EQ(record.pieces.size(), 1u);
  EXPECT_EQ(reader.PeekId(), xls::rec::kContinue);
  ASSERT_TRUE(reader.NextSingle(record));
  EXPECT_EQ(record.id, xls::rec::kContinue);
  EXPECT_EQ(record.offset, 6u);
  ASSERT_TRUE(reader.NextSingle(record));
  EXPECT_EQ(record.id, xls::rec::kEof);
  EXPECT_EQ(reader.Position(), 15u);
  EXPECT_FALSE(reader.PeekId().has_value());  // two bytes: no record header
  EXPECT_THROW(reader.NextSingle(record), Error);

  // After the EOF, a CONTINUE whose length runs past the end.
  std::vector<std::uint8_t> overlong(stream.begin(), stream.end() - 2);
  overlong.insert(overlong.end(), {0x3C, 0x00, 0x10, 0x00, 0x00});
  xls::BiffRecordReader atEof(overlong, 11);
  EXPECT_EQ(atEof.PeekId(), xls::rec::kEof);
  ASSERT_TRUE(atEof.NextSingle(record));  // the CONTINUE after it is not looked at
  EXPECT_EQ(atEof.Position(), 15u);
  EXPECT_FALSE(atEof.PeekId().has_value());
  EXPECT_THROW(atEof.NextSingle(record), Error);
  EXPECT_THROW(xls::BiffRecordReader(overlong, 11).Next(record), Error);
  EXPECT_FALSE(xls::BiffRecordReader(overlong, overlong.size()).NextSingle(record));
}

TEST(XlsRecordLayer, StringLongerThanItsRecordIsRefused) {
  // XLUnicodeString declaring 200 compressed characters with 3 present, in
  // a record after an EOF record.
  const std::vector<std::uint8_t> stream = {0x0A, 0x00, 0x00, 0x00,  //
                                            0x04, 0x02, 0x06, 0x00, 200, 0, 0, 'a', 'b', 'c'};
  xls::BiffRecordReader reader(stream);
  xls::BiffRecord record;
  ASSERT_TRUE(reader.Next(record));
  ASSERT_TRUE(reader.Next(record));
  xls::BiffCursor cursor(record);
  const auto error = RaisedError([&] { xls::ReadXlUnicodeString(cursor); });
  ASSERT_TRUE(error);
  EXPECT_EQ(error->Kind(), ErrorKind::kDamaged);
  EXPECT_EQ(error->Detail(), "a text is longer than the record that holds it");
  EXPECT_EQ(error->Place().offset, 4u);
}

// ---------------------------------------------------------------------------
// Real instrument exports

const fs::path kRealData = fs::path(VELDRA_SHARED_DIR) / "realdata";

std::vector<fs::path> RealXlsFiles() {
  std::vector<fs::path> files;
  std::error_code ec;
  if (!fs::is_directory(kRealData, ec)) return files;
  for (const auto& e : fs::recursive_directory_iterator(kRealData, ec))
    if (e.is_regular_file() && e.path().extension() == ".xls") files.push_back(e.path());
  return files;
}

TEST(XlsRealFiles, EveryExportOpens) {
  const std::vector<fs::path> files = RealXlsFiles();
  if (files.empty()) GTEST_SKIP() << "no real .xls exports in " << kRealData;
  for (const fs::path& f : files) {
    SCOPED_TRACE(f.string());
    const Workbook book = ReadXlsFile(f.string());
    EXPECT_FALSE(book.sheets.empty());
    ASSERT_NE(FindSheet(book, "Results"), nullptr);
    EXPECT_GT(FindSheet(book, "Results")->grid.UsedCellCount(), 100u);
  }
}

TEST(XlsRealFiles, StepOnePlusResults) {
  const fs::path file = kRealData / "steponeplus" / "MJA_March15_2021_data.xls";
  if (!fs::exists(file)) GTEST_SKIP() << "absent: " << file;
  const Workbook book = ReadXlsFile(file.string());
  std::vector<std::string> names;
  for (const WorkbookSheet& s : book.sheets) names.push_back(s.name);
  EXPECT_EQ(names, (std::vector<std::string>{"Sample Setup", "Results", "Amplification Data",
                                             "Melt Region Temperature Data",
                                             "Melt Region Derivative Data"}));
  const TextGrid& g = FindSheet(book, "Results")->grid;
  EXPECT_EQ(g.ColCount(), 33);
  EXPECT_EQ(g.RowCount(), 99);
  EXPECT_EQ(g.Cell(1, 3), "Experiment File Name");
  const char* header[] = {"Well", "Sample Name", "Target Name", "Task", "Reporter", "Quencher",
                          "RQ",   "RQ Min",      "RQ Max",      "Cт",   "Cт Mean"};
  for (int c = 0; c < static_cast<int>(std::size(header)); ++c)
    EXPECT_EQ(g.Cell(c + 1, 8), N(header[c])) << "column " << c + 1;
  EXPECT_EQ(g.Cell(1, 9), "A1");
  EXPECT_EQ(g.Cell(10, 9), "23.56201935");  // 23.56201934814453 in General
  EXPECT_EQ(g.Cell(10, 38), "Undetermined");

  const TextGrid& amp = FindSheet(book, "Amplification Data")->grid;
  EXPECT_EQ(amp.Cell(5, 8), N("ΔRn"));
  EXPECT_EQ(amp.Cell(2, 9), "1");
}

TEST(XlsRealFiles, ResavedQuantStudioHasRkAndMulRkNumbers) {
  const fs::path file = kRealData / "quantstudio-resaved" /
                        "SAH382_NCR_Peptide_DL_DLA_DNA_plate_1_and_2_2021-10-2_12232.xls";
  if (!fs::exists(file)) GTEST_SKIP() << "absent: " << file;

  // The record layer sees Excel's RK and MULRK records...
  const std::vector<std::uint8_t> bytes = Bytes(file);
  xls::Ole2Reader ole(bytes.data(), bytes.size(), "resaved.xls");
  const auto stream = ole.ReadStream({"Workbook"});
  ASSERT_TRUE(stream.has_value());
  int rk = 0, mulRk = 0;
  xls::BiffRecordReader reader(*stream);
  xls::BiffRecord record;
  while (reader.Next(record)) {
    rk += record.id == xls::rec::kRk;
    mulRk += record.id == xls::rec::kMulRk;
  }
  EXPECT_GT(rk, 700);
  EXPECT_GT(mulRk, 15000);

  // ...and the reader shows their values.
  const Workbook book = ReadXlsFile(file.string());
  const TextGrid& amp = FindSheet(book, "Amplification Data")->grid;
  EXPECT_EQ(amp.RowCount(), 15362);
  EXPECT_EQ(amp.Cell(1, 2), "1");  // MULRK: Well 1, Cycle 1
  EXPECT_EQ(amp.Cell(2, 2), "1");
  EXPECT_EQ(amp.Cell(2, 3), "2");
  // RK holding a double / 100, in the workbook's own format #,##0.000
  EXPECT_EQ(amp.Cell(4, 4093), Shown(CellValue::Number(0.118828125), "#,##0.000"));
  if (EngineFormats()) {
    EXPECT_EQ(amp.Cell(4, 4093), "0.119");
  }
}

TEST(XlsReaderEncryptedPackage, PasswordProtectedXlsxIsNamedSo) {
  // Excel keeps a password-protected .xlsx as a compound file with the
  // encrypted package inside; it reaches the .xls reader by its signature.
  std::vector<xls::Ole2OutEntry> entries(2);
  entries[0].path = {"EncryptionInfo"};
  entries[0].data.assign(64, 4);
  entries[1].path = {"EncryptedPackage"};
  entries[1].data.assign(5000, 7);
  const std::vector<std::uint8_t> file = xls::WriteOle2({}, entries);
  const auto error = RaisedError([&] { ReadXlsBytes(file.data(), file.size(), "locked.xlsx"); });
  ASSERT_TRUE(error);
  EXPECT_EQ(error->Kind(), ErrorKind::kEncrypted);
  EXPECT_EQ(error->File(), "locked.xlsx");
}

}  // namespace
}  // namespace veldra
