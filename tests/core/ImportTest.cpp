#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <set>

#include "RunFixtures.h"
#include "core/Viewer.h"
#include "core/error/Error.h"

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

// A scratch folder for one test, removed afterwards.
class Scratch {
 public:
  Scratch() : dir_(fs::temp_directory_path() / ("veldra-import-" + std::to_string(::getpid()) +
                                                "-" + std::to_string(counter_++))) {
    fs::remove_all(dir_);
    fs::create_directories(dir_);
  }
  ~Scratch() { fs::remove_all(dir_); }
  const fs::path& Dir() const { return dir_; }
  fs::path Copy(const fs::path& from, const std::string& name) const {
    fs::copy_file(from, dir_ / name);
    return dir_ / name;
  }

 private:
  static inline int counter_ = 0;
  fs::path dir_;
};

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
  for (const RunCase& c : {RunCase{"cfx-xlsx", "", kInstrumentCfx96},
                           RunCase{"cfx-xls", "", kInstrumentCfx96},
                           RunCase{"cfx-xlsx", "Run 1 -  Quantification Summary.xlsx",
                                   kInstrumentCfx96},
                           RunCase{"ab7500", "run7500.xls", kInstrumentAb7500},
                           RunCase{"ab7500", "run7500.xls", kInstrumentAb7500Fast}}) {
    SCOPED_TRACE(std::string(c.folder) + " " + c.opened);
    const fs::path folder = RunFixtures() / c.folder;
    Viewer v;
    v.instrumentIndex = c.instrument;
    v.OpenResultItem((*c.opened ? folder / c.opened : folder).string());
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
      EXPECT_EQ(v.gdBook2.Grid().Cell(5, 8), "\xce\x94Rn");  // ΔRn
    }
  }
}

TEST(Import, CfxFilePairRules) {
  VELDRA_REQUIRE_RUN_FIXTURES();
  const fs::path xlsx = RunFixtures() / "cfx-xlsx", xls = RunFixtures() / "cfx-xls";
  {
    // The .xls pass runs when the .xlsx amplification file is missing; the
    // .xls summary then replaces the .xlsx one. A lock file is never taken.
    Scratch s;
    s.Copy(xls / kSummaryXls, kSummaryXls);
    s.Copy(xls / kAmpXls, kAmpXls);
    s.Copy(RunFixtures() / "ab7500/run7500.xls", "~$" + kSummaryXls);
    std::ofstream(s.Dir() / kSummaryXlsx) << "not a workbook";  // would fail if loaded
    Viewer v;
    v.instrumentIndex = kInstrumentCfx96;
    v.OpenResultItem(s.Dir().string());
    EXPECT_EQ(v.messageLine, "");
    EXPECT_EQ(TableRows(v.gdIf.Grid()), ReadTsv(xls / "expected.tsv"));
  }
  {
    // An upper-case extension is not found; the list of result sets empties
    // and the table keeps what it showed.
    Scratch s;
    s.Copy(xlsx / kSummaryXlsx, "Run 1 -  Quantification Summary.XLSX");
    s.Copy(xlsx / kAmpXlsx, kAmpXlsx);
    Viewer v;
    v.instrumentIndex = kInstrumentCfx96;
    v.gdIf.Grid().SetCell(kColWell, 1, "A01");
    v.gdList.SetCell(0, 1, "old");
    v.OpenResultItem(s.Dir().string());
    EXPECT_EQ(v.messageLine, "Please check the CFX96 format");
    EXPECT_EQ(v.gdIf.Grid().Cell(kColWell, 1), "A01");
    EXPECT_EQ(v.gdList.Cell(0, 1), "");
  }
  {
    // A damaged summary ends the import with an error naming the file; the
    // table stays reset.
    Scratch s;
    std::ofstream(s.Dir() / kSummaryXlsx) << "PK\x03\x04 damaged";
    s.Copy(xlsx / kAmpXlsx, kAmpXlsx);
    Viewer v;
    v.instrumentIndex = kInstrumentCfx96;
    int busy = 0;
    v.onBusy = [&](bool on) { busy += on ? 1 : -1; };
    EXPECT_THROW(v.OpenResultItem(s.Dir().string()), Error);
    EXPECT_EQ(busy, 0);  // the cursor came back
    EXPECT_EQ(v.gdIf.Grid().RowCount(), 2);
    EXPECT_EQ(v.gdGXls.SheetCount(), 0);
  }
}

TEST(Import, OpeningAFileClearsPlateAndRawRowsFirst) {
  VELDRA_REQUIRE_RUN_FIXTURES();
  Scratch s;  // a folder with only the summary: the pair is incomplete
  const fs::path summary = s.Copy(RunFixtures() / "cfx-xlsx" / kSummaryXlsx, kSummaryXlsx);
  for (const bool asFile : {false, true}) {
    Viewer v;
    v.instrumentIndex = kInstrumentCfx96;
    v.gdIf.Grid().SetCell(kColWell, 1, "A01");
    v.PaintPlateMap();
    v.gdRaw.Grid().SetCell(0, 1, "A01");
    v.OpenResultItem(asFile ? summary.string() : s.Dir().string());
    EXPECT_EQ(v.messageLine, "Please check the CFX96 format");
    EXPECT_EQ(v.gdHole.BrushColor(1, 1).has_value(), !asFile);
    EXPECT_EQ(v.gdRaw.Grid().Cell(0, 1), asFile ? "" : "A01");
  }
}

TEST(Import, AbFileRules) {
  VELDRA_REQUIRE_RUN_FIXTURES();
  const fs::path run = RunFixtures() / "ab7500/run7500.xls";
  Scratch s;
  s.Copy(run, "run.XLS");
  for (const int instrument : {kInstrumentAb7500, kInstrumentNone}) {
    Viewer v;
    v.instrumentIndex = instrument;
    v.gdIf.Grid().SetCell(kColWell, 1, "A1");
    v.OpenResultItem((s.Dir() / "run.XLS").string());  // extension compared exactly
    EXPECT_EQ(v.messageLine, "Pleae check Other Equipment.");
    EXPECT_EQ(v.gdIf.Grid().Cell(kColWell, 1), "A1");

    v.OpenResultItem(s.Dir().string());  // a folder: nothing at all
    EXPECT_EQ(v.messageLine, "");
    EXPECT_EQ(v.gdIf.Grid().Cell(kColWell, 1), "A1");

    v.ExperimentFileName = "old";
    v.OpenResultItem((s.Dir() / "missing.xls").string());  // reset, no message
    EXPECT_EQ(v.messageLine, "");
    EXPECT_EQ(v.gdIf.Grid().Cell(kColWell, 1), "");
    EXPECT_EQ(v.ExperimentFileName, "");
  }
}

TEST(Import, RealStepOnePlusExportGivesOneRowPerUsedWell) {
  const fs::path dir = VELDRA_SHARED_DIR "/realdata/steponeplus";
  if (!fs::is_directory(dir)) GTEST_SKIP() << "real exports absent";
  for (const auto& entry : fs::directory_iterator(dir)) {
    if (entry.path().extension() != ".xls") continue;
    Viewer v;
    v.instrumentIndex = kInstrumentAb7500;
    v.OpenResultItem(entry.path().string());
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
