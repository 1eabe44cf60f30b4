#pragma once

#include <functional>

namespace veldra {

// Tells the window that a long operation runs (the hourglass cursor) and that
// it has ended, on every way out, an error included.
class BusyScope {
 public:
  explicit BusyScope(const std::function<void(bool)>& onBusy) : onBusy_(onBusy) {
    if (onBusy_) onBusy_(true);
  }
  ~BusyScope() {
    if (onBusy_) onBusy_(false);
  }
  BusyScope(const BusyScope&) = delete;
  BusyScope& operator=(const BusyScope&) = delete;

 private:
  const std::function<void(bool)>& onBusy_;
};

}  // namespace veldra
