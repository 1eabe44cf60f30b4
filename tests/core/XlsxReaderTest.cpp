// The .xlsx reader. Fixtures are ZIP packages built here with libzip from a
// few lines of XML each, so that every test shows the quirk it covers.
#include <gtest/gtest.h>
#include <zip.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "RaisedError.h"
#include "ScratchFolder.h"
#include "core/error/Error.h"
#include "core/workbook/NumberFormat.h"
#include "core/workbook/NumberFormatParse.h"
#include "core/workbook/Workbook.h"
#include "core/workbook/xlsx/XlsxCommon.h"
#include "core/workbook/xlsx/XlsxParts.h"
#include "platform/NarrowText.h"

namespace veldra {
namespace {

namespace fs = std::filesystem;
using testing::RaisedError;

// ---- Building packages

struct Entry {
  std::string name;
  std::string data;
  bool store = false;  // stored instead of deflated
};

// Produces the bytes of a part on demand, so that a huge part costs no memory.
struct Generator {
  // The unpacked size of the part in bytes. It is also what the STAT command reports to libzip, so
  // reading stops exactly here.
  std::size_t size;
  // Writes n bytes of the part, beginning at offset, to out. It is told the position so that it
  // needs no state of its own and can serve the same range again.
  std::function<void(std::size_t offset, char* out, std::size_t n)> fill;
  // How far the current pass has read. OPEN sets it back to 0, so libzip may open and read the
  // part more than once.
  std::size_t offset = 0;
};

// The source callback libzip drives while it writes the archive: state is the Generator given to
// zip_source_function, and the meaning of data and len depends on cmd. The generator is borrowed,
// so it must live until zip_close has returned.
zip_int64_t GeneratorCallback(void* state, void* data, zip_uint64_t len, zip_source_cmd_t cmd) {
  auto* g = static_cast<Generator*>(state);
  switch (cmd) {
    case ZIP_SOURCE_OPEN:
      g->offset = 0;
      return 0;
    case ZIP_SOURCE_READ: {
      // Hands out no more than what is left of the part. Once offset has reached size this gives
      // 0, which libzip takes as the end of the data; without the limit a part would never end.
      const std::size_t n = std::min<std::size_t>(len, g->size - g->offset);
      g->fill(g->offset, static_cast<char*>(data), n);
      g->offset += n;
      return static_cast<zip_int64_t>(n);
    }
    case ZIP_SOURCE_CLOSE:
      return 0;
    case ZIP_SOURCE_STAT: {
      auto* st = static_cast<zip_stat_t*>(data);
      zip_stat_init(st);
      st->size = g->size;
      // libzip ignores a field of the stat structure unless its bit in valid is set, so the size
      // counts only together with this flag.
      st->valid |= ZIP_STAT_SIZE;
      return sizeof(zip_stat_t);
    }
    case ZIP_SOURCE_ERROR:
      return 2 * sizeof(int);
    case ZIP_SOURCE_SUPPORTS:
      // The list of commands is variadic and ends at -1. Seeking is not offered, so the source can
      // only be read from front to back.
      return zip_source_make_command_bitmap(ZIP_SOURCE_OPEN, ZIP_SOURCE_READ, ZIP_SOURCE_CLOSE,
                                            ZIP_SOURCE_STAT, ZIP_SOURCE_ERROR, -1);
    // Commands that the bitmap above does not list are answered as failed.
    default:
      return -1;
  }
}

// Packs entries, then the generated parts, in the order given and returns the bytes of the
// archive, all in memory. Failures are reported with EXPECT, since ASSERT returns without a value
// and so cannot be used in a function that returns one.
std::string MakeZip(const std::vector<Entry>& entries,
                    std::vector<std::pair<std::string, Generator*>> generated = {}) {
  zip_error_t error;
  zip_error_init(&error);
  zip_source_t* buffer = zip_source_buffer_create(nullptr, 0, 0, &error);
  // zip_open_from_source takes over one reference to the buffer and zip_close gives it up. This
  // extra reference keeps the buffer alive so that the finished archive can be read out below;
  // zip_source_free drops it at the end.
  zip_source_keep(buffer);
  zip_t* z = zip_open_from_source(buffer, ZIP_TRUNCATE, &error);
  EXPECT_NE(z, nullptr);
  for (const Entry& e : entries) {
    // The 0 says that libzip neither frees nor copies the data. It reads the bytes only in
    // zip_close, so entries must stay unchanged until then.
    zip_source_t* s = zip_source_buffer(z, e.data.data(), e.data.size(), 0);
    const zip_int64_t index = zip_file_add(z, e.name.c_str(), s, ZIP_FL_ENC_UTF_8);
    EXPECT_GE(index, 0) << e.name;
    zip_set_file_compression(z, static_cast<zip_uint64_t>(index),
                             e.store ? ZIP_CM_STORE : ZIP_CM_DEFLATE, 0);
  }
  // Generated parts come after the plain entries. Each pointer is handed on as the callback's
  // state, so its Generator stays the caller's and must outlive this call.
  for (auto& [name, g] : generated) {
    zip_source_t* s = zip_source_function(z, GeneratorCallback, g);
    const zip_int64_t index = zip_file_add(z, name.c_str(), s, 0);
    // Level 1 is the fastest deflate level. It matters for parts of hundreds of megabytes, and
    // long runs of one byte still shrink to very little.
    zip_set_file_compression(z, static_cast<zip_uint64_t>(index), ZIP_CM_DEFLATE, 1);
  }
  // The archive is written here: libzip pulls the buffers and generators, compresses them and
  // stores the result in buffer. Before this call there is nothing to read back.
  EXPECT_EQ(zip_close(z), 0);
  std::string bytes;
  zip_source_open(buffer);
  // The size of the archive is found by seeking to its end; the position must then go back to the
  // start before the bytes are read.
  zip_source_seek(buffer, 0, SEEK_END);
  bytes.resize(static_cast<std::size_t>(zip_source_tell(buffer)));
  zip_source_seek(buffer, 0, SEEK_SET);
  zip_source_read(buffer, bytes.data(), bytes.size());
  zip_source_close(buffer);
  zip_source_free(buffer);
  return bytes;
}

const char kMain[] = "http://schemas.openxmlformats.org/spreadsheetml/2006/main";
const char kRelNs[] = "http://schemas.openxmlformats.org/officeDocument/2006/relationships";
// Ends in a slash so that Rel can append the short type: \"worksheet\" gives the full type of a
// worksheet relationship.
const char kRelType[] = "http://schemas.openxmlformats.org/officeDocument/2006/relationships/";

// Wraps row elements in a worksheet. before goes ahead of sheetData, where dimension,
// sheetFormatPr and cols belong. Both strings are inserted as they are, so callers write finished
// XML, and can write broken XML on purpose.
std::string Worksheet(const std::string& rows, const std::string& before = "") {
  return std::string("<worksheet xmlns=\"") + kMain + "\">" + before + "<sheetData>" + rows +
         "</sheetData></worksheet>";
}

std::string SharedStrings(const std::string& items) {
  return std::string("<sst xmlns=\"") + kMain + "\">" + items + "</sst>";
}

// A cell's s attribute is the zero-based position of an xf in xfs, so the order of the xf elements
// matters to a test. The ids in numFmts are looked up by value and may come in any order.
std::string Styles(const std::string& numFmts, const std::string& xfs) {
  return std::string("<styleSheet xmlns=\"") + kMain + "\"><numFmts>" + numFmts +
         "</numFmts><cellXfs>" + xfs + "</cellXfs></styleSheet>";
}

std::string Relationships(const std::string& items) {
  return "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">" +
         items + "</Relationships>";
}

// Makes one relationship element. The type is the short name that follows kRelType, and the target
// is written unescaped, relative to the folder of the part that owns the relationships unless it
// starts with a slash.
std::string Rel(const std::string& id, const std::string& type, const std::string& target) {
  return "<Relationship Id=\"" + id + "\" Type=\"" + kRelType + type + "\" Target=\"" + target +
         "\"/>";
}

// A standard package: sheets[i] is (name, worksheet XML); sharedStrings and
// styles are left out when empty.
struct Book {
  // The names go into an attribute without escaping, so a name holding an ampersand or a quote
  // must already be written as XML.
  std::vector<std::pair<std::string, std::string>> sheets;
  std::string sharedStrings = {};
  std::string styles = {};
  // A whole workbookPr element, or nothing. Entries puts it ahead of the sheets element.
  std::string workbookPr = {};
};

// Turns a Book into the list of parts, before packing, so that a test can replace, add or erase
// one part by its name. Sheet i gets the number i + 1 throughout: the first one is sheetId 1,
// relationship rId1 and part xl/worksheets/sheet1.xml.
std::vector<Entry> Entries(const Book& book) {
  std::string sheetList, rels, types;
  std::vector<Entry> entries;
  for (std::size_t i = 0; i < book.sheets.size(); ++i) {
    const std::string n = std::to_string(i + 1);
    sheetList += "<sheet name=\"" + book.sheets[i].first + "\" sheetId=\"" + n + "\" r:id=\"rId" +
                 n + "\"/>";
    // The target is relative to xl/, the folder of workbook.xml, so it lacks the xl/ that the
    // entry's name below has.
    rels += Rel("rId" + n, "worksheet", "worksheets/sheet" + n + ".xml");
    entries.push_back({"xl/worksheets/sheet" + n + ".xml", book.sheets[i].second});
  }
  if (!book.sharedStrings.empty()) {
    // The ids rIdS and rIdT end in letters and so cannot clash with the numbered ids of the
    // sheets.
    rels += Rel("rIdS", "sharedStrings", "sharedStrings.xml");
    entries.push_back({"xl/sharedStrings.xml", book.sharedStrings});
  }
  if (!book.styles.empty()) {
    rels += Rel("rIdT", "styles", "styles.xml");
    entries.push_back({"xl/styles.xml", book.styles});
  }
  entries.push_back({"[Content_Types].xml",
                     "<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/"
                     "content-types\"><Default Extension=\"xml\" "
                     "ContentType=\"application/xml\"/></Types>"});
  entries.push_back(
      {"_rels/.rels", Relationships(Rel("rId1", "officeDocument", "xl/workbook.xml"))});
  entries.push_back({"xl/workbook.xml", std::string("<workbook xmlns=\"") + kMain +
                                            "\" xmlns:r=\"" + kRelNs + "\">" + book.workbookPr +
                                            "<sheets>" + sheetList + "</sheets></workbook>"});
  entries.push_back({"xl/_rels/workbook.xml.rels", Relationships(rels)});
  return entries;
}

std::string Xlsx(const Book& book) {
  return MakeZip(Entries(book));
}

// Every fixture is read under the name run.xlsx, which the error helpers then expect to find in
// Error::File().
Workbook Read(const std::string& bytes) {
  return ReadXlsxBytes(bytes.data(), bytes.size(), "run.xlsx");
}

// A one-sheet workbook of the given rows.
WorkbookSheet ReadRows(const std::string& rows, const std::string& sharedStrings = "",
                       const std::string& styles = "", const std::string& workbookPr = "") {
  // Book is filled by position: sheets, sharedStrings, styles, workbookPr. An empty string for one
  // of the middle two leaves the part and its relationship out of the package.
  Workbook book = Read(Xlsx({{{"Sheet1", Worksheet(rows)}}, sharedStrings, styles, workbookPr}));
  EXPECT_EQ(book.sheets.size(), 1u);
  // A failed count has already been reported; returning an empty sheet lets the test go on instead
  // of indexing past the end.
  return book.sheets.empty() ? WorkbookSheet{} : std::move(book.sheets[0]);
}

// The Error that reading bytes throws; nothing when none.
std::optional<Error> ErrorOf(const std::string& bytes) {
  return RaisedError([&] { Read(bytes); });
}

// The expected text of a plain number. It comes from the program's own formatter, so the tests of
// reading check which number and which format reached it and do not repeat how General spells a
// number.
std::string General(double v) {
  return FormatCellText(CellValue::Number(v), "General", false);
}

// ---- Contents

TEST(XlsxReader, SheetsInTabOrderWithTheirNames) {
  // The tab order is the order of <sheet> elements, not of ids or parts.
  std::vector<Entry> entries = Entries(
      {{{"a",
         Worksheet("<row r=\"1\"><c r=\"A1\" t=\"inlineStr\"><is><t>first</t></is></c></row>")},
        {"b",
         Worksheet("<row r=\"1\"><c r=\"A1\" t=\"inlineStr\"><is><t>second</t></is></c></row>")},
        {"c", Worksheet("")}}});
  // Writes a workbook part whose tabs cross over: the first tab points to rId2, which is
  // sheet2.xml, and the second to rId1. A reader that went by part number or by sheetId would
  // return the sheets in another order.
  for (Entry& e : entries)
    if (e.name == "xl/workbook.xml")
      e.data = std::string("<workbook xmlns=\"") + kMain + "\" xmlns:r=\"" + kRelNs +
               "\"><sheets><sheet name=\"Run Information\" sheetId=\"9\" r:id=\"rId2\"/>"
               "<sheet name=\"Donn&#xE9;es &amp; Cт\" sheetId=\"1\" r:id=\"rId1\"/>"
               "<sheet name=\"Empty\" sheetId=\"3\" r:id=\"rId3\"/></sheets></workbook>";
  const Workbook book = Read(MakeZip(entries));
  ASSERT_EQ(book.sheets.size(), 3u);
  EXPECT_EQ(book.sheets[0].name, "Run Information");
  // Cell takes the column first, then the row, both counted from 1. The first tab shows the text
  // of sheet2.xml because r:id, and not its position or sheetId 9, chooses the part.
  EXPECT_EQ(book.sheets[0].grid.Cell(1, 1), "second");
  // The entity forms are resolved by the XML parser, and the UTF-8 result is expected in the
  // narrow encoding of the platform, so the expectation goes through the same conversion.
  EXPECT_EQ(book.sheets[1].name, platform::NarrowFromUtf8("Données & Cт"));
  EXPECT_EQ(book.sheets[1].grid.Cell(1, 1), "first");
  EXPECT_EQ(book.sheets[2].name, "Empty");
  EXPECT_EQ(book.sheets[2].grid.ColCount(), 1);  // row 0 and column 0 only
  EXPECT_EQ(book.sheets[2].grid.RowCount(), 1);
}

TEST(XlsxReader, CellTypes) {
  // Five shared strings, numbered from 0: plain text, rich text in two runs with a phonetic guide
  // that must not join the text, text with escapes, an empty string, and two blanks that must be
  // kept.
  const std::string strings = SharedStrings(
      "<si><t>Cycle</t></si>"
      "<si><r><rPr><b/></rPr><t>Rich </t></r><r><t xml:space=\"preserve\">run </t></r>"
      "<rPh sb=\"0\" eb=\"1\"><t>PHONETIC</t></rPh><phoneticPr fontId=\"1\"/></si>"
      "<si><t>line_x000D_&#10;two _x005F_x0041_</t></si>"
      "<si><t/></si>"
      "<si><t xml:space=\"preserve\">  </t></si>");
  const WorkbookSheet sheet = ReadRows(
      "<row r=\"1\">"
      "<c r=\"A1\" t=\"s\"><v>0</v></c>"
      "<c r=\"B1\" t=\"s\"><v>1</v></c>"
      "<c r=\"C1\" t=\"s\"><v> 2 </v></c>"
      "<c r=\"D1\" t=\"s\"><v>3</v></c>"
      "<c r=\"E1\" t=\"s\"><v>4</v></c>"
      "<c r=\"F1\" t=\"inlineStr\"><is><t>inline</t><r><t> rich</t></r></is></c>"
      "</row><row r=\"2\">"
      "<c r=\"A2\"><v>16.5034631593613</v></c>"
      "<c r=\"B2\" t=\"n\"><v>-2.5E-3</v></c>"
      "<c r=\"C2\" t=\"b\"><v>1</v></c>"
      "<c r=\"D2\" t=\"b\"><v>true</v></c>"
      "<c r=\"E2\" t=\"b\"><v>0</v></c>"
      "<c r=\"F2\" t=\"b\"><v>false</v></c>"
      "<c r=\"G2\" t=\"e\"><v>#N/A</v></c>"
      "</row><row r=\"3\">"
      "<c r=\"A3\"><f>1+1</f><v>2</v></c>"
      "<c r=\"B3\" t=\"str\"><f>\"a\"&amp;\"b\"</f><v>ab</v></c>"
      "<c r=\"C3\" t=\"e\"><f>1/0</f><v>#DIV/0!</v></c>"
      "<c r=\"D3\"><f>NOW()</f></c>"  // no cached value: empty, not used
      "</row>",
      strings);
  const TextGrid& g = sheet.grid;
  EXPECT_EQ(g.Cell(1, 1), "Cycle");
  EXPECT_EQ(g.Cell(2, 1), "Rich run ");
  // String 2 is decoded in two layers. _x000D_ becomes a carriage return and the character
  // reference a line feed, which gives the line break. _x005F_ is an escaped underscore, so the
  // x0041_ behind it stays literal text and does not become the letter A.
  EXPECT_EQ(g.Cell(3, 1), "line\r\ntwo _x0041_");
  EXPECT_EQ(g.Cell(4, 1), "");
  EXPECT_EQ(g.Cell(5, 1), "  ");
  EXPECT_EQ(g.Cell(6, 1), "inline rich");
  EXPECT_EQ(g.Cell(1, 2), General(16.5034631593613));
  EXPECT_EQ(g.Cell(2, 2), General(-0.0025));
  EXPECT_EQ(g.Cell(3, 2), "TRUE");
  EXPECT_EQ(g.Cell(4, 2), "TRUE");
  EXPECT_EQ(g.Cell(5, 2), "FALSE");
  EXPECT_EQ(g.Cell(6, 2), "FALSE");
  EXPECT_EQ(g.Cell(7, 2), "#N/A");
  // For a formula the cached value in v is shown. The formula itself is not evaluated, which is
  // why D3, having no cached value, stays empty.
  EXPECT_EQ(g.Cell(1, 3), General(2));
  EXPECT_EQ(g.Cell(2, 3), "ab");
  EXPECT_EQ(g.Cell(3, 3), "#DIV/0!");
  EXPECT_EQ(g.ColCount(), 8);  // G2 is the last column; D3 holds nothing
  EXPECT_EQ(g.RowCount(), 4);
}

TEST(XlsxReader, NumberFormatsFromStyles) {
  // Style 0: General; 1: the CFX Cq format; 2: built-in 14 (a date); 3: a
  // custom code that replaces built-in 2; 9: no such style -> General.
  const std::string styles = Styles(
      "<numFmt numFmtId=\"1001\" formatCode=\"###0.00;-###0.00\"/>"
      "<numFmt numFmtId=\"2\" formatCode=\"0.000\"/>",
      "<xf numFmtId=\"0\"/><xf numFmtId=\"1001\"/><xf numFmtId=\"14\"/><xf numFmtId=\"2\"/>");
  // Each s picks an xf by position, and the xf names the number format: s=\"3\" leads to numFmtId
  // 2, whose code the styles part redefines as 0.000. E1 has a number style but holds a shared
  // string, so its text must come through unformatted.
  const WorkbookSheet sheet = ReadRows(
      "<row r=\"1\"><c r=\"A1\" s=\"1\"><v>16.5034631593613</v></c>"
      "<c r=\"B1\" s=\"2\"><v>45000</v></c>"
      "<c r=\"C1\" s=\"3\"><v>1.5</v></c>"
      "<c r=\"D1\" s=\"9\"><v>1.5</v></c>"
      "<c r=\"E1\" s=\"1\" t=\"s\"><v>0</v></c></row>",
      SharedStrings("<si><t>text in a number style</t></si>"), styles);
  const auto shown = [](double v, std::string_view code) {
    return FormatCellText(CellValue::Number(v), code, false);
  };
  EXPECT_EQ(sheet.grid.Cell(1, 1), shown(16.5034631593613, "###0.00;-###0.00"));
  EXPECT_EQ(sheet.grid.Cell(2, 1), shown(45000, BuiltinFormatCode(14)));
  EXPECT_EQ(sheet.grid.Cell(3, 1), shown(1.5, "0.000"));
  // There are four xf elements, 0 to 3, so style 9 is out of range. That is tolerated and shown as
  // General, not treated as damage.
  EXPECT_EQ(sheet.grid.Cell(4, 1), shown(1.5, "General"));
  EXPECT_EQ(sheet.grid.Cell(5, 1), "text in a number style");
  // The checks above compare the reader with the formatter and hold whatever the formatter
  // returns. The literal texts are checked only when it really applies the codes: two decimals
  // turn 16.5034631593613 into 16.50.
  if (shown(16.5034631593613, "###0.00;-###0.00") == "16.50") {  // the format engine is in
    EXPECT_EQ(sheet.grid.Cell(1, 1), "16.50");
    EXPECT_EQ(sheet.grid.Cell(3, 1), "1.500");
  }
}

TEST(XlsxReader, Date1904AndIsoDateCells) {
  // A t="d" cell becomes a serial date in the workbook's date system, so the
  // General format shows the serial; the date system is visible through it.
  const std::string rows =
      "<row r=\"1\"><c r=\"A1\" t=\"d\"><v>1904-01-02</v></c>"
      "<c r=\"B1\" t=\"d\"><v>not a date</v></c></row>";
  struct Case {
    const char* workbookPr;
    double serial;
  };
  // In the default date system 1904-01-01 is serial 1462, so the cell's 1904-01-02 is 1463. In the
  // 1904 system that first day is 0, which makes the same cell 1. An absent element, an absent
  // attribute, \"0\" and \"false\" all keep the default.
  for (const Case& c :
       {Case{"", 1463}, Case{"<workbookPr/>", 1463}, Case{"<workbookPr date1904=\"false\"/>", 1463},
        Case{"<workbookPr date1904=\"0\"/>", 1463}, Case{"<workbookPr date1904=\"1\"/>", 1},
        Case{"<workbookPr date1904=\"true\"/>", 1}}) {
    const WorkbookSheet sheet = ReadRows(rows, "", "", c.workbookPr);
    EXPECT_EQ(sheet.grid.Cell(1, 1), General(c.serial)) << c.workbookPr;
    // Text that cannot be read as a date is kept as it stands and raises no error.
    EXPECT_EQ(sheet.grid.Cell(2, 1), "not a date");
  }
}

TEST(XlsxReader, SerialFromIsoDate) {
  struct Case {
    const char* text;
    bool date1904;
    bool ok;
    double serial;
  };
  // 2024-03-01 is day 45352 and the time is added as a fraction: noon gives .5, and half a second
  // more gives 0.5 / 86400. An offset from UTC is accepted but not applied, so 18:00+02:00 is .75.
  // Dates before the first day of the chosen system are refused, as are days that do not exist, an
  // hour of 25, one-digit months and trailing characters.
  for (const Case& c : std::initializer_list<Case>{
           {"1900-01-01", false, true, 1},
           {"1900-02-28", false, true, 59},
           {"1900-03-01", false, true, 61},  // the program's 29 February 1900 is skipped
           {"2024-03-01T12:00:00", false, true, 45352.5},
           {"2024-03-01T06:00:00.5Z", false, true, 45352.25 + 0.5 / 86400},
           {"2024-03-01 18:00+02:00", false, true, 45352.75},
           {"1904-01-01", true, true, 0},
           {"1899-12-31", false, false, 0},
           {"1903-12-31", true, false, 0},
           {"2023-02-29", false, false, 0},
           {"2024-02-29", false, true, 45351},
           {"2024-13-01", false, false, 0},
           {"2024-03-01T25:00", false, false, 0},
           {"2024-3-1", false, false, 0},
           {"2024-03-01x", false, false, 0},
           {"", false, false, 0}}) {
    // The serial is compared only when a date was accepted, so for refused text the test says
    // nothing about what the output holds.
    double serial = -1;
    EXPECT_EQ(xlsx::SerialFromIsoDate(c.text, c.date1904, serial), c.ok) << c.text;
    if (c.ok) {
      EXPECT_DOUBLE_EQ(serial, c.serial) << c.text;
    }
  }
}

TEST(XlsxReader, EscapesOfCharactersXmlCannotCarry) {
  struct Case {
    const char* in;
    const char* out;
  };
  // An escape is _x, exactly four hex digits in either case, and a closing underscore; anything
  // short of that stays as text. Decoding goes on behind each escape, so the underscore made from
  // _x005F_ does not begin a new one. A surrogate without its partner becomes U+FFFD, and the NUL
  // character is dropped.
  for (const Case& c : std::initializer_list<Case>{
           {"a_x000D_b", "a\rb"},
           {"_x00e9__x00E9_", "éé"},
           {"_xD83D__xDE00_", "\xF0\x9F\x98\x80"},  // a surrogate pair: one character
           {"_xD83D_x", "\xEF\xBF\xBDx"},           // a lone surrogate
           {"_x005F_x000D_", "_x000D_"},            // an escaped escape
           {"_x0000_", ""},
           {"_x12_ _xZZZZ_ _x0041", "_x12_ _xZZZZ_ _x0041"}})
    EXPECT_EQ(xlsx::DecodeXmlEscapes(c.in), c.out) << c.in;
}

TEST(XlsxReader, UsedRangeComesFromTheCells) {
  // <dimension> is wrong on purpose; cells without r take the next column,
  // rows without r the next row; a styled empty cell counts, a bare one not.
  const std::string sheetXml = Worksheet(
      "<row r=\"2\"><c r=\"B2\"><v>1</v></c><c><v>2</v></c><c "
      "r=\"E2\"><v>3</v></c><c><v>4</v></c></row>"
      "<row><c r=\"AA3\" t=\"inlineStr\"><is><t>AA</t></is></c></row>"
      "<row r=\"7\"><c r=\"G7\" s=\"0\"/><c r=\"AB9\"/></row>",
      "<dimension ref=\"A1:B2\"/>");
  const Workbook book = Read(Xlsx({{{"S", sheetXml}}}));
  const TextGrid& g = book.sheets.at(0).grid;
  // The first row has r=\"2\". B2 is followed by a cell without r, which lands in C2; E2 then
  // jumps ahead, and the cell after it lands in F2. The next row element has no r and so becomes
  // row 3.
  EXPECT_EQ(g.Cell(2, 2), General(1));
  EXPECT_EQ(g.Cell(3, 2), General(2));
  EXPECT_EQ(g.Cell(5, 2), General(3));
  EXPECT_EQ(g.Cell(6, 2), General(4));
  EXPECT_EQ(g.Cell(27, 3), "AA");  // column AA is grid column 27
  EXPECT_EQ(g.ColCount(), 28);     // AA is the last used column: AB9 holds nothing
  EXPECT_EQ(g.RowCount(), 8);      // the styled empty G7 is the last used row
  // The five are B2, C2, E2, F2 and AA3. G7 is styled but empty: it extends the range to row 7
  // without counting as used.
  EXPECT_EQ(g.UsedCellCount(), 5u);
}

TEST(XlsxReader, StyledEmptyCellsAloneMakeTheRange) {
  const WorkbookSheet sheet = ReadRows("<row r=\"3\"><c r=\"D3\" s=\"15\"/></row>");
  // D3 is column 4 and row 3, and the counts include column 0 and row 0, hence 5 and 4. The
  // package has no styles part at all, yet the s attribute alone is enough to make the cell count.
  EXPECT_EQ(sheet.grid.ColCount(), 5);
  EXPECT_EQ(sheet.grid.RowCount(), 4);
  EXPECT_EQ(sheet.grid.UsedCellCount(), 0u);
}

TEST(XlsxReader, LastCellOfTheSheetIsAccepted) {
  const WorkbookSheet sheet = ReadRows(
      "<row r=\"1048576\"><c r=\"XFD1048576\" t=\"inlineStr\"><is><t>end</t></is></c></row>");
  // XFD is column 16384 and 1048576 is the last row; both counts are one higher for column 0 and
  // row 0.
  EXPECT_EQ(sheet.grid.ColCount(), 16385);
  EXPECT_EQ(sheet.grid.RowCount(), 1048577);
  EXPECT_EQ(sheet.grid.Cell(16384, 1048576), "end");
}

TEST(XlsxReader, ColumnWidthsAndRowHeightsInPixels) {
  const std::string sheetXml = Worksheet(
      "<row r=\"1\" ht=\"30\" customHeight=\"1\"><c r=\"F1\"><v>1</v></c></row>"
      "<row r=\"2\" hidden=\"1\"/><row r=\"4\" ht=\"12.75\"><c r=\"A4\"><v>1</v></c></row>",
      "<sheetFormatPr defaultRowHeight=\"15\"/>"
      "<cols><col min=\"1\" max=\"1\" width=\"9.140625\"/><col min=\"2\" max=\"3\" width=\"8.33\"/>"
      "<col min=\"3\" max=\"3\" width=\"20\" hidden=\"true\"/>"
      "<col min=\"5\" max=\"16384\" width=\"1.5\"/></cols>");
  const TextGrid g = Read(Xlsx({{{"S", sheetXml}}})).sheets.at(0).grid;
  // At 7 pixels a character, 9.140625 characters make 63.98 pixels, expected as 64; 8.33 make
  // 58.31, expected as 58; and 1.5 make 10.5, expected as 10. Neither plain truncation nor
  // rounding halves up gives all three, so take care when changing the conversion.
  EXPECT_EQ(g.ColWidth(1), 64);
  EXPECT_EQ(g.ColWidth(2), 58);
  EXPECT_EQ(g.ColWidth(3), 0);   // hidden, and the later <col> wins
  EXPECT_EQ(g.ColWidth(4), 64);  // the default of 8 characters
  EXPECT_EQ(g.ColWidth(6), 10);
  // Heights are in points of 1/72 inch and are shown at 96 pixels an inch, a factor of 4/3: 30
  // points give 40 pixels, 15 give 20 and 12.75 give 17. A hidden row has the height 0.
  EXPECT_EQ(g.RowHeight(1), 40);
  EXPECT_EQ(g.RowHeight(2), 0);
  EXPECT_EQ(g.RowHeight(3), 20);  // the sheet's default of 15 points
  EXPECT_EQ(g.RowHeight(4), 17);
}

// Rows may come in any order; their heights are sorted once, and of two
// for the same row the later wins.
TEST(XlsxReader, RowHeightsInDescendingOrder) {
  std::string rows;
  // Counts down from row 2000 to row 1. Odd rows get 30 points, that is 40 pixels, and even rows
  // 15 points, that is 20.
  for (int r = 2000; r >= 1; --r)
    rows += "<row r=\"" + std::to_string(r) + "\" ht=\"" + (r % 2 ? "30" : "15") + "\"/>";
  // Row 7 appears a second time, now with 12.75 points, so it must end at 17 pixels and not at its
  // earlier 40. Its only cell names A2000 although the row element says 7; the row count expected
  // is 2001, row 0 included.
  rows += "<row r=\"7\" ht=\"12.75\"><c r=\"A2000\"><v>1</v></c></row>";
  const TextGrid g = Read(Xlsx({{{"S", Worksheet(rows)}}})).sheets.at(0).grid;
  EXPECT_EQ(g.RowCount(), 2001);
  EXPECT_EQ(g.RowHeight(1), 40);
  EXPECT_EQ(g.RowHeight(2), 20);
  EXPECT_EQ(g.RowHeight(7), 17);
  EXPECT_EQ(g.RowHeight(1999), 40);
  EXPECT_EQ(g.RowHeight(2000), 20);
}

TEST(XlsxReader, PartsMayBeMissing) {
  // Without sharedStrings and styles parts inline strings and numbers read;
  // a shared string index then names nothing.
  const WorkbookSheet sheet = ReadRows(
      "<row r=\"1\"><c r=\"A1\" t=\"inlineStr\"><is><t>x</t></is></c>"
      "<c r=\"B1\" s=\"3\"><v>2</v></c></row>");
  EXPECT_EQ(sheet.grid.Cell(1, 1), "x");
  EXPECT_EQ(sheet.grid.Cell(2, 1), General(2));
  // Index 0 would be valid in a table with one string, but here there is no table. Showing an
  // empty cell would hide lost data, so this is damage, reported with the sheet and the cell.
  const auto error =
      ErrorOf(Xlsx({{{"Data", Worksheet("<row r=\"1\"><c r=\"C1\" t=\"s\"><v>0</v></c></row>")}}}));
  ASSERT_TRUE(error);
  EXPECT_EQ(error->Kind(), ErrorKind::kDamaged);
  EXPECT_EQ(error->File(), "run.xlsx");
  EXPECT_EQ(error->Place().sheet, "Data");
  EXPECT_EQ(error->Place().cell, "C1");
}

// The shape of a Bio-Rad CFX Maestro export: backslashes and odd case in the
// part names, absolute targets naming other case, prefixed relationship ids,
// no docProps, indented XML, booleans written "true", styled empty cells.
std::vector<Entry> CfxShapedEntries() {
  // The XML declaration must be the very first thing in a part, so decl is put in front of each
  // piece.
  const std::string decl = "<?xml version=\"1.0\"?>\n";
  const std::string rels =
      decl +
      "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">\n"
      "  <Relationship Target=\"/xl/workbook.xml\" Type=\"" +
      kRelType + "officeDocument\" Id=\"rId1\" />\n</Relationships>";
  // The prefix d3p1 is declared on each sheet element, even after the attribute that uses it, and
  // not on the root. The relationship id must therefore be recognized by its namespace or local
  // name; looking for the literal r:id would find no sheet.
  const std::string workbook =
      decl + "<workbook xmlns=\"" + kMain +
      "\">\n  <sheets>\n"
      "    <sheet name=\"SYBR\" sheetId=\"1\" d3p1:id=\"rId1\" xmlns:d3p1=\"" +
      kRelNs +
      "\" />\n    <sheet name=\"Run Information\" sheetId=\"2\" d3p1:id=\"rId2\" xmlns:d3p1=\"" +
      kRelNs + "\" />\n  </sheets>\n</workbook>";
  // Target comes before Type and Id here, and the styles and shared strings have ids out of step
  // with their order. The targets start with a slash, so they are resolved from the root of the
  // package and not from xl/.
  const std::string workbookRels =
      decl + Relationships("\n  <Relationship Target=\"/xl/worksheets/sheet1.xml\" Type=\"" +
                           std::string(kRelType) +
                           "worksheet\" Id=\"rId1\" />\n"
                           "  <Relationship Target=\"/xl/worksheets/sheet2.xml\" Type=\"" +
                           kRelType +
                           "worksheet\" Id=\"rId2\" />\n"
                           "  <Relationship Target=\"/xl/sharedStrings.xml\" Type=\"" +
                           kRelType +
                           "sharedStrings\" Id=\"rId4\" />\n"
                           "  <Relationship Target=\"/xl/styles.xml\" Type=\"" +
                           kRelType + "styles\" Id=\"rId3\" />\n");
  const std::string strings =
      decl + SharedStrings(
                 "\n  <si>\n    <t>Cycle</t>\n  </si>\n  <si>\n    <t>A1</t>\n  </si>\n"
                 "  <si>\n    <t>File Name</t>\n  </si>\n");
  // The first and third xf have no numFmtId. Style 1 is the one with a code of its own, and B2
  // uses it.
  const std::string styles =
      decl + Styles("\n    <numFmt numFmtId=\"1000\" formatCode=\"###0;-###0\" />\n",
                    "\n    <xf fontId=\"1\" />\n    <xf numFmtId=\"1000\" fontId=\"7\" />\n    <xf "
                    "fontId=\"2\" />\n");
  // The indentation puts white space between the tags inside cells and rows; none of it may turn
  // up as cell text. A1 has only a style, so it reads as empty.
  const std::string sheet1 = decl + "<worksheet xmlns=\"" + kMain +
                             "\">\n  <dimension ref=\"A1:C2\" />\n  <sheetData>\n"
                             "    <row r=\"1\" spans=\"1:3\" ht=\"15\" customHeight=\"true\">\n"
                             "      <c r=\"A1\" s=\"2\" />\n"
                             "      <c r=\"B1\" s=\"0\" t=\"s\">\n        <v>0</v>\n      </c>\n"
                             "      <c r=\"C1\" s=\"0\" t=\"s\">\n        <v>1</v>\n      </c>\n"
                             "    </row>\n    <row r=\"2\">\n"
                             "      <c r=\"B2\" s=\"1\">\n        <v>1</v>\n      </c>\n"
                             "      <c r=\"C2\" t=\"b\">\n        <v>true</v>\n      </c>\n"
                             "    </row>\n  </sheetData>\n</worksheet>";
  const std::string sheet2 =
      decl + Worksheet("<row r=\"1\"><c r=\"A1\" t=\"s\"><v>2</v></c></row>");
  // The entry names use backslashes and lower case, as in xl\\sharedstrings.xml, while the
  // relationship says /xl/sharedStrings.xml. The parts are found only if both differences are
  // ignored.
  return {{"[content_types].xml", "<Types/>"},
          {"xl\\workbook.xml", workbook},
          {"xl\\sharedstrings.xml", strings},
          {"xl\\_rels\\workbook.xml.rels", workbookRels},
          {"xl\\styles.xml", styles},
          {"xl\\worksheets\\sheet1.xml", sheet1},
          {"_rels\\.rels", rels},
          {"xl\\worksheets\\sheet2.xml", sheet2}};
}

TEST(XlsxReader, OpensTheCfxMaestroPackageShape) {
  const Workbook book = Read(MakeZip(CfxShapedEntries()));
  ASSERT_EQ(book.sheets.size(), 2u);
  EXPECT_EQ(book.sheets[0].name, "SYBR");
  EXPECT_EQ(book.sheets[1].name, "Run Information");
  const TextGrid& g = book.sheets[0].grid;
  EXPECT_EQ(g.ColCount(), 4);
  EXPECT_EQ(g.RowCount(), 3);
  EXPECT_EQ(g.Cell(1, 1), "");
  EXPECT_EQ(g.Cell(2, 1), "Cycle");
  EXPECT_EQ(g.Cell(3, 1), "A1");
  EXPECT_EQ(g.Cell(2, 2), FormatCellText(CellValue::Number(1), "###0;-###0", false));
  EXPECT_EQ(g.Cell(3, 2), "TRUE");
  EXPECT_EQ(book.sheets[1].grid.Cell(1, 1), "File Name");
}

TEST(XlsxReader, RelationshipTargets) {
  struct Case {
    const char* source;
    const char* target;
    const char* part;
  };
  // A target starts from the folder of its source unless it begins with a slash of either kind.
  // For ./worksheets/../worksheets/./s.xml from xl/workbook.xml, the single dots vanish and the
  // double dot removes the first worksheets, leaving xl/worksheets/s.xml. Double dots beyond the
  // root stay at the root, and a fragment is cut off.
  for (const Case& c : std::initializer_list<Case>{
           {"xl/workbook.xml", "worksheets/sheet1.xml", "xl/worksheets/sheet1.xml"},
           {"xl/workbook.xml", "/xl/sharedStrings.xml", "xl/sharedStrings.xml"},
           {"xl\\workbook.xml", "worksheets\\sheet1.xml", "xl/worksheets/sheet1.xml"},
           {"xl/workbook.xml", "\\xl\\styles.xml", "xl/styles.xml"},
           {"xl/workbook.xml", "./worksheets/../worksheets/./s.xml", "xl/worksheets/s.xml"},
           {"xl/workbook.xml", "../../../../root.xml", "root.xml"},
           {"/xl/workbook.xml", "s.xml#frag", "xl/s.xml"},
           {"", "xl/workbook.xml", "xl/workbook.xml"}})
    EXPECT_EQ(xlsx::ResolveTarget(c.source, c.target), c.part) << c.source << " " << c.target;
  // The relationships of a part lie in a _rels folder beside it, under its name with .rels added.
  // The empty name stands for the package itself, hence _rels/.rels.
  EXPECT_EQ(xlsx::RelationshipsPartName("xl/workbook.xml"), "xl/_rels/workbook.xml.rels");
  EXPECT_EQ(xlsx::RelationshipsPartName(""), "_rels/.rels");
}

TEST(XlsxReader, WorkbookFoundWithoutPackageRelationships) {
  // Relative targets from a workbook in another folder, strict-schema
  // relationship types, prefixed elements, and no _rels/.rels at all.
  std::vector<Entry> entries = {
      {"xl/workbook.xml", std::string("<x:workbook xmlns:x=\"") + kMain + "\" xmlns:r=\"" + kRelNs +
                              "\"><x:sheets><x:sheet name=\"P\" r:id=\"a\"/></x:sheets>"
                              "</x:workbook>"},
      {"xl/_rels/workbook.xml.rels",
       Relationships("<Relationship Id=\"a\" Target=\"../data/p.xml\" Type=\"http://purl.oclc.org/"
                     "ooxml/officeDocument/relationships/worksheet\"/>"
                     "<Relationship Id=\"b\" Target=\"http://example.com\" TargetMode=\"External\" "
                     "Type=\"x/hyperlink\"/>")},
      {"data/p.xml", std::string("<x:worksheet xmlns:x=\"") + kMain +
                         "\"><x:sheetData><x:row><x:c><x:v>7</x:v></x:c></x:row></x:sheetData>"
                         "</x:worksheet>"}};
  // ../data/p.xml leaves xl/ and leads to data/p.xml. The external hyperlink relationship names no
  // part of the package and must not get in the way of opening it.
  const Workbook book = Read(MakeZip(entries));
  ASSERT_EQ(book.sheets.size(), 1u);
  // Neither the row nor the cell has an r, so both take the first position, A1.
  EXPECT_EQ(book.sheets[0].grid.Cell(1, 1), General(7));
}

// ---- Damaged and hostile packages

// Expects reading bytes to fail with an error of that kind naming the file,
// whose detail holds what; returns it.
std::optional<Error> ExpectError(const std::string& bytes, ErrorKind kind,
                                 const std::string& what = "") {
  std::optional<Error> error = ErrorOf(bytes);
  if (!error) {
    // Returns the empty optional after recording the failure, so callers that look at the error
    // further must test it first.
    ADD_FAILURE() << "no error; expected: " << what;
    return error;
  }
  EXPECT_EQ(error->Kind(), kind) << error->what();
  EXPECT_EQ(error->File(), "run.xlsx");
  // An empty what is found at position 0 of any detail, so leaving it out switches this check off.
  EXPECT_NE(error->Detail().find(what), std::string::npos) << "detail: " << error->Detail();
  return error;
}

TEST(XlsxReader, DamagedPackages) {
  const std::string good = MakeZip(CfxShapedEntries());
  // A ZIP file keeps its directory at the end, so both cuts lose it while the beginning still
  // looks like a package. That tells a damaged workbook from plain text and from an empty file,
  // which are no workbook at all.
  ExpectError(good.substr(0, good.size() / 2), ErrorKind::kDamaged);  // truncated
  ExpectError(good.substr(0, 100), ErrorKind::kDamaged);
  ExpectError("just some text, not a workbook", ErrorKind::kNotWorkbook);
  ExpectError("", ErrorKind::kNotWorkbook);
  ExpectError(MakeZip({{"readme.txt", "hello"}}), ErrorKind::kNotWorkbook);
  // A word-processing package: its main part is no workbook.
  ExpectError(
      MakeZip({{"_rels/.rels", Relationships(Rel("r", "officeDocument", "word/document.xml"))},
               {"word/document.xml", "<w:document xmlns:w=\"w\"/>"}}),
      ErrorKind::kNotWorkbook);
  // A sheet whose relationship or part is missing.
  std::vector<Entry> entries = Entries({{{"Lost", Worksheet("")}}});
  // Only the part itself is removed. The workbook and its relationships still name it, so the
  // reader must report the lost sheet by name and not leave it out.
  std::erase_if(entries, [](const Entry& e) { return e.name == "xl/worksheets/sheet1.xml"; });
  const auto lost = ExpectError(MakeZip(entries), ErrorKind::kDamaged, "'Lost'");
  if (lost) {
    EXPECT_EQ(lost->Place().sheet, "Lost");
  }
}

TEST(XlsxReader, DamagedPartsNameTheFileAndThePlace) {
  // cell: the cell of the place, nullptr when there is none; the offset is
  // known for XML that does not parse.
  struct Case {
    const char* rows;
    const char* what;
    const char* cell;
  };
  // XFE is the column just after XFD, and 1048577 the row just after the last. The number of
  // twenty digits overflows common integer types and must not wrap round to a valid row. 1e999 is
  // too large for a double and is refused, not read as infinity. 12,5 is refused too, for in a
  // workbook the decimal sign is a point. The shared string table has one item, so index 5 names
  // nothing.
  for (const Case& c : std::initializer_list<Case>{
           {"<row r=\"1\"><c r=\"XFE1\"><v>1</v></c></row>", "XFE1 beyond the last column", "XFE1"},
           {"<row r=\"1\"><c r=\"A1048577\"><v>1</v></c></row>",
            "beyond the last column (XFD) or row", "A1048577"},
           {"<row r=\"1048577\"><c><v>1</v></c></row>", "row 1048577 beyond the last row", nullptr},
           {"<row r=\"99999999999999999999\"/>", "has a row numbered", nullptr},
           {"<row r=\"1\"><c r=\"1A\"><v>1</v></c></row>", "'1A', which names no cell", nullptr},
           {"<row r=\"1\"><c r=\"A1\"><v>12,5</v></c></row>", "'12,5' where a number belongs",
            "A1"},
           {"<row r=\"1\"><c r=\"B1\"><v>1e999</v></c></row>", "where a number belongs", "B1"},
           {"<row r=\"2\"><c r=\"A2\" t=\"s\"><v>5</v></c></row>", "shared string '5'", "A2"},
           {"<row r=\"1\"><c r=\"A1\"><v>1</v></row>", "is not well-formed XML", nullptr}}) {
    SCOPED_TRACE(c.rows);
    const auto error =
        ExpectError(Xlsx({{{"Data", Worksheet(c.rows)}}, SharedStrings("<si><t>a</t></si>")}),
                    ErrorKind::kDamaged, c.what);
    if (!error) continue;
    EXPECT_EQ(error->Place().sheet, "Data");
    // Without a valid reference, as with 1A or with a row that is itself out of range, the place
    // names the sheet but no cell.
    EXPECT_EQ(error->Place().cell, c.cell ? std::optional<std::string>(c.cell) : std::nullopt);
    EXPECT_EQ(error->Place().offset.has_value(), std::string(c.what) == "is not well-formed XML");
  }
  // 16384 cells without r fill a row; one more is too many.
  std::string row;
  // The loop includes 16384 and so writes 16385 cells. They are bare and hold nothing, but each
  // still takes a column.
  for (int i = 0; i <= 16384; ++i) row += "<c/>";
  ExpectError(Xlsx({{{"Data", Worksheet("<row>" + row + "</row>")}}}), ErrorKind::kDamaged,
              "more cells in row 1");
}

TEST(XlsxReader, EntityDeclarationsAreRefused) {
  // "Billion laughs": the entities are never expanded; the declaration is refused.
  const std::string doctype =
      "<?xml version=\"1.0\"?><!DOCTYPE lolz [<!ENTITY lol \"lol\">"
      "<!ENTITY lol2 \"&lol;&lol;&lol;&lol;&lol;&lol;&lol;&lol;&lol;&lol;\">"
      "<!ENTITY lol3 \"&lol2;&lol2;&lol2;&lol2;&lol2;&lol2;&lol2;&lol2;&lol2;&lol2;\">]>";
  // Both the sheet and the shared strings carry the declaration here. The next check has it only
  // in the sheet, where no entity is even used, so the declaration alone must be enough for the
  // refusal.
  ExpectError(
      Xlsx(
          {{{"S", doctype + Worksheet("<row><c t=\"inlineStr\"><is><t>&lol3;</t></is></c></row>")}},
           doctype + SharedStrings("<si><t>&lol3;</t></si>")}),
      ErrorKind::kDamaged, "document type declaration");
  ExpectError(Xlsx({{{"S", doctype + Worksheet("")}}}), ErrorKind::kDamaged,
              "document type declaration");
}

TEST(XlsxReader, ChecksumErrorIsDamage) {
  std::vector<Entry> entries = Entries(
      {{{"S", Worksheet("<row><c t=\"inlineStr\"><is><t>CHECKSUMMED</t></is></c></row>")}}});
  // Stored without compression, the text appears literally in the archive and can be found and
  // changed there.
  for (Entry& e : entries) e.store = true;
  std::string bytes = MakeZip(entries);
  const std::size_t at = bytes.find("CHECKSUMMED");
  ASSERT_NE(at, std::string::npos);
  // The length stays the same and the XML stays well-formed, so nothing but the checksum recorded
  // for the part can reveal the change.
  bytes[at] = 'X';
  ExpectError(bytes, ErrorKind::kDamaged, "fails its checksum");
}

// A part of n zero bytes: not XML, but refused for its size before parsing.
Generator Zeros(std::size_t n) {
  // The position is ignored, since each byte is the same wherever it lies.
  return {n, [](std::size_t, char* out, std::size_t len) { std::memset(out, 0, len); }};
}

TEST(XlsxReader, ZipBombsAreStoppedAtTheSizeLimit) {
  // A sheet that inflates from about 300 KB to 300 MB.
  Generator zeros = Zeros(300 * xlsx::kMiB);
  std::vector<Entry> entries = Entries({{{"S", Worksheet("")}}});
  // The plain sheet part must go first, because the generated part takes its name.
  std::erase_if(entries, [](const Entry& e) { return e.name == "xl/worksheets/sheet1.xml"; });
  const std::string bomb = MakeZip(entries, {{"xl/worksheets/sheet1.xml", &zeros}});
  // Checks the fixture itself: a package that is not small would not show that a small file can
  // unpack to a huge part.
  ASSERT_LT(bomb.size(), 2 * xlsx::kMiB);
  ExpectError(bomb, ErrorKind::kTooLarge, "unpacks to more than 256 MB");

  // The same with the declared size changed to 1000 bytes in the local and
  // the central header: the unpacked bytes are counted, not believed.
  std::string lying = bomb;
  const std::string sheetName = "xl/worksheets/sheet1.xml";
  // The name stands in plain bytes in two headers, the local one before the part's data and the
  // central one in the directory. Each find is matched against the signature that must lie a fixed
  // distance ahead of it, and finds that fit neither are passed over.
  for (std::size_t at = lying.find(sheetName); at != std::string::npos;
       at = lying.find(sheetName, at + 1)) {
    const char local[] = "PK\x03\x04";
    const char central[] = "PK\x01\x02";
    std::size_t sizeField = std::string::npos;
    // The fixed portion of a local header is 30 bytes, with the name right behind it and the
    // unpacked size at offset 22. In a central header the portion is 46 bytes and the size is at
    // offset 24. The tests against 30 and 46 come first to keep the subtraction from wrapping
    // round.
    if (at >= 30 && lying.compare(at - 30, 4, local, 4) == 0) sizeField = at - 30 + 22;
    if (at >= 46 && lying.compare(at - 46, 4, central, 4) == 0) sizeField = at - 46 + 24;
    if (sizeField == std::string::npos) continue;
    // 1000 is 0x03E8, written with the low byte first as ZIP headers require.
    const unsigned char thousand[4] = {0xE8, 0x03, 0, 0};
    std::memcpy(lying.data() + sizeField, thousand, 4);
  }
  {
    // Confirms that libzip now reports the false size of 1000. If the patch had missed its field,
    // the last check would only repeat the first one.
    zip_error_t error;
    zip_error_init(&error);
    // The 0 leaves the bytes with the string lying, which must outlive the archive opened on them.
    zip_source_t* source = zip_source_buffer_create(lying.data(), lying.size(), 0, &error);
    zip_t* z = zip_open_from_source(source, ZIP_RDONLY, &error);
    ASSERT_NE(z, nullptr);
    zip_stat_t st;
    ASSERT_EQ(zip_stat(z, sheetName.c_str(), 0, &st), 0);
    EXPECT_EQ(st.size, 1000u);
    // Closes the archive without writing anything back.
    zip_discard(z);
  }
  ExpectError(lying, ErrorKind::kTooLarge, "unpacks to more than 256 MB");
}

// The sums over the parts and the sheets, shown with lowered limits (the
// limits on single parts are shown with the real ones above).
// The detail of the kTooLarge error reading bytes gives; "" when it reads.
std::string TooLargeWithLimits(const std::string& bytes, const xlsx::Limits& limits) {
  const auto error = RaisedError(
      [&] { xlsx::ReadXlsxBytesWithLimits(bytes.data(), bytes.size(), "run.xlsx", limits); });
  // An empty string means that the bytes were read, which is how the tests below check the passing
  // side of a limit.
  if (!error) return "";
  EXPECT_EQ(error->Kind(), ErrorKind::kTooLarge) << error->what();
  EXPECT_EQ(error->File(), "run.xlsx");
  return error->Detail();
}

TEST(XlsxReader, PartsTogetherAreLimited) {
  // Five sheets naming one part of 1 MB: each read is allowed, the sum is not.
  xlsx::Limits limits;
  limits.maxTotalBytes = 4 * xlsx::kMiB;
  std::string blanks = std::string("<worksheet xmlns=\"") + kMain + "\">";
  // The opening tag is filled up with blanks to exactly 1 MB, and the closing tag comes on top.
  // Five reads thus make slightly more than 5 MB, which fits into 6 MB and not into 4 MB.
  blanks.resize(xlsx::kMiB, ' ');
  blanks += "</worksheet>";
  std::vector<Entry> entries = Entries({{{"1", ""}, {"2", ""}, {"3", ""}, {"4", ""}, {"5", ""}}});
  // The five separate sheet parts are dropped, and the relationships below send every sheet to
  // big.xml. The part is stored once in the package but counts again each time it is read.
  std::erase_if(entries, [](const Entry& e) { return e.name.starts_with("xl/worksheets/"); });
  entries.push_back({"xl/big.xml", blanks});
  for (Entry& e : entries)
    if (e.name == "xl/_rels/workbook.xml.rels")
      e.data =
          Relationships(Rel("rId1", "worksheet", "big.xml") + Rel("rId2", "worksheet", "big.xml") +
                        Rel("rId3", "worksheet", "big.xml") + Rel("rId4", "worksheet", "big.xml") +
                        Rel("rId5", "worksheet", "big.xml"));
  const std::string bytes = MakeZip(entries);
  limits.maxTotalBytes = 6 * xlsx::kMiB;
  EXPECT_EQ(TooLargeWithLimits(bytes, limits), "");
  limits.maxTotalBytes = 4 * xlsx::kMiB;
  EXPECT_EQ(TooLargeWithLimits(bytes, limits), "its parts unpack to more than 4 MB");
}

TEST(XlsxReader, GridsTogetherAreLimited) {
  xlsx::Limits limits;
  limits.maxGridBytes = 64 * xlsx::kMiB;
  // A 1 MB shared string named by 100 cells would make 100 MB of grid text.
  std::string cells;
  // The cells have no r and fill the columns 1 to 100 of the row. The file stays small because
  // they share one string, but the grid text would come to 100 MB against a limit of 64 MB.
  for (int i = 0; i < 100; ++i) cells += "<c t=\"s\"><v>0</v></c>";
  const std::string big(xlsx::kMiB, 'x');
  const std::string tooLarge = "its sheets hold more cells than this program reads";
  EXPECT_EQ(TooLargeWithLimits(Xlsx({{{"S", Worksheet("<row>" + cells + "</row>")}},
                                     SharedStrings("<si><t>" + big + "</t></si>")}),
                               limits),
            tooLarge);
  // A styled cell in the last column gives every one of 16384 columns a
  // width (the same holds for the default height of a million rows).
  limits.maxGridBytes = xlsx::kMiB;
  const std::string farOut = Worksheet("<row r=\"1\"><c r=\"XFD1\" s=\"1\"/></row>");
  // One such sheet fits into 1 MB and two do not, so the budget must run across the sheets and not
  // start afresh with each one.
  EXPECT_EQ(TooLargeWithLimits(Xlsx({{{"1", farOut}}}), limits), "");
  EXPECT_EQ(TooLargeWithLimits(Xlsx({{{"1", farOut}, {"2", farOut}}}), limits), tooLarge);
  // Sheets cost something even when empty.
  limits.maxGridBytes = 4 * xlsx::kMiB;
  // 4 MB shared among 1100 sheets is about 3813 bytes each, so the check depends on an empty sheet
  // being charged roughly that much or more. Lowering the charge for a sheet means raising this
  // count.
  std::vector<std::pair<std::string, std::string>> sheets(1100, {"s", Worksheet("")});
  EXPECT_EQ(TooLargeWithLimits(Xlsx({sheets}), limits),
            "it holds more sheets than this program reads");
}

// Thousands of cell formats naming one long number format keep its code once
// and read it once: the budget is charged for one code, and the cells in it
// are shown without reading the code again for each.
TEST(XlsxReader, ALongNumberFormatIsKeptChargedAndReadOnce) {
  // Only quotes are replaced. A code holding an ampersand or a less-than sign would need the same
  // treatment to be a valid attribute value.
  const auto quoted = [](const std::string& code) {  // as an attribute value
    std::string out;
    for (const char c : code) out += c == '"' ? std::string("&quot;") : std::string(1, c);
    return out;
  };
  // Two decimals followed by a quoted literal of 100 KB. Kept once for each of the 3000 formats it
  // would take some 293 MB, far beyond the 64 MB budget below.
  const std::string longCode = "0.00\" " + std::string(100 * 1024, 'x') + "\"";
  std::string xfs;
  for (int i = 0; i < 3000; ++i) xfs += "<xf numFmtId=\"200\"/>";
  // Formats 3000 and 3001 name built-in format 2, which is 0.00 and has no numFmt element here;
  // format 3002 names the one whose code is empty.
  xfs += "<xf numFmtId=\"2\"/><xf numFmtId=\"2\"/><xf numFmtId=\"201\"/>";
  std::string styles = Styles("<numFmt numFmtId=\"200\" formatCode=\"" + quoted(longCode) +
                                  "\"/><numFmt numFmtId=\"201\" formatCode=\"\"/>",
                              xfs);
  MemoryBudget budget(xlsx::kMiB * 64, "");
  // A copy is parsed, as styles is needed again for the package further down.
  std::string xml = styles;
  const xlsx::CellFormatCodes codes = xlsx::ParseCellFormatCodes(xml, "run.xlsx", "styles", budget);
  // Each code is kept once, in the order of first use, with General fixed at index 0. codeOfXf
  // then leads from the position of a cell format to its code: 0 to 2999 give 1, 3000 and 3001
  // give 2.
  EXPECT_EQ(codes.codes, (std::vector<std::string>{"General", longCode, "0.00"}));
  ASSERT_EQ(codes.codeOfXf.size(), 3003u);
  EXPECT_EQ(codes.codeOfXf[0], 1u);
  EXPECT_EQ(codes.codeOfXf[2999], 1u);
  EXPECT_EQ(codes.codeOfXf[3000], 2u);
  EXPECT_EQ(codes.codeOfXf[3001], 2u);
  EXPECT_EQ(codes.codeOfXf[3002], 0u);  // an empty code shows as General

  // One cell in the long format: its code is charged once, not once an XF.
  const std::string sheet = Worksheet("<row r=\"1\"><c r=\"A1\" s=\"2999\"><v>1</v></c></row>");
  const std::string bytes = Xlsx({{{"S", sheet}}, "", styles});
  xlsx::Limits limits;
  // 16 MB is enough for one long code but not for 3000 of them. 4 MB is too little even though the
  // text is only about 100 KB, so the charge for a format is well above the length of its code.
  limits.maxGridBytes = 16 * xlsx::kMiB;
  EXPECT_EQ(TooLargeWithLimits(bytes, limits), "");
  limits.maxGridBytes = 4 * xlsx::kMiB;
  EXPECT_EQ(TooLargeWithLimits(bytes, limits),
            "its number formats are longer than this program reads");

  // 1000 cells in a format longer than any cache keeps: the code is read once.
  const std::string code = "0.00\" " + std::string(400, 'y') + "\"";
  std::string cells;
  for (int i = 1; i <= 1000; ++i) cells += "<row><c s=\"0\"><v>2.5</v></c></row>";
  const std::string many =
      Xlsx({{{"S", Worksheet(cells)}},
            "",
            Styles("<numFmt numFmtId=\"300\" formatCode=\"" + quoted(code) + "\"/>",
                   "<xf numFmtId=\"300\"/>")});
  // The counter keeps running across tests, so only its growth during this one read is meaningful.
  const std::size_t parsedBefore = numfmt::CodesParsed();
  const Workbook book = Read(many);
  EXPECT_EQ(numfmt::CodesParsed() - parsedBefore, 1u);
  const TextGrid& g = book.sheets.at(0).grid;
  // 2.5 becomes 2.50, and the quoted part follows with its leading blank and without the quotes.
  // The first and the last row are checked, so later cells must give the same text as the one that
  // caused the code to be read.
  EXPECT_EQ(g.Cell(1, 1), "2.50 " + std::string(400, 'y'));
  EXPECT_EQ(g.Cell(1, 1000), "2.50 " + std::string(400, 'y'));
}

TEST(XlsxReader, ElementFloodsAreRefusedBeforeParsing) {
  // 40 MB of "<a/>" would build a tree of some 640 MB.
  std::string flood = std::string("<sst xmlns=\"") + kMain + "\">";
  // Each <a/> takes 4 bytes, so the loop writes some ten million elements. Reserving the space
  // first avoids moving the growing string again and again.
  flood.reserve(41 * xlsx::kMiB);
  while (flood.size() < 40 * xlsx::kMiB) flood += "<a/>";
  flood += "</sst>";
  ExpectError(Xlsx({{{"S", Worksheet("")}}, flood}), ErrorKind::kTooLarge,
              "holds more XML than this program reads");
}

// ---- Files

class XlsxFiles : public ::testing::Test {
 protected:
  // Writes a file into the test's own folder and returns its path in the form the readers take and
  // the errors repeat.
  std::string Write(const std::string& name, const std::string& bytes) {
    const fs::path p = folder_.File(name);
    // Binary mode keeps line ends and zero bytes as they are. The stream is a temporary, so the
    // file is closed and complete before the path is returned.
    std::ofstream(p, std::ios::binary) << bytes;
    return p.string();
  }

