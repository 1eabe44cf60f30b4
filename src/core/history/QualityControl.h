#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "core/history/RunRecord.h"

namespace veldra {

// Quality control across the runs of an archive: Levey-Jennings series of the
// controls' Cqs and the Westgard rules over them.
//
// Series: the positive control's RdRp, E and IC, and the negative control's
// IC. A run's point is the first control well of its kind in well order (the
// others are listed with the run, not charted). The mean and SD come from a
// baseline: the first baselineRuns runs of the series (from baselineStart when
// given) whose controls passed and whose point is not excluded. Each later
// point is judged against them with 1-3s, 2-2s, R-4s, 4-1s and 10-x over
// consecutive judged points of the same series. A run whose controls failed is
// marked as such whatever the rules say and never enters a baseline.
//
// The details (docs/qc.md): runs before baselineStart are charted but neither
// baseline nor judged; the judged points are the usable points (controls
// passed, not excluded, a Cq number) after the baseline's last point, and the
// rules look back over judged points only (a failed-control, excluded or
// number-less point neither enters nor breaks the window). "Beyond k SD" is
// strictly beyond (|z| > k); a point exactly at the mean is on neither side.
// A rule fires on every point where it holds. The violations of a run are in
// series order (PC RdRp, PC E, PC IC, NC IC), then rule order (1-3s, 2-2s,
// R-4s, 4-1s, 10-x).

// One run of the archive, in date order (RunIndex::ForEachRunUnder's order).
struct QcRun {
  std::string key;  // the index's key of the run (its absolute path)
  RunRecord record;
};

// A point taken out of a series by the user, with the reason; kept in the run
// index. control "PC"/"NC", target "RdRp"/"E"/"IC".
struct QcExclusion {
  std::string key;
  std::string control;
  std::string target;
  std::string reason;
};

struct QcOptions {
  int baselineRuns = 20;      // settable; at least 2 (a smaller number counts as 2)
  std::string baselineStart;  // key of the run the baseline starts at (a new control lot); empty:
                              // the first run
};

// A rule that fired on a run.
struct QcViolation {
  std::string rule;     // "1-3s", "2-2s", "R-4s", "4-1s", "10-x"
  std::string target;   // "RdRp", "E", "IC"
  std::string control;  // "PC", "NC"
};

struct QcPoint {
  std::size_t run = 0;       // index into the runs given
  std::string well;          // the control well charted
  std::optional<double> cq;  // nothing when the well has no Cq number
  bool controlsFailed = false;
  bool excluded = false;
  std::string excludedReason;
  bool inBaseline = false;
  std::optional<double> z;         // (cq - mean) / sd for a judged point
  std::vector<std::string> rules;  // the rules that fired at this point
};

struct QcSeries {
  std::string control;          // "PC" / "NC"
  std::string target;           // "RdRp" / "E" / "IC"
  std::vector<QcPoint> points;  // one per run that has such a control well, in run order
  int baselineCount = 0;
  std::optional<double> mean, sd;  // nothing until the baseline holds two points with sd > 0
};

struct QcEvaluation {
  std::vector<QcSeries> series;                           // PC RdRp, PC E, PC IC, NC IC
  std::vector<std::vector<QcViolation>> violationsByRun;  // indexed as the runs given
  // options.baselineStart named no run given: the baseline starts at the first run.
  bool baselineStartMissing = false;
};

QcEvaluation EvaluateQc(const std::vector<QcRun>& runs, const std::vector<QcExclusion>& exclusions,
                        const QcOptions& options);

}  // namespace veldra
