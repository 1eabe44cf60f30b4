// The .xls writer: a new workbook, sheets appended to workbooks of other
// programs, and a failed write that leaves the old file alone. Files are read
// back by the project's reader and by xlrd (XlsWriterCheck.py), and their
// record structure is checked here where no reader looks.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include "TestNeeds.h"
#ifdef __linux__
#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#endif

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <ostream>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "RaisedError.h"
#include "ScratchFolder.h"
#include "core/error/Error.h"
#include "core/output/CsvExport.h"
#include "core/output/ResultExport.h"
#include "core/workbook/TextGrid.h"
#include "core/workbook/Workbook.h"
#include "core/workbook/xls/BiffRecordReader.h"
#include "core/workbook/xls/BiffStrings.h"
#include "core/workbook/xls/Ole2Reader.h"
#include "core/workbook/xlswrite/BiffWriterStrings.h"
#include "core/workbook/xlswrite/Ole2Writer.h"
#include "core/workbook/xlswrite/XlsCellValue.h"
#include "core/workbook/xlswrite/XlsExport.h"
#include "core/workbook/xlswrite/XlsSheetAppender.h"
#include "platform/AtomicFileWrite.h"

namespace veldra {
namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<std::uint8_t>;
using Dump = std::map<std::string, std::string>;
using testing::RaisedError;

const char kPython[] = "/usr/bin/python3";

fs::path CheckScript() {
  return fs::path(VELDRA_SOURCE_DIR) / "tests/core/XlsWriterCheck.py";
}
fs::path RealData() {
  return fs::path(VELDRA_SHARED_DIR) / "realdata";
}

Bytes ReadBytes(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return Bytes(std::istreambuf_iterator<char>(in), {});
}

void WriteBytes(const fs::path& p, const Bytes& b) {
  std::ofstream out(p, std::ios::binary);
  out.write(reinterpret_cast<const char*>(b.data()), static_cast<std::streamsize>(b.size()));
}

std::string Quote(const fs::path& p) {
  return "'" + p.string() + "'";
}

// Runs a shell command; its exit status and standard output.
std::pair<int, std::string> RunShell(const std::string& command) {
  std::string out;
  FILE* pipe = ::popen(command.c_str(), "r");
  if (pipe == nullptr) return {-1, out};
  char buffer[65536];
  std::size_t n;
  while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) out.append(buffer, n);
  const int status = ::pclose(pipe);
  return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, out};
}

bool HaveXlrd() {
  static const bool have =
      RunShell(std::string(kPython) + " -c 'import xlrd, xlwt' 2>/dev/null").first == 0;
  return have;
}

bool HaveOlefile() {
  static const bool have =
      RunShell(std::string(kPython) + " -c 'import olefile' 2>/dev/null").first == 0;
  return have;
}

// Lines "key<TAB>value" of the check script, as a map.
Dump RunCheck(const std::string& mode, const fs::path& file) {
  const auto [status, out] =
      RunShell(std::string(kPython) + " " + Quote(CheckScript()) + " " + mode + " " + Quote(file));
  EXPECT_EQ(status, 0) << mode << " " << file;
  Dump d;
  std::istringstream in(out);
  std::string line;
  while (std::getline(in, line)) {
    const std::size_t tab = line.find('\t');
    d[line.substr(0, tab)] = tab == std::string::npos ? "" : line.substr(tab + 1);
  }
  return d;
}

Dump XlrdDump(const fs::path& file) {
  return RunCheck("dump", file);
}
Dump StreamList(const fs::path& file) {
  return RunCheck("streams", file);
}

// The entries of sheet s (keys "s<i> ...").
Dump SheetPart(const Dump& d, int sheet) {
  const std::string prefix = "s" + std::to_string(sheet) + " ";
  Dump out;
  for (const auto& [k, v] : d)
    if (k.compare(0, prefix.size(), prefix) == 0) out[k] = v;
  return out;
}

Bytes WorkbookStreamOf(const Bytes& file) {
  xls::Ole2Reader ole(file.data(), file.size(), "test");
  auto s = ole.ReadStream({"Workbook"});
  EXPECT_TRUE(s.has_value());
  return s ? *s : Bytes{};
}

// Record offsets of a stream, first match of an id.
std::size_t FindRecord(const Bytes& stream, std::uint16_t id) {
  for (std::size_t pos = 0; pos + 4 <= stream.size();) {
    if (xls::LoadU16(stream.data() + pos) == id) return pos;
    pos += 4 + xls::LoadU16(stream.data() + pos + 2);
  }
  return std::string::npos;
}

// ---- record structure ---------------------------------------------------

struct RawRecord {
  std::size_t pos;
  std::uint16_t id;
  std::size_t len;
};

