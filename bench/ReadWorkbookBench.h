#pragma once

// Reading one workbook file into text grids and making every cell's displayed
// text, as a benchmark body shared by the reader benchmarks.
#include <benchmark/benchmark.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>

#include "core/workbook/Workbook.h"

namespace veldra::bench {

inline void ReadWorkbookBench(benchmark::State& state, const std::string& path,
                              Workbook (*read)(const std::string&)) {
  namespace fs = std::filesystem;
  if (path.empty() || !fs::exists(path)) {
    state.SkipWithError("no workbook to read (realdata/ absent)");
    return;
  }
  // Every cell's displayed text is made, as the peers make every value.
  std::size_t cells = 0;
  for (auto _ : state) {
    const Workbook book = read(path);
    cells = 0;
    std::size_t chars = 0;
    for (const auto& sheet : book.sheets)
      sheet.grid.ForEachCell([&](int, int, const std::string& text) {
        ++cells;
        chars += text.size();
      });
    benchmark::DoNotOptimize(chars);
  }
  state.counters["cells"] = static_cast<double>(cells);
  state.counters["cells_per_s"] =
      benchmark::Counter(static_cast<double>(cells), benchmark::Counter::kIsIterationInvariantRate);
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                          static_cast<std::int64_t>(fs::file_size(path)));
  state.SetLabel(fs::path(path).filename().string());
}

}  // namespace veldra::bench
