// A whole archive file: its directory, every member's range and stream.
#include "fuzz/fuzzsupport.h"
#include "reader/data/bytefile.h"
#include "reader/data/dataerror.h"
#include "reader/data/uunpak.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    using namespace palora;
    const std::string path = fuzz::WriteScratchFile("TPDAT.PAK", data, size);
    try {
        const ReadOnlyFile archive(path);
        const uunpak::ArchiveDirectory directory = uunpak::ReadDirectory(archive);
        for (const uunpak::DirectoryEntry &entry : directory.entries) {
            try {
                const std::string bytes = uunpak::ReadEntry(archive, directory, entry);
                if (bytes.size() != entry.unpackedSize)
                    __builtin_trap();
            } catch (const DataError &) {
            }
        }
        std::string out;
        uunpak::UnpakMember(path, "TDAT01.DAT", out);
    } catch (const DataError &) {
    }
    return 0;
}
