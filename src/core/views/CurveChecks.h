#pragma once

#include <array>
#include <string>
#include <vector>

#include "core/data/Changes.h"
#include "core/data/ViewerData.h"
#include "core/interpretation/CurveCheck.h"

namespace veldra {

// The curve check of every well of the run in the result table: each of its
// three targets' curves (the curves the chart draws) against the Cq the list
// shows. Made once when a run has been read (ShowOpenedRun) and kept by well
// in ViewerData::curveChecks, so a sort does not move them. A flag never
// changes a verdict: docs/decisions.md, "The curve check flags, it never
// decides". The method: docs/curve-check.md.
Changes CheckRunCurves(ViewerData& data);

// The checks of the well of result-table row `row` (RdRp, E, IC); nullptr
// for a row without a well or a run that was not checked.
const std::array<CurveCheck, 3>* RowCurveChecks(const ViewerData& data, int row);

// Whether the result list marks cell (col, row): a Cq cell whose target's
// check is marked (CurveCheck::marked).
bool CqCellMarked(const ViewerData& data, int col, int row);

// The reasons of the row's marked checks, one line each ("RdRp Cq 37.12
// without an exponential rise: check the curve"); empty when none is marked.
std::string RowCurveFlags(const ViewerData& data, int row);

// One curve of an export with its check: every result row of the export
// (a CFX96 Summary row, an AB 7500 Results row), its curve found by the
// row's own dye (CFX96) or target (AB 7500), whatever the assay, against the
// row's Cq (the AB 7500 Results column headed "Cт", "Ct", "CT" or "Cq",
// else column G).
struct ExportCurveCheck {
  std::string well;
  std::string dye;     // CFX96 Fluor, AB 7500 Reporter
  std::string target;  // Target (Name); the reason names the curve by it, else by the dye
  std::string cq;      // as the export shows it
  int points = 0;
  CurveCheck check;
};
std::vector<ExportCurveCheck> CheckEveryExportCurve(const ViewerData& data);

}  // namespace veldra
