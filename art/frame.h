// The frame pieces of the skin: a carved wooden moulding with a gilt fillet, mitred at the
// corners, with a soft shadow to the lower right, cut into the pieces the frame composer places.
#pragma once

#include "art/library.h"

namespace palora::art {

// Where the composer puts the pieces, in logical pixels: the left edge tile at x = 2, the right
// one at W − 19, the top strip at y = 27, the bottom strip at H − 46.
namespace frame {
inline constexpr int LeftEdgeX = 2;
inline constexpr int RightEdgeFromRight = 19;
inline constexpr int TopStripY = 27;
inline constexpr int BottomStripFromBottom = 46;
inline constexpr int Band = 11; // width of the moulding on every side
} // namespace frame

// "t0" … "b2" and "t0_mask" … "b2_mask", drawn at `scale` (1 or 2; names get "@2x").
void AddFramePieces(PictureList &pictures, int scale);

// The moulding's colour at `depth` logical pixels in from its outer edge, for a band whose
// outward direction is `outward`; from depth 10 on it is the cream of the inside.
Colour MouldingColour(double depth, QPointF outward);

} // namespace palora::art
