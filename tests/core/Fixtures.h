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
#include "platform/NarrowText.h"

namespace veldra::testing {

// The one place tests get their generated workbooks: each generator runs once
// per test program into a scratch folder removed when the program ends.
// Empty when it cannot run (no python3 or its workbook modules).
inline std::filesystem::path Generate(const std::string& script, const std::filesystem::path& out,
                                      const std::string& options = "") {
  const std::string cmd = "/usr/bin/python3 '" VELDRA_SOURCE_DIR "/" + script + "' '" +
                          out.string() + "'" + options + " > /dev/null 2>&1";
  if (std::system(cmd.c_str()) != 0) return std::filesystem::path();
  return out;
}

// The folder the environment variable names, made beforehand (the Windows
// tests under Wine read what the scripts made on Linux); else the script run
// into out.
inline std::filesystem::path MadeOrGenerated(const char* variable, const std::string& script,
                                             const std::filesystem::path& out) {
  if (const char* made = std::getenv(variable); made && *made) return made;
  return Generate(script, out);
}

// Small instrument exports of both families with their expected result
// tables (tools/make_run_fixtures.py); VELDRA_RUN_FIXTURES names them made.
inline const std::filesystem::path& RunFixtures() {
  static const test::ScratchFolder folder;
  static const std::filesystem::path dir =
      MadeOrGenerated("VELDRA_RUN_FIXTURES", "tools/make_run_fixtures.py", folder.File("runs"));
  return dir;
}

// Small .xls workbooks: the reader's cases, damaged and foreign files, the
// loader's sheets, the out-of-memory pair (tests/fixtures/make_xls_fixtures.py);
// VELDRA_XLS_FIXTURES names them made.
inline const std::filesystem::path& XlsFixtures() {
  static const test::ScratchFolder folder;
  static const std::filesystem::path dir = MadeOrGenerated(
      "VELDRA_XLS_FIXTURES", "tests/fixtures/make_xls_fixtures.py", folder.File("xls"));
  return dir;
}

// Without the generator the tests that need its runs skip, except where
// everything is required (TestNeeds.h): there they fail.
#define VELDRA_REQUIRE_RUN_FIXTURES()                     \
  VELDRA_NEEDS(!::veldra::testing::RunFixtures().empty(), \
               "the fixture generator could not run (python3 + xlwt + openpyxl)")

inline std::string ReadFile(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

// Lines of a tab-separated file, each split into cells. The generator writes
// UTF-8; the cells come back as narrow texts, as the program holds them.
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
      cells.push_back(platform::NarrowFromUtf8(line.substr(start, tab - start)));
      if (tab == std::string::npos) break;
      start = tab + 1;
    }
    rows.push_back(cells);
  }
  return rows;
}

}  // namespace veldra::testing
