/*
 * Turns a clamped size step into a percentage through a table, scales fonts by a percentage, and
 * gathers wheel angles into whole notches.
 */
#include "controls/textsize.h"

#include <algorithm>
#include <cmath>

namespace palora::controls {

namespace {

// Smaller steps near the normal size, larger ones further up, where the eye needs them.
constexpr int Percents[] = {70, 80, 90, 100, 110, 125, 140, 160, 180, 200, 225, 250};
static_assert(std::size(Percents) == LargestTextSize - SmallestTextSize + 1);

} // namespace

int ClampedTextSize(int step) { return std::clamp(step, SmallestTextSize, LargestTextSize); }

// Step -3 reads entry 0, 70 percent, and step 0 entry 3, 100 percent.
int TextSizePercent(int step) { return Percents[ClampedTextSize(step) - SmallestTextSize]; }

QFont ScaledFont(const QFont &font, int percent) {
    QFont scaled = font;
    if (font.pixelSize() > 0)
        scaled.setPixelSize(
            std::max(1, static_cast<int>(std::lround(font.pixelSize() * percent / 100.0))));
    else
        scaled.setPointSizeF(font.pointSizeF() * percent / 100.0);
    return scaled;
}

int WheelNotches::add(int angleDelta) {
    m_angle += angleDelta;
    const int notches = m_angle / 120;
    // The rest carries over with its sign: 100 then 50 gives 0, then 1 with 30 left.
    m_angle -= notches * 120;
    return notches;
}

} // namespace palora::controls
