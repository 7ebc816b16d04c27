// "laythai": the paper the main window is covered with, a warm laid paper with a faint
// four-petalled flower pattern, tiling without seams.
#pragma once

#include "art/library.h"

namespace palora::art {

inline constexpr int PaperTileSize = 96; // logical pixels

// The tile at `scale` (RGB888).
QImage PaperTile(int scale);

void AddPaper(PictureList &pictures, int scale);

} // namespace palora::art
