#include "core/search/wordlist.h"

#include "core/data/parallel.h"
#include "core/data/textlines.h"
#include "core/search/bytescan.h"

#include <algorithm>
#include <cstring>
#include <thread>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace palora::searchproc {

namespace {

// Reads in pieces of this size: copying from the file system's cache into one small buffer
// costs less than faulting in a mapping of the whole file or a buffer as large as it.
constexpr std::size_t ChunkBytes = 256u << 10;
constexpr std::size_t MarkEvery = 64;
// A list this large or more is walked in parts, one per core.
constexpr std::uint64_t MinimumPartBytes = 4u << 20;
// Bytes readable past the data, so that its last 64 bytes load whole and every word is
// followed by 16.
constexpr std::size_t Slack = 64;

bool IsWholeOrBeginning(PhraseForm form) {
    return form == PhraseForm::FormWhole || form == PhraseForm::FormBegins;
}

// Byte order, 16 bytes at a time: neighbours in a sorted list often share a long beginning.
// Both words must be followed by 16 readable bytes.
inline bool Before(std::string_view a, std::string_view b) {
#if defined(__SSE2__)
    const std::size_t common = std::min(a.size(), b.size());
    for (std::size_t i = 0; i < common; i += 16) {
        const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i *>(a.data() + i));
        const __m128i y = _mm_loadu_si128(reinterpret_cast<const __m128i *>(b.data() + i));
        auto differ = static_cast<unsigned>(~_mm_movemask_epi8(_mm_cmpeq_epi8(x, y)) & 0xFFFF);
        if (common - i < 16)
            differ &= (1u << (common - i)) - 1;
        if (differ != 0) {
            const std::size_t at = i + static_cast<std::size_t>(__builtin_ctz(differ));
            return static_cast<unsigned char>(a[at]) < static_cast<unsigned char>(b[at]);
        }
    }
    return a.size() < b.size();
#else
    return a < b;
#endif
}

// Scalar stand-ins for the vector operations where there are none.
struct Bytewise {
    using Vector = char;
    static constexpr std::size_t Width = 1;
    static Vector load(const char *at) { return *at; }
    static Vector splat(char c) { return c; }
    static unsigned equalMask(Vector a, Vector b) { return a == b ? 1u : 0u; }
};

#if defined(PALORA_WIDE_SCAN)
template <typename Ops> struct Masks {
    using Vector = typename Ops::Vector;
    static constexpr std::size_t Width = Ops::Width;
    static Vector load(const char *at) { return Ops::load(at); }
    static Vector splat(char c) { return Ops::splat(c); }
    static unsigned equalMask(Vector a, Vector b) { return Ops::mask(Ops::equal(a, b)); }
};
#endif

// The bytes equal to `wanted` among the 64 at `at`, as bits.
template <typename Ops> inline std::uint64_t Equal64(const char *at, typename Ops::Vector wanted) {
    std::uint64_t mask = 0;
    for (std::size_t part = 0; part < 64 / Ops::Width; ++part)
        mask |= std::uint64_t{Ops::equalMask(Ops::load(at + part * Ops::Width), wanted)}
                << (part * Ops::Width);
    return mask;
}

