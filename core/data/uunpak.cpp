/*
 * Reads members out of a packed archive: an eight-byte header, a directory of fixed-size entries,
 * then the data area. ReadDirectory has to run first, because it works out where the data area
 * starts, and the entries' offsets count from there. A member's range and claimed size are checked
 * before its packed bytes are read and unpacked. UnpakMember does all of this for one name,
 * opening the archive and reading the directory on every call; ReadEntry lets a caller keep both
 * for several members.
 */
#include "core/data/uunpak.h"

#include "core/data/bytefile.h"
#include "core/data/dataerror.h"
#include "core/data/littleendian.h"

#include <cstring>
#include <lzo1x.h>
#include <mutex>

namespace palora::uunpak {

namespace {

// When the initialisation throws, call_once leaves the flag unset, so the next call tries again.
void InitLzoOnce() {
    static std::once_flag once;
    std::call_once(once, [] {
        if (lzo_init() != LZO_E_OK)
            throw DataError("", "the LZO library failed to initialise");
    });
}

// A name that fills its whole field has no NUL and is taken entire.
std::string_view CutAtNul(std::string_view name) {
    const std::size_t nul = name.find('\0');
    return nul == std::string_view::npos ? name : name.substr(0, nul);
}

std::string Quoted(std::string_view name) { return "member \"" + std::string(name) + "\""; }

} // namespace

// The constant leaves room for very small streams: 10 packed bytes may claim up to 10 * 256 + 4096
// = 6656.
bool PlausibleUnpackedSize(std::uint64_t packedSize, std::uint64_t unpackedSize) {
    return unpackedSize <= MaxUnpackedSize && unpackedSize <= packedSize * 256 + 4096;
}

ArchiveDirectory ReadDirectory(const ReadOnlyFile &archive) {
    ArchiveDirectory directory;
    directory.fileSize = archive.size();
    char header[HeaderSize];
    archive.readExactly(0, header, HeaderSize, "the archive header is cut short");
    const std::uint32_t count = ReadU32(std::string_view(header, HeaderSize), 0);
    // Multiplied in 64 bits, as a damaged count times 28 can exceed 32 bits and wrap to a size
    // that looks right. The check against the file size comes before the allocation, so such a
    // count cannot ask for gigabytes.
    const std::uint64_t directoryBytes = std::uint64_t{count} * EntrySize;
    if (HeaderSize + directoryBytes > directory.fileSize)
        throw DataError(archive.path(), "the archive directory (" + std::to_string(count) +
                                            " entries) runs past the end of the file");
    std::string raw(directoryBytes, '\0');
    archive.readExactly(HeaderSize, raw.data(), raw.size(), "the archive directory is cut short");
    directory.dataStart = HeaderSize + directoryBytes;
    directory.entries.reserve(count);
    for (std::uint32_t i = 0; i < count; ++i) {
        // Entry 2 starts at byte 56 of the directory: its name takes 56 to 71, its offset is at
        // 72, the packed size at 76 and the unpacked size at 80.
        const std::size_t at = std::size_t{i} * EntrySize;
        DirectoryEntry entry;
        entry.name = std::string(CutAtNul(std::string_view(raw).substr(at, NameSize)));
        entry.offset = ReadU32(raw, at + 16);
        entry.packedSize = ReadU32(raw, at + 20);
        entry.unpackedSize = ReadU32(raw, at + 24);
        directory.entries.push_back(std::move(entry));
    }
    return directory;
}

// The pointer leads into `directory.entries` and holds only while that vector lives unchanged. A
// wanted name longer than 16 bytes matches nothing, as stored names are no longer than that.
const DirectoryEntry *FindEntry(const ArchiveDirectory &directory, std::string_view memberName) {
    const std::string_view wanted = CutAtNul(memberName);
    for (const DirectoryEntry &entry : directory.entries) {
        if (entry.name == wanted)
            return &entry;
    }
    return nullptr;
}

namespace {

// Checks the entry's range and size and gives its packed bytes, read into this thread's buffer
// (valid until the thread reads the next member).
std::string_view ReadPacked(const ReadOnlyFile &archive, const ArchiveDirectory &directory,
                            const DirectoryEntry &entry) {
    // Both sums are made in 64 bits, so 32-bit offsets and sizes near their limit cannot wrap back
    // into the file.
    const std::uint64_t start = directory.dataStart + entry.offset;
    if (start + entry.packedSize > directory.fileSize)
        throw DataError(archive.path(), Quoted(entry.name) + " lies past the end of the archive");
    if (!PlausibleUnpackedSize(entry.packedSize, entry.unpackedSize))
        throw DataError(archive.path(), Quoted(entry.name) + " claims an impossible size (" +
                                            std::to_string(entry.unpackedSize) + " bytes)");
    // The buffer only grows, so after a large member it may be longer than this one needs. The
    // view returned is cut to the packed size, because the rest can still hold an earlier member's
    // bytes.
    thread_local Bytes buffer;
    if (buffer.size() < entry.packedSize)
        buffer = Bytes(entry.packedSize);
    archive.readExactly(start, buffer.data(), entry.packedSize,
                        Quoted(entry.name) + " is cut short");
    return std::string_view(buffer.data(), entry.packedSize);
}

void Unpack(const ReadOnlyFile &archive, const DirectoryEntry &entry, std::string_view packed,
            char *into) {
    // A member with both sizes 0 has no stream, not even an end marker, and the decoder would
    // report it as damaged.
    if (entry.packedSize == 0 && entry.unpackedSize == 0)
        return;
    char none = 0; // an empty block may have no address; the decoder is given one all the same
    const auto produced = LzoDecompress(packed, into != nullptr ? into : &none, entry.unpackedSize);
    // Too little output is an error as well: the remainder of the buffer would otherwise pass for
    // content.
    if (!produced || *produced != entry.unpackedSize)
        throw DataError(archive.path(),
                        Quoted(entry.name) + " is damaged: it does not unpack to its stored size");
}

// Finds the member and unpacks it into `output`, made by `allocate` for its size.
template <typename Buffer, typename Allocate>
std::int32_t UnpakInto(const std::string &archivePath, std::string_view memberName, Buffer &output,
                       Allocate allocate) {
    const ReadOnlyFile archive(archivePath);
    const ArchiveDirectory directory = ReadDirectory(archive);
    const DirectoryEntry *entry = FindEntry(directory, memberName);
    // A member stored with size 0 returns 0 too, but its `output` is replaced by an empty buffer.
    if (entry == nullptr)
        return 0;
    const std::string_view packed = ReadPacked(archive, directory, *entry);
    // Unpacked into a buffer of its own and moved only on success, so an exception leaves `output`
    // as it was.
    Buffer unpacked = allocate(entry->unpackedSize);
    Unpack(archive, *entry, packed, unpacked.data());
    output = std::move(unpacked);
    // The size fits, since ReadPacked has refused anything above MaxUnpackedSize.
    return static_cast<std::int32_t>(entry->unpackedSize);
}

} // namespace

Bytes ReadEntry(const ReadOnlyFile &archive, const ArchiveDirectory &directory,
                const DirectoryEntry &entry) {
    const std::string_view packed = ReadPacked(archive, directory, entry);
    Bytes unpacked(entry.unpackedSize);
    Unpack(archive, entry, packed, unpacked.data());
    return unpacked;
}

std::int32_t UnpakMember(const std::string &archivePath, std::string_view memberName,
                         Bytes &output) {
    return UnpakInto(archivePath, memberName, output, [](std::size_t size) { return Bytes(size); });
}

std::int32_t UnpakMember(const std::string &archivePath, std::string_view memberName,
                         std::string &output) {
    return UnpakInto(archivePath, memberName, output,
                     [](std::size_t size) { return std::string(size, '\0'); });
}

std::optional<std::size_t> LzoDecompress(std::string_view source, char *destination,
                                         std::size_t capacity) {
    InitLzoOnce();
    // Goes in as the room available and comes out as the number of bytes written.
    lzo_uint produced = capacity;
    const int status =
        lzo1x_decompress_safe(reinterpret_cast<const unsigned char *>(source.data()), source.size(),
                              reinterpret_cast<unsigned char *>(destination), &produced, nullptr);
    // Bytes after the end-of-stream marker do no harm: the block's output is complete.
    if (status != LZO_E_OK && status != LZO_E_INPUT_NOT_CONSUMED)
        return std::nullopt;
    return produced;
}

} // namespace palora::uunpak
