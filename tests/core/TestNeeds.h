#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>

namespace veldra::test {

// Whether every test must find what it needs: where the project's test command
// runs (it installs everything and sets VELDRA_REQUIRE_FIXTURES) or CI=true.
inline bool EverythingRequired() {
  const char* ci = std::getenv("CI");
  return std::getenv("VELDRA_REQUIRE_FIXTURES") != nullptr ||
         (ci != nullptr && std::strcmp(ci, "true") == 0);
}

}  // namespace veldra::test

// A test that cannot find what it needs (a tool, a module, a locale) fails
// where everything is required and skips elsewhere.
#define VELDRA_NEEDS(condition, why)                                 \
  do {                                                               \
    if (!(condition)) {                                              \
      if (::veldra::test::EverythingRequired()) FAIL() << (why);     \
      GTEST_SKIP() << (why);                                         \
    }                                                                \
  } while (0)