// Counts the line ends of bytes[0, size) 64 bytes at a time and calls `starts(at, line)` for
// each line that starts with `first`, `line` counting from `number`; `before` is the byte before
// bytes[0]. Gives the number of line ends. The bytes must be readable to the next multiple of
// 64.
template <typename Ops, typename Starts>
inline std::size_t CountLines(const char *bytes, std::size_t size, char before, char first,
                              std::size_t number, Starts &starts) {
    const auto cr = Ops::splat('\r');
    const auto lf = Ops::splat('\n');
    const auto wanted = Ops::splat(first);
    std::size_t line = number;
    for (std::size_t block = 0; block < size; block += 64) {
        const std::uint64_t crs = Equal64<Ops>(bytes + block, cr);
        const std::uint64_t lfs = Equal64<Ops>(bytes + block, lf);
        const char previous = block == 0 ? before : bytes[block - 1];
        const std::uint64_t crBefore = (crs << 1) | (previous == '\r' ? 1 : 0);
        const std::uint64_t lfBefore = (lfs << 1) | (previous == '\n' ? 1 : 0);
        std::uint64_t inside = ~std::uint64_t{0};
        if (size - block < 64)
            inside = (std::uint64_t{1} << (size - block)) - 1;
        // A line ends at a CR, and at an LF but one after a CR; it starts after either.
        const std::uint64_t ends = (crs | (lfs & ~crBefore)) & inside;
        const std::uint64_t begins = (lfBefore | (crBefore & ~lfs)) & inside;
        for (std::uint64_t found = begins & Equal64<Ops>(bytes + block, wanted); found != 0;
             found &= found - 1) {
            const auto bit = static_cast<unsigned>(__builtin_ctzll(found));
            starts(block + bit, line + static_cast<std::size_t>(__builtin_popcountll(
                                           ends & ((std::uint64_t{1} << bit) - 1))));
        }
        line += static_cast<std::size_t>(__builtin_popcountll(ends));
    }
    return line - number;
}

#if defined(PALORA_WIDE_SCAN)
using PlainOps = Masks<detail::Sse2>;
#else
using PlainOps = Bytewise;
#endif

// Where lines end among the 64 bytes at `at`: at every CR, and at every LF but one right after
// a CR of the same 64 bytes.
inline std::uint64_t LineEnds(const char *at) {
    const std::uint64_t cr = Equal64<PlainOps>(at, PlainOps::splat('\r'));
    const std::uint64_t lf = Equal64<PlainOps>(at, PlainOps::splat('\n'));
    return cr | (lf & ~(cr << 1));
}

#if defined(PALORA_AVX2_SCAN)
template <typename Starts>
__attribute__((target("avx2"), flatten)) std::size_t
CountLinesAvx2(const char *bytes, std::size_t size, char before, char first, std::size_t number,
               Starts &starts) {
    return CountLines<Masks<detail::Avx2>>(bytes, size, before, first, number, starts);
}
#endif

template <typename Starts>
std::size_t CountLinesHere(const char *bytes, std::size_t size, char before, char first,
                           std::size_t number, Starts &starts) {
#if defined(PALORA_AVX2_SCAN)
    if (detail::HasAvx2())
        return CountLinesAvx2(bytes, size, before, first, number, starts);
#endif
    return CountLines<PlainOps>(bytes, size, before, first, number, starts);
}

} // namespace

WordList::WordList(std::string path, const FileIdentity &identity)
    : m_file(std::move(path)), m_identity(identity) {}

