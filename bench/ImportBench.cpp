// End-to-end opening of a full 96-well run: read, assemble, interpret.
#include <benchmark/benchmark.h>

#include <string>

#include "FullRuns.h"
#include "core/data/ViewerData.h"
#include "core/navigation/ResultItem.h"

namespace {

using veldra::bench::FullRuns;

void OpenRun(benchmark::State& state, const char* item, int instrument) {
  if (FullRuns().Dir().empty()) {
    state.SkipWithError(FullRuns().Problem().c_str());
    return;
  }
  const std::string path = (FullRuns().Dir() / item).string();
  for (auto _ : state) {
    veldra::ViewerData v;
    v.instrument = veldra::SelectInstrument(instrument);
    veldra::OpenResultItem(v, path);
    if (v.gdIf.DataRowCount() != 96) state.SkipWithError("unexpected row count");
    benchmark::DoNotOptimize(v.gdIf.PosCount());
  }
}

void BM_OpenCfx96XlsxRun(benchmark::State& s) {
  OpenRun(s, "cfx-xlsx", veldra::kInstrumentCfx96);
}
void BM_OpenCfx96XlsRun(benchmark::State& s) {
  OpenRun(s, "cfx-xls", veldra::kInstrumentCfx96);
}
void BM_OpenAb7500Run(benchmark::State& s) {
  OpenRun(s, "ab7500/run7500.xls", veldra::kInstrumentAb7500);
}
BENCHMARK(BM_OpenCfx96XlsxRun)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OpenCfx96XlsRun)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OpenAb7500Run)->Unit(benchmark::kMillisecond);

}  // namespace
