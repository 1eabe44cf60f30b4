// The raw rows and the curves of one well, on small hand-made grids that show
// each rule, on the generated runs of both instruments and on real CFX Maestro
// amplification workbooks.
#include <gtest/gtest.h>

#include <filesystem>

#include "Fixtures.h"
#include "core/data/ViewerData.h"
#include "core/import/AbImport.h"
#include "core/import/CfxImport.h"
#include "core/interpretation/Interpretation.h"
#include "core/navigation/ResultItem.h"
#include "core/views/CurveView.h"

namespace veldra {
namespace {

namespace fs = std::filesystem;
using testing::RunFixtures;

std::vector<double> Xs(const std::vector<CurvePoint>& points) {
  std::vector<double> xs;
  for (const CurvePoint& p : points) xs.push_back(p.x);
  return xs;
}

std::vector<double> Ys(const std::vector<CurvePoint>& points) {
  std::vector<double> ys;
  for (const CurvePoint& p : points) ys.push_back(p.y);
  return ys;
}

std::vector<std::vector<std::string>> RawRows(const ViewerData& v) {
  std::vector<std::vector<std::string>> rows;
  const TextGrid& g = v.gdRaw.grid;
  for (int r = 1; r < g.RowCount(); ++r) {
    std::vector<std::string> cells;
    for (int c = 0; c < 6; ++c) cells.push_back(g.Cell(c, r));
    rows.push_back(cells);
  }
  return rows;
}

// A CFX96 amplification sheet as CFX writes it: A1 empty, B1 "Cycle", then one
// column per well headed A1-style; `values` rows of values below.
void AddCfxSheet(WorkbookView& book, const std::string& name,
                 const std::vector<std::pair<std::string, std::vector<std::string>>>& wells,
                 int cycles) {
  const int index = book.AddSheet(name);
  book.SetActiveSheet(index);
  TextGrid& g = book.Grid();
  g.SetSize(static_cast<int>(wells.size()) + 3, cycles + 2);
  g.SetCell(2, 1, "Cycle");
  for (int cyc = 1; cyc <= cycles; ++cyc) g.SetCell(2, cyc + 1, std::to_string(cyc));
  for (std::size_t w = 0; w < wells.size(); ++w) {
    const int c = static_cast<int>(w) + 3;
    g.SetCell(c, 1, wells[w].first);
    for (std::size_t i = 0; i < wells[w].second.size(); ++i)
      g.SetCell(c, static_cast<int>(i) + 2, wells[w].second[i]);
  }
}

std::vector<std::string> Values(int count, int base) {
  std::vector<std::string> v;
  for (int i = 1; i <= count; ++i) v.push_back(std::to_string(base + i) + ".5");
  return v;
}

// An AB 7500 "Amplification Data" sheet: header rows 1..8, then per well and
// target `cycles` rows Well | Cycle | Target | Rn | dRn.
void FillAbAmplification(TextGrid& g, const std::vector<std::string>& wells,
                         const std::vector<std::string>& targets, int cycles) {
  g.SetSize(6, 9 + static_cast<int>(wells.size() * targets.size()) * cycles);
  const char* header[] = {"Well", "Cycle", "Target Name", "Rn", "\xCE\x94Rn"};
  for (int c = 0; c < 5; ++c) g.SetCell(c + 1, 8, header[c]);
  int r = 9;
  for (std::size_t w = 0; w < wells.size(); ++w)
    for (std::size_t t = 0; t < targets.size(); ++t)
      for (int cyc = 1; cyc <= cycles; ++cyc, ++r) {
        g.SetCell(1, r, wells[w]);
        g.SetCell(2, r, std::to_string(cyc));
        g.SetCell(3, r, targets[t]);
        g.SetCell(4, r, "1.0");
        g.SetCell(5, r,
                  std::to_string(100 * static_cast<int>(w) + 10 * static_cast<int>(t)) + "." +
                      std::to_string(cyc));
      }
}

TEST(CurveView, CfxCurveHeaderDropsTheLeadingZero) {
  for (const auto& [well, header] : std::vector<std::pair<std::string, std::string>>{
           {"A01", "A1"}, {"A10", "A10"}, {"H12", "H12"}, {"B07", "B7"}, {"A1", "A1"}, {"", ""}})
    EXPECT_EQ(CfxCurveHeader(well), header) << well;
}

TEST(CurveView, CfxCurvesComeFromTheDyeSheetsByExactName) {
  ViewerData v;
  v.instrument = SelectInstrument(kInstrumentCfx96);
  // "cy5" differs from "Cy5" only in case: no IC curve. A10's column comes
  // before A1's in the FAM sheet: A1 is still found by its whole header.
  AddCfxSheet(v.gdGXls, "FAM", {{"A10", Values(5, 900)}, {"A1", Values(5, 100)}}, 5);
  AddCfxSheet(v.gdGXls, "HEX", {{"A1", {"7", "8", "", "abc", "9"}}}, 5);
  AddCfxSheet(v.gdGXls, "cy5", {{"A1", Values(5, 300)}}, 5);
  AddCfxSheet(v.gdGXls, "Run Information", {}, 0);
  v.gdGXls.SetActiveSheet(3);

  const auto fam = CollectCfxCurve(v, "FAM", "A01");
  ASSERT_EQ(fam.size(), 6u);  // the header cell and five cycles
  EXPECT_EQ(fam[0], "A1");
  EXPECT_EQ(fam[1], "101.5");
  EXPECT_TRUE(CollectCfxCurve(v, "Cy5", "A01").empty());
  EXPECT_TRUE(CollectCfxCurve(v, "FAM", "B01").empty());
  EXPECT_TRUE(CollectCfxCurve(v, "", "A01").empty());
  EXPECT_TRUE(CollectCfxCurve(v, "FAM", "").empty());

  const Changes changes = DrawCfxCurves(v, "A01");
  EXPECT_TRUE(changes.Has(Change::Curves));
  EXPECT_TRUE(v.chart.axesVisible);
  // From entry 2 (the second cycle) on, x the entry's index.
  EXPECT_EQ(Xs(v.chart.series[0]), (std::vector<double>{2, 3, 4, 5}));
  EXPECT_EQ(Ys(v.chart.series[0]), (std::vector<double>{102.5, 103.5, 104.5, 105.5}));
  // An empty cell and a word inside the range are points at y = 0.
  EXPECT_EQ(Ys(v.chart.series[1]), (std::vector<double>{8, 0, 0, 9}));
  EXPECT_TRUE(v.chart.series[2].empty());
  // Reading the curves does not move the sheet the workbook view shows.
  EXPECT_EQ(v.gdGXls.ActiveSheet(), 3);
}

TEST(CurveView, AbCurvesTakeEveryMatchingRowFromTheThird) {
  ViewerData v;
  v.instrument = SelectInstrument(kInstrumentAb7500);
  FillAbAmplification(v.gdBook2.Grid(), {"A1", "A10", "B1"}, {"RdRp", "E", "IC"}, 40);

  const auto list = CollectAbCurve(v, "E", "A1");
  ASSERT_EQ(list.size(), 40u);
  EXPECT_EQ(list[0], "10.1");
  DrawAbCurves(v, "A1");
  // The third matching row is cycle 3 and is drawn at x = 3.
  std::vector<double> x3to40;
  for (int x = 3; x <= 40; ++x) x3to40.push_back(x);
  for (int s = 0; s < 3; ++s) {
    EXPECT_EQ(Xs(v.chart.series[s]), x3to40) << s;
    // The third matching row is the first point: cycle 3 of this target.
    EXPECT_DOUBLE_EQ(v.chart.series[s].front().y, 10 * s + 0.3) << s;
  }
  // Targets and wells compare whole and case-sensitively.
  EXPECT_TRUE(CollectAbCurve(v, "rdrp", "A1").empty());
  EXPECT_TRUE(CollectAbCurve(v, "RdRp", "A01").empty());
  EXPECT_EQ(CollectAbCurve(v, "RdRp", "A10").front(), "100.1");
}

// The value drawn at x = c is the one the export gives cycle c, whatever
// rows come before the curve's own and whichever family wrote it.
TEST(CurveView, ThePointAtACycleHoldsThatCyclesValue) {
  {
    ViewerData v;
    v.instrument = SelectInstrument(kInstrumentAb7500);
    TextGrid& g = v.gdBook2.Grid();
    FillAbAmplification(g, {"A1", "A2"}, {"RdRp", "E", "IC"}, 30);
    DrawAbCurves(v, "A2");
    for (int s = 0; s < 3; ++s) {
      const char* target = s == 0 ? "RdRp" : s == 1 ? "E" : "IC";
      ASSERT_EQ(v.chart.series[s].size(), 28u) << s;
      for (const CurvePoint& p : v.chart.series[s]) {
        int matched = 0;
        for (int r = 9; r < g.RowCount(); ++r)
          if (g.Cell(1, r) == "A2" && g.Cell(3, r) == target &&
              g.Cell(2, r) == std::to_string(static_cast<int>(p.x))) {
            EXPECT_EQ(p.y, *ParseCqNumber(g.Cell(5, r))) << target << " x=" << p.x;
            ++matched;
          }
        EXPECT_EQ(matched, 1) << target << " x=" << p.x;
      }
    }
  }
  {
    ViewerData v;
    v.instrument = SelectInstrument(kInstrumentCfx96);
    // Cycle k of A1 holds 100 + k + 0.5.
    for (const char* dye : {"FAM", "HEX", "Cy5"})
      AddCfxSheet(v.gdGXls, dye, {{"A1", Values(8, 100)}}, 8);
    DrawCfxCurves(v, "A01");
    for (int s = 0; s < 3; ++s) {
      ASSERT_EQ(Xs(v.chart.series[s]), (std::vector<double>{2, 3, 4, 5, 6, 7, 8})) << s;
      for (const CurvePoint& p : v.chart.series[s]) EXPECT_EQ(p.y, 100 + p.x + 0.5) << s;
    }
  }
  // The cycle is read from the column headed "Cycle", wherever it lies and
  // whatever number its first row has; without that column the place of the
  // row decides (entry 0 is cycle 1 on the AB 7500, the header on the CFX96).
  EXPECT_EQ(Xs(CurvePoints({"a", "b", "1", "2"}, {"11", "12", "13", "x"}, 0)),
            (std::vector<double>{13, 4}));
  EXPECT_EQ(Xs(CurvePoints({"a", "b", "1", "2"}, {}, 0)), (std::vector<double>{3, 4}));
  EXPECT_EQ(Xs(CurvePoints({"A1", "b", "1", "2"}, {}, 1)), (std::vector<double>{2, 3}));
  ViewerData v;
  TextGrid& g = v.gdBook2.Grid();
  FillAbAmplification(g, {"A1"}, {"RdRp"}, 5);
  // "Cycle" heads column 4 here, and the run's first cycle is 10.
  g.SetCell(2, 8, "Rn");
  g.SetCell(4, 8, "Cycle");
  for (int r = 9; r < g.RowCount(); ++r) g.SetCell(4, r, std::to_string(r + 1));
  std::vector<std::string> cycles;
  CollectAbCurve(v, "RdRp", "A1", &cycles);
  EXPECT_EQ(cycles, (std::vector<std::string>{"10", "11", "12", "13", "14"}));
}

TEST(CurveView, ShortListsGiveNoPointsAndNumbersAreReadWithAPoint) {
  EXPECT_TRUE(CurvePoints({}).empty());
  EXPECT_TRUE(CurvePoints({"A1", "5"}).empty());
  const auto points = CurvePoints({"A1", "1", "2.5", "-3e1", "1,5", "nan", "inf", " 7 "});
  EXPECT_EQ(Xs(points), (std::vector<double>{2, 3, 4, 5, 6, 7}));
  EXPECT_EQ(Ys(points), (std::vector<double>{2.5, -30, 0, 0, 0, 7}));
}

TEST(CurveView, AnEmptyWellHidesTheAxesAndKeepsTheCurves_ASecondWellReplacesThemAll) {
  ViewerData v;
  v.instrument = SelectInstrument(kInstrumentAb7500);
  FillAbAmplification(v.gdBook2.Grid(), {"A1", "A2"}, {"RdRp", "E", "IC"}, 10);
  DrawAbCurves(v, "A1");
  const ChartSeries first = v.chart;
  ASSERT_EQ(first.series[2].size(), 8u);

  EXPECT_TRUE(DrawAbCurves(v, "").Has(Change::Curves));
  EXPECT_FALSE(v.chart.axesVisible);
  for (int s = 0; s < 3; ++s) EXPECT_EQ(Ys(v.chart.series[s]), Ys(first.series[s]));

  // A2 has RdRp only: its E and IC series hold no point of A1.
  TextGrid& g = v.gdBook2.Grid();
  for (int r = 9; r < g.RowCount(); ++r)
    if (g.Cell(1, r) == "A2" && g.Cell(3, r) != "RdRp") g.SetCell(3, r, "ROX");
  DrawAbCurves(v, "A2");
  EXPECT_TRUE(v.chart.axesVisible);
  EXPECT_EQ(v.chart.series[0].front().y, 100.3);
  EXPECT_TRUE(v.chart.series[1].empty());
  EXPECT_TRUE(v.chart.series[2].empty());
}

TEST(CurveView, AbRawRowsFromRowNineAsTheExportWritesThem) {
  ViewerData v;
  TextGrid& g = v.gdGXls.Grid();
  g.SetSize(9, 12);
  // Row 5 lies in the key/value block: never a raw row, even when it matches.
  const std::vector<std::vector<std::string>> rows = {
      {"A1", "S1", "RdRp", "UNKNOWN", "FAM", "None", "Undetermined"},
      {"A10", "S2", "RdRp", "UNKNOWN", "FAM", "None", "25.1"},
      {"A1", "S1", "IC", "UNKNOWN", "CY5", "None", "28.12345678"}};
  for (int c = 1; c <= 7; ++c) g.SetCell(c, 5, rows[0][static_cast<std::size_t>(c - 1)]);
  for (std::size_t r = 0; r < rows.size(); ++r)
    for (int c = 1; c <= 7; ++c)
      g.SetCell(c, 9 + static_cast<int>(r), rows[r][static_cast<std::size_t>(c - 1)]);

  EXPECT_TRUE(ShowAbRawRows(v, "A1").Has(Change::RawRows));
  EXPECT_EQ(RawRows(v), (std::vector<std::vector<std::string>>{
                            {"A1", "FAM", "RdRp", "UNKNOWN", "S1", "Undetermined"},
                            {"A1", "CY5", "IC", "UNKNOWN", "S1", "28.12345678"}}));
  EXPECT_EQ(v.gdRaw.grid.Cell(0, 0), "Well");

  // A well with no row, or no well, leaves the header and one empty row.
  for (const std::string well : {"B1", ""}) {
    ShowAbRawRows(v, well);
    EXPECT_EQ(RawRows(v), (std::vector<std::vector<std::string>>{{"", "", "", "", "", ""}}));
  }
}

TEST(CurveView, CfxRawRowsFollowTheSummaryHeaders) {
  ViewerData v;
  // Before any CFX96 run the window's own work grid is searched: nothing.
  ShowCfxRawRows(v, "A01");
  EXPECT_EQ(v.gdRaw.grid.RowCount(), 2);

  // The real layout: A empty, B Well, C Fluor, D Target, E Content, F Sample, G Cq.
  v.gdWbFlex.AddSheet("0");
  v.gdWbFlex.AddSheet("Run Information");
  TextGrid& g = v.gdWbFlex.Grid();
  g.SetSize(9, 5);
  const std::vector<std::vector<std::string>> rows = {
      {"Well", "Fluor", "Target", "Content", "Sample", "Cq"},
      {"A01", "FAM", "RdRp", "Unkn", "S1", "21.37"},
      {"A02", "FAM", "RdRp", "Unkn", "S2", ""},
      {"A01", "Cy5", "IC", "Unkn", "S1", "27.52"}};
  for (std::size_t r = 0; r < rows.size(); ++r)
    for (std::size_t c = 0; c < rows[r].size(); ++c)
      g.SetCell(static_cast<int>(c) + 2, static_cast<int>(r) + 1, rows[r][c]);
  v.gdWbFlex.SetActiveSheet(1);  // shown in the debug view; the rows come from sheet 0

  ShowCfxRawRows(v, "A01");
  EXPECT_EQ(RawRows(v),
            (std::vector<std::vector<std::string>>{{"A01", "FAM", "RdRp", "Unkn", "S1", "21.37"},
                                                   {"A01", "Cy5", "IC", "Unkn", "S1", "27.52"}}));

  // The Target found wherever its header is; a Summary without one shows none.
  auto setSummaryCell = [&](int col, int row, const std::string& text) {
    v.gdWbFlex.SetActiveSheet(0);
    v.gdWbFlex.Grid().SetCell(col, row, text);
    v.gdWbFlex.SetActiveSheet(1);
  };
  setSummaryCell(4, 1, "Comment");
  setSummaryCell(8, 1, "Target");
  setSummaryCell(8, 2, "T1");
  ShowCfxRawRows(v, "A01");
  EXPECT_EQ(RawRows(v)[0], (std::vector<std::string>{"A01", "FAM", "T1", "Unkn", "S1", "21.37"}));
  setSummaryCell(8, 1, "");
  ShowCfxRawRows(v, "A01");
  EXPECT_EQ(RawRows(v)[0], (std::vector<std::string>{"A01", "FAM", "", "Unkn", "S1", "21.37"}));
}

TEST(CurveView, GeneratedRunsShowRawRowsAndCurvesOfBothInstruments) {
  VELDRA_REQUIRE_RUN_FIXTURES();
  for (const char* folder : {"cfx-xlsx", "cfx-xls"}) {
    ViewerData v;
    v.instrument = SelectInstrument(kInstrumentCfx96);
    OpenResultItem(v, (RunFixtures() / folder).string());
    ShowCfxRawRows(v, "B03");  // FAM, HEX, Cy5 and a fourth dye
    const auto raw = RawRows(v);
    ASSERT_EQ(raw.size(), 4u) << folder;
    EXPECT_EQ(raw[0],
              (std::vector<std::string>{"B03", "FAM", "RdRp", "Unkn", "2403150015", raw[0][5]}));
    EXPECT_EQ(raw[3][1], "ROX");
    DrawCfxCurves(v, "B03");
    for (int s = 0; s < 3; ++s)
      EXPECT_EQ(v.chart.series[s].size(), 44u) << folder << s;  // 45 cycles
    // B04 has no IC dye: two curves.
    DrawCfxCurves(v, "B04");
    EXPECT_EQ(v.chart.series[1].size(), 44u);
    EXPECT_TRUE(v.chart.series[2].empty());
  }
  ViewerData v;
  v.instrument = SelectInstrument(kInstrumentAb7500);
  OpenResultItem(v, (RunFixtures() / "ab7500" / "run7500.xls").string());
  ShowAbRawRows(v, "A2");
  const auto raw = RawRows(v);
  ASSERT_EQ(raw.size(), 3u);
  EXPECT_EQ(raw[0][5], "Undetermined");
  EXPECT_EQ(raw[2][1], "CY5");
  EXPECT_EQ(raw[2][2], "IC");
  DrawAbCurves(v, "A2");
  for (int s = 0; s < 3; ++s) {
    EXPECT_EQ(v.chart.series[s].size(), 43u) << s;
    EXPECT_EQ(v.chart.series[s].front().x, 3);
  }
}

// A real StepOnePlus export (the 7500 Software's layout): each point is
// drawn on the cycle its row names, cycle 3 first.
TEST(CurveView, RealAbExportDrawsEachPointOnItsCycle) {
  const fs::path file = VELDRA_SHARED_DIR "/realdata/steponeplus/MJA_March15_2021_data.xls";
  if (!fs::exists(file)) GTEST_SKIP() << "real exports absent";
  ViewerData v;
  LoadAbAmplification(v, file.string());
  std::vector<std::string> cycles;
  const auto list = CollectAbCurve(v, "miR166", "A1", &cycles);
  ASSERT_EQ(list.size(), 40u);
  const auto points = CurvePoints(list, cycles, 0);
  ASSERT_EQ(points.size(), 38u);
  for (std::size_t k = 0; k < points.size(); ++k) {
    EXPECT_EQ(cycles[k + 2], std::to_string(k + 3));
    EXPECT_EQ(points[k].x, static_cast<double>(k + 3));
    EXPECT_EQ(points[k].y, *ParseCqNumber(list[k + 2]));
  }
}

TEST(CurveView, RealCfxMaestroWorkbooksFindTheUnpaddedWell) {
  const fs::path dir = VELDRA_SHARED_DIR "/realdata/cfx-maestro-amplification";
  if (!fs::is_directory(dir)) GTEST_SKIP() << "real exports absent";
  int seen = 0;
  for (const auto& entry : fs::directory_iterator(dir)) {
    ViewerData v;
    LoadCfxAmplification(v, entry.path().string());
    ASSERT_GE(v.gdGXls.SheetCount(), 2) << entry.path();
    ASSERT_EQ(v.gdGXls.SheetName(0), "SYBR");
    const auto list = CollectCfxCurve(v, "SYBR", "A01");
    ASSERT_EQ(list.size(), 49u) << entry.path();  // the header and 48 cycles
    EXPECT_EQ(list[0], "A1");
    for (std::size_t i = 1; i < list.size(); ++i)
      EXPECT_TRUE(ParseCqNumber(list[i]).has_value()) << entry.path() << " " << list[i];
    // "Cycle" heads a column too, but no well is named so.
    EXPECT_EQ(CollectCfxCurve(v, "SYBR", "A10").at(0), "A10");
    ++seen;
  }
  EXPECT_EQ(seen, 2);
}

}  // namespace
}  // namespace veldra
