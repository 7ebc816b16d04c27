// The encyclopedia: the headword list, the article index and every article it points to, as the
// encyclopedia view reads them. The input replaces one or two of the three files.
#include "core/data/libraryfolders.h"
#include "core/data/littleendian.h"
#include "core/data/saraproc.h"
#include "fuzz/fuzzinputs.h"
#include "fuzz/fuzzsupport.h"

#include <memory>

namespace {

using namespace palora;

// Bounds the articles unpacked for each input, since the count comes from the index file, which
// may itself be the input.
constexpr int MaxArticles = 256;

// The unpacked size the index declares for an article.
std::uint32_t DeclaredSize(const std::string &folder, int article) {
    // Reads the index straight from disk, apart from the reader being checked. Entries are 8 bytes
    // apart with the size in the first four, so article 3 is read at offset 24. The article must
    // not be negative, as the cast would turn it into a huge offset.
    const std::string index = ReadWholeFile(JoinPath(folder, saraproc::IndexFile));
    return ReadU32(index, static_cast<std::size_t>(article) * 8);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    fuzz::Input input(data, size);
    const auto which = static_cast<fuzz::SaraFile>(
        input.byte() % static_cast<std::uint8_t>(fuzz::SaraFile::Count));
    const std::string others = OthersFolder(fuzz::LibraryRoot());
    saraproc::SetFolder(others);
    auto path = [&](const char *name) { return JoinPath(others, name); };

    // One or two replacements have to last until the function returns, so they are kept here and
    // not inside the switch cases.
    std::vector<std::unique_ptr<fuzz::ReplacedFile>> replaced;
    switch (which) {
    case fuzz::SaraFile::WordList:
        replaced.push_back(
            std::make_unique<fuzz::ReplacedFile>(path(saraproc::WordListFile), input.rest()));
        break;
    case fuzz::SaraFile::Index:
        replaced.push_back(
            std::make_unique<fuzz::ReplacedFile>(path(saraproc::IndexFile), input.rest()));
        break;
    case fuzz::SaraFile::Articles:
        replaced.push_back(
            std::make_unique<fuzz::ReplacedFile>(path(saraproc::ArticleFile), input.rest()));
        break;
    case fuzz::SaraFile::IndexAndArticles:
    case fuzz::SaraFile::Count:
        // The index takes its part first, because rest() hands over what is left for the articles.
        replaced.push_back(
            std::make_unique<fuzz::ReplacedFile>(path(saraproc::IndexFile), input.part()));
        replaced.push_back(
            std::make_unique<fuzz::ReplacedFile>(path(saraproc::ArticleFile), input.rest()));
        break;
    }

    const auto words = saraproc::LoadWordList();
    fuzz::Guarded([&] {
        // A missing list traps too, so LoadWordList must give a list for any bytes, the same one
        // as ReadWordList.
        if (!words || saraproc::ReadWordList(others) != *words)
            __builtin_trap();
    });
    fuzz::Guarded([&] {
        const int count = saraproc::ArticleCount(others);
        if (count < 0)
            __builtin_trap();
        for (int article = -1; article <= std::min(count, MaxArticles); ++article) {
            const auto loaded = saraproc::LoadEntry(article);
            // Tells a read that returned from one that threw. LoadEntry must agree with ReadEntry
            // both ways: the same text when it returns, nothing when it throws.
            bool read = false;
            fuzz::Guarded([&] {
                const std::string text = saraproc::ReadEntry(others, article);
                read = true;
                // The order matters: the range tests come before DeclaredSize uses the article
                // number, and the test of loaded comes before it is dereferenced.
                if (article < 0 || article >= count || !loaded || *loaded != text ||
                    text.size() != DeclaredSize(others, article))
                    __builtin_trap();
            });
            if (!read && loaded)
                __builtin_trap();
        }
    });
    return 0;
}
