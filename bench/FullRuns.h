// The full-plate runs the benchmarks open: the folder named by VELDRA_BENCH_RUNS
// (made by tools/make_run_fixtures.py --full; bench/compare_import.sh
// passes the folder its peers read), else made once by the fixture generator
// into a temporary folder that is removed at exit; empty when it cannot be made.
#pragma once

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

namespace veldra::bench {

namespace fs = std::filesystem;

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
                            "/tools/make_run_fixtures.py' '" +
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

inline const FullRunsFolder& FullRuns() {
  static const FullRunsFolder folder;
  return folder;
}

}  // namespace veldra::bench
