#include <benchmark/benchmark.h>

#include <string>

#include "core/table/ResultTable.h"

namespace {

// A full 96-well plate, three dyes a well, assembled and interpreted.
void BM_BuildResultTable96(benchmark::State& state) {
  const char rows[] = "ABCDEFGH";
  for (auto _ : state) {
    veldra::ResultTable t;
    for (int c = 1; c <= 12; ++c)
      for (int r = 0; r < 8; ++r) {
        const std::string well = std::string(1, rows[r]) + (c < 10 ? "0" : "") + std::to_string(c);
        const std::string sample = "S" + std::to_string(r * 12 + c);
        for (const char* dye : {"FAM", "HEX", "Cy5"})
          t.AddInstrumentRecord(sample, dye, "", "Unkn", well, "25.4312");
      }
    t.BuildResultTable(veldra::InstrumentFamily::Cfx96);
    benchmark::DoNotOptimize(t.PosCount());
  }
}
BENCHMARK(BM_BuildResultTable96);

}  // namespace
