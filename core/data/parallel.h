// Runs independent jobs on every core: the writer compresses members this way.
#pragma once

#include <cstddef>
#include <functional>

namespace palora {

// Calls job(i) for i in [0, count) on up to hardware_concurrency threads. The first exception
// thrown by a job is rethrown here after all threads have stopped.
void ParallelFor(std::size_t count, const std::function<void(std::size_t)> &job);

} // namespace palora