// Checks what readers take on trust: sheet offsets, INDEX and DBCELL
// offsets, EXTSST offsets, XFCRC, record sizes, the missing font 4.
std::vector<std::string> StructureProblems(const Bytes& stream) {
  std::vector<std::string> problems;
  auto problem = [&](const std::string& p) { problems.push_back(p); };
  std::vector<RawRecord> recs;
  std::map<std::size_t, std::size_t> at;  // stream offset -> record
  int depth = 0;
  for (std::size_t pos = 0; pos + 4 <= stream.size();) {
    const std::uint16_t id = xls::LoadU16(stream.data() + pos);
    const std::size_t len = xls::LoadU16(stream.data() + pos + 2);
    if (depth == 0 && id != 0x0809) break;  // padding after the last sheet
    if (pos + 4 + len > stream.size()) {
      problem("record past the end");
      break;
    }
    if (len > 8224) problem("record longer than 8224 bytes at " + std::to_string(pos));
    at[pos] = recs.size();
    recs.push_back({pos, id, len});
    if (id == 0x0809) ++depth;
    if (id == 0x000A) --depth;
    pos += 4 + len;
  }
  auto idAt = [&](std::size_t pos) -> int {
    auto it = at.find(pos);
    return it == at.end() ? -1 : recs[it->second].id;
  };
  auto data = [&](const RawRecord& r) { return stream.data() + r.pos + 4; };

  int xfCount = 0, fontCount = 0, sheetCount = 0, tabIds = -1;
  std::vector<int> xfFonts;
  std::vector<int> selfReferenceCounts;
  std::uint32_t crc = 0;
  std::size_t sst = 0, extSst = 0;
  bool inGlobals = true;
  for (const RawRecord& r : recs) {
    if (!inGlobals) break;
    switch (r.id) {
      case 0x000A:
        inGlobals = false;
        break;
      case 0x0031:
        ++fontCount;
        break;
      case 0x00E0:
        ++xfCount;
        crc = xls::OfficeCrc32(crc, std::span<const std::uint8_t>(data(r), r.len));
        xfFonts.push_back(xls::LoadU16(data(r)));
        break;
      case 0x0085:
        ++sheetCount;
        if (idAt(xls::LoadU32(data(r))) != 0x0809) problem("a BOUNDSHEET offset misses a BOF");
        break;
      case 0x013D:
        tabIds = static_cast<int>(r.len / 2);
        break;
      case 0x01AE:
        if (r.len == 4 && xls::LoadU16(data(r) + 2) == 0x0401)
          selfReferenceCounts.push_back(xls::LoadU16(data(r)));
        break;
      case 0x003D:
        if (xls::LoadU16(data(r) + 10) != 0 || xls::LoadU16(data(r) + 14) != 1)
          problem("WINDOW1 does not show the first sheet alone");
        break;
      case 0x00FC:
        sst = r.pos;
        break;
      case 0x00FF:
        extSst = r.pos;
        break;
      default:
        break;
    }
  }
  for (const RawRecord& r : recs) {
    if (r.id == 0x087C &&
        (xls::LoadU16(data(r) + 14) != xfCount || xls::LoadU32(data(r) + 16) != crc))
      problem("XFCRC does not match the XF records");
  }
  if (xfCount < 16) problem("fewer than 16 XF records");
  // Font index 4 does not exist: the fifth FONT record is font 5.
  for (int f : xfFonts) {
    if (f == 4) problem("an XF uses font 4");
    if ((f < 4 ? f : f - 1) >= fontCount) problem("an XF uses a font that does not exist");
  }
  if (tabIds >= 0 && tabIds != sheetCount) problem("TABID does not count the sheets");
  for (int n : selfReferenceCounts)
    if (n != sheetCount) problem("SUPBOOK does not count the sheets");

  // INDEX -> DBCELL -> ROW and cells.
  for (const RawRecord& r : recs) {
    if (r.id != 0x020B) continue;
    const std::uint32_t ibXf = xls::LoadU32(data(r) + 12);
    if (ibXf != 0 && idAt(ibXf) != 0x0055) problem("INDEX misses DEFCOLWIDTH");
    for (std::size_t i = 16; i + 4 <= r.len; i += 4) {
      const std::size_t dbcell = xls::LoadU32(data(r) + i);
      if (idAt(dbcell) != 0x00D7) {
        problem("an INDEX offset misses a DBCELL");
        continue;
      }
      const RawRecord& d = recs[at[dbcell]];
      const std::size_t firstRow = dbcell - xls::LoadU32(data(d));
      if (idAt(firstRow) != 0x0208) problem("a DBCELL misses its first ROW");
      std::size_t cursor = firstRow + 20;
      for (std::size_t k = 4; k + 2 <= d.len; k += 2) {
        cursor += xls::LoadU16(data(d) + k);
        if (idAt(cursor) < 0) problem("a DBCELL cell offset misses a record");
      }
    }
  }

  // EXTSST -> strings of the SST.
  if (sst != 0) {
    xls::BiffRecordReader reader(std::span<const std::uint8_t>(stream), sst);
    xls::BiffRecord rec;
    reader.Next(rec);
    xls::BiffCursor c(rec);
    c.U32();
    const std::uint32_t unique = c.U32();
    std::vector<std::size_t> starts;
    for (std::uint32_t i = 0; i < unique; ++i) {
      if (c.RemainingInPiece() == 0) c.NextPiece();
      starts.push_back(static_cast<std::size_t>(c.PieceData() - stream.data()));
      xls::ReadRichExtendedString(c);
    }
    if (c.Remaining() != 0) problem("bytes after the last shared string");
    if (extSst == 0) {
      problem("no EXTSST");
    } else {
      const RawRecord& e = recs[at[extSst]];
      const std::uint32_t bucket = xls::LoadU16(data(e));
      if (bucket < 8) problem("EXTSST bucket under 8");
      std::size_t k = 0;
      for (std::size_t i = 2; i + 8 <= e.len; i += 8, ++k) {
        const std::size_t ib = xls::LoadU32(data(e) + i);
        const std::size_t cb = xls::LoadU16(data(e) + i + 4);
        if (k * bucket >= starts.size() || starts[k * bucket] != ib) {
          problem("an EXTSST offset misses its string");
          continue;
        }
        const std::size_t recordStart = ib - cb;
        if (idAt(recordStart) != 0x00FC && idAt(recordStart) != 0x003C)
          problem("an EXTSST record offset misses its SST or CONTINUE record");
      }
      if (k != (starts.size() + bucket - 1) / bucket) problem("EXTSST has the wrong bucket count");
    }
  }
  return problems;
}

// ---- grids ----------------------------------------------------------------

const char* const kHeader[12] = {"No",        "Barcode", "ID", "Name", "Well",   "Sample",
                                 "Cont/Task", "RdRp",    "E",  "IC",   "Result", "Comment"};

// A result table: the header row and 96 wells.
TextGrid ResultGrid() {
  TextGrid g(12, 97);
  for (int c = 0; c < 12; ++c) g.SetCell(c, 0, kHeader[c]);
  for (int r = 1; r <= 96; ++r) {
    const int well = r - 1;
    g.SetCell(0, r, std::to_string(r));
    g.SetCell(4, r,
              std::string(1, static_cast<char>('A' + well / 12)) + std::to_string(well % 12 + 1));
    g.SetCell(5, r, r % 12 == 0 ? "NC" : "S-" + std::to_string(1000 + r));
    g.SetCell(6, r, r % 12 == 0 ? "NTC" : "Unknown");
    const bool positive = r % 5 == 0;
    g.SetCell(7, r, positive ? std::to_string(20 + r % 7) + ".25" : "N/A");
    g.SetCell(8, r, positive ? "23.50" : "N/A");
    g.SetCell(9, r, "28.0" + std::to_string(r % 10));
    g.SetCell(10, r, positive ? "Positive" : "Negative");
  }
  g.SetColWidth(0, 40);
  for (int c = 1; c <= 3; ++c) g.SetColWidth(c, 0);
  g.SetColWidth(11, 200);
  for (int r = 0; r < 97; ++r) g.SetRowHeight(r, 20);
  return g;
}

CellLook ResultLook(const TextGrid& g, int c, int r) {
  CellLook l;
  l.fontName = "Tahoma";
  l.fontSizePt = 9;
  if (r == 0) l.bold = true;
  if (c == 10 && r > 0) {
    l.fontColor = g.Cell(c, r) == "Positive" ? 0x0000FF : 0x008000;  // red, green
    l.bold = g.Cell(c, r) == "Positive";
  }
  if (r > 0 && r % 12 == 0) l.backColor = 0xCCFFFF;  // light yellow row for controls
  if (c == 11 && r == 3) l.backColor = 0x80C0FF;     // an exact colour not in the palette
  return l;
}

CellLookFn ResultLookOf(const TextGrid& g) {
  return [&g](int c, int r) { return ResultLook(g, c, r); };
}

// ---- the fixture ------------------------------------------------------------

class XlsWriterTest : public ::testing::Test {
 protected:
  void TearDown() override {
    SetAtomicWriteFaultForTesting({});
    UnlockFolder(dir_);
  }

  // Makes the folder refuse new files, for root as well when the file system
  // lets it (the immutable flag); false when it cannot.
  static bool LockFolder(const fs::path& dir) {
    ::chmod(dir.c_str(), 0555);
    if (!CanCreateIn(dir)) return true;
#ifdef __linux__
    const int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY);
    if (fd >= 0) {
      int flags = 0;
      if (::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0) {
        flags |= FS_IMMUTABLE_FL;
        ::ioctl(fd, FS_IOC_SETFLAGS, &flags);
      }
      ::close(fd);
    }
#endif
    return !CanCreateIn(dir);
  }
  static void UnlockFolder(const fs::path& dir) {
#ifdef __linux__
    const int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY);
    if (fd >= 0) {
      int flags = 0;
      if (::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0 && (flags & FS_IMMUTABLE_FL)) {
        flags &= ~FS_IMMUTABLE_FL;
        ::ioctl(fd, FS_IOC_SETFLAGS, &flags);
      }
      ::close(fd);
    }
#endif
    ::chmod(dir.c_str(), 0755);
  }
  static bool CanCreateIn(const fs::path& dir) {
    const fs::path probe = dir / ".probe";
    const int fd = ::open(probe.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0644);
    if (fd < 0) return false;
    ::close(fd);
    ::unlink(probe.c_str());
    return true;
  }

  std::vector<std::string> FolderEntries() const {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(dir_))
      names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
  }

  test::ScratchFolder folder_;
  const fs::path dir_ = folder_.path();
};

