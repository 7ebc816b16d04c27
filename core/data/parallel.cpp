/*
 * Spreads indices over threads through a shared atomic counter, with the calling thread as one of
 * the workers.
 */
#include "core/data/parallel.h"

#include <algorithm>
#include <atomic>
#include <exception>
#include <mutex>
#include <thread>
#include <vector>

namespace palora {

void ParallelFor(std::size_t count, const std::function<void(std::size_t)> &job) {
    // hardware_concurrency may return 0, hence the floor of one.
    const std::size_t workers =
        std::min<std::size_t>(count, std::max(1u, std::thread::hardware_concurrency()));
    if (workers <= 1) {
        for (std::size_t i = 0; i < count; ++i)
            job(i);
        return;
    }
    std::atomic<std::size_t> next{0};
    std::exception_ptr failure;
    std::mutex failureMutex;
    auto work = [&] {
        for (std::size_t i = next++; i < count; i = next++) {
            try {
                job(i);
            } catch (...) {
                const std::lock_guard lock(failureMutex);
                if (!failure)
                    failure = std::current_exception();
                // Stops further indices from being handed out; jobs already running still finish.
                next = count;
            }
        }
    };
    std::vector<std::jthread> threads;
    for (std::size_t t = 1; t < workers; ++t)
        threads.emplace_back(work);
    work();
    // Destroying the jthreads joins them, so failure can be read without the lock.
    threads.clear();
    if (failure)
        std::rethrow_exception(failure);
}

} // namespace palora
