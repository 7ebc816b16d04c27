// The link tables "TA.LNK" and "AT.LNK": every record the file holds, the slots around them, and
// the jump a view makes to the linked page or item of the other collection.
#include "core/data/attaproc.h"
#include "core/data/libraryfolders.h"
#include "core/data/littleendian.h"
#include "core/data/tipiproc.h"
#include "core/data/tlinkaproc.h"
#include "fuzz/fuzzinputs.h"
#include "fuzz/fuzzsupport.h"

#include <algorithm>
#include <climits>

namespace {

using namespace palora;

constexpr std::size_t MaxRecords = 512;
constexpr int MaxJumps = 64;

struct Slot {
    int volume;
    int number;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    fuzz::Input input(data, size);
    const bool fromTipitaka = input.byte() % fuzz::LinkFileCount == 0;
    const std::string_view bytes = input.rest();
    const std::string root = fuzz::LibraryRoot();
    const std::string links = LinkFolder(root);
    tlinkaproc::SetLinkPath(links);
    tipiproc::SetTipiPath(BibleFolder(root));
    attaproc::SetAttaPath(BibleFolder(root));
    const char *file = fromTipitaka ? tlinkaproc::TipitakaLinkFile : tlinkaproc::AtthakathaLinkFile;
    const int slots =
        fromTipitaka ? tlinkaproc::TipitakaLinkSlots : tlinkaproc::AtthakathaLinkSlots;
    const fuzz::ReplacedFile replaced(JoinPath(links, file), bytes);

    auto link = [&](int volume, int number) {
        return fromTipitaka ? tlinkaproc::TALink(volume, number)
                            : tlinkaproc::ATLink(volume, number);
    };
    // Slots outside the table's numbering hold no link, whatever the file says.
    for (Slot slot : {Slot{0, 1}, Slot{1, 0}, Slot{1, slots + 1}, Slot{-1, 1}, Slot{1, -1},
                      Slot{INT_MIN, INT_MIN}}) {
        if (link(slot.volume, slot.number) != 0)
            __builtin_trap();
    }
    // Every record of a small file; of a large one, records spread over all of it. Each lookup
    // reads the file afresh, as it has just been written.
    int jumps = 0;
    const std::size_t records = bytes.size() / 4 + 2;
    const std::size_t step = records / MaxRecords + 1;
    for (std::size_t r = 0; r < records; r += r + 3 >= records ? 1 : step) {
        const int volume = static_cast<int>(r / static_cast<std::size_t>(slots)) + 1;
        const int number = static_cast<int>(r % static_cast<std::size_t>(slots)) + 1;
        const std::uint32_t record = link(volume, number);
        const std::uint32_t expected = 4 * r + 4 <= bytes.size() ? ReadU32(bytes, 4 * r) : 0;
        if (record != expected)
            __builtin_trap();
        if (tlinkaproc::LinkVolume(record) == 0 || jumps++ >= MaxJumps)
            continue;
        // The view opens the other collection's volume at the linked page or item.
        const int target = tlinkaproc::LinkVolume(record);
        const int at = tlinkaproc::LinkNumber(record);
        fuzz::Guarded([&] {
            if (fromTipitaka)
                attaproc::AttaPageToLine(target, at);
            else
                tipiproc::TipiItemLines(target, at);
        });
    }
    // The last slot of volumes near and far: what the file holds there, or no link past its end.
    for (int volume : {2, 53, 88, INT_MAX}) {
        const std::uint64_t at = (std::uint64_t(volume - 1) * std::uint64_t(slots) + slots - 1) * 4;
        const std::uint32_t expected = at + 4 <= bytes.size() ? ReadU32(bytes, at) : 0;
        if (link(volume, slots) != expected)
            __builtin_trap();
    }
    return 0;
}
