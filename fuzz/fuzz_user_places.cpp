// The reader's own files of places: whatever the bytes, reading never fails in another way than
// told, and what is read writes back as the same places.
#include "core/places/bookmarks.h"
#include "core/places/readerstate.h"
#include "fuzz/fuzzinputs.h"
#include "fuzz/fuzzsupport.h"

#include <stdexcept>

// Writes the input to the reader state file or the bookmarks file, as its first byte chooses, and
// reads it back through the matching reader. The outcome told must fit what was read, and
// formatting the result and parsing it again must give equal places. No guard surrounds these
// calls, so an exception that escapes them is a failure too.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    using namespace palora;
    fuzz::Input input(data, size);
    // The remainder maps any byte to a real file, so the Count case below is never reached.
    const auto file = static_cast<fuzz::PlacesFile>(
        input.byte() % static_cast<std::uint8_t>(fuzz::PlacesFile::Count));
    const std::string bytes(input.rest());
    switch (file) {
    case fuzz::PlacesFile::State: {
        const std::string path = fuzz::ScratchFolder() + "/" + places::StateFileName;
        fuzz::WriteFile(path, bytes);
        const places::StateRead read = places::ReadReaderState(path);
        // The file was written just above, so it cannot be missing.
        if (read.outcome == places::StateRead::Outcome::Missing)
            __builtin_trap();
        const places::ReaderState &state = read.state;
        const int count = static_cast<int>(state.books.size());
        // The split needs both halves or neither: 0 with 1 passes given two books, 0 with -1
        // traps.
        if (state.front >= count || state.splitUpper >= count || state.splitLower >= count ||
            (state.splitUpper >= 0) != (state.splitLower >= 0))
            __builtin_trap();
        if (places::ParseReaderState(places::FormatReaderState(state)) != state)
            __builtin_trap();
        break;
    }
    case fuzz::PlacesFile::Bookmarks: {
        const std::string path = fuzz::ScratchFolder() + "/" + places::BookmarksFileName;
        fuzz::WriteFile(path, bytes);
        const places::BookmarksRead read = places::ReadBookmarks(path);
        // A plain Read outcome must mean that nothing was left out and no fault told, and the
        // reverse.
        if (read.outcome == places::BookmarksRead::Outcome::Missing ||
            (read.outcome == places::BookmarksRead::Outcome::Read) !=
                (read.parsed.leftOut == 0 && read.fault.empty()))
            __builtin_trap();
        const std::vector<places::Bookmark> &bookmarks = read.parsed.bookmarks;
        const places::ParsedBookmarks again =
            places::ParseBookmarks(places::FormatBookmarks(bookmarks));
        if (again.bookmarks != bookmarks || again.leftOut != 0)
            __builtin_trap();
        // An import of a list into itself adds nothing.
        std::vector<places::Bookmark> merged = bookmarks;
        places::MergeBookmarks(merged, bookmarks);
        if (merged.size() > bookmarks.size())
            __builtin_trap();
        break;
    }
    case fuzz::PlacesFile::Count: break;
    }
    return 0;
}
