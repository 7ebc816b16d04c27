#include "art/frame.h"

#include "art/gilding.h"
#include "art/ornaments.h"

#include <QPainter>
#include <QPainterPath>

namespace palora::art {

namespace {

// A frame drawn whole at this size is cut into pieces; every tile comes from a stretch where
// the frame does not change along the band, so tiles join one another and the corners.
constexpr int ReferenceWidth = 128;
constexpr int ReferenceHeight = 160;
constexpr double CornerRadius = 4.5;
constexpr QPointF ShadowOffset{2, 3};
constexpr double ShadowSoftness = 5.0;
constexpr double ShadowStrength = 0.42;

struct Cut {
    const char *name;
    QRect logical;
};

// The pieces' rectangles in the reference frame (logical pixels).
constexpr int CornerWidth = 40;
constexpr int TopCornerHeight = 48;
constexpr int BottomCornerHeight = 60;
constexpr int TileLength = 32;
constexpr int BottomStripHeight = frame::Band + 9; // the bottom band and the shadow under it

const Cut Cuts[] = {
    {"t0", {0, 0, CornerWidth, TopCornerHeight}},
    {"t1", {CornerWidth, frame::TopStripY, TileLength, frame::Band}},
    {"t2", {ReferenceWidth - CornerWidth, 0, CornerWidth, TopCornerHeight}},
    {"m0", {frame::LeftEdgeX, TopCornerHeight, frame::Band + 1, TileLength}},
    {"m2",
     {ReferenceWidth - frame::RightEdgeFromRight, TopCornerHeight, frame::RightEdgeFromRight,
      TileLength}},
    {"b0", {0, ReferenceHeight - BottomCornerHeight, CornerWidth, BottomCornerHeight}},
    {"b1",
     {CornerWidth, ReferenceHeight - frame::BottomStripFromBottom, TileLength, BottomStripHeight}},
    // The composer puts the bottom-right corner 2 pixels right of the top-right one.
    {"b2",
     {ReferenceWidth - CornerWidth + 2, ReferenceHeight - BottomCornerHeight, CornerWidth - 2,
      BottomCornerHeight}},
};

QPainterPath FrameShape() {
    // The moulding's outer edge: one pixel in from the left edge tile, its inner edge where the
    // composer's inside fill begins.
    const QRectF outer(QPointF(frame::LeftEdgeX + 1, frame::TopStripY),
                       QPointF(ReferenceWidth - frame::RightEdgeFromRight + frame::Band,
                               ReferenceHeight - frame::BottomStripFromBottom + frame::Band));
    QPainterPath path;
    path.addRoundedRect(outer, CornerRadius, CornerRadius);
    return path;
}

Fragment FrameFragment(const Sample &sample) {
    const double depth = sample.inside();
    if (depth > 0)
        return {MouldingColour(depth, sample.outward()), 1.0};
    const double shadow = sample.insideAt(ShadowOffset);
    // The blur would reach above the top strip and left of the left tile, where the tiles
    // have no room for it; the light comes from there anyway.
    const double reach = SmoothStep(frame::TopStripY, frame::TopStripY + 3, sample.point.y()) *
                         SmoothStep(frame::LeftEdgeX + 1, frame::LeftEdgeX + 4, sample.point.x());
    return {palette::Shadow, reach * ShadowStrength * (1 - SmoothStep(0, ShadowSoftness, -shadow))};
}

} // namespace

Colour MouldingColour(double depth, QPointF outward) {
    using namespace palette;
    // Fine grain along the moulding.
    const double grain = 1 + 0.05 * std::sin(depth * 9.1) + 0.03 * std::sin(depth * 23.7 + 0.5);
    if (depth < 1.2) {
        const Lighting light = LightRidge(0.2, outward, 0.9, 8);
        return Scale(Walnut, 0.8 + 0.5 * light.lit);
    }
    if (depth < 5.6) {
        const Lighting light = LightRidge((depth - 1.2) / 4.4, outward, 0.85, 22);
        return Add(Scale(Wood, grain * (0.32 + 0.9 * light.lit)),
                   Scale(PaleGold, 0.28 * light.gloss));
    }
    if (depth < 6.2)
        return Scale(Walnut, 1.1);
    if (depth < 8.6) {
        const Lighting light = LightRidge((depth - 6.2) / 2.4, outward, 0.8, 16);
        return Add(Scale(Gold, 0.42 + 0.75 * light.lit),
                   Scale(Colour{255, 246, 210}, 0.55 * light.gloss));
    }
    if (depth < 9.2)
        return Colour{98, 64, 30};
    if (depth < 10)
        return Mix(Scale(Cream, 0.84), Cream, (depth - 9.2) / 0.8);
    return Cream;
}

void AddFramePieces(PictureList &pictures, int scale) {
    constexpr int SamplesPerDevicePixel = 4;
    const DistanceField field(FrameShape(), QRectF(0, 0, ReferenceWidth, ReferenceHeight),
                              scale * SamplesPerDevicePixel);
    QImage image = Render(field, scale, FrameFragment);
    {
        // A gilt stud where the mouldings meet at each corner.
        QPainter painter(&image);
        painter.scale(scale, scale);
        const double half = frame::Band / 2.0;
        const double left = frame::LeftEdgeX + 1 + half;
        const double right = ReferenceWidth - frame::RightEdgeFromRight + half;
        const double top = frame::TopStripY + half;
        const double bottom = ReferenceHeight - frame::BottomStripFromBottom + half;
        for (const QPointF corner : {QPointF(left, top), QPointF(right, top), QPointF(left, bottom),
                                     QPointF(right, bottom)}) {
            Gild(painter, FourPetalFlower(5.4).translated(corner), 0.3, 0.5);
            Engrave(painter, FourPetalFlowerLines(5.4).translated(corner), 0.25);
        }
    }
    const Layers whole = Split(image);
    for (const Cut &cut : Cuts) {
        const QRect device(cut.logical.topLeft() * scale, cut.logical.size() * scale);
        AddLayers(pictures, QString::fromLatin1(cut.name),
                  {whole.picture.copy(device), whole.mask.copy(device)}, scale);
    }
}

} // namespace palora::art
