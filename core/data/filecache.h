// A memory-bounded cache of bytes read from files, each entry tied to the identity of its file
// on disk (device, inode, size, modification and change times): a file that changed is read
// afresh, so a cached answer never differs from reading the file.
#pragma once

#include "core/data/bytes.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <list>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>

namespace palora {

struct FileIdentity {
    std::uint64_t device = 0;
    std::uint64_t inode = 0;
    std::int64_t size = 0;
    std::int64_t modified = 0; // nanoseconds
    std::int64_t changed = 0;  // nanoseconds
    bool operator==(const FileIdentity &) const = default;
};

// Nothing when the file cannot be looked at.
bool IdentityOf(const std::string &path, FileIdentity &identity);

// File times advance in coarse steps: a file rewritten within the step in which it was read
// keeps its times. What was read of a file changed in the last two seconds is therefore never
// kept.
bool RecentlyChanged(const FileIdentity &identity);

class FileCache {
public:
    FileCache(std::size_t maxBytes, std::size_t maxEntries);

    // The bytes `load` gives for `key`, which stand for what `path` holds now.
    std::shared_ptr<const Bytes> get(const std::string &path, const std::string &key,
                                     const std::function<Bytes()> &load);

    void setEnabled(bool enabled); // off: every get loads
    bool enabled() const { return m_enabled; }
    void setBudget(std::size_t maxBytes);
    std::size_t budget() const;
    void clear();

private:
    struct Entry {
        std::string key;
        FileIdentity identity;
        std::shared_ptr<const Bytes> bytes;
    };
    void drop(std::list<Entry>::iterator entry);
    void trim();

    std::atomic<bool> m_enabled{true};
    mutable std::mutex m_mutex;
    std::size_t m_maxBytes;
    std::size_t m_maxEntries;
    std::list<Entry> m_order; // most recently used first
    std::unordered_map<std::string, std::list<Entry>::iterator> m_index;
    std::size_t m_bytes = 0;
};

} // namespace palora
