#pragma once

#include <optional>
#include <utility>

#include "core/error/Error.h"

namespace veldra::testing {

// The Error that f raises; nothing when f returns. Other exceptions pass.
template <typename F>
std::optional<Error> RaisedError(F&& f) {
  try {
    std::forward<F>(f)();
  } catch (const Error& e) {
    return e;
  }
  return std::nullopt;
}

}  // namespace veldra::testing
