// A heap for a command that holds a few hundred megabytes at once (a whole canon imported).
#pragma once

#include <cstddef>

namespace palora::tool {

// Sets the C library's heaps up to grow in large pieces that the kernel may back with large
// pages, nothing handed back early: the main heap by `bytes`, and an arena for each other core
// that the threads started later take. On a virtual machine a page fault costs microseconds,
// and the import would otherwise take tens of thousands. Does nothing where the heap is not
// glibc's own (the sanitizers bring theirs).
void PrepareBulkHeap(std::size_t bytes);

} // namespace palora::tool