// ---- values -----------------------------------------------------------------

TEST(XlsCellValueTest, DecidesNumbersDatesAndText) {
  // A text becomes a value only when the cell then shows that very text.
  using K = xls::XlsValue::Kind;
  using F = xls::XlsNumberForm;
  struct Case {
    const char* text;
    K kind;
    double number;
    F form;
    int decimals = 0;
  };
  const Case cases[] = {
      {"1", K::kNumber, 1, F::kGeneral},
      {"-2500", K::kNumber, -2500, F::kGeneral},
      {"30.1", K::kNumber, 30.1, F::kGeneral},
      {"25.40", K::kNumber, 25.4, F::kFixed, 2},  // a Cq as the list shows it
      {"36.00", K::kNumber, 36, F::kFixed, 2},
      {"0.5", K::kNumber, 0.5, F::kGeneral},
      // Values that would show another text stay text.
      {" 30.10 ", K::kText, 0, F::kGeneral},
      {"\t-2.5e3\r\n", K::kText, 0, F::kGeneral},
      {"-2.5e3", K::kText, 0, F::kGeneral},
      {"+7", K::kText, 0, F::kGeneral},
      {".5", K::kText, 0, F::kGeneral},
      {"5.", K::kText, 0, F::kGeneral},
      {"007", K::kText, 0, F::kGeneral},
      {"00123", K::kText, 0, F::kGeneral},
      {"12345678901234567890", K::kText, 0, F::kGeneral},  // a barcode
      {"123456789012", K::kText, 0, F::kGeneral},          // General shows 1.23457E+11
      {"1e", K::kText, 0, F::kGeneral},
      {"1,5", K::kText, 0, F::kGeneral},
      {"1e400", K::kText, 0, F::kGeneral},
      {"inf", K::kText, 0, F::kGeneral},
      {"nan", K::kText, 0, F::kGeneral},
      {"-", K::kText, 0, F::kGeneral},
      {"N/A", K::kText, 0, F::kGeneral},
      {"A1", K::kText, 0, F::kGeneral},
      {"Positive", K::kText, 0, F::kGeneral},
      // No logical values: a client shows them in its own words (LibreOffice 1).
      {"TRUE", K::kText, 0, F::kGeneral},
      {"FALSE", K::kText, 0, F::kGeneral},
      {" false ", K::kText, 0, F::kGeneral},
      {"True", K::kText, 0, F::kGeneral},
      {"TRUEX", K::kText, 0, F::kGeneral},
      {"2021-03-15", K::kNumber, 44270, F::kDate},
      {"2024-03-15", K::kNumber, 45366, F::kDate},
      {"2021/3/5", K::kText, 0, F::kGeneral},
      {"1900-01-01", K::kNumber, 1, F::kDate},
      {"1900-02-28", K::kNumber, 59, F::kDate},
      {"1900-03-01", K::kNumber, 61, F::kDate},
      {"1899-12-31", K::kText, 0, F::kGeneral},
      {"2021-02-29", K::kText, 0, F::kGeneral},
      {"2020-02-29", K::kNumber, 43890, F::kDate},
      {"2021-13-01", K::kText, 0, F::kGeneral},
      {"2021-03-15 14:22", K::kNumber, 44270 + (14 * 60 + 22) / 1440.0, F::kDateTimeMinutes},
      {"2021-03-15 06:00:30", K::kNumber, 44270 + (6 * 3600 + 30) / 86400.0, F::kDateTimeSeconds},
      {"2021-03-15T06:00:30", K::kText, 0, F::kGeneral},
      {"2021-03-15 14:22 PM", K::kText, 0, F::kGeneral},
      {"09:05", K::kNumber, (9 * 60 + 5) / 1440.0, F::kTimeMinutes},
      {"9:05", K::kText, 0, F::kGeneral},
      {"23:59:59", K::kNumber, 86399 / 86400.0, F::kTimeSeconds},
      {"24:00", K::kText, 0, F::kGeneral},
      {"12:60", K::kText, 0, F::kGeneral},
      {"12:5", K::kText, 0, F::kGeneral},
  };
  for (const Case& c : cases) {
    const xls::XlsValue v = xls::ClassifyCellText(c.text, false);
    EXPECT_EQ(v.kind, c.kind) << c.text;
    EXPECT_EQ(v.form, c.form) << c.text;
    EXPECT_EQ(v.decimals, c.decimals) << c.text;
    if (v.kind == K::kNumber) {
      EXPECT_NEAR(v.number, c.number, 1e-9) << c.text;
    }
  }
  // The 1904 date system counts from 1904-01-01 and knows no earlier date.
  EXPECT_EQ(xls::ClassifyCellText("1904-01-01", true).number, 0);
  EXPECT_EQ(xls::ClassifyCellText("2021-03-15", true).number, 44270 - 1462);
  EXPECT_EQ(xls::ClassifyCellText("1903-12-31", true).kind, K::kText);
}

// ---- shared strings -----------------------------------------------------------

// The table is read back by the project's reader, piece by piece, and every
// string header lies whole in one record.
TEST(XlsSstWriterTest, SplitsStringsAcrossContinueRecords) {
  xls::SstWriter sst;
  std::vector<std::u16string> texts;
  for (int i = 0; i < 1500; ++i)
    texts.push_back(u"Sample text number " + std::u16string(1, u'A' + i % 26) + u"-" +
                    std::u16string(i % 7, u'x'));
  texts.push_back(std::u16string(9000, u'\u0394'));  // 18,000 bytes: three records
  texts.push_back(std::u16string(20000, u'y'));      // compressed, three records
  texts.push_back(u"");
  for (int i = 0; i < 3000; ++i) texts.push_back(u"\u0421\u0442 " + std::u16string(i % 40, u'z'));
  std::vector<std::uint32_t> indices;
  for (const auto& t : texts) indices.push_back(sst.Add(t));
  EXPECT_EQ(sst.Add(texts[3]), indices[3]);  // a repeated text is shared

  const Bytes records = sst.SstRecords();
  xls::BiffRecordReader reader{std::span<const std::uint8_t>(records)};
  xls::BiffRecord rec;
  ASSERT_TRUE(reader.Next(rec));
  EXPECT_EQ(reader.Position(), records.size());  // one SST record and its CONTINUE records
  EXPECT_GT(rec.pieces.size(), 5u);
  for (const auto& p : rec.pieces) EXPECT_LE(p.size(), 8224u);
  xls::BiffCursor c(rec);
  EXPECT_EQ(c.U32(), texts.size() + 1);  // uses
  const std::uint32_t unique = c.U32();
  std::set<std::u16string> distinct(texts.begin(), texts.end());
  EXPECT_EQ(unique, distinct.size());
  std::map<std::uint32_t, std::string> read;
  for (std::uint32_t i = 0; i < unique; ++i) {
    if (c.RemainingInPiece() == 0) {
      ASSERT_TRUE(c.NextPiece());
    }
    EXPECT_GE(c.RemainingInPiece(), 3u) << "string " << i << " header split";
    read[i] = xls::ReadRichExtendedString(c);
  }
  EXPECT_EQ(c.Remaining(), 0u);
  for (std::size_t i = 0; i < texts.size(); ++i)
    EXPECT_EQ(read[indices[i]], xls::Utf8FromBiff(texts[i])) << i;
}

