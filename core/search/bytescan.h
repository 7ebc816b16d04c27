// The scans' search for the rarest byte of a query, 16 or 32 bytes at a time.
#pragma once

#include <algorithm>
#include <cstddef>
#include <string_view>

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#define PALORA_WIDE_SCAN 1
// Clang checks the calling convention of every call before it inlines, and refuses the 256-bit
// values the AVX2 helpers pass in code built without AVX; with clang the SSE2 loop serves.
#if !defined(__clang__)
#define PALORA_AVX2_SCAN 1
#endif
#endif

namespace palora::searchproc {

// What a phrase's first two bytes allow around an occurrence of its rarest byte.
struct PhraseStart {
    std::size_t rarePosition = 0; // where the rarest byte stands in the phrase
    char first = 0;
    char second = 0;
    bool checkSecond = false; // the phrase has two bytes and its first is no CR
};

inline PhraseStart StartOf(std::string_view phrase, std::size_t rarePosition) {
    PhraseStart start{rarePosition, phrase[0], 0, false};
    if (phrase.size() >= 2 && phrase[0] != '\r') {
        start.second = phrase[1];
        start.checkSecond = true;
    }
    return start;
}

namespace detail {

#if defined(PALORA_WIDE_SCAN)

// One wide loop for both vector widths: Vector wraps the few operations it needs.
struct Sse2 {
    using Vector = __m128i;
    static constexpr std::size_t Width = 16;
    static Vector load(const char *at) {
        return _mm_loadu_si128(reinterpret_cast<const __m128i *>(at));
    }
    static Vector splat(char c) { return _mm_set1_epi8(c); }
    static Vector equal(Vector a, Vector b) { return _mm_cmpeq_epi8(a, b); }
    static Vector both(Vector a, Vector b) { return _mm_and_si128(a, b); }
    static Vector either(Vector a, Vector b) { return _mm_or_si128(a, b); }
    static unsigned mask(Vector a) { return static_cast<unsigned>(_mm_movemask_epi8(a)); }
};

#if defined(PALORA_AVX2_SCAN)

// The AVX2 operations are only ever inlined into the AVX2 loop (flatten), so their vector
// values never cross a call; the files that scan build with -Wno-psabi for that reason.
struct Avx2 {
    using Vector = __m256i;
    static constexpr std::size_t Width = 32;
    __attribute__((target("avx2"))) static Vector load(const char *at) {
        return _mm256_loadu_si256(reinterpret_cast<const __m256i *>(at));
    }
    __attribute__((target("avx2"))) static Vector splat(char c) { return _mm256_set1_epi8(c); }
    __attribute__((target("avx2"))) static Vector equal(Vector a, Vector b) {
        return _mm256_cmpeq_epi8(a, b);
    }
    __attribute__((target("avx2"))) static Vector both(Vector a, Vector b) {
        return _mm256_and_si256(a, b);
    }
    __attribute__((target("avx2"))) static Vector either(Vector a, Vector b) {
        return _mm256_or_si256(a, b);
    }
    __attribute__((target("avx2"))) static unsigned mask(Vector a) {
        return static_cast<unsigned>(_mm256_movemask_epi8(a));
    }
};

#endif

// Scans from q while Width + 1 bytes remain and returns where it stopped. The caller has made
// sure that q >= rarePosition + 2 when CheckStart is set.
template <typename Ops, bool CheckStart, typename Visit>
inline std::size_t ScanWideBody(const char *bytes, std::size_t size, std::size_t q, char rare,
                                const PhraseStart &start, Visit &visit) {
    using Vector = typename Ops::Vector;
    const std::size_t k = start.rarePosition;
    const Vector wantedRare = Ops::splat(rare);
    const Vector wantedFirst = Ops::splat(start.first);
    const Vector wantedSecond = Ops::splat(start.second);
    const Vector carriageReturn = Ops::splat('\r');
    auto startsHere = [&](std::size_t s) {
        Vector match = Ops::equal(Ops::load(bytes + s), wantedFirst);
        if (start.checkSecond) {
            const Vector next = Ops::load(bytes + s + 1);
            match = Ops::both(match, Ops::either(Ops::equal(next, wantedSecond),
                                                 Ops::equal(next, carriageReturn)));
        }
        return match;
    };
    while (q + Ops::Width + 1 <= size) {
        // No early exit on blocks without the rare byte: in ordinary text it is in about every
        // other block, and the mispredicted branch would cost more than the comparisons.
        Vector found = Ops::equal(Ops::load(bytes + q), wantedRare);
        if constexpr (CheckStart)
            found = Ops::both(found, Ops::either(startsHere(q - k), startsHere(q - k - 2)));
        unsigned mask = Ops::mask(found);
        if (mask == 0) {
            q += Ops::Width;
            continue;
        }
        std::size_t resume = q;
        while (mask != 0) {
            const std::size_t hit = q + static_cast<std::size_t>(__builtin_ctz(mask));
            mask &= mask - 1;
            if (hit >= resume)
                resume = std::max(hit + 1, visit(hit));
        }
        q = std::max(q + Ops::Width, resume);
    }
    return q;
}

#if defined(PALORA_AVX2_SCAN)

template <typename Ops, bool CheckStart, typename Visit>
__attribute__((target("avx2"), flatten)) std::size_t
ScanWideAvx2(const char *bytes, std::size_t size, std::size_t q, char rare,
             const PhraseStart &start, Visit &visit) {
    return ScanWideBody<Ops, CheckStart>(bytes, size, q, rare, start, visit);
}

inline bool HasAvx2() {
#if defined(__OPTIMIZE__)
    static const bool has = __builtin_cpu_supports("avx2");
    return has;
#else
    // Without optimisation the AVX2 loop's helpers (its lambda among them) stay real calls,
    // and 256-bit values passed between code built with and without AVX2 arrive garbled.
    return false;
#endif
}

#endif

#endif

} // namespace detail

// Calls `visit(q)` for the positions q of `rare` in `text`, in ascending order; `visit` returns
// the position to go on from (q + 1 at least). With CheckStart, positions where comparing the
// phrase must fail are passed over: a phrase can start only at q − rarePosition, or two bytes
// earlier when a line break stands between, with its first byte there and its second byte (or a
// CR before it) next.
template <bool CheckStart, typename Visit>
void ScanForByte(std::string_view text, char rare, const PhraseStart &start, Visit &&visit) {
    const char *bytes = text.data();
    const std::size_t size = text.size();
    const std::size_t k = start.rarePosition;
    auto startsAt = [&](std::size_t s) {
        if (bytes[s] != start.first)
            return false;
        return !start.checkSecond || s + 1 >= size || bytes[s + 1] == start.second ||
               bytes[s + 1] == '\r';
    };
    auto candidate = [&](std::size_t q) {
        if (bytes[q] != rare)
            return false;
        if constexpr (CheckStart)
            return q >= k && (startsAt(q - k) || (q >= k + 2 && startsAt(q - k - 2)));
        return true;
    };
    auto scalar = [&](std::size_t q, std::size_t end) {
        while (q < end) {
            if (candidate(q))
                q = std::max(q + 1, visit(q));
            else
                ++q;
        }
        return q;
    };
    // The wide loops read from k + 2 bytes before q to one byte past the vector at q.
    std::size_t q = scalar(0, std::min(size, CheckStart ? k + 2 : std::size_t{0}));
#if defined(PALORA_AVX2_SCAN)
    if (detail::HasAvx2())
        q = detail::ScanWideAvx2<detail::Avx2, CheckStart>(bytes, size, q, rare, start, visit);
#endif
#if defined(PALORA_WIDE_SCAN)
    q = detail::ScanWideBody<detail::Sse2, CheckStart>(bytes, size, q, rare, start, visit);
#endif
    scalar(q, size);
}

} // namespace palora::searchproc
