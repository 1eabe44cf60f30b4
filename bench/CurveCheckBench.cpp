// The curve check of a full 96-well run (288 curves): what it adds to opening
// the run. The goal is under 2 ms per run. Each iteration checks a freshly
// opened run (the open itself is not timed), so the curve cells' texts are
// made by the check as they are on a real open.
#include <benchmark/benchmark.h>

#include <string>

#include "FullRuns.h"
#include "core/data/ViewerData.h"
#include "core/import/AbImport.h"
#include "core/import/CfxImport.h"
#include "core/views/CurveChecks.h"

namespace {

using veldra::bench::FullRuns;

void CheckRun(benchmark::State& state, const char* item, int instrument) {
  if (FullRuns().Dir().empty()) {
    state.SkipWithError(FullRuns().Problem().c_str());
    return;
  }
  const std::string path = (FullRuns().Dir() / item).string();
  for (auto _ : state) {
    state.PauseTiming();
    veldra::ViewerData v;
    v.instrument = veldra::SelectInstrument(instrument);
    // The import alone: OpenResultItem would check the curves already.
    if (instrument == veldra::kInstrumentCfx96)
      veldra::OpenCfxFolder(v, path);
    else
      veldra::OpenAbFile(v, path);
    if (v.gdIf.DataRowCount() != 96) state.SkipWithError("unexpected row count");
    state.ResumeTiming();
    veldra::CheckRunCurves(v);
    if (v.curveChecks.size() != 96) state.SkipWithError("not every well checked");
    benchmark::DoNotOptimize(v.curveChecks.size());
  }
}

void BM_CheckCurvesCfx96XlsxRun(benchmark::State& s) {
  CheckRun(s, "cfx-xlsx", veldra::kInstrumentCfx96);
}
void BM_CheckCurvesCfx96XlsRun(benchmark::State& s) {
  CheckRun(s, "cfx-xls", veldra::kInstrumentCfx96);
}
void BM_CheckCurvesAb7500Run(benchmark::State& s) {
  CheckRun(s, "ab7500/run7500.xls", veldra::kInstrumentAb7500);
}
BENCHMARK(BM_CheckCurvesCfx96XlsxRun)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_CheckCurvesCfx96XlsRun)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_CheckCurvesAb7500Run)->Unit(benchmark::kMicrosecond);

}  // namespace
