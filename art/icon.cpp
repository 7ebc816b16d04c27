/*
 * Paints the icon with every measure a fraction of its side, so the proportions hold at any size.
 */
#include "art/icon.h"

#include "art/gilding.h"
#include "art/ornaments.h"
#include "art/paint.h"

#include <QLinearGradient>
#include <QPainter>

namespace palora::art {

QImage ProgramIcon(int size) {
    QImage icon(size, size, QImage::Format_ARGB32_Premultiplied);
    icon.fill(Qt::transparent);
    QPainter painter(&icon);
    painter.setRenderHint(QPainter::Antialiasing);
    const double s = size;
    QLinearGradient lacquer(0, 0, 0, s);
    lacquer.setColorAt(0, ToQColor(Scale(palette::Lacquer, 1.35)));
    lacquer.setColorAt(1, ToQColor(palette::Lacquer));
    painter.setPen(QPen(ToQColor(palette::Gold), s / 40));
    painter.setBrush(lacquer);
    // The pen straddles the tile's edge, so the inset must exceed half its width: at size 256 it
    // is 8 against 3.2.
    const double inset = s / 32;
    painter.drawRoundedRect(QRectF(inset, inset, s - 2 * inset, s - 2 * inset), s / 6, s / 6);
    Gild(painter, DhammaWheel(s * 0.36).translated(s / 2, s / 2), s / 256, s / 64);
    return icon;
}

} // namespace palora::art
