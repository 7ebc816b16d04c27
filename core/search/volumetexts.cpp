/*
 * Two independent pieces serve the searches here. Volume texts are unpacked from their
 * collection's archive through one process-wide cache, whose budget the setter functions change.
 * Separately, a pool of threads takes indexes from a shared counter and marks a slot for each
 * finished scan, while the calling thread waits on the slots in turn.
 */
#include "core/search/volumetexts.h"

#include "core/data/bytefile.h"
#include "core/data/filecache.h"
#include "core/data/uunpak.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>

namespace palora::searchproc {

namespace {

FileCache &Texts() {
    static FileCache cache(DefaultTextCacheBytes, 512);
    return cache;
}

} // namespace

std::shared_ptr<const Bytes> VolumeText(std::string_view searchFolder, canon::Collection collection,
                                        int volume) {
    const std::string archive =
        JoinPath(searchFolder, canon::ArchiveName(collection, canon::Kind::Text));
    const std::string member = canon::MemberName(collection, canon::Kind::Text, volume);
    // A zero byte cannot occur in a path, so different archive and member pairs never share a key.
    return Texts().get(archive, archive + '\0' + member, [&] {
        Bytes text;
        uunpak::UnpakMember(archive, member, text);
        return text;
    });
}

void SetTextCacheBudget(std::size_t bytes) {
    Texts().setBudget(bytes);
    Texts().setEnabled(bytes > 0);
}

std::size_t TextCacheBudget() { return Texts().enabled() ? Texts().budget() : 0; }

void ClearTextCache() { Texts().clear(); }

void ScanInOrder(std::size_t count, const std::function<void(std::size_t)> &scan,
                 const std::function<bool(std::size_t)> &deliver) {
    struct Slot {
        bool done = false;
        std::exception_ptr failure;
    };
    std::vector<Slot> slots(count);
    std::mutex mutex;
    std::condition_variable finished;
    std::atomic<std::size_t> next{0};
    std::atomic<bool> stop{false};

    auto work = [&] {
        // Each increment hands an index to one worker only. Once `stop` is set no new scan begins,
        // but one already running finishes.
        for (std::size_t i = next++; i < count && !stop; i = next++) {
            std::exception_ptr failure;
            try {
                scan(i);
            } catch (...) {
                // An exception leaving a thread would terminate the program, so it waits in the
                // slot for the calling thread.
                failure = std::current_exception();
            }
            const std::lock_guard lock(mutex);
            slots[i].done = true;
            slots[i].failure = failure;
            finished.notify_all();
        }
    };
    // With 8 cores and 3 indexes, 3 workers start; an unknown core count (0) gives 1. The inner
    // max keeps the upper bound valid when `count` is 0.
    const std::size_t workers = std::clamp<std::size_t>(std::thread::hardware_concurrency(), 1,
                                                        std::max<std::size_t>(count, 1));
    std::vector<std::jthread> threads;
    for (std::size_t t = 0; t < workers; ++t)
        threads.emplace_back(work);

    std::exception_ptr failure;
    for (std::size_t i = 0; i < count && !failure; ++i) {
        {
            // The lock is released before `deliver`, so a slow delivery does not block workers
            // reporting their results.
            std::unique_lock lock(mutex);
            finished.wait(lock, [&] { return slots[i].done; });
            failure = slots[i].failure;
        }
        if (failure)
            break;
        try {
            if (!deliver(i))
                break;
        } catch (...) {
            failure = std::current_exception();
        }
    }
    stop = true;
    // Destroying the threads joins them, so no scan still uses the caller's data after the return
    // or rethrow.
    threads.clear();
    if (failure)
        std::rethrow_exception(failure);
}

} // namespace palora::searchproc
