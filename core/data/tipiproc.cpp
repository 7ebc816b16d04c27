/*
 * Forwards loads and lookups to canon with the collection fixed to Tipitaka and one folder shared
 * by the whole process. Each call reads the folder as it stands at that moment, so SetTipiPath has
 * to come first.
 */
#include "core/data/tipiproc.h"

#include "core/data/canonvolume.h"
#include "core/data/dataerror.h"

namespace palora::tipiproc {

namespace {
constexpr auto Tipitaka = canon::Collection::Tipitaka;

// Built on first use, so a call made during another file's static initialisation still finds a
// constructed string.
std::string &Folder() {
    static std::string folder;
    return folder;
}
} // namespace

void SetTipiPath(std::string_view folder) { Folder() = folder; }
// The reference stays bound to the shared string: a later SetTipiPath changes what its holder
// sees.
const std::string &TipiPath() { return Folder(); }

std::optional<std::string> LoadTipiText(int volume) {
    return LoadOrNothing([&] { return canon::ReadText(Folder(), Tipitaka, volume); });
}

std::optional<std::vector<std::string>> LoadTipiContents(int volume) {
    return LoadOrNothing([&] { return canon::ReadContents(Folder(), Tipitaka, volume); });
}

int TipiHeadingLine(int volume, int heading) {
    return canon::HeadingLine(Folder(), Tipitaka, volume, heading);
}
int TipiLineToPage(int volume, int line) {
    return canon::LineToPage(Folder(), Tipitaka, volume, line);
}
int TipiPageToLine(int volume, int page) {
    return canon::PageToLine(Folder(), Tipitaka, volume, page);
}
int TipiLineToItem(int volume, int line) { return canon::LineToItem(Folder(), volume, line); }
int TipiItemNamedAt(int volume, int line) { return canon::ItemNamedAt(Folder(), volume, line); }
std::uint32_t TipiItemLines(int volume, int item) {
    return canon::ItemLines(Folder(), volume, item);
}

} // namespace palora::tipiproc
