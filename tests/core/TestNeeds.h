#pragma once

#include <gtest/gtest.h>

#include "support/EverythingRequired.h"

// A test that cannot find what it needs (a tool, a module, a locale) fails
// where everything is required and skips elsewhere.
#define VELDRA_NEEDS(condition, why)                             \
  do {                                                           \
    if (!(condition)) {                                          \
      if (::veldra::test::EverythingRequired()) FAIL() << (why); \
      GTEST_SKIP() << (why);                                     \
    }                                                            \
  } while (0)