// Walks the lines from `from`, a line start, numbering them from `number`, up to `to`; with
// `toZero` the list also ends at the first zero byte. `step` returns false to stop. Gives where
// the list ended (the zero byte or `to`), or where the walk stopped. The file is read a piece
// at a time into one buffer, and the line ends of each 64 bytes are found at once, as bits.
template <typename Step>
std::uint64_t WordList::walk(std::uint64_t from, std::size_t number, std::uint64_t to, bool toZero,
                             Step step, const Share &share) const {
    std::size_t capacity = static_cast<std::size_t>(std::min<std::uint64_t>(ChunkBytes, to - from));
    Bytes buffer(capacity + Slack);
    std::uint64_t base = from; // the file offset of buffer[0]
    std::uint64_t next = from; // the next byte to read
    std::size_t filled = 0;    // buffer[0, filled) holds bytes read
    std::size_t start = 0;     // where the line not yet walked starts
    std::size_t scanned = 0;   // the line ends before this have been taken
    bool final = next >= to;   // nothing comes after buffer[filled]
    std::string_view previous; // the word walked last
    std::string previousKept;  // its bytes once the buffer has moved on

    // Keeps the unwalked bytes, moved to the front, and reads on after them.
    auto refill = [&] {
        previousKept.assign(previous);
        previousKept.append(16, '\0');
        previous = std::string_view(previousKept.data(), previous.size());
        std::memmove(buffer.data(), buffer.data() + start, filled - start);
        filled -= start;
        scanned -= start;
        base += start;
        start = 0;
        if (filled == capacity) {
            capacity = std::max<std::size_t>(2 * capacity, 64);
            Bytes larger(capacity + Slack);
            std::memcpy(larger.data(), buffer.data(), filled);
            buffer = std::move(larger);
        }
        const std::size_t room =
            static_cast<std::size_t>(std::min<std::uint64_t>(capacity - filled, to - next));
        std::size_t got = m_file.readAt(next, buffer.data() + filled, room);
        if (toZero) {
            if (const void *zero = std::memchr(buffer.data() + filled, 0, got)) {
                got = static_cast<std::size_t>(static_cast<const char *>(zero) -
                                               (buffer.data() + filled));
                final = true;
            }
        }
        next += got;
        filled += got;
        final = final || got == 0 || next >= to;
        if (share && to > from)
            share(static_cast<double>(next - from) / static_cast<double>(to - from));
    };

    while (!final) {
        refill();
        const char *bytes = buffer.data();
        for (; scanned < filled; scanned += 64) {
            std::uint64_t ends = LineEnds(bytes + scanned);
            if (filled - scanned < 64)
                ends &= (std::uint64_t{1} << (filled - scanned)) - 1;
            for (; ends != 0; ends &= ends - 1) {
                const std::size_t end = scanned + static_cast<std::size_t>(__builtin_ctzll(ends));
                if (end < start)
                    continue; // the LF of a CR LF that ended the last line
                const bool cr = bytes[end] == '\r';
                // A CR at the end of what is read may yet have its LF after it.
                if (cr && end + 1 == filled && !final) {
                    scanned = end;
                    goto readMore;
                }
                const std::string_view word(bytes + start, end - start);
                if (!step(number++, base + start, word, previous))
                    return base + start;
                previous = word;
                start = end + 1 + (cr && end + 1 < filled && bytes[end + 1] == '\n' ? 1 : 0);
            }
        }
        scanned = filled;
    readMore:;
    }
    // The last line needs no break; a final break starts no further line.
    if (start < filled && !step(number, base + start,
                                std::string_view(buffer.data() + start, filled - start), previous))
        return base + start;
    return next;
}

// The first line start at or after `at`.
std::uint64_t WordList::lineStartFrom(std::uint64_t at) const {
    const std::uint64_t size = m_file.size();
    if (at == 0)
        return 0;
    char window[256];
    for (std::uint64_t from = at - 1; from + 1 < size; from += sizeof window - 1) {
        const std::size_t got = m_file.readAt(from, window, sizeof window);
        for (std::size_t i = 1; i < got; ++i) {
            const char before = window[i - 1];
            if (before == '\n' || (before == '\r' && window[i] != '\n'))
                return from + i;
        }
        if (got < sizeof window)
            break;
    }
    return size;
}

