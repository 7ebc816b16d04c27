// A complete demo library generated from our own Thai vocabulary: 53 Tipitaka and 88
// Atthakatha volumes linked both ways, the three single books, the four chant books, the
// encyclopedia and the greeting windows' texts, pictures and chime. The same options give the
// same library, byte for byte.
#pragma once

#include "writer/library.h"

#include <cstdint>

namespace palora::writer::demo {

enum class Scale {
    Small, // about 50 KB of text per volume: builds in seconds
    Full,  // about 1.5 MB per Tipitaka and 1 MB per Atthakatha volume, as the real canon
};

struct DemoOptions {
    Scale scale = Scale::Small;
    std::uint64_t seed = 1;
};

// Built on every core; each volume draws from its own random stream, so the result does not
// depend on the order the threads run in.
Library MakeDemoLibrary(const DemoOptions &options);

} // namespace palora::writer::demo
