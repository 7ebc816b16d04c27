// Volume texts for the scans: kept decompressed within a memory budget so that a search run
// again reads no archive, and scanned volume by volume on every core.
#pragma once

#include "core/data/bytes.h"
#include "core/data/canonvolume.h"

#include <cstddef>
#include <exception>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace palora::searchproc {

inline constexpr std::size_t DefaultTextCacheBytes = 256u << 20;

// The whole text of a volume (empty when its member is missing); throws DataError when the
// archive cannot be read.
std::shared_ptr<const Bytes> VolumeText(std::string_view searchFolder, canon::Collection collection,
                                        int volume);

// The memory the kept texts may take; 0 keeps none.
void SetTextCacheBudget(std::size_t bytes);
std::size_t TextCacheBudget();
void ClearTextCache();

// Runs `scan(i)` for i in [0, count) on worker threads and calls `deliver(i)` on the calling
// thread in ascending order, each as soon as its scan is done. `deliver` returns false to stop
// the run early. The first exception of a scan or a delivery ends the run and is rethrown here,
// after every earlier index has been delivered.
void ScanInOrder(std::size_t count, const std::function<void(std::size_t)> &scan,
                 const std::function<bool(std::size_t)> &deliver);

} // namespace palora::searchproc
