// End-to-end opening of a full 96-well run: read, assemble, interpret.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "core/data/ViewerData.h"
#include "core/navigation/ResultItem.h"

namespace {

namespace fs = std::filesystem;

// Full-plate runs made once by the fixture generator; empty when it cannot run.
const fs::path& FullRuns() {
  static const fs::path dir = [] {
    const fs::path out = fs::temp_directory_path() / ("veldra-bench-runs-" + std::to_string(::getpid()));
    fs::remove_all(out);
    const std::string cmd = "/usr/bin/python3 '" VELDRA_SOURCE_DIR
                            "/tests/fixtures/make_run_fixtures.py' '" + out.string() +
                            "' --full > /dev/null 2>&1";
    return std::system(cmd.c_str()) == 0 ? out : fs::path();
  }();
  return dir;
}

void OpenRun(benchmark::State& state, const char* item, int instrument) {
  if (FullRuns().empty()) {
    state.SkipWithError("fixture generator unavailable");
    return;
  }
  const std::string path = (FullRuns() / item).string();
  for (auto _ : state) {
    veldra::ViewerData v;
    v.instrument = veldra::SelectInstrument(instrument);
    veldra::OpenResultItem(v, path);
    if (v.gdIf.DataRowCount() != 96) state.SkipWithError("unexpected row count");
    benchmark::DoNotOptimize(v.gdIf.PosCount());
  }
}

void BM_OpenCfx96XlsxRun(benchmark::State& s) { OpenRun(s, "cfx-xlsx", veldra::kInstrumentCfx96); }
void BM_OpenCfx96XlsRun(benchmark::State& s) { OpenRun(s, "cfx-xls", veldra::kInstrumentCfx96); }
void BM_OpenAb7500Run(benchmark::State& s) {
  OpenRun(s, "ab7500/run7500.xls", veldra::kInstrumentAb7500);
}
BENCHMARK(BM_OpenCfx96XlsxRun)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OpenCfx96XlsRun)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OpenAb7500Run)->Unit(benchmark::kMillisecond);

}  // namespace