  // Expects read to fail with an error of that kind naming path; detail, when
  // given, is its detail.
  static void ExpectFileError(const std::function<void()>& read, ErrorKind kind,
                              const std::string& path, const char* detail = nullptr) {
    // ASSERT_TRUE leaves only this helper, not the test that called it; a test with several calls
    // carries on with the next one.
    const auto error = RaisedError(read);
    ASSERT_TRUE(error) << path;
    EXPECT_EQ(error->Kind(), kind) << error->what();
    EXPECT_EQ(error->File(), path);
    // A null detail means that it is not checked, while \"\" demands that the detail be empty. The
    // two are used on purpose in the tests below.
    if (detail) {
      EXPECT_EQ(error->Detail(), detail);
    }
  }

  test::ScratchFolder folder_;
};

TEST_F(XlsxFiles, ContentDecidesTheReaderNotTheName) {
  const std::string xlsxBytes = MakeZip(CfxShapedEntries());
  // A ZIP package under an .xls name: the general reader must go by the content and choose the
  // .xlsx reader.
  const std::string asXls = Write("named.xls", xlsxBytes);
  EXPECT_EQ(ReadWorkbookFile(asXls).sheets.at(0).name, "SYBR");
  EXPECT_EQ(ReadXlsxFile(asXls).sheets.at(1).name, "Run Information");

  const std::string text = Write("notes.xlsx", "Well,Ct\nA1,20\n");
  ExpectFileError([&] { ReadWorkbookFile(text); }, ErrorKind::kNotWorkbook, text, "");
  ExpectFileError([&] { ReadXlsxFile(text); }, ErrorKind::kNotWorkbook, text, "");

  const std::string empty = Write("empty.xlsx", "");
  ExpectFileError([&] { ReadWorkbookFile(empty); }, ErrorKind::kNotWorkbook, empty,
                  "is empty: it is not an Excel workbook");

  // The record that ends a ZIP file is 22 bytes long when it has no comment, so cutting 30 bytes
  // removes it. The beginning still marks the file as a package, so it is damaged and not foreign.
  const std::string truncated = Write("cut.xlsx", xlsxBytes.substr(0, xlsxBytes.size() - 30));
  ExpectFileError([&] { ReadWorkbookFile(truncated); }, ErrorKind::kDamaged, truncated);

  // An OLE2 compound file goes to the .xls reader, which names the file too.
  const std::string ole = Write(
      "old.xlsx", std::string("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8) + std::string(600, '\0'));
  ExpectFileError([&] { ReadWorkbookFile(ole); }, ErrorKind::kDamaged, ole);
}

TEST_F(XlsxFiles, UnsupportedFormatsAreNamedForWhatTheyAre) {
  // A lone worksheet stream of Excel 4.0: a BIFF4 BOF, a DIMENSIONS, an EOF.
  const std::string biff4 =
      Write("excel4.xls", std::string("\x09\x04\x06\x00\x00\x00\x10\x00\x00\x00", 10) +
                              std::string("\x00\x02\x0A\x00", 4) + std::string(10, '\0') +
                              std::string("\x0A\x00\x00\x00", 4));
  // The detail is only the version; the full sentence shown to the user is put together in what().
  ExpectFileError([&] { ReadWorkbookFile(biff4); }, ErrorKind::kOldFormat, biff4, "4.0");
  const auto old = RaisedError([&] { ReadWorkbookFile(biff4); });
  ASSERT_TRUE(old);
  // The message names the file without its folder, whereas File() holds the full path, as
  // ExpectFileError has just checked.
  EXPECT_STREQ(old->what(),
               "'excel4.xls' is in an older Excel format (Excel 95 or earlier) that cannot be "
               "read; open it in Excel and save it as an Excel workbook, then try again.");

  // A binary workbook: its parts are records, not XML.
  const std::string xlsb =
      Write("run.xlsb",
            MakeZip({{"_rels/.rels", Relationships(Rel("r", "officeDocument", "xl/workbook.bin"))},
                     {"xl/workbook.bin", std::string("\x83\x01\x00", 3)}}));
  // The file is a valid package whose main part is workbook.bin, so it passes the ZIP checks. It
  // is told apart by that part, and the message offers a way out instead of calling the file
  // damaged.
  ExpectFileError([&] { ReadWorkbookFile(xlsb); }, ErrorKind::kNotWorkbook, xlsb,
                  "is a binary (.xlsb) workbook, which this program does not read; save it as "
                  ".xlsx or .xls in Excel");
}

TEST_F(XlsxFiles, UnreadableFilesNameTheFileAndTheReason) {
  const std::string missing = folder_.File("missing.xlsx").string();
  // Both readers have the same signature, so one loop over function pointers shows that a missing
  // file gives the same error for either format.
  for (const auto& read : {ReadXlsxFile, ReadXlsFile}) {
    ExpectFileError([&] { read(missing); }, ErrorKind::kFileUnreadable, missing,
                    "the file does not exist");
  }
  ExpectFileError([&] { ReadWorkbookFile(missing); }, ErrorKind::kFileUnreadable, missing,
                  "the file does not exist");
  const std::string folder = folder_.File("folder.xlsx").string();
  // The folder has a workbook's extension, so the reader must ask the file system what it is and
  // not trust the name.
  fs::create_directories(folder);
  ExpectFileError([&] { ReadWorkbookFile(folder); }, ErrorKind::kNotWorkbook, folder,
                  "is a folder, not an Excel workbook");
  ExpectFileError([&] { ReadXlsxFile(folder); }, ErrorKind::kNotWorkbook, folder,
                  "is a folder, not an Excel workbook");
}

// ---- Real CFX Maestro exports (skipped when the folder is absent)

const fs::path kCfxDir = fs::path(VELDRA_SHARED_DIR) / "realdata" / "cfx-maestro-amplification";

TEST(XlsxRealFiles, CfxMaestroAmplificationResults) {
  if (!fs::is_directory(kCfxDir)) GTEST_SKIP() << "no real CFX Maestro exports at " << kCfxDir;
  struct Case {
    const char* file;
    int wells;
    const char* lastWell;
  };
  for (const Case& c :
       {Case{"2026-0326 LMD spc -  Quantification Amplification Results.xlsx", 96, "H12"},
        Case{"2026-0318 ReleaseMDA -  Quantification Amplification Results.xlsx", 384, "P24"}}) {
    SCOPED_TRACE(c.file);
    const fs::path path = kCfxDir / c.file;
    // GTEST_SKIP returns from the whole test, so a missing file also ends the checks of the files
    // after it.
    if (!fs::exists(path)) GTEST_SKIP() << "missing " << path;
    const Workbook book = ReadWorkbookFile(path.string());
    ASSERT_EQ(book.sheets.size(), 2u);
    EXPECT_EQ(book.sheets[0].name, "SYBR");
    EXPECT_EQ(book.sheets[1].name, "Run Information");
    const TextGrid& g = book.sheets[0].grid;
    EXPECT_EQ(g.Cell(1, 1), "");  // A1 is an empty styled cell
    EXPECT_EQ(g.Cell(2, 1), "Cycle");
    EXPECT_EQ(g.Cell(3, 1), "A1");
    EXPECT_EQ(g.Cell(4, 1), "A2");
    // Column 1 is empty and column 2 is the cycle, so the wells begin in column 3 and the last is
    // in column 2 + wells: 98 for 96 wells, 386 for 384. ColCount is one more, for column 0.
    EXPECT_EQ(g.Cell(2 + c.wells, 1), c.lastWell);
    EXPECT_EQ(g.ColCount(), 3 + c.wells);
    EXPECT_EQ(g.RowCount(), 50);  // the header and 48 cycles
    EXPECT_EQ(g.Cell(2, 2), FormatCellText(CellValue::Number(1), "###0;-###0", false));
    // Row 1 is the header, so cycle n is in row n + 1 and cycle 48 in row 49. Row 0 makes the
    // count of 50.
    EXPECT_EQ(g.Cell(2, 49), FormatCellText(CellValue::Number(48), "###0;-###0", false));
    EXPECT_FALSE(g.Cell(3, 2).empty());
    EXPECT_EQ(g.RowHeight(1), 20);
    EXPECT_EQ(g.ColWidth(1), 10);  // 1.5 characters
    const TextGrid& info = book.sheets[1].grid;
    EXPECT_EQ(info.Cell(1, 1), "File Name");
    EXPECT_NE(info.Cell(2, 1).find(".pcrd"), std::string::npos);
    EXPECT_EQ(info.RowCount(), 14);  // 13 key/value rows
  }
}

}  // namespace
}  // namespace veldra
