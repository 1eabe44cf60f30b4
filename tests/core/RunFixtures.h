#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "ScratchFolder.h"
#include "TestNeeds.h"

namespace veldra::testing {

// Small instrument exports made once per test run by the fixture generator.
// Empty when the generator cannot run (no python3 or its workbook modules).
inline const std::filesystem::path& RunFixtures() {
  static const test::ScratchFolder folder;  // removed when the test program ends
  static const std::filesystem::path dir = [] {
    const auto out = folder.File("runs");
    const std::string cmd = "/usr/bin/python3 '" VELDRA_SOURCE_DIR
                            "/tests/fixtures/make_run_fixtures.py' '" +
                            out.string() + "' > /dev/null 2>&1";
    if (std::system(cmd.c_str()) != 0) return std::filesystem::path();
    return out;
  }();
  return dir;
}

// Without the generator the tests that need its runs skip, except where
// everything is required (TestNeeds.h): there they fail.
#define VELDRA_REQUIRE_RUN_FIXTURES()                              \
  VELDRA_NEEDS(!::veldra::testing::RunFixtures().empty(),          \
               "the fixture generator could not run (python3 + xlwt + openpyxl)")

inline std::string ReadFile(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

// Lines of a tab-separated file, each split into cells.
inline std::vector<std::vector<std::string>> ReadTsv(const std::filesystem::path& p) {
  std::vector<std::vector<std::string>> rows;
  std::istringstream in(ReadFile(p));
  std::string line;
  while (std::getline(in, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    std::vector<std::string> cells;
    std::size_t start = 0;
    for (;;) {
      const auto tab = line.find('\t', start);
      cells.push_back(line.substr(start, tab - start));
      if (tab == std::string::npos) break;
      start = tab + 1;
    }
    rows.push_back(cells);
  }
  return rows;
}

}  // namespace veldra::testing
