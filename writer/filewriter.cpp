#include "writer/filewriter.h"

#include "core/data/bytefile.h"

namespace palora::writer {

void WriteFileAtomically(const std::filesystem::path &path, std::string_view bytes) {
    if (path.has_parent_path())
        std::filesystem::create_directories(path.parent_path());
    // No fsync: a library can be built again, and the rename alone keeps a crashed build from
    // leaving half a file under the final name.
    WriteWholeFile(path.string(), bytes);
}

} // namespace palora::writer
