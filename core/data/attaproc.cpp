/*
 * Binds the canon volume readers to one collection and one process-wide folder, so that callers
 * pass only volume numbers. SetAttaPath comes first: until then the folder is empty and file names
 * are taken relative to the working directory.
 */
#include "core/data/attaproc.h"

#include "core/data/canonvolume.h"
#include "core/data/dataerror.h"

namespace palora::attaproc {

namespace {
constexpr auto Atthakatha = canon::Collection::Atthakatha;

// Made on first use, so it is ready even for a caller that runs during static initialisation.
std::string &Folder() {
    static std::string folder;
    return folder;
}
} // namespace

void SetAttaPath(std::string_view folder) { Folder() = folder; }
const std::string &AttaPath() { return Folder(); }

std::optional<std::string> LoadAttaText(int volume) {
    return LoadOrNothing([&] { return canon::ReadText(Folder(), Atthakatha, volume); });
}

std::optional<std::vector<std::string>> LoadAttaContents(int volume) {
    return LoadOrNothing([&] { return canon::ReadContents(Folder(), Atthakatha, volume); });
}

int AttaHeadingLine(int volume, int heading) {
    return canon::HeadingLine(Folder(), Atthakatha, volume, heading);
}
int AttaLineToPage(int volume, int line) {
    return canon::LineToPage(Folder(), Atthakatha, volume, line);
}
int AttaPageToLine(int volume, int page) {
    return canon::PageToLine(Folder(), Atthakatha, volume, page);
}
std::string AttaPageHeader(int volume, int line) {
    return canon::PageHeader(Folder(), volume, line);
}

} // namespace palora::attaproc