// A pair of UTF-16 surrogates never straddles two records: xlrd decodes each
// record's part alone and would fail on half a pair.
TEST_F(XlsWriterTest, KeepsSurrogatePairsInOneRecord) {
  VELDRA_NEEDS(HaveXlrd(), "python3 with xlrd and xlwt is not installed");
  const std::string emoji = "\xF0\x9F\x98\x80";  // U+1F600, two UTF-16 units
  std::string longText;
  for (int i = 0; i < 6000; ++i) longText += emoji;
  for (int prefix = 0; prefix < 4; ++prefix) {
    TextGrid g(1, 2);
    if (prefix > 0) g.SetCell(0, 0, std::string(prefix, 'p'));
    g.SetCell(0, 1, longText);
    const fs::path file = dir_ / ("pairs" + std::to_string(prefix) + ".xls");
    ExportGridToXls(g, file.string(), {});
    const Dump d = XlrdDump(file);
    ASSERT_TRUE(d.count("s0 1,0 value")) << prefix;
    EXPECT_EQ(d.at("s0 1,0 value"), "text:" + longText) << prefix;
  }
}

// ---- a new workbook ---------------------------------------------------------------

TEST_F(XlsWriterTest, NewWorkbookHoldsValuesLooksAndSizes) {
  VELDRA_NEEDS(HaveXlrd(), "python3 with xlrd and xlwt is not installed");
  TextGrid grid = ResultGrid();
  grid.SetCell(11, 1, " Positive ");  // text keeps its spaces
  grid.SetCell(11, 2, "TRUE");
  grid.SetCell(11, 4, "2021-03-15");
  grid.SetCell(11, 5, "2021-03-15 14:22:05");
  grid.SetCell(11, 6, "09:05");
  grid.SetCell(11, 7, "\xD0\xA1\xD1\x82 \xCE\x94Rn");  // "Ст ΔRn"
  grid.SetCell(11, 8, "25.40");                        // shown with two decimals
  grid.SetCell(11, 9, "00123");                        // stays text
  auto look = [&grid](int c, int r) {
    CellLook l = ResultLook(grid, c, r);
    if (c == 5 && r == 2) {
      l.italic = l.underline = l.strikeOut = true;
      l.fontColor = 0x336699;  // not in the default palette
      l.fontSizePt = 14;
    }
    return l;
  };
  const fs::path file = dir_ / "new.xls";
  ExportGridToXls(grid, file.string(), look);

  const Dump d = XlrdDump(file);
  EXPECT_EQ(d.at("sheets"), "1");
  EXPECT_EQ(d.at("s0 name"), "Sheet1");
  EXPECT_EQ(d.at("s0 size"), "97 12");
  const std::map<std::string, std::string> values = {
      {"0,0", "text:No"},
      {"0,11", "text:Comment"},
      {"1,0", "number:1.0"},
      {"1,4", "text:A1"},
      {"1,7", "text:N/A"},
      {"5,7", "number:25.25"},
      {"5,8", "number:23.5"},
      {"1,9", "number:28.01"},
      {"5,10", "text:Positive"},
      {"1,11", "text: Positive "},
      {"2,11", "text:TRUE"},
      {"4,11", "date:44270.0"},
      {"6,11", "date:" + std::to_string((9 * 60 + 5) / 1440.0).substr(0, 8)},
      {"7,11", "text:\xD0\xA1\xD1\x82 \xCE\x94Rn"},
      {"8,11", "number:25.4"},
      {"9,11", "text:00123"},
      {"12,5", "text:NC"},
  };
  for (const auto& [cell, value] : values) {
    const std::string got =
        d.count("s0 " + cell + " value") ? d.at("s0 " + cell + " value") : "missing";
    if (cell == "6,11")
      EXPECT_EQ(got.substr(0, value.size()), value) << cell;
    else
      EXPECT_EQ(got, value) << cell;
  }
  EXPECT_EQ(d.at("s0 4,11 format"), "yyyy\\\\-mm\\\\-dd");
  EXPECT_EQ(d.at("s0 5,11 format"), "yyyy\\\\-mm\\\\-dd\\\\ hh:mm:ss");
  EXPECT_EQ(d.at("s0 6,11 format"), "hh:mm");
  EXPECT_EQ(d.at("s0 8,11 format"), "0.00");
  EXPECT_EQ(d.count("s0 1,1 value"), 0u);  // empty cells without fill are left out

  // Fonts and fills with their exact colours.
  EXPECT_EQ(d.at("s0 0,0 font"), "Tahoma|180|b1|i0|u0|s0|000000");
  EXPECT_EQ(d.at("s0 5,10 font"), "Tahoma|180|b1|i0|u0|s0|FF0000");
  EXPECT_EQ(d.at("s0 1,10 font"), "Tahoma|180|b0|i0|u0|s0|008000");
  EXPECT_EQ(d.at("s0 2,5 font"), "Tahoma|280|b0|i1|u1|s1|996633");
  EXPECT_EQ(d.at("s0 1,10 fill"), "none");
  EXPECT_EQ(d.at("s0 12,5 fill"), "1|FFFFCC");
  EXPECT_EQ(d.at("s0 12,1 value"), "blank");  // an empty cell of a filled row
  EXPECT_EQ(d.at("s0 12,1 fill"), "1|FFFFCC");
  EXPECT_EQ(d.at("s0 3,11 fill"), "1|FFC080");

  // Column widths (zero stays zero) and row heights.
  EXPECT_EQ(d.at("s0 col 1"), "0|1");
  EXPECT_EQ(d.at("s0 col 3"), "0|1");
  for (const auto& [col, pixels] : {std::pair{0, 40}, std::pair{11, 200}}) {
    const int width = std::stoi(d.at("s0 col " + std::to_string(col)));
    EXPECT_EQ(std::lround(width * 7 / 256.0), pixels) << col;
  }
  EXPECT_EQ(d.count("s0 col 4"), 0u);
  EXPECT_EQ(d.at("s0 row 0"), "300|0|0");
  EXPECT_EQ(d.at("s0 row 96"), "300|0|0");

  // The project's reader shows the same table.
  const Workbook book = ReadXlsFile(file.string());
  ASSERT_EQ(book.sheets.size(), 1u);
  EXPECT_EQ(book.sheets[0].name, "Sheet1");
  const TextGrid& g = book.sheets[0].grid;
  EXPECT_EQ(g.Cell(1, 1), "No");
  EXPECT_EQ(g.Cell(1, 2), "1");
  EXPECT_EQ(g.Cell(8, 6), "25.25");
  EXPECT_EQ(g.Cell(11, 6), "Positive");
  EXPECT_EQ(g.Cell(12, 2), " Positive ");
  EXPECT_EQ(g.Cell(12, 8), "\xD0\xA1\xD1\x82 \xCE\x94Rn");
  EXPECT_EQ(g.ColWidth(2), 0);

  EXPECT_EQ(StructureProblems(WorkbookStreamOf(ReadBytes(file))), std::vector<std::string>{});
}

