// End-to-end opening of a full 96-well run: read, assemble, interpret.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

#include "core/data/ViewerData.h"
#include "core/navigation/ResultItem.h"

namespace {

namespace fs = std::filesystem;

// Full-plate runs: the folder named by VELDRA_BENCH_RUNS (made by
// tests/fixtures/make_run_fixtures.py --full; bench/compare_import.sh passes the
// folder its peers read), else made once by the fixture generator into a
// temporary folder that is removed at exit; empty when it cannot be made.
class FullRunsFolder {
 public:
  FullRunsFolder() {
    if (const char* given = std::getenv("VELDRA_BENCH_RUNS"); given != nullptr && *given != '\0') {
      if (fs::is_directory(given))
        dir_ = given;
      else
        problem_ = std::string("VELDRA_BENCH_RUNS is no folder: ") + given;
      return;
    }
    const fs::path out =
        fs::temp_directory_path() / ("veldra-bench-runs-" + std::to_string(::getpid()));
    fs::remove_all(out);
    const std::string cmd = "/usr/bin/python3 '" VELDRA_SOURCE_DIR
                            "/tests/fixtures/make_run_fixtures.py' '" +
                            out.string() + "' --full > /dev/null 2>&1";
    if (std::system(cmd.c_str()) == 0)
      dir_ = out;
    else
      problem_ = "fixture generator unavailable";
    owned_ = out;
  }
  ~FullRunsFolder() {
    std::error_code ec;
    if (!owned_.empty()) fs::remove_all(owned_, ec);
  }
  FullRunsFolder(const FullRunsFolder&) = delete;
  FullRunsFolder& operator=(const FullRunsFolder&) = delete;
  const fs::path& Dir() const { return dir_; }
  const std::string& Problem() const { return problem_; }

 private:
  fs::path dir_;
  std::string problem_;
  fs::path owned_;
};

const FullRunsFolder& FullRuns() {
  static const FullRunsFolder folder;
  return folder;
}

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
