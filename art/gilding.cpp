/*
 * Makes lettering into paths and paints paths as gold. TextOutline returns an ordinary
 * QPainterPath, so Gild handles letters and ornaments alike, and Engrave draws over what Gild has
 * filled. Both painting functions save and restore the painter, so their settings do not leak to
 * the caller.
 */
#include "art/gilding.h"

#include "art/paint.h"

#include <QFontInfo>
#include <QLinearGradient>

#include <stdexcept>

namespace palora::art {

QFont TitleFont(double pixelSize) {
    QFont font(QStringLiteral("Kinnari"));
    font.setBold(true);
    font.setPixelSize(static_cast<int>(std::lround(pixelSize)));
    font.setHintingPreference(QFont::PreferNoHinting);
    // Qt quietly substitutes another family for a missing one; QFontInfo tells which font is
    // really used.
    if (QFontInfo(font).family() != QStringLiteral("Kinnari"))
        throw std::runtime_error("the Thai font Kinnari (fonts-thai-tlwg) is not installed");
    return font;
}

QPainterPath TextOutline(const QString &text, const QFont &font, double centreX, double baseline) {
    QPainterPath path;
    path.addText(0, 0, font, text);
    // Centres the drawn outline, not the advance width; only x uses the box, so the baseline stays
    // where it was asked for.
    const QRectF box = path.boundingRect();
    return path.translated(centreX - box.center().x(), baseline);
}

void Gild(QPainter &painter, const QPainterPath &shape, double outline, double shadowDistance) {
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF box = shape.boundingRect();
    // The shadow: a few offset layers, fading, for a soft edge.
    for (int i = 3; i >= 1; --i) {
        // For a distance of 1.4 the layers lie at 1.4, 0.93 and 0.47; where they overlap the
        // shadow is darkest.
        const double d = shadowDistance * i / 3.0;
        painter.fillPath(shape.translated(d, d), QColor(20, 8, 0, 46));
    }
    // The gradient spans the shape's own box, so large and small shapes alike run through the full
    // range of gold.
    QLinearGradient gold(box.topLeft(), box.bottomLeft());
    gold.setColorAt(0.0, ToQColor({255, 240, 178}));
    gold.setColorAt(0.45, ToQColor({232, 186, 92}));
    gold.setColorAt(0.55, ToQColor({204, 150, 58}));
    gold.setColorAt(1.0, ToQColor({150, 98, 30}));
    painter.fillPath(shape, gold);
    if (outline > 0)
        painter.strokePath(shape, QPen(QColor(70, 36, 10, 200), outline));
    painter.restore();
}

} // namespace palora::art

namespace palora::art {

void Engrave(QPainter &painter, const QPainterPath &lines, double width) {
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.strokePath(lines, QPen(QColor(96, 56, 16, 170), width));
    painter.restore();
}

} // namespace palora::art
