// The reader's text sizes: whole steps up and down from the normal size, each a fixed share of
// it, and the notches of a wheel turned with Ctrl held.
#pragma once

#include <QFont>

namespace palora::controls {

inline constexpr int SmallestTextSize = -3;
inline constexpr int LargestTextSize = 8;

// `step` within the sizes there are.
int ClampedTextSize(int step);
// The size of `step` in hundredths of the normal size: 100 at step 0.
int TextSizePercent(int step);
// `font` at `percent` hundredths of its size.
QFont ScaledFont(const QFont &font, int percent);

// Whole notches of a wheel (120 eighths of a degree each); the small turns of fine wheels and
// touchpads add up until they make one.
class WheelNotches {
public:
    int add(int angleDelta);

private:
    int m_angle = 0;
};

} // namespace palora::controls
