/*
 * Hands out file and archive member bytes through one FileCache shared by the whole process.
 * FileBytes and MemberBytes give it a path, a key and a loader; FileSlice cuts its range from
 * FileBytes or reads it directly.
 */
#include "core/data/lookupcache.h"

#include "core/data/bytefile.h"
#include "core/data/filecache.h"
#include "core/data/uunpak.h"

namespace palora::lookupcache {

namespace {

FileCache &TheCache() {
    static FileCache cache(64u << 20, 256);
    return cache;
}

} // namespace

std::shared_ptr<const Bytes> FileBytes(const std::string &path) {
    return TheCache().get(path, "F" + path, [&] { return ReadOnlyFile(path).readAll(); });
}

std::shared_ptr<const Bytes> MemberBytes(const std::string &archivePath,
                                         std::string_view memberName) {
    // "M" and "F" keep members and whole files apart. The zero byte marks where the path ends, so
    // "a" with "bc" and "ab" with "c" get different keys.
    std::string key = "M" + archivePath;
    key += '\0';
    key += memberName;
    return TheCache().get(archivePath, key, [&] {
        Bytes bytes;
        uunpak::UnpakMember(archivePath, memberName, bytes);
        return bytes;
    });
}

std::string FileSlice(const std::string &path, std::uint64_t offset, std::size_t length) {
    // The raw tables are well under a megabyte; a file far larger is read in part, not kept.
    constexpr std::int64_t LargestCachedFile = 16 << 20;
    FileIdentity identity;
    if (!Enabled() || !IdentityOf(path, identity) || identity.size > LargestCachedFile) {
        const ReadOnlyFile file(path);
        std::string bytes(length, '\0');
        bytes.resize(offset >= file.size() ? 0 : file.readAt(offset, bytes.data(), length));
        return bytes;
    }
    const auto whole = FileBytes(path);
    // Needed because substr throws when the offset lies beyond the end; a length that is too long
    // it merely clips.
    if (offset >= whole->size())
        return {};
    return std::string(whole->view().substr(static_cast<std::size_t>(offset), length));
}

void SetEnabled(bool enabled) { TheCache().setEnabled(enabled); }
bool Enabled() { return TheCache().enabled(); }
void Clear() { TheCache().clear(); }

} // namespace palora::lookupcache
