// Little-endian integer reads from byte strings; the caller has checked the bounds.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string_view>

namespace palora {

inline std::uint16_t ReadU16(std::string_view bytes, std::size_t at) {
    const auto *p = reinterpret_cast<const unsigned char *>(bytes.data() + at);
    return static_cast<std::uint16_t>(p[0] | (p[1] << 8));
}

inline std::uint32_t ReadU32(std::string_view bytes, std::size_t at) {
    const auto *p = reinterpret_cast<const unsigned char *>(bytes.data() + at);
    return static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8) |
           (static_cast<std::uint32_t>(p[2]) << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}

inline std::int32_t ReadI32(std::string_view bytes, std::size_t at) {
    return static_cast<std::int32_t>(ReadU32(bytes, at));
}

// Reads a field that may run past the end of the bytes; missing bytes count as zero.
inline std::uint32_t ReadU32Padded(std::string_view bytes, std::size_t at) {
    unsigned char buffer[4] = {0, 0, 0, 0};
    if (at < bytes.size())
        std::memcpy(buffer, bytes.data() + at, std::min<std::size_t>(4, bytes.size() - at));
    return ReadU32(std::string_view(reinterpret_cast<const char *>(buffer), 4), 0);
}

} // namespace palora
