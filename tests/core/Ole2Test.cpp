// The compound-file (OLE2) layer: what the writer writes reads back through
// the reader in every shape the format allows (sectors of 512 and 4,096
// bytes, streams scattered over the file, the mini stream), and a damaged or
// hostile container ends in the "damaged" message naming the file, for
// reading and for appending, with nothing else on standard error.
//
// With VELDRA_WRITE_OLE2_SEEDS=FOLDER, Ole2Test.WritesFuzzSeeds writes the
// containers below into FOLDER as seeds for fuzz/fuzz_xls and fuzz_xls_append.
#include <gtest/gtest.h>
#ifndef _WIN32
#include <sys/wait.h>
#endif

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "RaisedError.h"
#include "ScratchFolder.h"
#include "core/error/Error.h"
#include "core/workbook/TextGrid.h"
#include "core/workbook/Workbook.h"
#include "core/workbook/xls/BiffRecordReader.h"
#include "core/workbook/xls/Ole2Reader.h"
#include "core/workbook/xlswrite/BiffRecordWriter.h"
#include "core/workbook/xlswrite/Ole2Writer.h"
#include "core/workbook/xlswrite/XlsExport.h"

namespace veldra {
namespace {

namespace fs = std::filesystem;
using testing::RaisedError;
using xls::Bytes;
using xls::LoadU32;
using xls::StoreU32;

constexpr std::uint32_t kNoEntry = 0xFFFFFFFF;
constexpr std::uint32_t kLastRegular = 0xFFFFFFF9;

Bytes ReadAll(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return Bytes(std::istreambuf_iterator<char>(in), {});
}

void WriteAll(const fs::path& p, const Bytes& b) {
  std::ofstream out(p, std::ios::binary);
  out.write(reinterpret_cast<const char*>(b.data()), static_cast<std::streamsize>(b.size()));
}

// ---- containers and the ways they are bent ---------------------------------------

// The Workbook stream of a new workbook holding grid, without the zeros the
// writer pads it with.
Bytes WorkbookStream(const TextGrid& grid) {
  const Bytes file = BuildNewXlsWorkbook(grid, {}, "x.xls");
  const xls::Ole2Reader ole(file.data(), file.size(), "x.xls");
  Bytes stream = *ole.ReadStream({"Workbook"});
  std::size_t end = 0;
  while (end + 4 <= stream.size() && xls::LoadU16(stream.data() + end) != 0)
    end += 4 + xls::LoadU16(stream.data() + end + 2);
  stream.resize(end);
  return stream;
}

TextGrid Grid(int rows) {
  TextGrid g(3, rows);
  for (int r = 0; r < rows; ++r) {
    g.SetCell(0, r, "row " + std::to_string(r));
    g.SetCell(1, r, std::to_string(r * 7 % 101));
  }
  return g;
}

xls::Ole2OutEntry Stream(std::vector<std::string> path, Bytes data) {
  xls::Ole2OutEntry e;
  e.path = std::move(path);
  e.data = std::move(data);
  return e;
}

xls::Ole2OutEntry Storage(std::vector<std::string> path, std::uint8_t id) {
  xls::Ole2OutEntry e;
  e.path = std::move(path);
  e.isStorage = true;
  e.classId.fill(id);
  return e;
}

Bytes Pattern(std::size_t n, std::uint8_t seed) {
  Bytes b(n);
  for (std::size_t i = 0; i < n; ++i) b[i] = static_cast<std::uint8_t>(seed + i * 13 + i / 251);
  return b;
}

unsigned ShiftOf(const Bytes& f) {
  return xls::LoadU16(f.data() + 0x1E);
}
std::size_t OffsetOf(const Bytes& f, std::uint32_t s) {
  return static_cast<std::size_t>((std::uint64_t{s} + 1) << ShiftOf(f));
}

// Directory entry i of a container whose directory lies in one piece, as the
// writer lays it out.
std::uint8_t* Entry(Bytes& f, std::size_t i) {
  return f.data() + OffsetOf(f, LoadU32(f.data() + 0x30)) + 128 * i;
}

// The same container with its sectors in reverse order, every chain (streams,
// the mini stream, the tables, the directory) rewired to match: nothing lies
// in one piece any more. The FAT must be listed in the header alone.
Bytes ReverseSectors(const Bytes& f) {
  const std::size_t sector = std::size_t{1} << ShiftOf(f);
  const std::size_t per = sector / 4;
  const auto count = static_cast<std::uint32_t>(f.size() / sector - 1);
  const std::uint32_t fatCount = LoadU32(f.data() + 0x2C);
  EXPECT_LE(fatCount, 109u);
  std::vector<std::uint32_t> fatSectors, fat;
  for (std::uint32_t i = 0; i < fatCount; ++i) {
    fatSectors.push_back(LoadU32(f.data() + 0x4C + 4 * i));
    for (std::size_t k = 0; k < per; ++k)
      fat.push_back(LoadU32(f.data() + OffsetOf(f, fatSectors.back()) + 4 * k));
  }
  const auto moved = [&](std::uint32_t s) { return s <= kLastRegular ? count - 1 - s : s; };

  // Entries that name a sector: the root (the mini stream) and the streams
  // at or above the cutoff.
  Bytes work = f;
  const std::uint32_t cutoff = LoadU32(f.data() + 0x38);
  for (std::uint32_t s = LoadU32(f.data() + 0x30); s <= kLastRegular; s = fat[s])
    for (std::size_t e = 0; e < sector / 128; ++e) {
      std::uint8_t* entry = work.data() + OffsetOf(f, s) + 128 * e;
      const bool named = entry[0x42] == 5 || (entry[0x42] == 2 && LoadU32(entry + 0x78) >= cutoff);
      if (named) StoreU32(entry + 0x74, moved(LoadU32(entry + 0x74)));
    }
  std::vector<std::uint32_t> newFat(fat.size(), 0xFFFFFFFF);
  for (std::uint32_t s = 0; s < count; ++s) newFat[moved(s)] = moved(fat[s]);

  Bytes out(f.size());
  std::copy_n(f.begin(), sector, out.begin());
  for (std::uint32_t s = 0; s < count; ++s)
    std::copy_n(work.begin() + static_cast<std::ptrdiff_t>(OffsetOf(f, s)), sector,
                out.begin() + static_cast<std::ptrdiff_t>(OffsetOf(f, moved(s))));
  for (std::uint32_t i = 0; i < fatCount; ++i) {
    StoreU32(out.data() + 0x4C + 4 * i, moved(fatSectors[i]));
    for (std::size_t k = 0; k < per; ++k)
      StoreU32(out.data() + OffsetOf(f, moved(fatSectors[i])) + 4 * k, newFat[i * per + k]);
  }
  StoreU32(out.data() + 0x30, moved(LoadU32(f.data() + 0x30)));
  StoreU32(out.data() + 0x3C, moved(LoadU32(f.data() + 0x3C)));
  return out;
}

// A container whose root holds the Workbook stream and `count - 1` empty
// streams, linked as one chain through right siblings: a tree `count` deep.
Bytes ChainedDirectory(std::size_t count) {
  std::vector<xls::Ole2OutEntry> entries{Stream({"Workbook"}, WorkbookStream(Grid(3)))};
  for (std::size_t i = 1; i < count; ++i) entries.push_back(Stream({"s" + std::to_string(i)}, {}));
  Bytes f = xls::WriteOle2(xls::kExcelWorkbookClassId, entries);
  StoreU32(Entry(f, 0) + 0x4C, 1);
  for (std::size_t i = 1; i <= count; ++i) {
    StoreU32(Entry(f, i) + 0x44, kNoEntry);
    StoreU32(Entry(f, i) + 0x48, i < count ? static_cast<std::uint32_t>(i + 1) : kNoEntry);
  }
  return f;
}

// A container in each shape the reader must gather: the workbook, another
// stream at or above the cutoff and small ones in the mini stream, storages.
std::vector<xls::Ole2OutEntry> Parts(bool workbookInMiniStream) {
  return {
      Stream({"\x01"
              "CompObj"},
             Pattern(107, 1)),
      Stream({"\x05"
              "SummaryInformation"},
             Pattern(4096, 2)),
      Stream({"Workbook"}, WorkbookStream(Grid(workbookInMiniStream ? 3 : 300))),
      Stream({"Empty"}, {}),
      Storage({"_VBA_PROJECT_CUR"}, 7),
      Stream({"_VBA_PROJECT_CUR", "PROJECT"}, Pattern(500, 4)),
      Storage({"_VBA_PROJECT_CUR", "VBA"}, 0),
      Stream({"_VBA_PROJECT_CUR", "VBA", "dir"}, Pattern(9000, 5)),
      Stream({"_VBA_PROJECT_CUR", "VBA", "_VBA_PROJECT"}, Pattern(7, 6)),
  };
}

struct Shape {
  std::string name;
  Bytes file;
};

std::vector<Shape> Shapes() {
  std::vector<Shape> out;
  for (unsigned shift : {9u, 12u})
    for (bool mini : {false, true}) {
      const std::string name = std::to_string(1u << shift) + (mini ? "-mini" : "");
      const Bytes f = xls::WriteOle2(xls::kExcelWorkbookClassId, Parts(mini), shift);
      out.push_back({name, f});
      out.push_back({name + "-reversed", ReverseSectors(f)});
    }
  return out;
}

// Damaged containers, each made from a good one.
std::vector<Shape> DamagedShapes() {
  const Bytes good = xls::WriteOle2(xls::kExcelWorkbookClassId, Parts(false));
  const Bytes goodMini = xls::WriteOle2(xls::kExcelWorkbookClassId, Parts(true));
  const auto changed = [](Bytes f, const std::function<void(Bytes&)>& change) {
    change(f);
    return f;
  };
  // Entry 3 is the Workbook stream (the entries are numbered as given).
  constexpr std::size_t kWorkbook = 3;
  std::vector<Shape> out = {
      {"deep directory", ChainedDirectory(50000)},
      {"one entry deeper than allowed", ChainedDirectory(1001)},
      {"root is its own child", changed(good, [](Bytes& f) { StoreU32(Entry(f, 0) + 0x4C, 0); })},
      {"loop of siblings back to the workbook",
       changed(ChainedDirectory(5), [](Bytes& f) { StoreU32(Entry(f, 5) + 0x48, 1); })},
      {"sibling outside the directory",
       changed(good, [](Bytes& f) { StoreU32(Entry(f, 1) + 0x48, 0x00FFFFFF); })},
      {"stream size past the file's end",
       changed(good,
               [&](Bytes& f) {
                 StoreU32(Entry(f, kWorkbook) + 0x78, static_cast<std::uint32_t>(f.size() + 1));
               })},
      {"stream sectors past the file's end",
       changed(good,
               [&](Bytes& f) {
                 StoreU32(Entry(f, kWorkbook) + 0x74,
                          static_cast<std::uint32_t>(f.size() / 512 - 2));
               })},
      {"directory chain in a circle", changed(good,
                                              [](Bytes& f) {
                                                const std::uint32_t dir = LoadU32(f.data() + 0x30);
                                                const std::size_t fat =
                                                    OffsetOf(f, LoadU32(f.data() + 0x4C));
                                                StoreU32(f.data() + fat + 4 * dir, dir);
                                              })},
      {"FAT sector outside the file",
       changed(good, [](Bytes& f) { StoreU32(f.data() + 0x4C, 0x7FFFFFF0); })},
      {"DIFAT ends before the FAT",
       changed(ChainedDirectory(1000), [](Bytes& f) { StoreU32(f.data() + 0x2C, 110); })},
      {"mini chain in a circle", changed(goodMini,
                                         [&](Bytes& f) {
                                           const std::uint32_t first =
                                               LoadU32(Entry(f, kWorkbook) + 0x74);
                                           const std::size_t miniFat =
                                               OffsetOf(f, LoadU32(f.data() + 0x3C));
                                           StoreU32(f.data() + miniFat + 4 * (first + 1), first);
                                         })},
      {"sector size of 1024", changed(good, [](Bytes& f) { f[0x1E] = 10; })},
  };
  return out;
}

std::vector<xls::Ole2OutEntry> EmptyStreams(std::size_t count) {
  std::vector<xls::Ole2OutEntry> entries{Stream({"Workbook"}, WorkbookStream(Grid(3)))};
  for (std::size_t i = 1; i < count; ++i) entries.push_back(Stream({"s" + std::to_string(i)}, {}));
  return entries;
}

#ifndef _WIN32  // runs veldra-cli through the POSIX shell
struct CliResult {
  int status = -1;
  std::string err;
};

CliResult RunCli(const std::string& args, const fs::path& scratch) {
  const fs::path errFile = scratch / "stderr.txt";
  const std::string cmd =
      std::string("'") + VELDRA_CLI + "' " + args + " > /dev/null 2>'" + errFile.string() + "'";
  CliResult r;
  const int st = std::system(cmd.c_str());
  r.status = WIFEXITED(st) ? WEXITSTATUS(st) : -1;
  const Bytes err = ReadAll(errFile);
  r.err.assign(err.begin(), err.end());
  fs::remove(errFile);
  return r;
}
#endif

// ---- reading --------------------------------------------------------------------

TEST(Ole2Test, ReadsBackEveryShape) {
  for (const Shape& shape : Shapes()) {
    SCOPED_TRACE(shape.name);
    const bool mini = shape.name.find("mini") != std::string::npos;
    const std::vector<xls::Ole2OutEntry> parts = Parts(mini);
    const xls::Ole2Reader ole(shape.file.data(), shape.file.size(), shape.name);
    const std::vector<xls::Ole2Entry> listed = ole.List();
    ASSERT_EQ(listed.size(), parts.size());
    std::vector<std::vector<std::string>> seen;
    for (const xls::Ole2Entry& e : listed) {
      // Parents come before their children.
      if (e.path.size() > 1) {
        EXPECT_NE(std::find(seen.begin(), seen.end(),
                            std::vector<std::string>(e.path.begin(), e.path.end() - 1)),
                  seen.end());
      }
      seen.push_back(e.path);
      const auto part = std::find_if(parts.begin(), parts.end(),
                                     [&](const xls::Ole2OutEntry& p) { return p.path == e.path; });
      ASSERT_NE(part, parts.end()) << e.path.back();
      EXPECT_EQ(e.isStorage, part->isStorage);
      if (e.isStorage) {
        EXPECT_EQ(e.classId, part->classId);
      } else {
        EXPECT_EQ(e.size, part->data.size());
        EXPECT_EQ(ole.ReadStream(e.path), part->data) << e.path.back();
      }
    }
    // The workbook is read where it lies unless it is scattered or small.
    std::vector<std::uint8_t> copy;
    const auto stream = ole.StreamBytes({"workbook"}, copy);
    ASSERT_TRUE(stream);
    const bool inPlace = stream->data() >= shape.file.data() &&
                         stream->data() < shape.file.data() + shape.file.size();
    EXPECT_EQ(inPlace, shape.name.find('-') == std::string::npos);
    const Workbook book = ReadXlsBytes(shape.file.data(), shape.file.size(), shape.name);
    ASSERT_EQ(book.sheets.size(), 1u);
    EXPECT_EQ(book.sheets[0].grid.Cell(1, 2), "row 1");
  }
}

TEST(Ole2Test, DamagedContainersEndInTheDamagedMessage) {
  std::vector<Shape> shapes = DamagedShapes();
  // With the root, 100,001 entries.
  shapes.push_back({"more than 100,000 entries", xls::WriteOle2({}, EmptyStreams(100000))});
  for (const Shape& shape : shapes) {
    SCOPED_TRACE(shape.name);
    const auto error =
        RaisedError([&] { ReadXlsBytes(shape.file.data(), shape.file.size(), "lab.xls"); });
    ASSERT_TRUE(error);
    EXPECT_EQ(error->Kind(), ErrorKind::kDamaged) << error->what();
    EXPECT_EQ(error->File(), "lab.xls");
    EXPECT_EQ(std::string(error->what()), Error(ErrorKind::kDamaged).InFile("lab.xls").what());
  }
}

// The limits leave room: a tree 1,000 deep and 100,000 entries (the root's
// among them) read.
TEST(Ole2Test, DirectoriesWithinTheLimitsRead) {
  for (const Bytes& file : {ChainedDirectory(1000), xls::WriteOle2({}, EmptyStreams(99999))}) {
    const xls::Ole2Reader ole(file.data(), file.size(), "big.xls");
    EXPECT_GE(ole.List().size(), 1000u);
    EXPECT_EQ(ReadXlsBytes(file.data(), file.size(), "big.xls").sheets.size(), 1u);
  }
}

// ---- writing --------------------------------------------------------------------

// Each storage's children form a balanced tree, so however many streams a
// workbook holds, what the writer wrote (and appended to) reads again.
TEST(Ole2Test, ManyStreamsStayReadableAfterAppending) {
  const test::ScratchFolder scratch;
  const fs::path file = scratch.File("many.xls");
  const std::vector<xls::Ole2OutEntry> parts = EmptyStreams(3000);
  WriteAll(file, xls::WriteOle2(xls::kExcelWorkbookClassId, parts));
  ExportGridToXls(Grid(2), file.string(), {});
  const Bytes after = ReadAll(file);
  const xls::Ole2Reader ole(after.data(), after.size(), "many.xls");
  EXPECT_EQ(ole.List().size(), parts.size());
  EXPECT_EQ(ReadXlsFile(file.string()).sheets.size(), 2u);
  // The root's tree: as deep as a balanced one, red only where it is not full.
  std::size_t deepest = 0;
  Bytes copy = after;
  std::vector<std::pair<std::uint32_t, std::size_t>> todo{{LoadU32(Entry(copy, 0) + 0x4C), 1}};
  while (!todo.empty()) {
    const auto [i, depth] = todo.back();
    todo.pop_back();
    if (i == kNoEntry) continue;
    deepest = std::max(deepest, depth);
    const std::uint8_t* e = Entry(copy, i);
    todo.push_back({LoadU32(e + 0x44), depth + 1});
    todo.push_back({LoadU32(e + 0x48), depth + 1});
  }
  EXPECT_EQ(deepest, 12u);  // 3,000 entries: 11 full levels and part of a 12th
}

// ---- appending and the command line ------------------------------------------------

TEST(Ole2Test, AppendingToADamagedContainerLeavesItAsItWas) {
  const test::ScratchFolder scratch;
  for (const Shape& shape : DamagedShapes()) {
    SCOPED_TRACE(shape.name);
    const fs::path file = scratch.File("lab.xls");
    WriteAll(file, shape.file);
    const auto error = RaisedError([&] { ExportGridToXls(Grid(2), file.string(), {}); });
    ASSERT_TRUE(error);
    EXPECT_EQ(error->Kind(), ErrorKind::kDamaged) << error->what();
    EXPECT_EQ(error->File(), file.string());
    EXPECT_EQ(ReadAll(file), shape.file);
    EXPECT_EQ(std::distance(fs::directory_iterator(scratch.path()), fs::directory_iterator()), 1);
  }
}

#ifndef _WIN32
// veldra-cli prints its own message and nothing else, reading and appending.
TEST(Ole2Test, CommandLinePrintsOnlyItsMessage) {
  const test::ScratchFolder scratch;
  const fs::path file = scratch.File("deep.xls");
  const fs::path rows = scratch.File("rows.tsv");
  const Bytes deep = ChainedDirectory(50000);
  WriteAll(file, deep);
  WriteAll(rows, Bytes{'a', '\t', 'b', '\n'});
  const std::string quoted = "'" + file.string() + "'";
  const std::string expected = Error(ErrorKind::kDamaged).InFile(file.string()).what();
  CliResult r = RunCli("sheets " + quoted, scratch.path());
  EXPECT_EQ(r.status, 3);
  EXPECT_EQ(r.err, expected + "\n");
  r = RunCli("xls " + quoted + " < '" + rows.string() + "'", scratch.path());
  EXPECT_EQ(r.status, 3);
  EXPECT_NE(r.err.find("'deep.xls' is damaged"), std::string::npos) << r.err;
  EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
  EXPECT_EQ(ReadAll(file), deep);
}
#endif

// ---- fuzz seeds -------------------------------------------------------------------

TEST(Ole2Test, WritesFuzzSeeds) {
  const char* folder = std::getenv("VELDRA_WRITE_OLE2_SEEDS");
  if (folder == nullptr) GTEST_SKIP() << "VELDRA_WRITE_OLE2_SEEDS names no folder";
  const fs::path out(folder);
  fs::create_directories(out);
  for (const Shape& shape : Shapes())
    if (shape.name.find("reversed") != std::string::npos || shape.name == "4096")
      WriteAll(out / ("ole2-" + shape.name + ".xls"), shape.file);
  WriteAll(out / "ole2-deep.xls", ChainedDirectory(1001));
  const std::vector<Shape> damaged = DamagedShapes();
  for (const char* name : {"loop of siblings back to the workbook", "root is its own child"})
    for (const Shape& shape : damaged)
      if (shape.name == name) {
        std::string file = "ole2-" + shape.name + ".xls";
        std::replace(file.begin(), file.end(), ' ', '-');
        WriteAll(out / file, shape.file);
      }
}

}  // namespace
}  // namespace veldra
