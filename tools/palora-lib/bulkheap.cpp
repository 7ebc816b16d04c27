#include "tools/palora-lib/bulkheap.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>

#if defined(__GLIBC__) && !defined(__SANITIZE_ADDRESS__)
#include <latch>
#include <malloc.h>
#include <sys/mman.h>
#include <system_error>
#include <thread>
#include <unistd.h>
#include <vector>
#endif

namespace palora::tool {

#if defined(__GLIBC__) && !defined(__SANITIZE_ADDRESS__)
namespace {

constexpr std::uintptr_t LargePage = 2 << 20;

// Lets the kernel back [from, to) with large pages: untouched memory, so nothing is moved.
void AdviseLargePages(const void *from, const void *to) {
    const auto begin = (reinterpret_cast<std::uintptr_t>(from) + LargePage - 1) & ~(LargePage - 1);
    const auto end = reinterpret_cast<std::uintptr_t>(to) & ~(LargePage - 1);
    if (end > begin)
        madvise(reinterpret_cast<void *>(begin), end - begin, MADV_HUGEPAGE);
}

} // namespace
#endif

void PrepareBulkHeap(std::size_t bytes) {
#if defined(__GLIBC__) && !defined(__SANITIZE_ADDRESS__)
    // Large blocks from the heap too, and freed memory kept for the next volume.
    mallopt(M_MMAP_THRESHOLD, 512 << 20);
    mallopt(M_TRIM_THRESHOLD, 1 << 30);
    const void *const before = sbrk(0);
    void *grown = std::malloc(bytes);
    const void *const after = sbrk(0);
    std::free(grown);
    // Advise only what this call added to the heap.
    if (grown != nullptr)
        AdviseLargePages(before, after);

    // The other threads take arenas of their own: sharing this one would make them wait on its
    // lock at every allocation. A thread's arena grows inside a reserved mapping of 64 MB; each
    // is grown here by a thread that then ends and leaves it to the next thread that starts.
    // Nearly the whole mapping: what a thread takes past the advised part comes in small pages,
    // a fault each 4 KB.
    constexpr std::size_t ThreadBytes = std::size_t(63) << 20;
    const unsigned others = std::max(1u, std::thread::hardware_concurrency()) - 1;
    std::latch allGrown(others); // each thread its own arena: none is handed back before
    std::vector<std::jthread> threads;
    for (unsigned i = 0; i < others; ++i) {
        try {
            threads.emplace_back([&allGrown] {
                void *block = std::malloc(ThreadBytes);
                if (block != nullptr)
                    AdviseLargePages(block, static_cast<char *>(block) + ThreadBytes);
                allGrown.arrive_and_wait();
                std::free(block);
            });
        } catch (const std::system_error &) {
            // No thread to spare: the heaps only grow slower. Release the ones waiting.
            allGrown.count_down(others - i);
            break;
        }
    }
#else
    (void)bytes;
#endif
}

} // namespace palora::tool
