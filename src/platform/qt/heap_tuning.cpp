#include <vantrel/platform/qt/heap_tuning.h>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace vantrel {

void KeepFreedHeapForReuse() {
#if defined(__GLIBC__)
    // A fixed mmap threshold also stops glibc from moving it (and the trim threshold) on its own.
    mallopt(M_MMAP_THRESHOLD, 32 * 1024 * 1024);
    mallopt(M_TRIM_THRESHOLD, 64 * 1024 * 1024);
#endif
}

} // namespace vantrel
