#include "tools/palora-lib/bulkheap.h"

#include <cstdint>
#include <cstdlib>

#if defined(__GLIBC__) && !defined(__SANITIZE_ADDRESS__)
#include <malloc.h>
#include <sys/mman.h>
#include <unistd.h>
#endif

namespace palora::tool {

void PrepareBulkHeap(std::size_t bytes) {
#if defined(__GLIBC__) && !defined(__SANITIZE_ADDRESS__)
    // The other threads keep arenas of their own, in small pages: sharing this one would make
    // them wait on its lock at every allocation, which costs the import more than their faults.
    // Large blocks from the heap too, and freed memory kept for the next volume.
    mallopt(M_MMAP_THRESHOLD, 512 << 20);
    mallopt(M_TRIM_THRESHOLD, 1 << 30);
    const void *const before = sbrk(0);
    void *grown = std::malloc(bytes);
    const void *const after = sbrk(0);
    std::free(grown);
    // Advise only what this call added to the heap: untouched, so large pages can back it.
    constexpr std::uintptr_t LargePage = 2 << 20;
    const auto from = (reinterpret_cast<std::uintptr_t>(before) + LargePage - 1) & ~(LargePage - 1);
    const auto to = reinterpret_cast<std::uintptr_t>(after) & ~(LargePage - 1);
    if (grown != nullptr && to > from)
        madvise(reinterpret_cast<void *>(from), to - from, MADV_HUGEPAGE);
#else
    (void)bytes;
#endif
}

} // namespace palora::tool
