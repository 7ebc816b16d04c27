// "bgmainmenu": the main menu's whole window, a cream panel crowned by a lotus-petal arch with
// the wheel of the Dhamma, framed in the same moulding as every dialog; the five buttons lie
// over it at x = 44, y = 65 … 377.
#pragma once

#include "art/library.h"

namespace palora::art {

inline constexpr int MainMenuWidth = 199;
inline constexpr int MainMenuHeight = 425;

void AddMainMenu(PictureList &pictures, int scale);

} // namespace palora::art
