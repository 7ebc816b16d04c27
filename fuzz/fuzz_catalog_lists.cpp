// The catalog lists (volume names and chant book names) and the two ways the reader cuts text
// into lines, which every list, contents file and page header goes through.
#include "core/data/bytefile.h"
#include "core/data/cataloglists.h"
#include "core/data/textlines.h"
#include "fuzz/fuzzinputs.h"
#include "fuzz/fuzzsupport.h"

#include <algorithm>

namespace {

using namespace palora;

constexpr std::size_t MaxProbes = 512;

// A string-list load is the text view's split of the text up to its first zero byte, and line n
// of it is what NthListLine gives.
void CheckLines(std::string_view text) {
    const std::vector<std::string_view> viewLines = SplitTextLines(text);
    if (CountTextLines(text) != viewLines.size())
        __builtin_trap();
    const std::vector<std::string> listLines = SplitListLines(text);
    const std::vector<std::string_view> beforeZero =
        SplitTextLines(text.substr(0, text.find('\0')));
    if (!std::ranges::equal(listLines, beforeZero))
        __builtin_trap();
    for (std::size_t i = 0; i <= std::min(listLines.size(), MaxProbes); ++i) {
        const auto line = NthListLine(text, i);
        if (i < listLines.size() ? line != std::string_view(listLines[i]) : line.has_value())
            __builtin_trap();
    }
    for (std::string_view line : viewLines) {
        if (line.find_first_of("\r\n") != std::string_view::npos)
            __builtin_trap();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    fuzz::Input input(data, size);
    const std::uint8_t which = input.byte() % fuzz::CatalogListCount;
    const std::string_view bytes = input.rest();
    CheckLines(bytes);

    const std::string &root = fuzz::LibraryRoot();
    const char *lists[] = {catalog::TipitakaList, catalog::AtthakathaList, catalog::ChantList};
    const fuzz::ReplacedFile replaced(JoinPath(root, lists[which]), bytes);
    fuzz::Guarded([&] {
        const std::vector<std::string> names = catalog::ReadList(replaced.path());
        if (names != SplitListLines(bytes))
            __builtin_trap();
        if (which == 2)
            return;
        const auto collection =
            which == 0 ? canon::Collection::Tipitaka : canon::Collection::Atthakatha;
        for (int volume = -1; volume <= canon::VolumeCount(collection) + 1; ++volume) {
            fuzz::Guarded([&] {
                const std::string name = catalog::VolumeName(root, collection, volume);
                if (volume < 1 || static_cast<std::size_t>(volume) > names.size() ||
                    name != names[static_cast<std::size_t>(volume - 1)])
                    __builtin_trap();
            });
        }
    });
    return 0;
}
