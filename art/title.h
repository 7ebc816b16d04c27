// The launcher's title ("glendor"): a panel under a lotus-petal arch showing the wheel of the
// Dhamma on a lotus throne in golden light, over a lacquered board that carries the title.
// "titleorg" is the picture without the title, "titletext" the strip with it that the
// launcher pastes at (73, 340), "titlemask" the window's shape with its soft shadow.
#pragma once

#include "art/library.h"

namespace palora::art {

inline constexpr int TitleWidth = 640;
inline constexpr int TitleHeight = 480;
// The strip the launcher copies from "titletext" ((0, 1)–(744, 131)) and where it lands.
inline constexpr QPoint TitleTextPlace{73, 340};
inline constexpr QSize TitleTextSize{744, 131};

void AddTitle(PictureList &pictures);

} // namespace palora::art
