#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "Fixtures.h"
#include "core/import/AbImport.h"
#include "core/interpretation/CurveCheck.h"
#include "core/navigation/ResultItem.h"
#include "core/output/Report.h"
#include "core/table/ResultColumns.h"
#include "core/views/CurveChecks.h"
#include "core/views/CurveView.h"
#include "core/views/ResultList.h"
#include "core/views/RunSummary.h"

namespace veldra {
namespace {

namespace fs = std::filesystem;

// Unit noise (standard deviation 1), the same for the same point and seed.
double Noise(int i, int seed) {
  std::uint32_t x =
      static_cast<std::uint32_t>(i) * 2654435761u + static_cast<std::uint32_t>(seed) * 40503u;
  x ^= x >> 13;
  x *= 0x5bd1e995u;
  x ^= x >> 15;
  return (static_cast<double>(x & 0xffffffu) / 16777216.0 - 0.5) * std::sqrt(12.0);
}

// A scale of the curves: a CFX96's RFU or an AB 7500's ΔRn.
struct Scale {
  const char* name;
  double noise, threshold, amplitude;
};
constexpr Scale kRfu{"RFU", 4.0, 150.0, 3000.0};
constexpr Scale kDeltaRn{"dRn", 0.004, 0.2, 2.0};

enum class Shape { Sigmoid, Flat, Drift, Spike };

// Cycles 2 to 45 of a curve: a sigmoid crossing the threshold at `at`, a flat
// baseline, a straight line crossing it at `at`, or a flat baseline with one
// cycle jumping over it at `at`; noise on every point.
std::vector<CurveSample> MakeCurve(const Scale& s, Shape shape, double at, int seed = 1) {
  std::vector<CurveSample> points;
  const double slope = 1.7;
  const double mid = at + slope * std::log(s.amplitude / s.threshold - 1);
  for (int c = 2; c <= 45; ++c) {
    double y = s.noise * Noise(c, seed);
    if (shape == Shape::Sigmoid) y += s.amplitude / (1 + std::exp(-(c - mid) / slope));
    if (shape == Shape::Drift) y += s.threshold / at * c;
    if (shape == Shape::Spike && c == static_cast<int>(std::ceil(at))) y += 2 * s.threshold;
    points.push_back({static_cast<double>(c), y});
  }
  return points;
}

// Every character 1.5 mm wide, lines 4 mm apart: the legend is one line.
class FixedMetrics : public ReportMetrics {
 public:
  double TextWidthMm(const ReportFont&, std::string_view text) const override {
    return 1.5 * static_cast<double>(text.size());
  }
  double LineHeightMm(const ReportFont&) const override { return 4; }
};
const FixedMetrics kMetrics;

std::string CqText(std::optional<double> cq) {
  return cq ? FormatCq(*cq) : std::string();
}

TEST(CurveCheck, EachWordOnTheCurveThatEarnsIt) {
  struct Case {
    const char* what;
    Shape shape;
    double at;
    std::optional<double> cq;
    CurveWord word;
    bool marked;
  };
  const Case cases[] = {
      {"a sigmoid at its Cq", Shape::Sigmoid, 24.18, 24.18, CurveWord::Ok, false},
      {"a late sigmoid at its Cq", Shape::Sigmoid, 35.4, 35.4, CurveWord::Ok, false},
      {"an early sigmoid at its Cq", Shape::Sigmoid, 9.5, 9.5, CurveWord::Ok, false},
      {"a flat baseline without a Cq", Shape::Flat, 0, std::nullopt, CurveWord::Ok, false},
      {"a drift without a Cq", Shape::Drift, 38, std::nullopt, CurveWord::Ok, false},
      {"a drift with a late Cq", Shape::Drift, 37.12, 37.12, CurveWord::CqWithoutRise, true},
      {"a spike with a Cq", Shape::Spike, 33.12, 33.12, CurveWord::CqWithoutRise, true},
      {"a flat baseline with a Cq", Shape::Flat, 0, 31.0, CurveWord::CqWithoutRise, true},
      {"a sigmoid at 20 with a Cq at 38", Shape::Sigmoid, 20, 38.0, CurveWord::CqWithoutRise, true},
      {"a late sigmoid without a Cq", Shape::Sigmoid, 39.5, std::nullopt, CurveWord::RiseWithoutCq,
       true},
  };
  for (const Scale& scale : {kRfu, kDeltaRn})
    for (const Case& c : cases)
      for (int seed = 1; seed <= 5; ++seed) {
        SCOPED_TRACE(std::string(scale.name) + ": " + c.what + ", seed " + std::to_string(seed));
        const CurveCheck check =
            CheckCurve("RdRp", CqText(c.cq), c.cq, MakeCurve(scale, c.shape, c.at, seed));
        EXPECT_EQ(CurveWordName(check.word), std::string(CurveWordName(c.word))) << check.reason;
        EXPECT_EQ(check.marked, c.marked);
      }
}

TEST(CurveCheck, ReasonsNameTheTargetTheCqAndTheCycles) {
  EXPECT_EQ(CheckCurve("RdRp", "37.12", 37.12, MakeCurve(kRfu, Shape::Drift, 37.12)).reason,
            "RdRp Cq 37.12 without an exponential rise: check the curve");
  const CurveCheck late = CheckCurve("E", "", std::nullopt, MakeCurve(kRfu, Shape::Sigmoid, 39.5));
  EXPECT_EQ(late.reason.rfind("E rises exponentially (cycles ", 0), 0u) << late.reason;
  EXPECT_NE(late.reason.find(") without a Cq: check the curve"), std::string::npos) << late.reason;
  const CurveCheck off = CheckCurve("IC", "38.00", 38.0, MakeCurve(kRfu, Shape::Sigmoid, 20));
  EXPECT_NE(off.reason.find("IC Cq 38.00 does not lie on the exponential rise (cycles "),
            std::string::npos)
      << off.reason;
  EXPECT_EQ(CheckCurve("RdRp", "24.18", 24.18, MakeCurve(kRfu, Shape::Sigmoid, 24.18))
                .reason.rfind("RdRp Cq 24.18 on an exponential rise (cycles ", 0),
            0u);
}

TEST(CurveCheck, ACurveWithoutPointsOrWithTooFewIsNoCurve) {
  const CurveCheck none = CheckCurve("IC", "28.31", 28.31, {});
  EXPECT_EQ(none.word, CurveWord::NoCurve);
  EXPECT_TRUE(none.marked);  // a Cq without its curve
  EXPECT_EQ(none.reason, "IC Cq 28.31 without a curve: the export holds no points for it");
  // Nothing to bear out: a missing curve of a target without a Cq is not marked.
  EXPECT_FALSE(CheckCurve("IC", "", std::nullopt, {}).marked);
  std::vector<CurveSample> few = MakeCurve(kRfu, Shape::Sigmoid, 24);
  few.resize(kMinCurvePoints - 1);
  const CurveCheck short9 = CheckCurve("E", "24.00", 24.0, few);
  EXPECT_EQ(short9.word, CurveWord::NoCurve);
  EXPECT_EQ(short9.reason, "E Cq 24.00: only 9 points, too few to judge the curve");
  // A flat line (no noise at all) has no rise and divides by nothing.
  std::vector<CurveSample> flat;
  for (int c = 1; c <= 40; ++c) flat.push_back({static_cast<double>(c), 5.0});
  EXPECT_EQ(CheckCurve("E", "", std::nullopt, flat).word, CurveWord::Ok);
  EXPECT_EQ(CheckCurve("E", "30.00", 30.0, flat).word, CurveWord::CqWithoutRise);
}

// The test runs follow their Cqs except for the faults the fixture generator
// plants (PLANTED_FAULTS in tools/make_run_fixtures.py): each gets
// its word, and no other curve is flagged. The list marks those Cq cells, the
// chart dashes those series, the Result tooltip and the report say so.
TEST(CurveCheck, ThePlantedFaultsOfBothFamiliesAndNoOtherCurve) {
  VELDRA_REQUIRE_RUN_FIXTURES();
  struct Run {
    const char* path;
    int instrument;
  };
  for (const Run& run : {Run{"cfx-xlsx", kInstrumentCfx96}, Run{"cfx-xls", kInstrumentCfx96},
                         Run{"ab7500/run7500.xls", kInstrumentAb7500}}) {
    SCOPED_TRACE(run.path);
    const bool ab = run.instrument != kInstrumentCfx96;
    auto well = [&](const char* cfx) {
      return ab ? std::string(1, cfx[0]) + std::to_string(std::stoi(cfx + 1)) : std::string(cfx);
    };
    // Well and target (0 RdRp, 1 E, 2 IC) to the word; every other curve is
    // ok, but the IC of the well without an IC dye, which has no curve.
    const std::map<std::pair<std::string, int>, CurveWord> planted = {
        {{well("A05"), 0}, CurveWord::CqWithoutRise}, {{well("A08"), 0}, CurveWord::CqWithoutRise},
        {{well("B07"), 1}, CurveWord::RiseWithoutCq}, {{well("B06"), 2}, CurveWord::NoCurve},
        {{well("B04"), 2}, CurveWord::NoCurve},
    };
    ViewerData v;
    v.instrument = SelectInstrument(run.instrument);
    OpenResultItem(v, (testing::RunFixtures() / run.path).string());
    const TextGrid& g = v.gdIf.Grid();
    ASSERT_GT(v.gdIf.DataRowCount(), 20);
    int flagged = 0, rows = 0;
    for (int row = 1; row < g.RowCount(); ++row) {
      const std::string& w = g.Cell(kColWell, row);
      const auto* checks = RowCurveChecks(v, row);
      ASSERT_NE(checks, nullptr) << w;
      ++rows;
      for (int t = 0; t < 3; ++t) {
        const auto it = planted.find({w, t});
        const CurveWord expected = it == planted.end() ? CurveWord::Ok : it->second;
        const CurveCheck& check = (*checks)[static_cast<std::size_t>(t)];
        EXPECT_EQ(check.word, expected) << w << " " << t << ": " << check.reason;
        EXPECT_EQ(CqCellMarked(v, kColRdRp + t, row), check.marked) << w << " " << t;
        flagged += check.marked;
      }
    }
    // B04's IC has neither a Cq nor a curve: nothing to mark.
    EXPECT_EQ(flagged, 4);

    // The row of the drifting RdRp: its mark, its tooltip, its dashed curve.
    int a5 = 0;
    for (int row = 1; row < g.RowCount(); ++row)
      if (g.Cell(kColWell, row) == well("A05")) a5 = row;
    ASSERT_GT(a5, 0);
    EXPECT_TRUE(CqCellMarked(v, kColRdRp, a5));
    EXPECT_FALSE(CqCellMarked(v, kColIc, a5));
    const std::string tip = ResultToolTip(v, a5);
    EXPECT_NE(tip.find("\nRdRp Cq 34.61 without an exponential rise: check the curve"),
              std::string::npos)
        << tip;
    EXPECT_EQ(g.Cell(kColResult, a5), kInconclusive);  // the verdict stands
    ShowResultRow(v, a5);
    EXPECT_EQ(v.chart.flagged, (std::array<bool, 3>{true, false, false}));
    EXPECT_FALSE(v.chart.series[0].empty());
    ShowResultRow(v, 1);
    EXPECT_EQ(v.chart.flagged, (std::array<bool, 3>{}));

    // The checks are kept by well: a sort does not move them.
    SortResultList(v, kColSample);
    for (int row = 1; row < g.RowCount(); ++row)
      if (g.Cell(kColWell, row) == well("A05")) EXPECT_TRUE(CqCellMarked(v, kColRdRp, row));

    // The report marks the four Cqs and ends with the legend.
    const ReportData data = CopyReportData(v);
    int marks = 0;
    for (const auto& f : data.CurveFlags) marks += f[0] + f[1] + f[2];
    EXPECT_EQ(marks, 4);
    const ReportLayout layout = GenerateReport(data, v.instrument, "now", kMetrics);
    std::vector<std::string> rdrp, legends;
    for (const ReportPage& page : layout.pages)
      for (const ReportLabel& label : page.labels) {
        if (label.name == "qrlvRDRP") rdrp.push_back(label.lines.at(0));
        if (label.name == "qrlCurveLegend") legends.push_back(label.lines.at(0));
      }
    EXPECT_EQ(std::count(rdrp.begin(), rdrp.end(), "34.61 *"), 1);
    EXPECT_EQ(std::count(rdrp.begin(), rdrp.end(), "33.12 *"), 1);
    EXPECT_EQ(legends, std::vector<std::string>{kReportCurveLegend});
  }
}

TEST(CurveCheck, AResetTableForgetsTheChecks) {
  VELDRA_REQUIRE_RUN_FIXTURES();
  ViewerData v;
  v.instrument = SelectInstrument(kInstrumentAb7500);
  OpenResultItem(v, (testing::RunFixtures() / "ab7500/run7500.xls").string());
  EXPECT_FALSE(v.curveChecks.empty());
  ResetResultTable(v);
  EXPECT_TRUE(v.curveChecks.empty());
}

// Every curve of a real export, whatever its assay, gets a word; the counts
// of the words are in the note, each flagged curve judged on its chart.
TEST(CurveCheck, EveryCurveOfARealExport) {
  const fs::path file = VELDRA_SHARED_DIR "/realdata/steponeplus/MJA_March15_2021_data.xls";
  if (!fs::exists(file)) GTEST_SKIP() << "real exports absent";
  ViewerData v;
  v.instrument = SelectInstrument(kInstrumentAb7500);
  OpenResultItem(v, file.string());
  const std::vector<ExportCurveCheck> all = CheckEveryExportCurve(v);
  ASSERT_EQ(all.size(), 85u);
  int flagged = 0;
  for (const ExportCurveCheck& e : all) {
    EXPECT_EQ(e.points, 38) << e.well << " " << e.target;
    flagged += e.check.word != CurveWord::Ok;
  }
  // One well (G7, IIM8) rises clearly at cycles 34 to 40 without a Ct.
  EXPECT_EQ(flagged, 1);
}

}  // namespace
}  // namespace veldra
