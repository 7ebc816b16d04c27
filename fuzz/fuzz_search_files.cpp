// The search files a single-phrase search reads: the word list, the word index with the packed
// hit lists of the hit store, and the character counts. The input replaces one of them (or the
// index and the store together) in the fixed library.
#include "core/data/libraryfolders.h"
#include "core/data/textlines.h"
#include "core/search/searchfiles.h"
#include "fuzz/fuzzinputs.h"
#include "fuzz/fuzzsupport.h"

#include <algorithm>
#include <memory>

namespace {

using namespace palora;
using searchproc::Collection;

constexpr std::size_t MaxWords = 1024;
constexpr std::size_t MaxLookups = 24;
// Entries may all point at one long stream; the reader unpacks only the words a query matches.
constexpr std::uint64_t UnpackBudget = 16u << 20;

// The word list's lookups against a plain split of its bytes: its words, and the words a whole
// word and a beginning find, by the first lookup's scan and by the index made for the next.
void CheckWordList(const std::string &bible) {
    const std::string path = JoinPath(bible, searchproc::WordListFile);
    std::string bytes = ReadWholeFile(path);
    bytes.resize(std::min(bytes.size(), bytes.find('\0')));
    const std::vector<std::string_view> words = SplitTextLines(bytes);
    const auto list = searchproc::ReadWordList(bible);
    std::size_t count = 0;
    list->forEachWord([&](std::size_t number, std::string_view word) {
        if (number != count || number >= words.size() || words[number] != word)
            __builtin_trap();
        ++count;
    });
    if (count != words.size() || list->wordCount() != words.size())
        __builtin_trap();
    std::vector<std::string> texts;
    for (std::size_t n = 0; n < words.size() && texts.size() < MaxLookups; n += 1 + n / 4) {
        texts.emplace_back(words[n]);
        texts.emplace_back(words[n].substr(0, words[n].size() / 2));
    }
    for (const std::string &text : texts) {
        for (const auto form :
             {searchproc::PhraseForm::FormWhole, searchproc::PhraseForm::FormBegins}) {
            const searchproc::Phrase phrase{text, form};
            std::vector<std::size_t> expected;
            for (std::size_t n = 0; n < words.size(); ++n) {
                if (searchproc::WordMatches(words[n], phrase))
                    expected.push_back(n);
            }
            // A list's first lookup scans; the shared list has its index after its first.
            const searchproc::WordList fresh(path, list->identity());
            for (const searchproc::WordList *lookedUp : {&fresh, list.get(), list.get()}) {
                std::vector<std::size_t> found;
                lookedUp->forEachMatch(phrase, [&](std::size_t number, std::string_view word) {
                    if (number >= words.size() || words[number] != word)
                        __builtin_trap();
                    found.push_back(number);
                });
                if (found != expected)
                    __builtin_trap();
            }
        }
    }
}

void CheckWordIndex(const std::string &bible, Collection collection, std::size_t entries) {
    const searchproc::WordIndex index(bible, collection);
    std::uint64_t spent = 0;
    for (std::size_t n = 0; n < std::min(entries + 2, MaxWords); ++n) {
        const searchproc::WordIndexEntry entry = index.entry(n);
        if (n >= entries && (entry.hitCount != 0 || entry.offset != 0 || entry.packedSize != 0))
            __builtin_trap();
        if (entry.hitCount <= 0)
            continue;
        spent += std::uint64_t(entry.hitCount) * searchproc::HitRecordBytes;
        if (spent > UnpackBudget)
            break;
        fuzz::Guarded([&] {
            if (index.hits(entry).size() != static_cast<std::size_t>(entry.hitCount))
                __builtin_trap();
        });
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    fuzz::Input input(data, size);
    const std::uint8_t selector = input.byte();
    const Collection collection = selector & 1 ? Collection::Atthakatha : Collection::Tipitaka;
    const auto which = static_cast<fuzz::SearchFile>(
        (selector >> 1) % static_cast<std::uint8_t>(fuzz::SearchFile::Count));
    const std::string bible = BibleFolder(fuzz::LibraryRoot());
    auto replace = [&](const std::string &name, std::string_view bytes) {
        return std::make_unique<fuzz::ReplacedFile>(JoinPath(bible, name), bytes);
    };

    std::vector<std::unique_ptr<fuzz::ReplacedFile>> replaced;
    switch (which) {
    case fuzz::SearchFile::WordList:
        replaced.push_back(replace(searchproc::WordListFile, input.rest()));
        break;
    case fuzz::SearchFile::WordIndex:
        replaced.push_back(replace(searchproc::WordIndexFile(collection), input.rest()));
        break;
    case fuzz::SearchFile::HitStore:
        replaced.push_back(replace(searchproc::HitStoreFile(collection), input.rest()));
        break;
    case fuzz::SearchFile::IndexAndStore:
        replaced.push_back(replace(searchproc::WordIndexFile(collection), input.part()));
        replaced.push_back(replace(searchproc::HitStoreFile(collection), input.rest()));
        break;
    case fuzz::SearchFile::CharacterCounts:
    case fuzz::SearchFile::Count:
        replaced.push_back(replace(searchproc::CharacterCountsFile(collection), input.rest()));
        break;
    }

    fuzz::Guarded([&] { CheckWordList(bible); });
    const std::uint64_t indexSize =
        ReadWholeFile(JoinPath(bible, searchproc::WordIndexFile(collection))).size();
    fuzz::Guarded(
        [&] { CheckWordIndex(bible, collection, indexSize / searchproc::WordIndexEntryBytes); });
    fuzz::Guarded([&] { searchproc::ReadCharacterCounts(bible, collection); });
    return 0;
}
