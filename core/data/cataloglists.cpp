/*
 * Finds a collection's list file under the data root and turns a one-based volume number into the
 * name on that line, rereading the file at each call.
 */
#include "core/data/cataloglists.h"

#include "core/data/bytefile.h"
#include "core/data/dataerror.h"
#include "core/data/textlines.h"

namespace palora::catalog {

std::string ListPath(std::string_view appPath, canon::Collection collection) {
    return JoinPath(appPath,
                    collection == canon::Collection::Tipitaka ? TipitakaList : AtthakathaList);
}

std::vector<std::string> ReadList(const std::string &path) {
    return SplitListLines(ReadWholeFile(path));
}

std::string VolumeName(std::string_view appPath, canon::Collection collection, int volume) {
    const std::string path = ListPath(appPath, collection);
    const std::vector<std::string> names = ReadList(path);
    // Both ends are checked before the cast, so volume 0 or a negative number cannot wrap into a
    // huge index.
    if (volume < 1 || static_cast<std::size_t>(volume) > names.size())
        throw DataError(path, "names no volume " + std::to_string(volume) + "; it has " +
                                  std::to_string(names.size()) + " lines");
    return names[static_cast<std::size_t>(volume - 1)];
}

} // namespace palora::catalog
