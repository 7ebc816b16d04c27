// The greeting pictures, drawn in code: a Dharma wheel rising from a lotus for the preface, and
// an ornamented board with placeholder rows for the donor list.
#pragma once

#include "writer/demo/bmpwriter.h"

namespace palora::writer::demo {

// The colour of the greeting windows; the pictures fade into it at their edges.
inline constexpr Rgb WindowColour = {249, 233, 193};

// The same design at any size; the picture's edges are the window colour.
Picture DrawPrefaceEmblem(int width, int height);

// A framed board: the wheel and dividers as ornaments, two columns of rounded bars where names
// would stand. Its corner pixels are the window colour, which the window fills its board with.
Picture DrawDonorBoard(int width, int height);

} // namespace palora::writer::demo
