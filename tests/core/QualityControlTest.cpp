// Quality control across runs: the Levey-Jennings baseline and the Westgard
// rules over a generated series with planted shifts, and the rules' edges.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <map>
#include <optional>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include "core/history/QualityControl.h"

namespace veldra {
namespace {

enum Series { kPcRdRp, kPcE, kPcIc, kNcIc };

std::string KeyOf(std::size_t i) {
  char name[32];
  std::snprintf(name, sizeof name, "/archive/run-%02zu.xls", i);
  return name;
}

// A run with an NC well, then the PC charted, then a second PC that is not
// (well order A01, A02, B01).
QcRun MakeRun(std::size_t i, double pcRdRp, double pcE, double pcIc, double ncIc) {
  QcRun run;
  run.key = KeyOf(i);
  run.record.status = RunStatus::kRun;
  run.record.controlsPassed = true;
  ControlWell nc;
  nc.well = "A01";
  nc.cq[2] = ncIc;
  ControlWell pc;
  pc.well = "A02";
  pc.positive = true;
  pc.cq[0] = pcRdRp;
  pc.cq[1] = pcE;
  pc.cq[2] = pcIc;
  ControlWell second = pc;
  second.well = "B01";
  for (auto& cq : second.cq) cq = 44.0;
  run.record.controls = {nc, pc, second};
  return run;
}

std::optional<double>& Cq(QcRun& run, Series s) {
  if (s == kNcIc) return run.record.controls[0].cq[2];
  return run.record.controls[1].cq[s];
}

// Clean data: every series around its centre with an SD of 0.5, a fixed
// pseudo-random deviation of 0.2 to 1.5 SD that alternates sides run by run,
// so no rule can fire on it.
std::vector<QcRun> CleanRuns(std::size_t count) {
  std::uint32_t state = 12345;
  auto next = [&] {
    state = state * 1664525u + 1013904223u;
    return 0.2 + 1.3 * static_cast<double>(state >> 8) / static_cast<double>(1u << 24);
  };
  std::vector<QcRun> runs;
  for (std::size_t i = 0; i < count; ++i) {
    const double side = i % 2 ? -0.5 : 0.5;
    runs.push_back(MakeRun(i, 28.0 + side * next(), 29.0 - side * next(), 30.0 + side * next(),
                           27.0 - side * next()));
  }
  return runs;
}

using Flags = std::map<std::size_t, std::vector<std::string>>;  // run -> "rule control target"

Flags FlagsOf(const QcEvaluation& e) {
  Flags flags;
  for (std::size_t i = 0; i < e.violationsByRun.size(); ++i)
    for (const QcViolation& v : e.violationsByRun[i])
      flags[i].push_back(v.rule + " " + v.control + " " + v.target);
  return flags;
}

std::set<std::size_t> BaselineRuns(const QcSeries& s) {
  std::set<std::size_t> runs;
  for (const QcPoint& p : s.points)
    if (p.inBaseline) runs.insert(p.run);
  return runs;
}

const QcPoint& PointAt(const QcSeries& s, std::size_t run) {
  for (const QcPoint& p : s.points)
    if (p.run == run) return p;
  throw std::logic_error("no point");
}

TEST(QualityControlTest, PlantedShiftsTripExactlyTheirRules) {
  std::vector<QcRun> runs = CleanRuns(53);
  ASSERT_TRUE(FlagsOf(EvaluateQc(runs, {}, {})).empty()) << "the clean data trips a rule";

  // In the baseline's span: a failed-control run, an excluded point and one
  // without a number, each wild, none in the baseline (it reaches run 22).
  runs[5].record.controlsPassed = false;
  Cq(runs[5], kPcRdRp) = 40.0;
  Cq(runs[8], kPcRdRp) = 35.0;
  Cq(runs[12], kPcRdRp).reset();
  std::vector<QcExclusion> exclusions = {{KeyOf(8), "PC", "RdRp", "pipetting"}};
  // An exclusion in another series lengthens that series' baseline alone; one
  // of another archive's run counts for nothing.
  exclusions.push_back({KeyOf(9), "PC", "E", ""});
  exclusions.push_back({"/elsewhere/run-08.xls", "PC", "RdRp", "x"});

  const QcEvaluation clean = EvaluateQc(runs, exclusions, {});
  const QcSeries& rdrp = clean.series[kPcRdRp];
  ASSERT_TRUE(rdrp.mean && rdrp.sd);
  EXPECT_NEAR(*rdrp.mean, 28.0, 0.15);
  EXPECT_NEAR(*rdrp.sd, 0.5, 0.15);
  const double mean = *rdrp.mean, sd = *rdrp.sd;
  const QcSeries& ncIc = clean.series[kNcIc];
  ASSERT_TRUE(ncIc.sd);

  // After the baseline, in SDs of it: the planted points.
  const std::map<std::size_t, double> z = {
      {23, 0.5},
      {24, -0.5},
      {25, 3.5},  // 1-3s
      {26, -0.4},
      {27, 2.5},
      {28, 2.5},  // 2-2s
      {29, -0.3},
      {30, 2.4},
      {31, -2.4},  // R-4s
      {32, 0.4},
      {33, -0.4},
      {34, 1.5},
      {35, 1.5},
      {36, 1.5},
      {37, 1.5},  // 4-1s
      {38, -0.5},
      // 10-x over 39 .. 50: the excluded 41 and the failed 43 neither count
      // nor break the run of points above the mean.
      {39, 0.5},
      {40, 0.5},
      {41, -0.5},
      {42, 0.5},
      {43, 5.0},
      {44, 0.5},
      {45, 0.5},
      {46, 0.5},
      {47, 0.5},
      {48, 0.5},
      {49, 0.5},
      {50, 0.5},
      {51, 0.5},
      {52, -0.5}};
  for (const auto& [run, k] : z) Cq(runs[run], kPcRdRp) = mean + k * sd;
  exclusions.push_back({KeyOf(41), "PC", "RdRp", "repeated"});
  runs[43].record.controlsPassed = false;
  Cq(runs[31], kNcIc) = *ncIc.mean + 4.0 * *ncIc.sd;

  const QcEvaluation e = EvaluateQc(runs, exclusions, {});
  EXPECT_EQ(FlagsOf(e), (Flags{{25, {"1-3s PC RdRp"}},
                               {28, {"2-2s PC RdRp"}},
                               {31, {"R-4s PC RdRp", "1-3s NC IC"}},
                               {37, {"4-1s PC RdRp"}},
                               {50, {"10-x PC RdRp"}},
                               {51, {"10-x PC RdRp"}}}));
  EXPECT_FALSE(e.baselineStartMissing);

  ASSERT_EQ(e.series.size(), 4u);
  const char* names[4][2] = {{"PC", "RdRp"}, {"PC", "E"}, {"PC", "IC"}, {"NC", "IC"}};
  std::set<std::size_t> want;
  for (std::size_t i = 0; i <= 22; ++i)
    if (i != 5 && i != 8 && i != 12) want.insert(i);
  std::set<std::size_t> others, pcE;
  for (std::size_t i = 0; i <= 21; ++i) {
    if (i != 5 && i != 21) others.insert(i);
    if (i != 5 && i != 9) pcE.insert(i);
  }
  for (int s = 0; s < 4; ++s) {
    const QcSeries& series = e.series[s];
    EXPECT_EQ(series.control, names[s][0]);
    EXPECT_EQ(series.target, names[s][1]);
    EXPECT_EQ(series.points.size(), runs.size());
    EXPECT_EQ(series.baselineCount, 20);
    EXPECT_EQ(BaselineRuns(series), s == kPcRdRp ? want : s == kPcE ? pcE : others) << names[s][1];
    for (const QcPoint& p : series.points) EXPECT_EQ(p.well, s == kNcIc ? "A01" : "A02");
  }
  // The baseline is unchanged by what came after it.
  EXPECT_EQ(*e.series[kPcRdRp].mean, mean);
  EXPECT_EQ(*e.series[kPcRdRp].sd, sd);

  const QcSeries& s = e.series[kPcRdRp];
  const QcPoint& failed = PointAt(s, 5);
  EXPECT_TRUE(failed.controlsFailed);
  EXPECT_FALSE(failed.z);
  const QcPoint& excluded = PointAt(s, 8);
  EXPECT_TRUE(excluded.excluded);
  EXPECT_EQ(excluded.excludedReason, "pipetting");
  EXPECT_FALSE(PointAt(s, 12).cq);
  EXPECT_FALSE(PointAt(e.series[kPcE], 8).excluded);
  EXPECT_TRUE(PointAt(e.series[kPcE], 9).excluded);
  const QcPoint& lateFailed = PointAt(s, 43);
  EXPECT_TRUE(lateFailed.controlsFailed);
  EXPECT_FALSE(lateFailed.z);
  EXPECT_TRUE(lateFailed.rules.empty());
  EXPECT_FALSE(PointAt(s, 22).z);  // the baseline's last point is not judged
  ASSERT_TRUE(PointAt(s, 25).z);
  EXPECT_NEAR(*PointAt(s, 25).z, 3.5, 1e-9);
  EXPECT_EQ(PointAt(s, 37).rules, std::vector<std::string>{"4-1s"});

  // The same runs again: the same answer.
  EXPECT_EQ(FlagsOf(EvaluateQc(runs, exclusions, {})), FlagsOf(e));
}

TEST(QualityControlTest, BaselineStartsAtTheRunChosen) {
  std::vector<QcRun> runs = CleanRuns(24);
  Cq(runs[3], kPcRdRp) = 45.0;  // before the baseline: charted, not judged
  QcOptions options;
  options.baselineStart = KeyOf(10);
  options.baselineRuns = 8;
  const QcEvaluation clean = EvaluateQc(runs, {}, options);
  EXPECT_TRUE(FlagsOf(clean).empty());
  const QcSeries& s = clean.series[kPcRdRp];
  EXPECT_EQ(BaselineRuns(s), (std::set<std::size_t>{10, 11, 12, 13, 14, 15, 16, 17}));
  EXPECT_EQ(s.baselineCount, 8);
  EXPECT_FALSE(PointAt(s, 3).z);
  EXPECT_FALSE(PointAt(s, 3).inBaseline);
  EXPECT_TRUE(PointAt(s, 18).z);

  Cq(runs[20], kPcRdRp) = *s.mean - 3.2 * *s.sd;
  EXPECT_EQ(FlagsOf(EvaluateQc(runs, {}, options)), (Flags{{20, {"1-3s PC RdRp"}}}));

  // A start that names no run: from the first run, and said so.
  options.baselineStart = "/archive/gone.xls";
  const QcEvaluation missing = EvaluateQc(runs, {}, options);
  EXPECT_TRUE(missing.baselineStartMissing);
  EXPECT_EQ(BaselineRuns(missing.series[kPcRdRp]), (std::set<std::size_t>{0, 1, 2, 3, 4, 5, 6, 7}));

  // Fewer usable runs than the baseline asks for: a mean and SD for the
  // chart, nothing judged.
  options.baselineStart = KeyOf(20);
  const QcEvaluation partial = EvaluateQc(runs, {}, options);
  EXPECT_EQ(partial.series[kPcRdRp].baselineCount, 4);
  EXPECT_TRUE(partial.series[kPcRdRp].sd);
  EXPECT_TRUE(FlagsOf(partial).empty());
  for (const QcPoint& p : partial.series[kPcRdRp].points) EXPECT_FALSE(p.z);
}

TEST(QualityControlTest, RulesAtTheirEdgesAreStrictlyBeyond) {
  // A baseline of 27, 28, 29: mean 28 and SD 1 exactly, so Cq 30 is z = 2.0
  // and 31 is z = 3.0 exactly.
  const struct {
    std::vector<double> judged;
    Flags want;  // keyed by the judged point's position
  } cases[] = {
      {{31.0}, {}},
      {{31.01}, {{0, {"1-3s"}}}},
      {{25.0}, {}},
      {{24.99}, {{0, {"1-3s"}}}},
      {{30.0, 30.0}, {}},
      {{30.0, 30.01}, {}},
      {{30.01, 30.01}, {{1, {"2-2s"}}}},
      {{25.99, 25.99}, {{1, {"2-2s"}}}},
      {{30.0, 26.0}, {}},
      {{30.01, 26.0}, {}},
      {{25.99, 26.0}, {}},
      {{27.0, 26.99, 26.99, 26.99}, {}},
      {{30.01, 25.99}, {{1, {"R-4s"}}}},
      {{25.99, 30.01}, {{1, {"R-4s"}}}},
      {{31.5, 24.5}, {{0, {"1-3s"}}, {1, {"1-3s", "R-4s"}}}},
      {{29.0, 29.01, 29.01, 29.01}, {}},
      {{29.01, 29.01, 29.01, 29.01}, {{3, {"4-1s"}}}},
      {{26.99, 26.99, 26.99, 26.99, 26.99}, {{3, {"4-1s"}}, {4, {"4-1s"}}}},
      {{29.01, 29.01, 26.99, 26.99}, {}},
      {{30.5, 30.5, 30.5, 30.5}, {{1, {"2-2s"}}, {2, {"2-2s"}}, {3, {"2-2s", "4-1s"}}}},
      {std::vector<double>(9, 28.01), {}},
      {std::vector<double>(10, 28.01), {{9, {"10-x"}}}},
      {std::vector<double>(10, 27.99), {{9, {"10-x"}}}},
      {{28.0, 28.01, 28.01, 28.01, 28.01, 28.01, 28.01, 28.01, 28.01, 28.01}, {}},
  };
  for (const auto& c : cases) {
    std::vector<QcRun> runs;
    for (double base : {27.0, 28.0, 29.0}) runs.push_back(MakeRun(runs.size(), base, 0, 0, 0));
    for (double v : c.judged) runs.push_back(MakeRun(runs.size(), v, 0, 0, 0));
    QcOptions options;
    options.baselineRuns = 3;
    const QcEvaluation e = EvaluateQc(runs, {}, options);
    ASSERT_EQ(*e.series[kPcRdRp].mean, 28.0);
    ASSERT_EQ(*e.series[kPcRdRp].sd, 1.0);
    Flags got;
    for (const QcPoint& p : e.series[kPcRdRp].points)
      if (!p.rules.empty()) got[p.run - 3] = p.rules;
    std::string label;
    for (double v : c.judged) label += std::to_string(v) + " ";
    EXPECT_EQ(got, c.want) << label;
  }
}

}  // namespace
}  // namespace veldra
