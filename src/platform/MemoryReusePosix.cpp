// KeepFreedMemoryForReuse with the GNU C library's allocator: blocks up to
// 32 MB come from the heap rather than from their own mapping, and up to
// 64 MB of free heap is kept. Elsewhere the allocator's own habits stand.
#ifndef _WIN32
#include <cstdlib>  // defines __GLIBC__ with the GNU C library

#include "platform/MemoryReuse.h"
#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace veldra::platform {

void KeepFreedMemoryForReuse() {
#if defined(__GLIBC__)
  mallopt(M_MMAP_THRESHOLD, 32 << 20);
  mallopt(M_TRIM_THRESHOLD, 64 << 20);
#endif
}

}  // namespace veldra::platform
#endif
