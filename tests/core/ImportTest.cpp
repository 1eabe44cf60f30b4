#include <gtest/gtest.h>

#ifndef _WIN32
#include <sys/stat.h>
#include <unistd.h>
#endif

#include <filesystem>
#include <fstream>
#include <set>

#include "Fixtures.h"
#include "RaisedError.h"
#include "ScratchFolder.h"
#include "core/data/ViewerData.h"
#include "core/error/Error.h"
#include "core/navigation/ResultItem.h"
#include "core/table/ResultColumns.h"
#include "core/views/PlateMap.h"
#include "core/workbook/WorkbookFileBytes.h"
#include "core/workbook/xlswrite/XlsExport.h"
#include "platform/NarrowText.h"

namespace veldra {
namespace {

namespace fs = std::filesystem;
using testing::ReadFile;
using testing::ReadTsv;
using testing::RunFixtures;

std::vector<std::vector<std::string>> TableRows(const TextGrid& g) {
  std::vector<std::vector<std::string>> rows;
  for (int r = 0; r < g.RowCount(); ++r) {
    std::vector<std::string> cells;
    for (int c = 0; c < g.ColCount(); ++c) cells.push_back(g.Cell(c, r));
    rows.push_back(cells);
  }
  return rows;
}

using test::ScratchFolder;

// Copies a file into a scratch folder under another name.
fs::path CopyInto(const ScratchFolder& folder, const fs::path& from, const std::string& name) {
  fs::copy_file(from, folder.File(name));
  return folder.File(name);
}

const std::string kSummaryXlsx = "Run 1 -  Quantification Summary.xlsx";
const std::string kAmpXlsx = "Run 1 -  Quantification Amplification Results.xlsx";
const std::string kSummaryXls = "Run 1 -  Quantification Summary.xls";
const std::string kAmpXls = "Run 1 -  Quantification Amplification Results.xls";

struct RunCase {
  const char* folder;
  const char* opened;  // relative to the folder; empty = the folder itself
  int instrument;
};

TEST(Import, FixtureRunsGiveTheExpectedTable) {
  VELDRA_REQUIRE_RUN_FIXTURES();
  for (const RunCase& c :
       {RunCase{"cfx-xlsx", "", kInstrumentCfx96}, RunCase{"cfx-xls", "", kInstrumentCfx96},
        RunCase{"cfx-xlsx", "Run 1 -  Quantification Summary.xlsx", kInstrumentCfx96},
        RunCase{"ab7500", "run7500.xls", kInstrumentAb7500},
        RunCase{"ab7500", "run7500.xls", kInstrumentAb7500Fast}}) {
    SCOPED_TRACE(std::string(c.folder) + " " + c.opened);
    const fs::path folder = RunFixtures() / c.folder;
    ViewerData v;
    v.instrument = SelectInstrument(c.instrument);
    OpenResultItem(v, (*c.opened ? folder / c.opened : folder).string());
    EXPECT_EQ(v.messageLine, "");
    EXPECT_EQ(TableRows(v.gdIf.Grid()), ReadTsv(folder / "expected.tsv"));
    std::ostringstream counts;
    counts << "File Name: " << v.ExperimentFileName << "\nPositive: " << v.gdIf.PosCount()
           << "\nNegative: " << v.gdIf.NegCount() << "\n";
    EXPECT_EQ(counts.str(), ReadFile(folder / "expected-counts.txt"));
    // The plate shows every listed well.
    int painted = 0;
    for (int col = 1; col < PlateMap::kCols; ++col)
      for (int row = 1; row < PlateMap::kRows; ++row)
        painted += v.gdHole.BrushColor(col, row).has_value();
    EXPECT_EQ(painted, v.gdIf.Grid().RowCount() - 1);
    if (c.instrument == kInstrumentCfx96) {
      EXPECT_EQ(v.gdWbFlex.ActiveSheet(), 0);
      EXPECT_EQ(v.gdWbFlex.SheetName(1), "Run Information");
      EXPECT_GE(v.gdGXls.SheetCount(), 4);
    } else {
      EXPECT_EQ(v.gdGXls.Grid().Cell(1, 8), "Well");
      EXPECT_EQ(v.gdBook2.Grid().Cell(5, 8), platform::NarrowFromUtf8("\xce\x94Rn"));  // ΔRn
    }
  }
}

TEST(Import, CfxFilePairRules) {
  VELDRA_REQUIRE_RUN_FIXTURES();
  const fs::path xlsx = RunFixtures() / "cfx-xlsx", xls = RunFixtures() / "cfx-xls";
  {
    // The .xls pass runs when the .xlsx amplification file is missing; the
    // .xls summary then replaces the .xlsx one. A lock file is never taken.
    ScratchFolder s;
    CopyInto(s, xls / kSummaryXls, kSummaryXls);
    CopyInto(s, xls / kAmpXls, kAmpXls);
    CopyInto(s, RunFixtures() / "ab7500/run7500.xls", "~$" + kSummaryXls);
    std::ofstream(s.path() / kSummaryXlsx) << "not a workbook";  // would fail if loaded
    ViewerData v;
    v.instrument = SelectInstrument(kInstrumentCfx96);
    OpenResultItem(v, s.path().string());
    EXPECT_EQ(v.messageLine, "");
    EXPECT_EQ(TableRows(v.gdIf.Grid()), ReadTsv(xls / "expected.tsv"));
  }
  {
    // An upper-case extension is not found; the list of result sets empties
    // and the table keeps what it showed.
    ScratchFolder s;
    CopyInto(s, xlsx / kSummaryXlsx, "Run 1 -  Quantification Summary.XLSX");
    CopyInto(s, xlsx / kAmpXlsx, kAmpXlsx);
    ViewerData v;
    v.instrument = SelectInstrument(kInstrumentCfx96);
    v.gdIf.Grid().SetCell(kColWell, 1, "A01");
    v.gdList.SetCell(0, 1, "old");
    OpenResultItem(v, s.path().string());
    EXPECT_EQ(v.messageLine, "Please check the CFX96 format");
    EXPECT_EQ(v.gdIf.Grid().Cell(kColWell, 1), "A01");
    EXPECT_EQ(v.gdList.Cell(0, 1), "");
  }
  {
    // A damaged summary ends the import with an error naming the file; the
    // table stays reset.
    ScratchFolder s;
    std::ofstream(s.path() / kSummaryXlsx) << "PK\x03\x04 damaged";
    CopyInto(s, xlsx / kAmpXlsx, kAmpXlsx);
    ViewerData v;
    v.instrument = SelectInstrument(kInstrumentCfx96);
    int busy = 0;
    v.onBusy = [&](bool on) { busy += on ? 1 : -1; };
    EXPECT_THROW(OpenResultItem(v, s.path().string()), Error);
    EXPECT_EQ(busy, 0);  // the cursor came back
    EXPECT_EQ(v.gdIf.Grid().RowCount(), 2);
    EXPECT_EQ(v.gdGXls.SheetCount(), 0);
  }
}

TEST(Import, OpeningAFileClearsPlateAndRawRowsFirst) {
  VELDRA_REQUIRE_RUN_FIXTURES();
  ScratchFolder s;  // a folder with only the summary: the pair is incomplete
  const fs::path summary = CopyInto(s, RunFixtures() / "cfx-xlsx" / kSummaryXlsx, kSummaryXlsx);
  for (const bool asFile : {false, true}) {
    ViewerData v;
    v.instrument = SelectInstrument(kInstrumentCfx96);
    v.gdIf.Grid().SetCell(kColWell, 1, "A01");
    PaintPlateMap(v);
    v.gdRaw.grid.SetCell(0, 1, "A01");
    OpenResultItem(v, asFile ? summary.string() : s.path().string());
    EXPECT_EQ(v.messageLine, "Please check the CFX96 format");
    EXPECT_EQ(v.gdHole.BrushColor(1, 1).has_value(), !asFile);
    EXPECT_EQ(v.gdRaw.grid.Cell(0, 1), asFile ? "" : "A01");
  }
}

// Whether anything of a run is still shown: plate fills, raw rows, curves,
// result rows, counters.
bool ShowsNothingOfARun(const ViewerData& v) {
  for (int col = 1; col < PlateMap::kCols; ++col)
    for (int row = 1; row < PlateMap::kRows; ++row)
      if (v.gdHole.BrushColor(col, row)) return false;
  for (const auto& series : v.chart.series)
    if (!series.empty()) return false;
  return v.gdRaw.grid.RowCount() == 2 && v.gdRaw.grid.Cell(0, 1).empty() &&
         v.gdIf.Grid().RowCount() == 2 && v.gdIf.PosCount() == 0 && v.gdIf.NegCount() == 0;
}

TEST(Import, AFailedOrEmptyImportTakesTheOldRunOffTheScreen) {
  VELDRA_REQUIRE_RUN_FIXTURES();
  const fs::path xls = RunFixtures() / "cfx-xls";
  ScratchFolder headerOnly, damaged;
  TextGrid header(6, 1);
  for (int c = 0; c < 6; ++c)
    header.SetCell(c, 0,
                   std::vector<std::string>{"", "Well", "Fluor", "Content", "Sample", "Cq"}[c]);
  ExportGridToXls(header, (headerOnly.path() / kSummaryXls).string(),
                  [](int, int) { return CellLook{}; });
  CopyInto(headerOnly, xls / kAmpXls, kAmpXls);
  std::ofstream(damaged.path() / kSummaryXls) << "not a workbook at all";
  CopyInto(damaged, xls / kAmpXls, kAmpXls);

  for (const ScratchFolder* next : {&headerOnly, &damaged}) {
    SCOPED_TRACE(next == &damaged ? "damaged summary" : "summary with its header only");
    ViewerData v;
    v.instrument = SelectInstrument(kInstrumentCfx96);
    OpenResultItem(v, xls.string());
    ASSERT_GT(v.gdIf.DataRowCount(), 10);
    v.gdRaw.grid.SetCell(0, 1, "A01");  // as a row click leaves them
    v.chart.series[0] = {{2, 0.5}};
    if (next == &damaged) {
      EXPECT_ANY_THROW(OpenResultItem(v, next->path().string()));
      // Not even the old run's workbooks stay behind.
      EXPECT_EQ(v.gdWbFlex.SheetCount() + v.gdGXls.SheetCount(), 0);
    } else {
      OpenResultItem(v, next->path().string());
    }
    EXPECT_TRUE(ShowsNothingOfARun(v));
  }
}

TEST(Import, ACfxRunIsNeverShownWithAnotherRunsCurves) {
  VELDRA_REQUIRE_RUN_FIXTURES();
  const fs::path xlsx = RunFixtures() / "cfx-xlsx";
  // Run A is complete; run B, the Summary taken, has no Amplification workbook.
  ScratchFolder s;
  CopyInto(s, xlsx / kSummaryXlsx, "A -  Quantification Summary.xlsx");
  CopyInto(s, xlsx / kAmpXlsx, "A -  Quantification Amplification Results.xlsx");
  CopyInto(s, xlsx / kSummaryXlsx, "B -  Quantification Summary.xlsx");
  ViewerData v;
  v.instrument = SelectInstrument(kInstrumentCfx96);
  v.chart.series[1] = {{2, 0.5}};
  OpenResultItem(v, s.path().string());
  EXPECT_EQ(v.messageLine, "No Amplification Results workbook for run \"B\"");
  EXPECT_EQ(TableRows(v.gdIf.Grid()), ReadTsv(xlsx / "expected.tsv"));
  EXPECT_EQ(v.gdGXls.SheetCount(), 0);
  EXPECT_TRUE(v.chart.series[1].empty());

  // With B's own workbook beside it, B opens whole; the message line only
  // names the run shown of the two.
  CopyInto(s, xlsx / kAmpXlsx, "B -  Quantification Amplification Results.xlsx");
  OpenResultItem(v, s.path().string());
  EXPECT_EQ(v.messageLine, "Showing run \"B\"; the folder holds 2 runs");
  EXPECT_GE(v.gdGXls.SheetCount(), 4);
}

// A workbook chosen as a file opens its own run, whatever else its folder
// holds; a folder keeps the classic choice and names the run it shows.
TEST(Import, AChosenCfxWorkbookOpensItsOwnRun) {
  VELDRA_REQUIRE_RUN_FIXTURES();
  const fs::path xlsx = RunFixtures() / "cfx-xlsx";
  ScratchFolder s;
  const fs::path summaryA = CopyInto(s, xlsx / kSummaryXlsx, "A -  Quantification Summary.xlsx");
  const fs::path ampA =
      CopyInto(s, xlsx / kAmpXlsx, "A -  Quantification Amplification Results.xlsx");
  // Run B: one well of its own, as .xls, with curves as .xlsx.
  TextGrid b(7, 4);
  const std::vector<std::vector<std::string>> rows = {
      {"", "Well", "Fluor", "Target", "Content", "Sample", "Cq"},
      {"", "A01", "FAM", "", "Unkn", "only-in-B", "20.00"},
      {"", "A01", "HEX", "", "Unkn", "only-in-B", "21.00"},
      {"", "A01", "Cy5", "", "Unkn", "only-in-B", "28.00"}};
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 7; ++c) b.SetCell(c, r, rows[r][c]);
  const fs::path summaryB = s.File("B -  Quantification Summary.xls");
  ExportGridToXls(b, summaryB.string(), {});
  const fs::path ampB =
      CopyInto(s, xlsx / kAmpXlsx, "B -  Quantification Amplification Results.xlsx");
  const fs::path standardCurve =
      CopyInto(s, xlsx / kAmpXlsx, "A -  Quantification Standard Curve Results.xlsx");
  const fs::path lonely =
      CopyInto(s, xlsx / kAmpXlsx, "C -  Quantification Amplification Results.xlsx");

