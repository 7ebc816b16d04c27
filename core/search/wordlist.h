// The word list "DIC.SDB": line i is word i of the word index. Lines end at CR LF, a lone CR or a
// lone LF, and a zero byte ends the list. The list is never read into memory or split whole. A
// process's first lookup of a whole word or a beginning counts the file's line ends 64 bytes at
// a time and compares only the lines that start with the phrase's first byte. A process that
// looks up again (the reader) makes an index once, every 64th line start and whether the words
// are in byte order, and then finds whole words and beginnings by a binary search over it. A
// list out of byte order (a damaged one) is scanned instead, which finds the same words.
#pragma once

#include "core/data/bytefile.h"
#include "core/data/filecache.h"
#include "core/search/queryrules.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace palora::searchproc {

inline constexpr const char *WordListFile = "DIC.SDB";

class WordList {
public:
    // Gets the number and the text of a word; the text lives until the call returns.
    using Visit = std::function<void(std::size_t number, std::string_view word)>;
    // Gets the share (0 to 1) of the list's bytes passed so far.
    using Share = std::function<void(double share)>;

    // Opens the file; throws DataError when it cannot be opened.
    WordList(std::string path, const FileIdentity &identity);

    const FileIdentity &identity() const { return m_identity; }

    // Calls `visit` for every word the phrase asks for (WordMatches), in list order. A lookup
    // that passes over the whole file tells `share` how far it is.
    void forEachMatch(const Phrase &phrase, const Visit &visit, const Share &share = {}) const;
    // Every word, in list order.
    void forEachWord(const Visit &visit) const;

    std::size_t wordCount() const;
    bool inByteOrder() const;

private:
    struct Mark {
        std::uint64_t at = 0; // where the line starts
        std::size_t number = 0;
    };
    struct Index {
        std::uint64_t end = 0; // the first zero byte, or the end of the file
        std::size_t count = 0;
        bool ordered = true;
        std::vector<Mark> marks; // every 64th line, each part of the walk counted afresh
    };
    const Index &index(const Share &share) const;
    std::uint64_t lineStartFrom(std::uint64_t at) const;
    void scanLineStarts(const Phrase &phrase, const Visit &visit, const Share &share) const;
    std::string lineAt(std::uint64_t at, std::uint64_t end) const;
    // Step: bool(std::size_t number, std::uint64_t at, std::string_view word, std::string_view
    // previous), the previous word being empty for the walk's first.
    template <typename Step>
    std::uint64_t walk(std::uint64_t from, std::size_t number, std::uint64_t to, bool toZero,
                       Step step, const Share &share) const;
    bool markedWordBefore(std::size_t mark, std::string_view text) const;

    ReadOnlyFile m_file;
    FileIdentity m_identity;
    mutable std::once_flag m_indexed;
    mutable std::atomic<bool> m_ready{false};
    mutable std::atomic<int> m_lookups{0};
    mutable Index m_index;
};

// The word list of a search folder; the same object while the file stays unchanged, so that its
// index is made once while the reader runs. Throws DataError when it cannot be opened.
std::shared_ptr<const WordList> ReadWordList(std::string_view folder);

} // namespace palora::searchproc
