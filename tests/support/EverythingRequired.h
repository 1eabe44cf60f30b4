#pragma once

#include <cstdlib>
#include <cstring>

namespace veldra::test {

// Whether every test must find what it needs (a tool, a module, a locale, a
// real export): where the project's test command runs (it installs everything
// and sets VELDRA_REQUIRE_FIXTURES) or CI=true. A test that cannot find what it
// needs fails there and skips elsewhere: VELDRA_NEEDS (GoogleTest) and
// VELDRA_QNEEDS (Qt Test) both ask this one function.
inline bool EverythingRequired() {
  const char* ci = std::getenv("CI");
  return std::getenv("VELDRA_REQUIRE_FIXTURES") != nullptr ||
         (ci != nullptr && std::strcmp(ci, "true") == 0);
}

}  // namespace veldra::test