const WordList::Index &WordList::index(const Share &share) const {
    std::call_once(m_indexed, [&] {
        // The list is cut into parts at line starts, one per core, walked at once and joined.
        struct Part {
            std::uint64_t from = 0;
            std::uint64_t to = 0;
            std::uint64_t end = 0;
            std::size_t count = 0;
            bool ordered = true;
            std::vector<std::uint64_t> marks; // every 64th line of the part
            std::string first;
            std::uint64_t lastAt = 0;
            std::size_t lastSize = 0;
        };
        const std::uint64_t size = m_file.size();
        const std::size_t parts = static_cast<std::size_t>(std::clamp<std::uint64_t>(
            size / MinimumPartBytes, 1, std::max(1u, std::thread::hardware_concurrency())));
        std::vector<Part> walked(parts);
        for (std::size_t k = 0; k < parts; ++k)
            walked[k].from = lineStartFrom(size / parts * k);
        for (std::size_t k = 0; k < parts; ++k)
            walked[k].to = k + 1 < parts ? walked[k + 1].from : size;
        const std::thread::id caller = std::this_thread::get_id();
        ParallelFor(parts, [&](std::size_t k) {
            Part &part = walked[k];
            // Progress is told on the caller's thread only, by the part it walks.
            const bool tell = std::this_thread::get_id() == caller;
            part.end = walk(
                part.from, 0, std::max(part.from, part.to), true,
                [&](std::size_t number, std::uint64_t at, std::string_view word,
                    std::string_view previous) {
                    if (number % MarkEvery == 0)
                        part.marks.push_back(at);
                    if (number == 0)
                        part.first = word;
                    else if (Before(word, previous))
                        part.ordered = false;
                    part.count = number + 1;
                    part.lastAt = at;
                    part.lastSize = word.size();
                    return true;
                },
                tell ? share : Share());
        });
        Index index;
        std::string last; // the last word of the parts joined so far
        for (const Part &part : walked) {
            index.ordered = index.ordered && part.ordered &&
                            (index.count == 0 || part.count == 0 || !(part.first < last));
            for (std::size_t j = 0; j < part.marks.size(); ++j)
                index.marks.push_back({part.marks[j], index.count + j * MarkEvery});
            index.count += part.count;
            if (part.count > 0) {
                last.resize(part.lastSize);
                m_file.readExactly(part.lastAt, last.data(), last.size(),
                                   "the word list changed while it was read");
            }
            index.end = part.end;
            if (part.end < part.to)
                break; // a zero byte ends the list here
        }
        m_index = std::move(index);
        m_ready = true;
    });
    return m_index;
}

// Whether the word at mark `mark` orders before `text`. One byte more than `text` holds decides
// it, so only that much of the line is read.
bool WordList::markedWordBefore(std::size_t mark, std::string_view text) const {
    const std::uint64_t at = m_index.marks[mark].at;
    char head[256];
    std::string longer;
    char *into = head;
    const std::size_t wanted =
        static_cast<std::size_t>(std::min<std::uint64_t>(text.size() + 1, m_index.end - at));
    if (wanted > sizeof head) {
        longer.resize(wanted);
        into = longer.data();
    }
    const std::size_t got = m_file.readAt(at, into, wanted);
    const std::string_view read(into, got);
    return read.substr(0, FindLineBreak(read, 0)) < text;
}

// The first word of the line at `at` (a line start) on; `end` is where the list ends.
std::string WordList::lineAt(std::uint64_t at, std::uint64_t end) const {
    std::string line;
    char piece[256];
    while (at < end) {
        const std::size_t got = m_file.readAt(
            at, piece, static_cast<std::size_t>(std::min<std::uint64_t>(sizeof piece, end - at)));
        const std::string_view read(piece, got);
        const std::size_t stop = FindLineBreak(read, 0);
        line.append(read.substr(0, stop));
        if (stop < got || got == 0)
            break;
        at += got;
    }
    return line;
}

