// The colours every window of the reader gives its region buttons, and the cream of its skinned
// windows.
#pragma once

#include "controls/trgnbtn.h"

#include <QColor>

namespace palora::controls {

namespace readercolors {

// The windows' designs store colours as Windows colour values, 0x00BBGGRR.
constexpr QColor fromColorValue(int value) {
    return QColor(value & 0xFF, (value >> 8) & 0xFF, (value >> 16) & 0xFF);
}

inline constexpr QColor DefaultColor = fromColorValue(12708345);   // RGB(249, 233, 193)
inline constexpr QColor FocusedColor = fromColorValue(8454016);    // RGB(128, 255, 128)
inline constexpr QColor MouseOverColor = fromColorValue(14873852); // RGB(252, 244, 226)
inline constexpr QColor MouseDownColor = fromColorValue(1351121);  // RGB(209, 157, 20)
inline constexpr QColor BorderColor = fromColorValue(7064817);     // RGB(241, 204, 107)
inline constexpr QColor WindowColor = fromColorValue(12708345);    // RGB(249, 233, 193)

} // namespace readercolors

// Gives a button the standard colours (some windows change a few of them afterwards).
inline void useReaderColors(TRGNBtn &button) {
    button.setDefaultColor(readercolors::DefaultColor);
    button.setFocusedColor(readercolors::FocusedColor);
    button.setMouseOverColor(readercolors::MouseOverColor);
    button.setMouseDownColor(readercolors::MouseDownColor);
    button.setBorderColor(readercolors::BorderColor);
}

} // namespace palora::controls
