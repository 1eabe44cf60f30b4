// Levey-Jennings series of the controls' Cqs across an archive's runs and the
// Westgard rules over them (docs/qc.md describes the semantics).
#include "core/history/QualityControl.h"

#include <algorithm>
#include <cmath>

namespace veldra {

namespace {

struct SeriesKind {
  bool positive;
  int target;  // 0 RdRp, 1 E, 2 IC
  const char* control;
  const char* targetName;
};

constexpr SeriesKind kSeries[] = {
    {true, 0, "PC", "RdRp"},
    {true, 1, "PC", "E"},
    {true, 2, "PC", "IC"},
    {false, 2, "NC", "IC"},
};

const ControlWell* FirstControl(const RunRecord& r, bool positive) {
  for (const ControlWell& c : r.controls)
    if (c.positive == positive) return &c;
  return nullptr;
}

const QcExclusion* FindExclusion(const std::vector<QcExclusion>& exclusions, const std::string& key,
                                 const SeriesKind& kind) {
  for (const QcExclusion& e : exclusions)
    if (e.key == key && e.control == kind.control && e.target == kind.targetName) return &e;
  return nullptr;
}

// Strictly beyond: a point exactly at k SD is not beyond it.
bool Above(double z, double k) {
  return z > k;
}
bool Below(double z, double k) {
  return z < -k;
}

// The rules that fire at the last of the judged z values given (oldest first),
// in the order 1-3s, 2-2s, R-4s, 4-1s, 10-x.
std::vector<std::string> RulesAt(const std::vector<double>& z) {
  std::vector<std::string> rules;
  const std::size_t n = z.size();
  const double x = z[n - 1];
  if (std::fabs(x) > 3.0) rules.push_back("1-3s");
  if (n >= 2) {
    const double p = z[n - 2];
    if ((Above(x, 2.0) && Above(p, 2.0)) || (Below(x, 2.0) && Below(p, 2.0)))
      rules.push_back("2-2s");
    if ((Above(x, 2.0) && Below(p, 2.0)) || (Below(x, 2.0) && Above(p, 2.0)))
      rules.push_back("R-4s");
  }
  auto all = [&](std::size_t count, auto&& beyond) {
    if (n < count) return false;
    for (std::size_t i = n - count; i < n; ++i)
      if (!beyond(z[i])) return false;
    return true;
  };
  if (all(4, [](double v) { return Above(v, 1.0); }) ||
      all(4, [](double v) { return Below(v, 1.0); }))
    rules.push_back("4-1s");
  if (all(10, [](double v) { return v > 0.0; }) || all(10, [](double v) { return v < 0.0; }))
    rules.push_back("10-x");
  return rules;
}

}  // namespace

QcEvaluation EvaluateQc(const std::vector<QcRun>& runs, const std::vector<QcExclusion>& exclusions,
                        const QcOptions& options) {
  QcEvaluation out;
  out.violationsByRun.resize(runs.size());
  const std::size_t baselineRuns = static_cast<std::size_t>(std::max(options.baselineRuns, 2));

  // The first run of the baseline: the one named, else the first.
  std::size_t start = 0;
  if (!options.baselineStart.empty()) {
    start = runs.size();
    for (std::size_t i = 0; i < runs.size(); ++i)
      if (runs[i].key == options.baselineStart) {
        start = i;
        break;
      }
    if (start == runs.size()) {
      out.baselineStartMissing = true;
      start = 0;
    }
  }

  for (const SeriesKind& kind : kSeries) {
    QcSeries series;
    series.control = kind.control;
    series.target = kind.targetName;
    for (std::size_t i = 0; i < runs.size(); ++i) {
      const ControlWell* well = FirstControl(runs[i].record, kind.positive);
      if (!well) continue;
      QcPoint p;
      p.run = i;
      p.well = well->well;
      p.cq = well->cq[kind.target];
      p.controlsFailed = !runs[i].record.controlsPassed;
      if (const QcExclusion* e = FindExclusion(exclusions, runs[i].key, kind)) {
        p.excluded = true;
        p.excludedReason = e->reason;
      }
      series.points.push_back(std::move(p));
    }

    // A point that may be measured: its controls passed, not excluded, a number.
    auto usable = [](const QcPoint& p) { return !p.controlsFailed && !p.excluded && p.cq; };
    std::size_t judgedFrom = series.points.size();
    std::vector<double> baseline;
    for (std::size_t k = 0; k < series.points.size(); ++k) {
      QcPoint& p = series.points[k];
      if (p.run < start || !usable(p)) continue;
      if (baseline.size() == baselineRuns) {
        judgedFrom = k;
        break;
      }
      p.inBaseline = true;
      baseline.push_back(*p.cq);
    }
    series.baselineCount = static_cast<int>(baseline.size());
    if (baseline.size() >= 2) {
      double sum = 0;
      for (double v : baseline) sum += v;
      const double mean = sum / static_cast<double>(baseline.size());
      double squares = 0;
      for (double v : baseline) squares += (v - mean) * (v - mean);
      const double sd = std::sqrt(squares / static_cast<double>(baseline.size() - 1));
      if (sd > 0) {
        series.mean = mean;
        series.sd = sd;
      }
    }

    if (series.sd) {
      std::vector<double> judged;  // the z values of the judged points so far, oldest first
      for (std::size_t k = judgedFrom; k < series.points.size(); ++k) {
        QcPoint& p = series.points[k];
        if (!usable(p)) continue;
        p.z = (*p.cq - *series.mean) / *series.sd;
        judged.push_back(*p.z);
        p.rules = RulesAt(judged);
        for (const std::string& rule : p.rules)
          out.violationsByRun[p.run].push_back({rule, kind.targetName, kind.control});
      }
    }
    out.series.push_back(std::move(series));
  }
  return out;
}

}  // namespace veldra