// Finds the lines that are the text or begin with it without walking line by line: the line
// ends of each 64 bytes are counted at once, and only lines that start with the text's first
// byte are compared. The list's order plays no part.
void WordList::scanLineStarts(const Phrase &phrase, const Visit &visit, const Share &share) const {
    const std::string &text = phrase.text;
    // No word holds a line break or a zero byte.
    if (text.find_first_of(std::string_view("\r\n\0", 3)) != std::string::npos)
        return;
    const std::uint64_t size = m_file.size();
    const bool whole = phrase.form == PhraseForm::FormWhole;
    // Each piece is read with the bytes a comparison at its last byte needs.
    const std::size_t ahead = text.size() + 1;
    Bytes buffer(ChunkBytes + ahead + Slack);
    const char *bytes = buffer.data();
    std::size_t line = 0; // the number of the line at the piece's start
    char before = '\n';   // the byte before the piece: the file starts a line
    for (std::uint64_t at = 0; at < size;) {
        const std::size_t wanted =
            static_cast<std::size_t>(std::min<std::uint64_t>(ChunkBytes + ahead, size - at));
        std::size_t valid = m_file.readAt(at, buffer.data(), wanted);
        bool last = valid < wanted || at + valid == size; // the list ends within what was read
        if (const void *zero = std::memchr(bytes, 0, valid)) {
            valid = static_cast<std::size_t>(static_cast<const char *>(zero) - bytes);
            last = true;
        }
        const std::size_t piece = std::min(valid, ChunkBytes);
        auto compare = [&](std::size_t start, std::size_t number) {
            if (start + text.size() > valid ||
                std::memcmp(bytes + start, text.data(), text.size()) != 0)
                return;
            const std::size_t after = start + text.size();
            const bool ended = after == valid || bytes[after] == '\r' || bytes[after] == '\n';
            if (ended)
                visit(number, text);
            else if (!whole)
                visit(number, lineAt(at + start, last ? at + valid : size));
        };
        line += CountLinesHere(bytes, piece, before, text[0], line, compare);
        if (last || piece == 0)
            break;
        before = bytes[piece - 1];
        at += piece;
        if (share)
            share(static_cast<double>(at) / static_cast<double>(size));
    }
}

void WordList::forEachMatch(const Phrase &phrase, const Visit &visit, const Share &share) const {
    const std::uint64_t size = m_file.size();
    if (!IsWholeOrBeginning(phrase.form) || phrase.text.empty()) {
        walk(
            0, 0, size, true,
            [&](std::size_t number, std::uint64_t, std::string_view word, std::string_view) {
                if (WordMatches(word, phrase))
                    visit(number, word);
                return true;
            },
            share);
        return;
    }
    // A first lookup scans the file; a process that looks up again (the reader) makes the
    // index once, and then searches it.
    if (!m_ready && m_lookups++ == 0) {
        scanLineStarts(phrase, visit, share);
        return;
    }
    const Index &list = index(share);
    if (!list.ordered || list.marks.empty()) {
        scanLineStarts(phrase, visit, {});
        return;
    }
    // The first mark whose word is not before the text: the words it asks for start in the
    // block before it, or at it.
    std::size_t lo = 0;
    std::size_t hi = list.marks.size();
    while (lo < hi) {
        const std::size_t mid = lo + (hi - lo) / 2;
        if (markedWordBefore(mid, phrase.text))
            lo = mid + 1;
        else
            hi = mid;
    }
    const Mark &block = list.marks[lo == 0 ? 0 : lo - 1];
    walk(block.at, block.number, list.end, false,
         [&](std::size_t number, std::uint64_t, std::string_view word, std::string_view) {
             if (word < phrase.text)
                 return true;
             // In byte order the words a whole word or a beginning asks for stand together.
             if (!WordMatches(word, phrase))
                 return false;
             visit(number, word);
             return true;
         },
         {});
}

void WordList::forEachWord(const Visit &visit) const {
    walk(0, 0, m_file.size(), true,
         [&](std::size_t number, std::uint64_t, std::string_view word, std::string_view) {
             visit(number, word);
             return true;
         },
         {});
}

std::size_t WordList::wordCount() const { return index({}).count; }

bool WordList::inByteOrder() const { return index({}).ordered; }

std::shared_ptr<const WordList> ReadWordList(std::string_view folder) {
    static std::mutex mutex;
    static std::shared_ptr<const WordList> last;
    const std::string path = JoinPath(folder, WordListFile);
    FileIdentity identity;
    const bool keep = IdentityOf(path, identity) && !RecentlyChanged(identity);
    const std::lock_guard lock(mutex);
    if (keep && last && last->identity() == identity)
        return last;
    auto list = std::make_shared<const WordList>(path, identity);
    if (keep)
        last = list;
    return list;
}

} // namespace palora::searchproc
