// The benchmarks run with the memory settings veldra-viewer and veldra-cli
// start with.
#include "platform/MemoryReuse.h"

namespace {
const bool kSetUp = [] {
  veldra::platform::KeepFreedMemoryForReuse();
  return true;
}();
}  // namespace
