// A whole archive file: its directory, every member's range and stream, and UnpakMember for
// every member name.
#include "core/data/bytefile.h"
#include "core/data/dataerror.h"
#include "core/data/uunpak.h"
#include "fuzz/fuzzsupport.h"

#include <set>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    using namespace palora;
    const std::string path = fuzz::WriteScratchFile("TPDAT.PAK", data, size);
    // A directory may name one stream many times over; unpacking each is the reader's job only
    // for the member it asks for, so the work per input is capped here.
    constexpr std::uint64_t UnpackBudget = 16u << 20;
    try {
        const ReadOnlyFile archive(path);
        const uunpak::ArchiveDirectory directory = uunpak::ReadDirectory(archive);
        if (directory.entries.size() * uunpak::EntrySize + uunpak::HeaderSize > size)
            __builtin_trap();
        std::uint64_t spent = 0;
        std::set<std::string> names;
        for (const uunpak::DirectoryEntry &entry : directory.entries) {
            spent += entry.unpackedSize;
            if (spent > UnpackBudget)
                break;
            names.insert(entry.name);
            fuzz::Guarded([&] {
                const Bytes bytes = uunpak::ReadEntry(archive, directory, entry);
                if (bytes.size() != entry.unpackedSize)
                    __builtin_trap();
            });
        }
        // UnpakMember takes the first entry of a name: its size is that entry's.
        for (const std::string &name : names) {
            fuzz::Guarded([&] {
                std::string output = "left alone";
                const std::int32_t stored = uunpak::UnpakMember(path, name, output);
                const uunpak::DirectoryEntry *entry = uunpak::FindEntry(directory, name);
                if (entry == nullptr || stored != static_cast<std::int32_t>(entry->unpackedSize) ||
                    output.size() != entry->unpackedSize)
                    __builtin_trap();
            });
        }
        // A member the directory lacks gives 0 and leaves the output as it was.
        const std::string missing = "\x01missing member";
        if (uunpak::FindEntry(directory, missing) == nullptr) {
            std::string output = "left alone";
            if (uunpak::UnpakMember(path, missing, output) != 0 || output != "left alone")
                __builtin_trap();
        }
    } catch (const DataError &) {
    }
    return 0;
}
