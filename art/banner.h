// "titlebanner": the program's title in gold on a lacquered plaque with pointed ends and a
// gilt moulding, as Thai temple boards are made; it hangs above the page.
#pragma once

#include "art/library.h"

namespace palora::art {

inline const QString TitleText = QStringLiteral("พระไตรปิฎก ฉบับเวฬุโมรา");

void AddBanner(PictureList &pictures, int scale);

// The gilt moulding of a lacquered plaque at `depth` in from its edge; lacquer from depth 7.
Colour PlaqueMouldingColour(double depth, QPointF outward, bool &isLacquer);

// Lacquer at height `v` (0 at the top of the plaque, 1 at its bottom): deep red-brown with a
// soft sheen high up.
Colour Lacquer(double v);

} // namespace palora::art
