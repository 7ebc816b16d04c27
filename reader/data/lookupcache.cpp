/*
 * Keeps recently read files and unpacked archive members in memory, so that asking again costs a
 * stat instead of another read. A lookup compares the file's present identity with the stored one
 * and loads afresh when they differ. One mutex guards the list, the index and the byte count
 * together, but is not held during a load. Results are shared pointers, so bytes a caller holds
 * outlive their eviction.
 */
#include "reader/data/lookupcache.h"

#include "reader/data/bytefile.h"
#include "reader/data/uunpak.h"

#include <atomic>
#include <list>
#include <mutex>
#include <sys/stat.h>
#include <unordered_map>

namespace palora::lookupcache {

namespace {

// What identifies the contents of a file on disk: rewriting or replacing it changes one of these.
struct FileIdentity {
    dev_t device = 0;
    ino_t inode = 0;
    off_t size = 0;
    long long modified = 0;
    long long changed = 0;
    bool operator==(const FileIdentity &) const = default;
};

bool IdentityOf(const std::string &path, FileIdentity &identity) {
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0)
        return false;
    identity.device = info.st_dev;
    identity.inode = info.st_ino;
    identity.size = info.st_size;
    // Seconds and nanoseconds are joined into one number, so two writes within the same second can
    // still be told apart.
    identity.modified = info.st_mtim.tv_sec * 1'000'000'000LL + info.st_mtim.tv_nsec;
    identity.changed = info.st_ctim.tv_sec * 1'000'000'000LL + info.st_ctim.tv_nsec;
    return true;
}

// Passing either limit evicts, whether by many small entries or a few large ones.
constexpr std::size_t MaxEntries = 256;
constexpr std::size_t MaxBytes = 64u << 20;

struct Entry {
    std::string key;
    FileIdentity identity;
    std::shared_ptr<const std::string> bytes;
};

class Cache {
public:
    template <typename Load>
    std::shared_ptr<const std::string> get(const std::string &path, std::string key, Load load) {
        // Taken before loading: if the file changes during the read, the entry carries the older
        // identity and the next lookup reloads it.
        FileIdentity identity;
        if (!m_enabled.load(std::memory_order_relaxed) || !IdentityOf(path, identity))
            return std::make_shared<const std::string>(load());
        {
            const std::lock_guard lock(m_mutex);
            if (auto found = m_index.find(key); found != m_index.end()) {
                if (found->second->identity == identity) {
                    // splice relinks the node without copying it, so the iterator in m_index stays
                    // valid.
                    m_order.splice(m_order.begin(), m_order, found->second);
                    return found->second->bytes;
                }
                drop(found->second);
            }
        }
        // Loaded without the lock, so a slow read doesn't hold up other lookups. Two threads may
        // then load the same key, which is why the index is searched again before inserting.
        auto bytes = std::make_shared<const std::string>(load());
        const std::lock_guard lock(m_mutex);
        if (auto found = m_index.find(key); found != m_index.end())
            drop(found->second);
        m_order.push_front(Entry{key, identity, bytes});
        m_index.emplace(std::move(key), m_order.begin());
        m_bytes += bytes->size();
        // Evicts from the least recently used end. A single result over 64 MiB empties the whole
        // cache, itself included, and still reaches the caller through `bytes`.
        while (!m_order.empty() && (m_order.size() > MaxEntries || m_bytes > MaxBytes))
            drop(std::prev(m_order.end()));
        return bytes;
    }

    void setEnabled(bool enabled) {
        m_enabled = enabled;
        if (!enabled)
            clear();
    }
    bool enabled() const { return m_enabled; }

    void clear() {
        const std::lock_guard lock(m_mutex);
        m_order.clear();
        m_index.clear();
        m_bytes = 0;
    }

private:
    // The caller holds m_mutex. The list node goes last, because the size and the key are read
    // from it.
    void drop(std::list<Entry>::iterator entry) {
        m_bytes -= entry->bytes->size();
        m_index.erase(entry->key);
        m_order.erase(entry);
    }

    // Atomic because get() and enabled() read it without taking the mutex.
    std::atomic<bool> m_enabled{true};
    std::mutex m_mutex;
    std::list<Entry> m_order; // most recently used first
    std::unordered_map<std::string, std::list<Entry>::iterator> m_index;
    std::size_t m_bytes = 0;
};

Cache &TheCache() {
    static Cache cache;
    return cache;
}

} // namespace

std::shared_ptr<const std::string> FileBytes(const std::string &path) {
    return TheCache().get(path, "F" + path, [&] { return ReadWholeFile(path); });
}

std::shared_ptr<const std::string> MemberBytes(const std::string &archivePath,
                                               std::string_view memberName) {
    // The "M" keeps members apart from whole files, which start with "F". The zero byte separates
    // path and name, so "a" with "bc" and "ab" with "c" get different keys.
    std::string key = "M" + archivePath;
    key += '\0';
    key += memberName;
    return TheCache().get(archivePath, std::move(key), [&] {
        std::string bytes;
        uunpak::UnpakMember(archivePath, memberName, bytes);
        return bytes;
    });
}

void SetEnabled(bool enabled) { TheCache().setEnabled(enabled); }
bool Enabled() { return TheCache().enabled(); }
void Clear() { TheCache().clear(); }

} // namespace palora::lookupcache

namespace palora::lookupcache {

std::string FileSlice(const std::string &path, std::uint64_t offset, std::size_t length) {
    // The raw tables are well under a megabyte; a file far larger is read in part, not kept.
    constexpr off_t LargestCachedFile = 16 << 20;
    FileIdentity identity;
    if (!Enabled() || !IdentityOf(path, identity) || identity.size > LargestCachedFile) {
        const ReadOnlyFile file(path);
        std::string bytes(length, '\0');
        // An offset at or past the end gives an empty string; otherwise the buffer is cut to the
        // count readAt returns.
        bytes.resize(offset >= file.size() ? 0 : file.readAt(offset, bytes.data(), length));
        return bytes;
    }
    // A small file is cached whole, so further slices of it come from memory; substr shortens a
    // slice that runs past the end.
    const auto whole = FileBytes(path);
    if (offset >= whole->size())
        return {};
    return whole->substr(static_cast<std::size_t>(offset), length);
}

} // namespace palora::lookupcache
