/*
 * Looks up links in tables of four-byte records, where each volume has the same number of slots
 * and a record's place follows from volume and number alone. The two tables differ only in file
 * name and slot count.
 */
#include "core/data/tlinkaproc.h"

#include "core/data/bytefile.h"
#include "core/data/littleendian.h"
#include "core/data/lookupcache.h"

namespace palora::tlinkaproc {

namespace {

std::string &Folder() {
    static std::string folder;
    return folder;
}

std::uint32_t ReadLink(std::string_view folder, const char *file, int slots, int volume,
                       int number) {
    // A number past its volume's slots would land in the next volume's records: item 2601 of
    // volume 1 is where item 1 of volume 2 lies.
    if (number < 1 || number > slots || volume < 1)
        return 0;
    // Volume 2, item 3 with 2600 slots gives (2600 + 2) * 4 = byte 10408.
    const std::uint64_t at =
        (std::uint64_t(volume - 1) * std::uint64_t(slots) + std::uint64_t(number - 1)) * 4;
    const std::string record = lookupcache::FileSlice(JoinPath(folder, file), at, 4);
    return record.size() == 4 ? ReadU32(record, 0) : 0;
}

} // namespace

void SetLinkPath(std::string_view folder) { Folder() = folder; }
const std::string &LinkPath() { return Folder(); }

std::uint32_t TALinkIn(std::string_view folder, int volume, int item) {
    return ReadLink(folder, TipitakaLinkFile, TipitakaLinkSlots, volume, item);
}
std::uint32_t ATLinkIn(std::string_view folder, int volume, int page) {
    return ReadLink(folder, AtthakathaLinkFile, AtthakathaLinkSlots, volume, page);
}
std::uint32_t TALink(int volume, int item) { return TALinkIn(Folder(), volume, item); }
std::uint32_t ATLink(int volume, int page) { return ATLinkIn(Folder(), volume, page); }

} // namespace palora::tlinkaproc
