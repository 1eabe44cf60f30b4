// KeepFreedMemoryForReuse on Windows: the process heap already keeps and
// reuses freed blocks (low-fragmentation heap); nothing to set.
#ifdef _WIN32
#include "platform/MemoryReuse.h"

namespace veldra::platform {

void KeepFreedMemoryForReuse() {}

}  // namespace veldra::platform
#endif
