/*
 * Keeps loaded bytes in a list ordered by use, with a map from key to list position, and trims
 * from the old end when the byte or entry limit is passed. A lookup compares the file's present
 * identity with the stored one and loads again on a mismatch. The mutex guards list, map and byte
 * count together.
 */
#include "core/data/filecache.h"

#include <sys/stat.h>
#include <time.h>

namespace palora {

bool IdentityOf(const std::string &path, FileIdentity &identity) {
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0)
        return false;
    identity.device = info.st_dev;
    identity.inode = info.st_ino;
    identity.size = info.st_size;
    identity.modified = info.st_mtim.tv_sec * 1'000'000'000LL + info.st_mtim.tv_nsec;
    identity.changed = info.st_ctim.tv_sec * 1'000'000'000LL + info.st_ctim.tv_nsec;
    return true;
}

bool RecentlyChanged(const FileIdentity &identity) {
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    const std::int64_t nowNs = now.tv_sec * 1'000'000'000LL + now.tv_nsec;
    constexpr std::int64_t Window = 2'000'000'000LL;
    // A time ahead of the clock gives a negative difference and so also counts as recent.
    return nowNs - identity.changed < Window || nowNs - identity.modified < Window;
}

FileCache::FileCache(std::size_t maxBytes, std::size_t maxEntries)
    : m_maxBytes(maxBytes), m_maxEntries(maxEntries) {}

std::shared_ptr<const Bytes> FileCache::get(const std::string &path, const std::string &key,
                                            const std::function<Bytes()> &load) {
    // Taken before loading: if the file changes during the load, the entry carries the older
    // identity and the next lookup rejects it.
    FileIdentity identity;
    if (!m_enabled.load(std::memory_order_relaxed) || !IdentityOf(path, identity) ||
        RecentlyChanged(identity))
        return std::make_shared<const Bytes>(load());
    {
        const std::lock_guard lock(m_mutex);
        if (auto found = m_index.find(key); found != m_index.end()) {
            if (found->second->identity == identity) {
                // Splicing moves the node without invalidating the iterator held in the map.
                m_order.splice(m_order.begin(), m_order, found->second);
                return found->second->bytes;
            }
            drop(found->second);
        }
    }
    // Loading runs without the lock, so a slow read does not hold up other keys. Two threads may
    // load the same key; the later one replaces the earlier entry below.
    auto bytes = std::make_shared<const Bytes>(load());
    const std::lock_guard lock(m_mutex);
    if (auto found = m_index.find(key); found != m_index.end())
        drop(found->second);
    m_order.push_front(Entry{key, identity, bytes});
    m_index.emplace(key, m_order.begin());
    m_bytes += bytes->size();
    trim();
    return bytes;
}

void FileCache::setEnabled(bool enabled) {
    m_enabled = enabled;
    if (!enabled)
        clear();
}

void FileCache::setBudget(std::size_t maxBytes) {
    const std::lock_guard lock(m_mutex);
    m_maxBytes = maxBytes;
    trim();
}

std::size_t FileCache::budget() const {
    const std::lock_guard lock(m_mutex);
    return m_maxBytes;
}

void FileCache::clear() {
    const std::lock_guard lock(m_mutex);
    m_order.clear();
    m_index.clear();
    m_bytes = 0;
}

void FileCache::drop(std::list<Entry>::iterator entry) {
    m_bytes -= entry->bytes->size();
    // The key lives in the list node, so the map entry must go before the node does.
    m_index.erase(entry->key);
    m_order.erase(entry);
}

void FileCache::trim() {
    // An entry larger than the whole budget is dropped at once, yet the caller of get still holds
    // its bytes.
    while (!m_order.empty() && (m_order.size() > m_maxEntries || m_bytes > m_maxBytes))
        drop(std::prev(m_order.end()));
}

} // namespace palora
