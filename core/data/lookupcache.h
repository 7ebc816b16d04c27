// Bytes of the small tables the views look up on every scroll (page, heading, item and link
// tables), kept while the file on disk stays the same. A changed file is read afresh, so the
// results never differ from reading the file every time.
#pragma once

#include "core/data/bytes.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace palora::lookupcache {

// The whole file. Throws DataError when it cannot be read.
std::shared_ptr<const Bytes> FileBytes(const std::string &path);

// One archive member, empty when the archive has no such member. Throws DataError when the
// archive cannot be read or is damaged.
std::shared_ptr<const Bytes> MemberBytes(const std::string &archivePath,
                                         std::string_view memberName);

// Up to `length` bytes of a raw table file at `offset`, fewer at its end: from the cached file,
// or read on the spot when the cache is off.
std::string FileSlice(const std::string &path, std::uint64_t offset, std::size_t length);

void SetEnabled(bool enabled); // on by default; off reads every file on every call
bool Enabled();
void Clear();

} // namespace palora::lookupcache
