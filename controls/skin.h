// The reader's skin: pictures laid over what is behind them through an 8-bit mask, window
// regions from masks, and frames of any size composed from edge and corner pieces.
#pragma once

#include <QImage>
#include <QRegion>

#include <optional>

namespace palora::platform {
class PictureLibrary;
}

namespace palora::controls {

// Pictures are 24-bit (QImage::Format_BGR888: blue, green, red bytes), masks 8-bit grey
// (QImage::Format_Grayscale8: 0 = background, 255 = picture).
QImage ToPicture(const QImage &image);
QImage ToMask(const QImage &image);

// Lays `picture` over `background` through `mask`, changing `picture` in place: 0 takes the
// background pixel, 255 keeps the picture's, values between blend each channel as
// (picture × a + background × (255 − a)) div 255. Works over the area all three share.
void BlendThroughMask(const QImage &background, QImage &picture, const QImage &mask);

// The region of every mask pixel that is not 0, built from the runs of each row.
QRegion RegionFromMask(const QImage &mask);

// The sixteen pieces of a frame: corners and edge tiles with their masks.
struct SkinPieces {
    QImage t0, t1, t2, m0, m2, b0, b1, b2;
    QImage t0Mask, t1Mask, t2Mask, m0Mask, m2Mask, b0Mask, b1Mask, b2Mask;
    int scale = 1; // device pixels per logical pixel the pieces were drawn for
};

// Reads the pieces ("t0" ... "b2" and "t0_mask" ... "b2_mask", or their "@2x" forms for scale
// 2). Nothing when a piece is missing; `missing` then names it.
std::optional<SkinPieces> LoadSkinPieces(const platform::PictureLibrary &library, int scale,
                                         QString *missing = nullptr);

struct SkinFrame {
    QImage picture; // already blended over the background
    QImage mask;
};

// A frame for a window of width × height logical pixels, blended over `background` (the same
// size in device pixels). At scale 2 every placement is doubled, so the frame is crisp.
SkinFrame ComposeSkinFrame(int width, int height, const QImage &background,
                           const SkinPieces &pieces);

} // namespace palora::controls