// The result export: "No" and the three Cq columns may be numbers; every
// other cell is the list's text, however much it looks like a number, a date
// or a logical value (gnumeric showed a barcode as 2.405E+09, LibreOffice a
// sample "TRUE" as 1).
TEST_F(XlsWriterTest, ResultExportKeepsIdsAsText) {
  VELDRA_NEEDS(HaveXlrd(), "python3 with xlrd and xlwt is not installed");
  TextGrid grid(12, 3);
  for (int c = 0; c < 12; ++c) grid.SetCell(c, 0, kHeader[c]);
  const std::vector<std::vector<std::string>> rows = {
      {"1", "2405200009", "2024-03-15", "TRUE", "A1", "2405200009", "0001", "25.40", "N/A", "30",
       "Positive", "12.5"},
      {"2", "", "", "", "B1", "TRUE", "09:05", "", "36.00", "28.1", "Negative", "FALSE"}};
  for (std::size_t r = 0; r < rows.size(); ++r)
    for (std::size_t c = 0; c < rows[r].size(); ++c)
      if (!rows[r][c].empty())
        grid.SetCell(static_cast<int>(c), static_cast<int>(r) + 1, rows[r][c]);
  const fs::path file = dir_ / "results.xls";
  ExportResultTableToXls(grid, file.string());

  const Dump d = XlrdDump(file);
  for (int r = 0; r < 3; ++r)
    for (int c = 0; c < 12; ++c) {
      const std::string& text = grid.Cell(c, r);
      const std::string key = "s0 " + std::to_string(r) + "," + std::to_string(c) + " value";
      if (text.empty()) continue;
      ASSERT_TRUE(d.count(key)) << key;
      const bool number = r > 0 && (c == 0 || (c >= 7 && c <= 9)) && text != "N/A";
      EXPECT_EQ(d.at(key).substr(0, 7) == "number:", number) << key << " " << d.at(key);
      if (!number) EXPECT_EQ(d.at(key), "text:" + text) << key;
    }
  EXPECT_EQ(d.at("s0 1,7 value"), "number:25.4");
  EXPECT_EQ(d.at("s0 1,7 format"), "0.00");
  EXPECT_EQ(d.at("s0 2,8 format"), "0.00");
}

// A table whose shared strings need CONTINUE records and whose rows fill many
// DBCELL blocks, read back exactly.
// A sample named as a formula is a text a LIS reads back as it was: the CSV
// keeps it unchanged, and the Excel export writes a text cell (never a
// formula that a client would evaluate, or open a link from).
TEST_F(XlsWriterTest, FormulaLikeTextsStayText) {
  const std::string texts[] = {"=HYPERLINK(\"http://lis.example/r?id=7\",\"click\")",
                               "=1+1",
                               "+41 79 000",
                               "-2+3",
                               "@SUM(A1:A9)",
                               "=cmd|' /C calc'!A0"};
  TextGrid grid = ResultGrid();
  for (int i = 0; i < 6; ++i) grid.SetCell(5, i + 1, texts[i]);

  const std::string csv = CsvText(grid);
  EXPECT_NE(csv.find(",\"=HYPERLINK(\"\"http://lis.example/r?id=7\"\",\"\"click\"\")\","),
            std::string::npos);
  EXPECT_NE(csv.find(",=1+1,"), std::string::npos);
  EXPECT_NE(csv.find(",=cmd|' /C calc'!A0,"), std::string::npos);

  const fs::path file = dir_ / "formulas.xls";
  ExportResultTableToXls(grid, file.string());
  const Bytes stream = WorkbookStreamOf(ReadBytes(file));
  // No formula of any kind: FORMULA, SHRFMLA, ARRAY.
  for (const std::uint16_t formula : {0x0006, 0x04BC, 0x0221})
    EXPECT_EQ(FindRecord(stream, formula), std::string::npos) << formula;
  // Each of the six is a shared-string cell (LABELSST).
  std::set<int> textRows;
  for (std::size_t pos = 0; pos + 10 <= stream.size();) {
    const std::uint16_t id = xls::LoadU16(stream.data() + pos);
    if (id == 0x00FD && xls::LoadU16(stream.data() + pos + 6) == 5)
      textRows.insert(xls::LoadU16(stream.data() + pos + 4));
    pos += 4 + xls::LoadU16(stream.data() + pos + 2);
  }
  for (int row = 1; row <= 6; ++row) EXPECT_TRUE(textRows.count(row)) << row;
  const Workbook back = ReadWorkbookFile(file.string());
  for (int i = 0; i < 6; ++i) EXPECT_EQ(back.sheets.at(0).grid.Cell(6, i + 2), texts[i]);
}

TEST_F(XlsWriterTest, LargeTableKeepsEveryText) {
  VELDRA_NEEDS(HaveXlrd(), "python3 with xlrd and xlwt is not installed");
  TextGrid g(3, 3000);
  for (int r = 0; r < 3000; ++r) {
    g.SetCell(0, r, "row " + std::to_string(r) + " \xCE\x94" + std::string(r % 23, 'x'));
    g.SetCell(1, r, std::to_string(r * 0.37));
    if (r % 100 == 0) g.SetCell(2, r, std::string(5000, static_cast<char>('a' + r / 100 % 26)));
  }
  g.SetCell(2, 1, std::string(40000, 'L'));  // more than a cell holds
  const fs::path file = dir_ / "large.xls";
  ExportGridToXls(g, file.string(), {});
  const Dump d = XlrdDump(file);
  EXPECT_EQ(d.at("s0 1,2 value"), "text:" + std::string(32767, 'L'));
  for (int r = 0; r < 3000; r += 7)
    EXPECT_EQ(d.at("s0 " + std::to_string(r) + ",0 value"), "text:" + g.Cell(0, r)) << r;
  EXPECT_EQ(d.at("s0 2900,2 value"), "text:" + g.Cell(2, 2900));
  EXPECT_EQ(d.at("s0 2999,1 value").substr(0, 13), "number:1109.6");
  const Bytes stream = WorkbookStreamOf(ReadBytes(file));
  EXPECT_EQ(StructureProblems(stream), std::vector<std::string>{});
}

TEST_F(XlsWriterTest, SmallWorkbookStreamStaysOutOfTheMiniStream) {
  VELDRA_NEEDS(HaveXlrd(), "python3 with xlrd and xlwt is not installed");
  TextGrid g(1, 1);
  g.SetCell(0, 0, "x");
  const fs::path file = dir_ / "small.xls";
  ExportGridToXls(g, file.string(), {});
  const Dump s = StreamList(file);
  ASSERT_EQ(s.count("stream Workbook"), 1u);
  EXPECT_EQ(s.at("stream Workbook").substr(0, 5), "4096\t");
  EXPECT_EQ(xls::ReadOle2RootClassId(ReadBytes(file)), xls::kExcelWorkbookClassId);
}

TEST_F(XlsWriterTest, RefusesCellsBeyondTheSheetLimits) {
  for (const auto& [cols, rows, word] :
       {std::tuple{1, 65537, "65,537 rows"}, std::tuple{257, 1, "257 columns"}}) {
    TextGrid g(cols, rows);
    g.SetCell(cols - 1, rows - 1, "x");
    const fs::path file = dir_ / "big.xls";
    const auto error = RaisedError([&] { ExportGridToXls(g, file.string(), {}); });
    ASSERT_TRUE(error) << "no error for " << word;
    EXPECT_EQ(error->Kind(), ErrorKind::kWriteRefused);
    EXPECT_EQ(error->File(), file.string());
    EXPECT_NE(error->Detail().find(word), std::string::npos) << error->Detail();
    EXPECT_FALSE(fs::exists(file));
  }
  // A large grid whose far cells are empty is fine.
  TextGrid g(300, 70000);
  g.SetCell(2, 3, "x");
  ExportGridToXls(g, (dir_ / "fine.xls").string(), {});
  EXPECT_TRUE(fs::exists(dir_ / "fine.xls"));
}

// ---- appending --------------------------------------------------------------

