#include "core/data/bytes.h"

#include <cstdint>
#include <new>
#include <sys/mman.h>
#include <utility>

#if defined(__SANITIZE_ADDRESS__)
#define PALORA_ADDRESS_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define PALORA_ADDRESS_SANITIZER 1
#endif
#endif

namespace palora {

namespace {

constexpr std::size_t HugePage = std::size_t{2} << 20;
// From here on a block is mapped in whole huge pages: one fault and the kernel's clearing of
// 2 MiB cost less than the 256 faults of half as many bytes in small pages.
constexpr std::size_t LargeBlock = std::size_t{1} << 20;
#if defined(PALORA_ADDRESS_SANITIZER)
// The sanitizer sees past the end of a block from new[] only: every block comes from there.
constexpr bool MapLargeBlocks = false;
#else
constexpr bool MapLargeBlocks = true;
#endif

std::size_t RoundUp(std::size_t value, std::size_t unit) {
    return (value + unit - 1) / unit * unit;
}

// A block of whole huge pages at a huge-page boundary: more is mapped, and the ends cut off.
char *MapHugePages(std::size_t length) {
    void *raw = ::mmap(nullptr, length + HugePage, PROT_READ | PROT_WRITE,
                       MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (raw == MAP_FAILED)
        throw std::bad_alloc();
    const auto start = reinterpret_cast<std::uintptr_t>(raw);
    const std::uintptr_t aligned = RoundUp(start, HugePage);
    if (aligned > start)
        ::munmap(raw, aligned - start);
    const std::uintptr_t end = start + length + HugePage;
    if (end > aligned + length)
        ::munmap(reinterpret_cast<void *>(aligned + length), end - (aligned + length));
    // Advice only: where huge pages are off, the block works in small pages.
    ::madvise(reinterpret_cast<void *>(aligned), length, MADV_HUGEPAGE);
    return reinterpret_cast<char *>(aligned);
}

// The last large block a thread let go of, kept for its next one: a scan unpacks volume after
// volume into blocks of about one size, and a block mapped afresh is faulted in and cleared
// by the kernel again. Nothing to destroy, so that it may be used while the thread's other
// objects are destroyed, whatever their order.
struct Spare {
    char *block = nullptr;
    std::size_t length = 0;
    bool closed = false; // the thread is ending: blocks let go are unmapped at once
};
thread_local Spare spare;

// Unmaps the spare block when the thread ends.
struct SpareCloser {
    ~SpareCloser() {
        if (spare.block != nullptr)
            ::munmap(spare.block, spare.length);
        spare = {nullptr, 0, true};
    }
};
thread_local SpareCloser closer;

} // namespace

Bytes::Bytes(std::size_t size) : m_size(size) {
    if (size == 0)
        return;
    if (MapLargeBlocks && size >= LargeBlock) {
        std::size_t length = RoundUp(size, HugePage);
        char *block = nullptr;
        if (spare.block != nullptr && spare.length >= length) {
            block = std::exchange(spare.block, nullptr);
            length = spare.length;
        } else {
            block = MapHugePages(length);
        }
        m_data = std::unique_ptr<char[], detail::ReleaseBytes>(block, detail::ReleaseBytes{length});
        return;
    }
    m_data = std::unique_ptr<char[], detail::ReleaseBytes>(new char[size]);
}

Bytes::Bytes(Bytes &&other) noexcept
    : m_data(std::move(other.m_data)), m_size(std::exchange(other.m_size, 0)) {}

Bytes &Bytes::operator=(Bytes &&other) noexcept {
    m_data = std::move(other.m_data);
    m_size = std::exchange(other.m_size, 0);
    return *this;
}

void Bytes::truncate(std::size_t size) noexcept {
    if (size < m_size)
        m_size = size;
}

void detail::ReleaseBytes::operator()(char *block) const noexcept {
    if (mapped == 0) {
        delete[] block;
        return;
    }
    if (spare.closed) {
        ::munmap(block, mapped);
        return;
    }
    static_cast<void>(&closer); // made on first use: it will unmap what is kept
    if (spare.block != nullptr)
        ::munmap(spare.block, spare.length);
    spare = {block, mapped, false};
}

} // namespace palora
