// The programs' icon for desktops and menus: the gilded wheel of the Dhamma on a lacquered
// tile.
#pragma once

#include <QImage>

namespace palora::art {

QImage ProgramIcon(int size);

} // namespace palora::art