// Workbooks of other writers, each appended to twice.
struct AppendTwiceCase {
  const char* name;
  // Under RealData(): a workbook, or a folder whose workbook is taken; none
  // for one made by xlwt.
  const char* realPath;
  const char* missing;  // why the test is skipped when realPath is absent
  // The names the two new sheets take.
  const char* newSheets[2];
  // Entries "row,col what" of the first new sheet beyond the table's own.
  std::vector<std::pair<std::string, std::string>> firstNewSheet = {};
  // What the source holds, checked before the append: an XFCRC record, the
  // number of its streams (0: not checked) and its structure problems.
  bool hasXfCrc = false;
  std::size_t streams = 0;
  std::optional<std::vector<std::string>> problems = std::nullopt;
};

void PrintTo(const AppendTwiceCase& c, std::ostream* out) {
  *out << c.name;
}

const AppendTwiceCase kAppendTwiceCases[] = {
    // xlwt's first sheet is "Sheet1": the new ones take the next free names.
    {.name = "XlwtWorkbook", .realPath = nullptr, .missing = "", .newSheets = {"Sheet2", "Sheet3"}},
    // The palette is not changed: colours go to its nearest entries.
    {.name = "StepOnePlusExport",
     .realPath = "steponeplus/MJA_March15_2021_data.xls",
     .missing = "no real StepOnePlus export",
     .newSheets = {"Sheet1", "Sheet2"},
     .firstNewSheet = {{"3,11 fill", "1|FFCC99"}}},  // nearest to FFC080
    // Workbooks re-saved by Excel hold summary-information streams beside the
    // workbook, and XF extensions guarded by a checksum of the XF records,
    // which must follow the new XFs. Excel's own checksum is what OfficeCrc32
    // computes. (Excel left its second sheet shown; the append shows the
    // first.)
    {.name = "WorkbookSavedByExcel",
     .realPath = "quantstudio-resaved",
     .missing = "no workbook saved by Excel",
     .newSheets = {"Sheet1", "Sheet2"},
     .hasXfCrc = true,
     .streams = 3,
     .problems = std::vector<std::string>{"WINDOW1 does not show the first sheet alone"}},
    // Untouched QuantStudio exports, a third writer.
    {.name = "QuantStudioExport",
     .realPath = "quantstudio",
     .missing = "no real QuantStudio export",
     .newSheets = {"Sheet1", "Sheet2"}},
};

class XlsWriterAppendTest : public XlsWriterTest,
                            public ::testing::WithParamInterface<AppendTwiceCase> {};

// Appends the result table twice to a copy of the source and checks that the
// earlier sheets, as xlrd reads them, and every other stream are unchanged.
TEST_P(XlsWriterAppendTest, AppendsTwice) {
  const AppendTwiceCase& c = GetParam();
  fs::path source;
  if (c.realPath == nullptr) {
    VELDRA_NEEDS(HaveXlrd(), "python3 with xlrd and xlwt is not installed");
    source = dir_ / "xlwt-source.xls";
    ASSERT_EQ(RunCheck("xlwt", source).size(), 0u);
  } else {
    const fs::path real = RealData() / c.realPath;
    if (!fs::exists(real)) GTEST_SKIP() << c.missing;
    VELDRA_NEEDS(HaveXlrd(), "python3 with xlrd and xlwt is not installed");
    source = real;
    if (fs::is_directory(real))
      for (const auto& e : fs::directory_iterator(real)) source = e.path();
  }

  const fs::path file = dir_ / "target.xls";
  fs::copy_file(source, file);
  fs::permissions(file, fs::perms::owner_write, fs::perm_options::add);
  const Bytes streamBefore = WorkbookStreamOf(ReadBytes(file));
  if (c.hasXfCrc) {
    ASSERT_NE(FindRecord(streamBefore, 0x087C), std::string::npos);
  }
  const Dump before = XlrdDump(file);
  const Dump streamsBefore = StreamList(file);
  if (c.streams != 0) {
    EXPECT_EQ(streamsBefore.size(), c.streams);
  }
  // Problems the file had before (stale INDEX offsets, no EXTSST) may stay;
  // the append adds none.
  const std::vector<std::string> problemsBefore = StructureProblems(streamBefore);
  if (c.problems) {
    EXPECT_EQ(problemsBefore, *c.problems);
  }
  const int sheets = std::stoi(before.at("sheets"));

  const TextGrid grid = ResultGrid();
  ExportGridToXls(grid, file.string(), ResultLookOf(grid));
  ExportGridToXls(grid, file.string(), ResultLookOf(grid));

  const Dump after = XlrdDump(file);
  ASSERT_EQ(after.at("sheets"), std::to_string(sheets + 2));
  for (int s = 0; s < sheets; ++s)
    EXPECT_EQ(SheetPart(after, s), SheetPart(before, s)) << "sheet " << s;
  // The first sheet is the one shown and selected.
  for (int s = 0; s < sheets + 2; ++s)
    EXPECT_EQ(after.at("window s" + std::to_string(s)), s == 0 ? "1|1" : "0|0") << s;
  // The new sheets hold the table (the result table's look is checked on a
  // new workbook; the colours here are the palette's nearest).
  for (int s = sheets; s < sheets + 2; ++s) {
    const std::string p = "s" + std::to_string(s) + " ";
    EXPECT_EQ(after.at(p + "size"), "97 12");
    EXPECT_EQ(after.at(p + "0,0 value"), "text:No");
    EXPECT_EQ(after.at(p + "96,0 value"), "number:96.0");
    EXPECT_EQ(after.at(p + "5,7 value"), "number:25.25");
    EXPECT_EQ(after.at(p + "1,7 value"), "text:N/A");
    EXPECT_EQ(after.at(p + "col 1"), "0|1");
    EXPECT_EQ(after.at(p + "5,10 font"), "Tahoma|180|b1|i0|u0|s0|FF0000");
  }

  Dump streamsAfter = StreamList(file);
  EXPECT_NE(streamsAfter.at("stream Workbook"), streamsBefore.at("stream Workbook"));
  streamsAfter.erase("stream Workbook");
  Dump expected = streamsBefore;
  expected.erase("stream Workbook");
  EXPECT_EQ(streamsAfter, expected);

  std::vector<std::string> problemsAfter = StructureProblems(WorkbookStreamOf(ReadBytes(file)));
  std::vector<std::string> sortedBefore = problemsBefore;
  std::sort(problemsAfter.begin(), problemsAfter.end());
  std::sort(sortedBefore.begin(), sortedBefore.end());
  EXPECT_TRUE(std::includes(sortedBefore.begin(), sortedBefore.end(), problemsAfter.begin(),
                            problemsAfter.end()))
      << ::testing::PrintToString(problemsAfter);
  for (const std::string& p : problemsAfter)
    EXPECT_TRUE(p.find("WINDOW1") == std::string::npos && p.find("SUPBOOK") == std::string::npos)
        << p;
  // The project's reader reads every sheet.
  const Workbook book = ReadXlsFile(file.string());
  ASSERT_EQ(book.sheets.size(), static_cast<std::size_t>(sheets + 2));
  EXPECT_EQ(book.sheets[sheets].grid.Cell(1, 1), "No");

  // Gnumeric's converter, where installed, reads the result without a word.
  if (RunShell("command -v ssconvert >/dev/null 2>&1").first == 0) {
    const auto [status, out] =
        RunShell("ssconvert " + Quote(file) + " " + Quote(dir_ / "out.csv") + " 2>&1");
    EXPECT_EQ(status, 0);
    EXPECT_EQ(out, "");
  }

  // The new sheets' names and what the case adds.
  for (int i = 0; i < 2; ++i)
    EXPECT_EQ(after.at("s" + std::to_string(sheets + i) + " name"), c.newSheets[i]);
  for (const auto& [key, value] : c.firstNewSheet)
    EXPECT_EQ(after.at("s" + std::to_string(sheets) + " " + key), value) << key;
}

