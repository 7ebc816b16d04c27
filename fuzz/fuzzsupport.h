// Helpers for fuzz targets: the input as a file in a private temporary folder.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace palora::fuzz {

// A folder made once per process; files written into it replace the previous ones.
const std::string &ScratchFolder();
std::string WriteScratchFile(const std::string &name, const std::uint8_t *data, std::size_t size);

} // namespace palora::fuzz
