/*
 * Draws the title plaque in two passes: shading by distance from the edge, then gilding with
 * QPainter on top. AddBanner measures the title, builds an outline of that width with PlaqueShape
 * and turns it into a DistanceField. For every sample Render passes in, the depth picks moulding,
 * lacquer or shadow, with PlaqueMouldingColour and Lacquer giving the first two. Split then makes
 * the layers that are stored under the picture's name.
 */
#include "art/banner.h"

#include "art/gilding.h"
#include "art/ornaments.h"

#include <QFontMetricsF>
#include <QPainter>

namespace palora::art {

namespace {

constexpr double BodyTop = 2;
constexpr double BodyHeight = 58;
constexpr double PointLength = 26; // how far each pointed end reaches beyond the straight part
constexpr QPointF ShadowOffset{2, 3};
constexpr double ShadowSoftness = 5;
constexpr double ShadowStrength = 0.45;
constexpr double TextSize = 33;

QPainterPath PlaqueShape(const QRectF &body) {
    const double top = body.top(), bottom = body.bottom(), middle = body.center().y();
    const double left = body.left(), right = body.right();
    const double h = body.height();
    QPainterPath path;
    path.moveTo(left + PointLength, top);
    path.lineTo(right - PointLength, top);
    // Each end curls out to a point at mid-height: concave near the corner, then convex.
    path.cubicTo(right - PointLength * 0.55, top + h * 0.10, right - PointLength * 0.05,
                 middle - h * 0.18, right, middle);
    path.cubicTo(right - PointLength * 0.05, middle + h * 0.18, right - PointLength * 0.55,
                 bottom - h * 0.10, right - PointLength, bottom);
    path.lineTo(left + PointLength, bottom);
    path.cubicTo(left + PointLength * 0.55, bottom - h * 0.10, left + PointLength * 0.05,
                 middle + h * 0.18, left, middle);
    path.cubicTo(left + PointLength * 0.05, middle - h * 0.18, left + PointLength * 0.55,
                 top + h * 0.10, left + PointLength, top);
    path.closeSubpath();
    return path;
}

} // namespace

// Reads the profile from the edge inward: dark rim to 1.0, broad gilt ridge to 4.4, dark groove to
// 5.2, narrow gilt ridge to 6.4, then lacquer. Within a ridge the depth is rescaled to 0..1 for
// LightRidge; depth 2.7 gives (2.7 - 1.0) / 3.4 = 0.5, the middle of the broad one. `isLacquer` is
// set on every path, so the caller's old value does not matter.
Colour PlaqueMouldingColour(double depth, QPointF outward, bool &isLacquer) {
    using namespace palette;
    isLacquer = false;
    if (depth < 1.0)
        return Scale(Walnut, 0.9 + 0.4 * LightRidge(0.2, outward, 0.9, 8).lit);
    if (depth < 4.4) {
        const Lighting light = LightRidge((depth - 1.0) / 3.4, outward, 0.85, 18);
        return Add(Scale(Gold, 0.40 + 0.78 * light.lit),
                   Scale(Colour{255, 246, 210}, 0.6 * light.gloss));
    }
    if (depth < 5.2)
        return Scale(Walnut, 0.9);
    if (depth < 6.4) {
        const Lighting light = LightRidge((depth - 5.2) / 1.2, outward, 0.7, 12);
        return Add(Scale(Gold, 0.45 + 0.6 * light.lit),
                   Scale(Colour{255, 246, 210}, 0.4 * light.gloss));
    }
    isLacquer = true;
    // The shade lifts over one pixel: factor 0.55 at depth 6.4, 0.775 at 6.9 and 1 at 7.4, where
    // it meets the plain colour without a step.
    if (depth < 7.4) // the lacquer's own shadow under the moulding
        return Scale(palette::Lacquer, 0.55 + 0.45 * (depth - 6.4));
    return palette::Lacquer;
}

Colour Lacquer(double v) {
    const Colour deep{46, 20, 8};
    const Colour warm{98, 40, 17};
    // The warm tone is full at v = 0.55 and falls off linearly, to 0.12 at the top and 0.28 at the
    // bottom. The clamp below matters only for heights beyond the plaque.
    const double body = 1 - std::abs(v - 0.55) * 1.6;
    const double sheen = std::exp(-std::pow((v - 0.22) / 0.10, 2)) * 0.35;
    return Add(Mix(deep, warm, std::clamp(body, 0.0, 1.0)), Scale(Colour{120, 70, 40}, sheen));
}

void AddBanner(PictureList &pictures, int scale) {
    const QFont font = TitleFont(TextSize);
    const double textWidth = QFontMetricsF(font).horizontalAdvance(TitleText);
    const double bodyWidth = textWidth + 2 * (PointLength + 30);
    // The margins hold the shadow: it reaches offset plus softness, 2 + 5 = 7 to the right and 3 +
    // 5 = 8 below, within the 8 pixels left on both sides. Rounding the width up keeps a
    // fractional text width from being cut.
    const QSize size(static_cast<int>(std::ceil(3 + bodyWidth + 8)),
                     static_cast<int>(BodyTop + BodyHeight + 8));
    const QRectF body(3, BodyTop, bodyWidth, BodyHeight);
    const QPainterPath shape = PlaqueShape(body);
    const DistanceField field(shape, QRectF(QPointF(0, 0), QSizeF(size)), scale * 4);
    QImage image = Render(field, scale, [&](const Sample &sample) -> Fragment {
        const double depth = sample.inside();
        if (depth > 0) {
            bool isLacquer = false;
            const Colour moulding = PlaqueMouldingColour(depth, sample.outward(), isLacquer);
            if (!isLacquer)
                return {moulding, 1.0};
            // The flat lacquer colour just returned is dropped for one graded by height;
            // `undercut` repeats the same darkening between depths 6.4 and 7.4.
            const double v = (sample.point.y() - body.top()) / body.height();
            const double undercut = std::clamp(depth - 6.4, 0.0, 1.0);
            return {Scale(Lacquer(v), 0.55 + 0.45 * undercut), 1.0};
        }
        const double shadow = sample.insideAt(ShadowOffset);
        // Full strength where the offset distance is inside the shape, fading to nothing 5 pixels
        // outside it.
        return {palette::Shadow, ShadowStrength * (1 - SmoothStep(0, ShadowSoftness, -shadow))};
    });

    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    // The image is in device pixels; scaling the painter lets everything below use the same
    // logical coordinates as `body`.
    painter.scale(scale, scale);
    const double middle = body.center().y();
    // The title sits a little above the middle so that the marks below the line have room.
    Gild(painter, TextOutline(TitleText, font, body.center().x(), middle + TextSize * 0.30), 0.6,
         1.4);
    // A small gilt flower in each pointed end, and a fine gilt line inside the moulding.
    for (const double x : {body.left() + PointLength * 0.95, body.right() - PointLength * 0.95}) {
        Gild(painter, FourPetalFlower(10).translated(x, middle), 0.4, 0.9);
        Engrave(painter, FourPetalFlowerLines(10).translated(x, middle), 0.35);
    }
    painter.end();
    AddLayers(pictures, QStringLiteral("titlebanner"), Split(image), scale);
}

} // namespace palora::art