INSTANTIATE_TEST_SUITE_P(, XlsWriterAppendTest, ::testing::ValuesIn(kAppendTwiceCases));

// Storages and streams of other parts (a VBA project, document properties)
// come through with their names, bytes and class ids.
TEST_F(XlsWriterTest, AppendKeepsStoragesAndStreams) {
  VELDRA_NEEDS(HaveXlrd(), "python3 with xlrd and xlwt is not installed");
  TextGrid first(2, 2);
  first.SetCell(0, 0, "kept");
  const Bytes workbook = WorkbookStreamOf(BuildNewXlsWorkbook(first, {}, "x"));
  auto bytes = [](std::size_t n, std::uint8_t seed) {
    Bytes b(n);
    for (std::size_t i = 0; i < n; ++i) b[i] = static_cast<std::uint8_t>(seed + i * 7);
    return b;
  };
  const std::array<std::uint8_t, 16> vbaClass = {1, 2,  3,  4,  5,  6,  7,  8,
                                                 9, 10, 11, 12, 13, 14, 15, 16};
  std::array<std::uint8_t, 16> rootClass = xls::kExcelWorkbookClassId;
  rootClass[15] = 0x47;
  std::vector<xls::Ole2OutEntry> entries;
  auto stream = [&](std::vector<std::string> path, Bytes data) {
    xls::Ole2OutEntry e;
    e.path = std::move(path);
    e.data = std::move(data);
    entries.push_back(std::move(e));
  };
  auto storage = [&](std::vector<std::string> path, std::array<std::uint8_t, 16> id) {
    xls::Ole2OutEntry e;
    e.path = std::move(path);
    e.isStorage = true;
    e.classId = id;
    entries.push_back(std::move(e));
  };
  stream({"\x01"
          "CompObj"},
         bytes(107, 1));
  stream({"\x05"
          "SummaryInformation"},
         bytes(4096, 2));
  stream({"\x05"
          "DocumentSummaryInformation"},
         bytes(300, 3));
  stream({"Workbook"}, workbook);
  storage({"_VBA_PROJECT_CUR"}, vbaClass);
  stream({"_VBA_PROJECT_CUR", "PROJECT"}, bytes(500, 4));
  storage({"_VBA_PROJECT_CUR", "VBA"}, {});
  stream({"_VBA_PROJECT_CUR", "VBA", "dir"}, bytes(9000, 5));
  stream({"_VBA_PROJECT_CUR", "VBA", "_VBA_PROJECT"}, bytes(7, 6));
  storage({"Empty"}, {});
  const fs::path file = dir_ / "parts.xls";
  WriteBytes(file, xls::WriteOle2(rootClass, entries));
  const Dump before = StreamList(file);
  ASSERT_EQ(before.size(), 10u);
  // olefile, which refuses any defect of the container, reads the same.
  if (HaveOlefile()) {
    EXPECT_EQ(RunCheck("olestreams", file), before);
  }

  ExportGridToXls(first, file.string(), {});
  ExportGridToXls(first, file.string(), {});

  Dump after = StreamList(file);
  if (HaveOlefile()) {
    EXPECT_EQ(RunCheck("olestreams", file), after);
  }
  EXPECT_NE(after.at("stream Workbook"), before.at("stream Workbook"));
  after.erase("stream Workbook");
  Dump expected = before;
  expected.erase("stream Workbook");
  EXPECT_EQ(after, expected);
  const Bytes result = ReadBytes(file);
  EXPECT_EQ(xls::ReadOle2RootClassId(result), rootClass);
  xls::Ole2Reader ole(result.data(), result.size(), "parts.xls");
  for (const xls::Ole2Entry& e : ole.List())
    if (e.path == std::vector<std::string>{"_VBA_PROJECT_CUR"}) {
      EXPECT_EQ(e.classId, vbaClass);
    }
  EXPECT_EQ(XlrdDump(file).at("sheets"), "3");
}

// ---- refusals -----------------------------------------------------------------

Bytes Compound(const Bytes& stream, const std::string& name = "Workbook") {
  xls::Ole2OutEntry e;
  e.path = {name};
  e.data = stream;
  return xls::WriteOle2({}, {e});
}