  ViewerData v;
  v.instrument = SelectInstrument(kInstrumentCfx96);
  const auto sample = [&v] { return v.gdIf.Grid().Cell(kColSample, 1); };
  struct Case {
    fs::path opened, summary, curves;
    std::string sample, message;
  };
  const std::string aSample = ReadTsv(xlsx / "expected.tsv").at(1).at(kColSample);
  for (const Case& c : std::vector<Case>{
           {summaryB, summaryB, ampB, "only-in-B", ""},
           {summaryA, summaryA, ampA, aSample, ""},
           {ampB, summaryB, ampB, "only-in-B", ""},
           // The folder: the last .xlsx Summary with its pair, as ever.
           {s.path(), summaryA, ampA, aSample, "Showing run \"A\"; the folder holds 2 runs"}}) {
    SCOPED_TRACE(c.opened.filename().string());
    OpenResultItem(v, c.opened.string());
    EXPECT_EQ(v.messageLine, c.message);
    EXPECT_EQ(fs::path(v.resultWorkbook), c.summary);
    EXPECT_EQ(fs::path(v.curveWorkbook), c.curves);
    EXPECT_EQ(sample(), c.sample);
    EXPECT_GE(v.gdGXls.SheetCount(), 4);
  }

  // A workbook of no run pair names itself; the run shown stays.
  for (const auto& [opened, message] : std::vector<std::pair<fs::path, std::string>>{
           {standardCurve,
            "'A -  Quantification Standard Curve Results.xlsx' is no "
            "Quantification Summary or Amplification Results workbook of a CFX96 "
            "run"},
           {lonely,
            "No Quantification Summary workbook of the run of "
            "'C -  Quantification Amplification Results.xlsx'"}}) {
    OpenResultItem(v, summaryB.string());
    OpenResultItem(v, opened.string());
    EXPECT_EQ(v.messageLine, message);
    EXPECT_EQ(sample(), "only-in-B");
    EXPECT_EQ(fs::path(v.resultWorkbook), summaryB);
  }
}

TEST(Import, AbFileRules) {
  VELDRA_REQUIRE_RUN_FIXTURES();
  const fs::path run = RunFixtures() / "ab7500/run7500.xls";
  ScratchFolder s;
  CopyInto(s, run, "run.XLS");
  for (const int instrument : {kInstrumentAb7500, kInstrumentNone}) {
    ViewerData v;
    v.instrument = SelectInstrument(instrument);
    v.gdIf.Grid().SetCell(kColWell, 1, "A1");
    OpenResultItem(v, (s.path() / "run.XLS").string());  // extension compared exactly
    EXPECT_EQ(v.messageLine, "Pleae check Other Equipment.");
    EXPECT_EQ(v.gdIf.Grid().Cell(kColWell, 1), "A1");

    OpenResultItem(v, s.path().string());  // a folder: nothing at all
    EXPECT_EQ(v.messageLine, "");
    EXPECT_EQ(v.gdIf.Grid().Cell(kColWell, 1), "A1");

    v.ExperimentFileName = "old";
    OpenResultItem(v, (s.path() / "missing.xls").string());  // reset, no message
    EXPECT_EQ(v.messageLine, "");
    EXPECT_EQ(v.gdIf.Grid().Cell(kColWell, 1), "");
    EXPECT_EQ(v.ExperimentFileName, "");
  }
}

TEST(Import, AnAbWorkbookWithoutResultsSheetStops) {
  // A workbook of cycle numbers only: read from its first sheet it would list
  // the cycles as samples.
  ScratchFolder s;
  TextGrid cycles(3, 4);
  for (int r = 0; r < 4; ++r) {
    cycles.SetCell(0, r, r == 0 ? "Well" : "A" + std::to_string(r));
    cycles.SetCell(1, r, r == 0 ? "Cycle" : std::to_string(r));
  }
  const std::string path = s.File("amplification only.xls").string();
  ExportGridToXls(cycles, path, [](int, int) { return CellLook{}; });
  for (const int instrument : {kInstrumentAb7500, kInstrumentAb7500Fast}) {
    ViewerData v;
    v.instrument = SelectInstrument(instrument);
    v.gdIf.Grid().SetCell(kColWell, 1, "A1");
    try {
      OpenResultItem(v, path);
      ADD_FAILURE() << "the import must stop";
    } catch (const Error& error) {
      EXPECT_EQ(error.Kind(), ErrorKind::kSheetMissing);
      EXPECT_EQ(error.File(), path);
      EXPECT_EQ(error.Place().sheet, "Results");
      EXPECT_STREQ(error.what(), "'amplification only.xls' holds no sheet named \"Results\".");
    }
    EXPECT_EQ(v.messageLine, "Pleae check Other Equipment.");
    EXPECT_EQ(v.gdIf.Grid().RowCount(), 2);
    EXPECT_EQ(v.gdIf.Grid().Cell(kColWell, 1), "");
  }
}

#ifndef _WIN32  // POSIX permissions
// A result folder or workbook this user may not read ends with an error that
// names it and the cause, not "Please check the CFX96 format" or "the file
// does not exist". Runs as a user whom permissions bind (as "nobody" for root).
TEST(Import, ReadsWithoutPermissionNameTheCause) {
  const ScratchFolder folder;
  const fs::path run = folder.File("run1");
  fs::create_directory(run);
  std::ofstream(run / "Run1 -  Quantification Summary.xlsx") << "x";
  std::ofstream(run / "Run1 -  Quantification Amplification Results.xlsx") << "x";
  ASSERT_EQ(::chmod(run.c_str(), 0300), 0);  // may be searched, not listed
  if (::access(run.c_str(), R_OK) == 0) GTEST_SKIP() << "permissions do not bind this user (root)";
  ViewerData data;
  data.instrument = SelectInstrument(kInstrumentCfx96);
  auto error = testing::RaisedError([&] { OpenResultItem(data, run.string()); });
  ASSERT_TRUE(error);
  EXPECT_EQ(error->Kind(), ErrorKind::kFileUnreadable);
  EXPECT_STREQ(error->what(), "'run1' cannot be opened: you do not have permission to read it.");
  EXPECT_EQ(data.messageLine, "");

  // A workbook in a folder that may not be searched; one that may not be read.
  ASSERT_EQ(::chmod(run.c_str(), 0600), 0);
  error = testing::RaisedError([&] { ReadWorkbookBytes((run / "plate.xls").string()); });
  ASSERT_TRUE(error);
  EXPECT_STREQ(error->what(),
               "'plate.xls' cannot be opened: you do not have permission to open a folder on its "
               "path.");
  ASSERT_EQ(::chmod(run.c_str(), 0700), 0);
  const fs::path locked = run / "locked.xls";
  std::ofstream(locked) << "x";
  ASSERT_EQ(::chmod(locked.c_str(), 0200), 0);
  error = testing::RaisedError([&] { ReadWorkbookBytes(locked.string()); });
  ASSERT_TRUE(error);
  EXPECT_STREQ(error->what(),
               "'locked.xls' cannot be opened: you do not have permission to read it.");
}

#endif

TEST(Import, RealStepOnePlusExportGivesOneRowPerUsedWell) {
  const fs::path dir = VELDRA_SHARED_DIR "/realdata/steponeplus";
  if (!fs::is_directory(dir)) GTEST_SKIP() << "real exports absent";
  for (const auto& entry : fs::directory_iterator(dir)) {
    if (entry.path().extension() != ".xls") continue;
    ViewerData v;
    v.instrument = SelectInstrument(kInstrumentAb7500);
    OpenResultItem(v, entry.path().string());
    // Used wells: rows below the header with a target or a task.
    const TextGrid& results = v.gdGXls.Grid();
    std::set<std::string> wells;
    int header = 0;
    for (int r = 1; r < results.RowCount() && !header; ++r)
      if (results.Cell(1, r) == "Well") header = r;
    ASSERT_GT(header, 0);
    for (int r = header + 1; r < results.RowCount(); ++r)
      if (!results.Cell(3, r).empty() || !results.Cell(4, r).empty())
        wells.insert(results.Cell(1, r));
    EXPECT_FALSE(wells.empty());
    EXPECT_EQ(v.gdIf.DataRowCount(), static_cast<int>(wells.size()));
    EXPECT_FALSE(v.ExperimentFileName.empty());
    EXPECT_EQ(v.ExperimentFileName.find('\\'), std::string::npos);
  }
}

}  // namespace
}  // namespace veldra
