/*
 * Makes damaged variants of a library file in memory and swaps one into place on disk. Damage is
 * concentrated on the header, where counts, offsets and sizes steer the rest of the reading, with
 * a few cuts and garbled runs in the data behind it. The `archive` flag, the question IsArchive
 * answers, selects how the header is measured and where the cuts fall.
 */
#include "tests/support/damagedfiles.h"

#include "core/data/bytefile.h"
#include "core/data/dataerror.h"
#include "core/data/uunpak.h"
#include "tests/support/tempdir.h"

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstring>
#include <set>

namespace palora::test {

namespace fs = std::filesystem;

// GoogleTest accepts only letters, digits and underscores in parameter names, so "bible/AT.SDM"
// becomes "bible_AT_SDM". Names that differ only in punctuation would collide.
std::string FileCaseName(const ::testing::TestParamInfo<std::string> &info) {
    std::string name = info.param;
    for (char &c : name)
        c = std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
    return name;
}

namespace {

// memcpy allows any alignment and reads in the machine's byte order; the caller must ensure that
// four bytes exist at `at`.
std::uint32_t U32At(const std::string &bytes, std::size_t at) {
    std::uint32_t value = 0;
    std::memcpy(&value, bytes.data() + at, 4);
    return value;
}

// The bytes that describe the rest of the file: an archive's header and directory, else the
// first 64 bytes (the tables' counts and first records).
std::size_t HeaderBytes(const std::string &bytes, bool archive) {
    if (archive) {
        // Widened to 64 bits so that a large entry count cannot wrap the product before it is
        // capped at the file's size.
        const std::uint64_t entries = U32At(bytes, 0);
        return static_cast<std::size_t>(std::min<std::uint64_t>(
            bytes.size(), uunpak::HeaderSize + entries * uunpak::EntrySize));
    }
    return std::min<std::size_t>(bytes.size(), 64);
}

} // namespace

const std::vector<std::string> SmallLibraryFiles = {
    "bible/AT.SDM",       "bible/ATDAT.PAK",     "bible/ATPDB.PAK",  "bible/ATPHD.PAK",
    "bible/ATSDB.IDX",    "bible/ATSDB.PAK",     "bible/ATSPDB.PAK", "bible/ATTDB.PAK",
    "bible/ATTOC.PAK",    "bible/DIC.SDB",       "bible/TP.SDM",     "bible/TPDAT.PAK",
    "bible/TPNDB.PAK",    "bible/TPPDB.PAK",     "bible/TPSDB.IDX",  "bible/TPSDB.PAK",
    "bible/TPSNDB.PAK",   "bible/TPTDB.PAK",     "bible/TPTOC.PAK",  "bible/atta.lst",
    "bible/tripi.lst",    "link/AT.LNK",         "link/TA.LNK",      "others/12legend.pak",
    "others/MILIN.PAK",   "others/MILIN.TDB",    "others/MILIN.TOC", "others/PUTTA.PAK",
    "others/PUTTA.PDB",   "others/PUTTA.TDB",    "others/PUTTA.TOC", "others/SARA.DAT",
    "others/SARA.LST",    "others/SARA.MDB",     "others/WISUT.PAK", "others/WISUT.PDB",
    "others/WISUT.TDB",   "others/WISUT.TOC",    "others/auppa.pak", "others/pariwad.pak",
    "others/patimok.pak", "others/readmine.lst",
};

// Judged by content, not by extension: every entry must unpack without a DataError, and a
// directory with no entries does not count.
bool IsArchive(const fs::path &path) {
    try {
        const ReadOnlyFile file(path.string());
        const uunpak::ArchiveDirectory directory = uunpak::ReadDirectory(file);
        for (const uunpak::DirectoryEntry &entry : directory.entries)
            uunpak::ReadEntry(file, directory, entry);
        return !directory.entries.empty();
    } catch (const DataError &) {
        return false;
    }
}

std::vector<Damage> DamagedCopies(const std::string &original, bool archive) {
    std::vector<Damage> copies;
    const std::size_t size = original.size();
    const std::size_t header = HeaderBytes(original, archive);
    // A set, since the rules below can name the same length twice. A plain file of 100 bytes is
    // cut to 0, 1, 50, 99 and each multiple of 4 up to 64, which makes 20 copies.
    std::set<std::size_t> cuts = {0, 1, size / 2};
    if (size > 0)
        cuts.insert(size - 1);
    const std::size_t record = archive ? uunpak::EntrySize : 4;
    const std::size_t first = archive ? uunpak::HeaderSize : 0;
    for (std::size_t at = first; at <= header; at += record)
        cuts.insert(at);
    // Adds cuts inside an archive's fixed header; for other files `first` is 0 and nothing is
    // added.
    for (std::size_t at = 4; at < std::min<std::size_t>(first, size); at += 4)
        cuts.insert(at);
    for (const std::size_t at : cuts) {
        if (at < size)
            copies.push_back({"cut to " + std::to_string(at) + " bytes", original.substr(0, at)});
    }
    // A long directory repeats its record: its first four entries and its last stand for all.
    const std::size_t changed = std::min(header, uunpak::HeaderSize + 4 * uunpak::EntrySize);
    std::vector<std::size_t> changedBytes;
    for (std::size_t at = 0; at < changed; ++at)
        changedBytes.push_back(at);
    // The inner min keeps the subtraction from wrapping below zero, and the max keeps bytes
    // already listed from being added again. With ten entries this adds only the tenth; with four
    // it adds none.
    for (std::size_t at = std::max(changed, header - std::min(header, uunpak::EntrySize));
         at < header; ++at)
        changedBytes.push_back(at);
    for (const std::size_t at : changedBytes) {
        std::string bytes = original;
        bytes[at] = static_cast<char>(bytes[at] ^ 0xFF);
        copies.push_back({"byte " + std::to_string(at) + " flipped", bytes});
    }
    // Counts, offsets and sizes: every 32-bit field of the header given values past any file.
    for (const std::size_t at : changedBytes) {
        if (at % 4 != 0 || at + 4 > header)
            continue;
        const std::uint32_t was = U32At(original, at);
        // Unsigned arithmetic may wrap here. A field holding 100 is also set to 101 and 65736.
        for (const std::uint32_t value :
             {0u, 0xFFFFFFFFu, 0x80000000u, was + 1, was * 2 + 0x10000}) {
            std::string bytes = original;
            std::memcpy(bytes.data() + at, &value, 4);
            copies.push_back(
                {"field at " + std::to_string(at) + " := " + std::to_string(value), bytes});
        }
    }
    // The data itself: packed streams and records broken in the middle and at the end.
    for (const std::size_t at : {size / 2, size > 2 ? size - 2 : 0}) {
        // Positions inside the header are skipped, as they were covered above. At 100 plain bytes
        // the middle, 50, lies within the 64-byte header, so only bytes 98 and 99 are garbled.
        if (at < size && at >= header) {
            std::string bytes = original;
            for (std::size_t i = at; i < std::min(size, at + 16); ++i)
                bytes[i] = static_cast<char>(bytes[i] ^ 0x5A);
            copies.push_back({"data at " + std::to_string(at) + " garbled", bytes});
        }
    }
    return copies;
}

void ReplaceFile(const fs::path &file, const std::string &bytes, const fs::path &keep) {
    WriteBytes(keep, bytes);
    // The link is made beside `file` so that the rename replaces it in one step, and a reader
    // holding the old file open keeps the old contents. `keep` must be on the same file system,
    // and afterwards shares its storage with `file`. The two must not already be the same file,
    // since a POSIX rename would then do nothing and leave `.incoming` behind.
    const fs::path incoming = file.parent_path() / ".incoming";
    fs::create_hard_link(keep, incoming);
    fs::rename(incoming, file);
}

} // namespace palora::test