// Workbooks the writer will not touch: each is refused with a message naming
// the file, and left byte for byte as it was.
TEST_F(XlsWriterTest, RefusesWhatItCannotAppendTo) {
  TextGrid g(1, 1);
  g.SetCell(0, 0, "x");
  const Bytes good = WorkbookStreamOf(BuildNewXlsWorkbook(g, {}, "x"));

  Bytes encrypted = good;
  {
    Bytes filePass = {0x2F, 0x00, 0x06, 0x00, 1, 0, 1, 0, 1, 0};
    encrypted.insert(encrypted.begin() + 20, filePass.begin(), filePass.end());
  }
  Bytes older = good;
  older[4] = 0x00;
  older[5] = 0x05;  // BOF version of Excel 5.0 / 95
  Bytes protectedStructure = good;
  protectedStructure[FindRecord(good, 0x0012) + 4] = 1;
  Bytes damaged(good.begin(),
                good.begin() + static_cast<std::ptrdiff_t>(FindRecord(good, 0x0208) + 7));
  Bytes badSheetOffset = good;
  const std::size_t boundSheet = FindRecord(good, 0x0085);
  badSheetOffset[boundSheet + 4] ^= 0x01;

  const std::string zip = std::string("PK\x03\x04", 4) + std::string(100, 'z');
  struct Case {
    const char* name;
    Bytes content;
    ErrorKind kind;
    const char* detail;  // nullptr: not checked
  };
  const Case cases[] = {
      {"xlsx", Bytes(zip.begin(), zip.end()), ErrorKind::kNotWorkbook,
       "is an Excel 2007 or later workbook (.xlsx), not an Excel 97-2003 workbook"},
      {"text", Bytes{'N', 'o', ',', 'W', 'e', 'l', 'l', '\r', '\n'}, ErrorKind::kNotWorkbook, ""},
      {"empty", Bytes{}, ErrorKind::kNotWorkbook,
       "is empty (0 bytes), not an Excel 97-2003 workbook"},
      {"word", Compound(good, "WordDocument"), ErrorKind::kNotWorkbook, ""},
      {"encrypted package", Compound(good, "EncryptedPackage"), ErrorKind::kEncrypted, ""},
      {"Book stream", Compound(good, "Book"), ErrorKind::kOldFormat, "95"},
      {"FILEPASS", Compound(encrypted), ErrorKind::kEncrypted, ""},
      {"BIFF5", Compound(older), ErrorKind::kOldFormat, "95"},
      {"protected", Compound(protectedStructure), ErrorKind::kWriteRefused, nullptr},
      {"cut short", Compound(damaged), ErrorKind::kDamaged, nullptr},
      {"sheet offset", Compound(badSheetOffset), ErrorKind::kDamaged,
       "a sheet does not start where the workbook's sheet list says"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const fs::path file = dir_ / "old.xls";
    WriteBytes(file, c.content);
    const auto error = RaisedError([&] { ExportGridToXls(g, file.string(), {}); });
    ASSERT_TRUE(error);
    EXPECT_EQ(error->Kind(), c.kind) << error->what();
    EXPECT_EQ(error->Task(), ErrorTask::kAddSheet);
    EXPECT_EQ(error->File(), file.string());
    if (c.detail) {
      EXPECT_EQ(error->Detail(), c.detail);
    }
    EXPECT_EQ(ReadBytes(file), c.content);
    EXPECT_EQ(FolderEntries(), std::vector<std::string>{"old.xls"});
  }
}

// ---- failed writes ----------------------------------------------------------------

TEST_F(XlsWriterTest, ReadOnlyFolderLeavesTheOldFileAlone) {
  const TextGrid grid = ResultGrid();
  const fs::path file = dir_ / "results.xls";
  ExportGridToXls(grid, file.string(), {});
  const Bytes old = ReadBytes(file);
  if (!LockFolder(dir_)) GTEST_SKIP() << "the folder cannot be made read-only here";
  for (const fs::path& target : {file, dir_ / "new.xls"}) {
    const auto error =
        RaisedError([&] { ExportGridToXls(grid, target.string(), ResultLookOf(grid)); });
    ASSERT_TRUE(error);
    EXPECT_EQ(error->Kind(), ErrorKind::kFileUnwritable);
    EXPECT_EQ(error->File(), target.string());
    EXPECT_NE(error->Detail().find("is read-only"), std::string::npos) << error->Detail();
  }
  UnlockFolder(dir_);
  EXPECT_EQ(ReadBytes(file), old);
  EXPECT_EQ(FolderEntries(), std::vector<std::string>{"results.xls"});
}

// A write that fails at any step, half-way through the data included, leaves
// the old file as it was and no temporary file behind.
TEST_F(XlsWriterTest, FailedWriteLeavesTheOldFileAlone) {
  const TextGrid grid = ResultGrid();
  const fs::path file = dir_ / "results.xls";
  ExportGridToXls(grid, file.string(), {});
  const Bytes old = ReadBytes(file);
  struct Case {
    AtomicWriteStep step;
    FileWriteFailure failure;
    const char* phrase;
  };
  const Case cases[] = {
      {AtomicWriteStep::kCreate, FileWriteFailure::kFolderReadOnly, "is read-only"},
      {AtomicWriteStep::kWrite, FileWriteFailure::kDiskFull, "the disk is full"},
      {AtomicWriteStep::kFlush, FileWriteFailure::kDiskFull, "the disk is full"},
      {AtomicWriteStep::kReplace, FileWriteFailure::kInUse, "open in another program"},
  };
  for (const Case& c : cases) {
    SetAtomicWriteFaultForTesting([c](AtomicWriteStep step) -> std::optional<FileWriteFailure> {
      if (step == c.step) return c.failure;
      return std::nullopt;
    });
    for (const fs::path& target : {file, dir_ / "new.xls"}) {
      const auto error =
          RaisedError([&] { ExportGridToXls(grid, target.string(), ResultLookOf(grid)); });
      ASSERT_TRUE(error) << "no error at step " << static_cast<int>(c.step);
      EXPECT_EQ(error->Kind(), ErrorKind::kFileUnwritable);
      EXPECT_EQ(error->File(), target.string());
      EXPECT_NE(error->Detail().find(c.phrase), std::string::npos) << error->Detail();
    }
    EXPECT_EQ(ReadBytes(file), old) << static_cast<int>(c.step);
    EXPECT_EQ(FolderEntries(), std::vector<std::string>{"results.xls"});
  }
  SetAtomicWriteFaultForTesting({});
  ExportGridToXls(grid, file.string(), {});
  EXPECT_NE(ReadBytes(file), old);
}

TEST_F(XlsWriterTest, NamesWhatIsWrongWithThePath) {
  TextGrid g(1, 1);
  g.SetCell(0, 0, "x");
  const std::pair<fs::path, std::string> cases[] = {
      {dir_, "belongs to a folder"},
      {dir_ / "missing" / "out.xls", "does not exist"},
  };
  for (const auto& [path, phrase] : cases) {
    const auto error = RaisedError([&] { ExportGridToXls(g, path.string(), {}); });
    ASSERT_TRUE(error) << path;
    EXPECT_EQ(error->Kind(), ErrorKind::kFileUnwritable);
    EXPECT_NE(error->Detail().find(phrase), std::string::npos) << error->Detail();
  }
}

// A replaced file keeps its permissions; a symbolic link keeps pointing at
// the replaced file.
TEST_F(XlsWriterTest, ReplacedFileKeepsPermissionsAndLinks) {
  TextGrid g(1, 1);
  g.SetCell(0, 0, "x");
  const fs::path file = dir_ / "real.xls";
  const fs::path link = dir_ / "link.xls";
  ExportGridToXls(g, file.string(), {});
  ::chmod(file.c_str(), 0640);
  fs::create_symlink(file, link);
  ExportGridToXls(g, link.string(), {});
  EXPECT_TRUE(fs::is_symlink(link));
  struct stat info {};
  ASSERT_EQ(::stat(file.c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0640u);
  const Bytes appended = ReadBytes(file);
  const Bytes stream = WorkbookStreamOf(appended);
  EXPECT_EQ(StructureProblems(stream), std::vector<std::string>{});
}

// ---- veldra-cli xls -----------------------------------------------------------------

TEST_F(XlsWriterTest, CommandWritesAndAppendsRows) {
  if (!fs::exists(VELDRA_CLI)) GTEST_SKIP() << "veldra-cli is not built";
  VELDRA_NEEDS(HaveXlrd(), "python3 with xlrd and xlwt is not installed");
  const fs::path rows = dir_ / "rows.txt";
  {
    std::ofstream out(rows, std::ios::binary);
    out << "No\tWell\tCt\tNote\n1\tA1\t22.75\ta\\tb\\\\c\n\n2\tA2\tUndetermined\t\xCE\x94Rn\r\n";
  }
  const fs::path file = dir_ / "cli.xls";
  const std::string command = std::string(VELDRA_CLI) + " xls " + Quote(file) + " < " + Quote(rows);
  EXPECT_EQ(RunShell(command).first, 0);
  EXPECT_EQ(RunShell(command).first, 0);
  const Dump d = XlrdDump(file);
  EXPECT_EQ(d.at("sheets"), "2");
  EXPECT_EQ(d.at("s1 name"), "Sheet2");
  for (const std::string s : {"s0 ", "s1 "}) {
    EXPECT_EQ(d.at(s + "size"), "4 4");
    EXPECT_EQ(d.at(s + "0,0 value"), "text:No");
    EXPECT_EQ(d.at(s + "1,0 value"), "number:1.0");
    EXPECT_EQ(d.at(s + "1,2 value"), "number:22.75");
    EXPECT_EQ(d.at(s + "1,3 value"), "text:a\\tb\\\\c");
    EXPECT_EQ(d.count(s + "2,0 value"), 0u);
    EXPECT_EQ(d.at(s + "3,2 value"), "text:Undetermined");
    EXPECT_EQ(d.at(s + "3,3 value"), "text:\xCE\x94Rn");
  }

  // A file that is no workbook: exit status 3, the reason on standard error.
  const fs::path text = dir_ / "notes.xls";
  WriteBytes(text, Bytes{'h', 'i'});
  const auto [status, out] =
      RunShell(std::string(VELDRA_CLI) + " xls " + Quote(text) + " < " + Quote(rows) + " 2>&1");
  EXPECT_EQ(status, 3);
  EXPECT_NE(out.find("'notes.xls' is not an Excel 97-2003 workbook"), std::string::npos) << out;
  EXPECT_EQ(RunShell(std::string(VELDRA_CLI) + " xls 2>/dev/null").first, 2);
}

}  // namespace
}  // namespace veldra
