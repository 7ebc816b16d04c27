/*
 * Paints the button pictures with QPainter and hands them out as cached icons. FlatButton and
 * direct callers go through IconFor, which draws a picture when it is first asked for and returns
 * the kept icon afterwards. Coordinates are fractions of the picture's side, so one set of drawing
 * steps serves every size. The cache has no lock and holds pixmaps, so calls belong on the GUI
 * thread while the application object lives.
 */
#include "controls/viewicons.h"

#include <QCoreApplication>
#include <QHash>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QToolButton>

namespace palora::controls {

namespace {

const QColor Ink(101, 62, 16);
const QColor Gold(214, 160, 48);
const QColor Paper(252, 241, 211);

// The pixmap has size times scale device pixels, but the ratio lets the painter work in logical
// units: size 16 at scale 2.0 gives 32 by 32 pixels, still painted in 0 to 16. The ratio has to be
// set before the painter opens.
QPixmap Draw(ViewIcon icon, int size, qreal scale) {
    QPixmap pixmap(QSize(size, size) * scale);
    pixmap.setDevicePixelRatio(scale);
    // A fresh pixmap holds undefined pixels, so it is cleared before anything is painted.
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    const qreal s = size;
    QPen pen(Ink, s / 14.0, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    p.setPen(pen);
    switch (icon) {
    case ViewIcon::BookSwitch:
        // Counts down so that the back books come first: i = 2 lies furthest right and up, and the
        // gold one at i = 0 is painted last, over the others.
        for (int i = 2; i >= 0; --i) {
            p.setBrush(i == 0 ? Gold : Paper);
            p.drawRoundedRect(
                QRectF(s * (0.18 + 0.08 * i), s * (0.22 - 0.05 * i), s * 0.5, s * 0.62), s * 0.05,
                s * 0.05);
        }
        break;
    case ViewIcon::Search:
        p.setBrush(Paper);
        p.drawEllipse(QRectF(s * 0.16, s * 0.14, s * 0.46, s * 0.46));
        // The lens has its centre at 0.39 and a radius of 0.23, so its rim on the diagonal is near
        // 0.55, which is where the handle starts.
        p.setPen(QPen(Ink, s / 8.0, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(s * 0.56, s * 0.56), QPointF(s * 0.84, s * 0.84));
        break;
    case ViewIcon::Contents:
        p.setBrush(Paper);
        p.drawRoundedRect(QRectF(s * 0.18, s * 0.12, s * 0.64, s * 0.76), s * 0.06, s * 0.06);
        for (int i = 0; i < 4; ++i) {
            const qreal y = s * (0.28 + 0.15 * i);
            p.setPen(QPen(Gold, s / 10.0, Qt::SolidLine, Qt::RoundCap));
            // A point drawn with a round cap becomes a dot as wide as the pen, hence the switch
            // between two pens on each row.
            p.drawPoint(QPointF(s * 0.3, y));
            p.setPen(pen);
            p.drawLine(QPointF(s * 0.4, y), QPointF(s * 0.7, y));
        }
        break;
    case ViewIcon::CompareToAtthakatha:
    case ViewIcon::CompareToTipitaka: {
        const bool toCommentary = icon == ViewIcon::CompareToAtthakatha;
        p.setBrush(Paper);
        p.drawRoundedRect(QRectF(s * 0.08, s * 0.2, s * 0.36, s * 0.6), s * 0.04, s * 0.04);
        p.setBrush(Gold);
        p.drawRoundedRect(QRectF(s * 0.56, s * 0.2, s * 0.36, s * 0.6), s * 0.04, s * 0.04);
        QPainterPath arrow;
        const qreal y = s * 0.5;
        const qreal from = toCommentary ? s * 0.3 : s * 0.7;
        const qreal to = toCommentary ? s * 0.7 : s * 0.3;
        // Signed step from the tip back to the barbs: an arrow to the right has its tip at 0.7 and
        // barbs at 0.6, one to the left 0.3 and 0.4.
        const qreal head = toCommentary ? -s * 0.1 : s * 0.1;
        arrow.moveTo(from, y);
        arrow.lineTo(to, y);
        arrow.moveTo(to + head, y - s * 0.1);
        arrow.lineTo(to, y);
        arrow.lineTo(to + head, y + s * 0.1);
        // drawPath also fills, closing open parts as it does so; with the gold brush still set the
        // arrowhead would become a solid triangle.
        p.setBrush(Qt::NoBrush);
        p.setPen(QPen(QColor(160, 30, 20), s / 10.0, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.drawPath(arrow);
        break;
    }
    case ViewIcon::Copy:
        p.setBrush(Paper);
        p.drawRoundedRect(QRectF(s * 0.32, s * 0.3, s * 0.46, s * 0.56), s * 0.05, s * 0.05);
        p.drawRoundedRect(QRectF(s * 0.2, s * 0.14, s * 0.46, s * 0.56), s * 0.05, s * 0.05);
        break;
    case ViewIcon::Print:
        p.setBrush(Paper);
        p.drawRect(QRectF(s * 0.3, s * 0.12, s * 0.4, s * 0.3));
        p.setBrush(Gold);
        p.drawRoundedRect(QRectF(s * 0.14, s * 0.38, s * 0.72, s * 0.32), s * 0.06, s * 0.06);
        // Painted after the body, so this sheet lies over its lower edge, while the body hides the
        // foot of the upper sheet.
        p.setBrush(Paper);
        p.drawRect(QRectF(s * 0.3, s * 0.58, s * 0.4, s * 0.3));
        break;
    case ViewIcon::SwapSides: {
        // A narrow list and a page with a two-way arrow.
        p.setBrush(Gold);
        p.drawRoundedRect(QRectF(s * 0.08, s * 0.14, s * 0.24, s * 0.72), s * 0.04, s * 0.04);
        p.setBrush(Paper);
        p.drawRoundedRect(QRectF(s * 0.44, s * 0.14, s * 0.48, s * 0.72), s * 0.04, s * 0.04);
        QPainterPath arrow;
        const qreal y = s * 0.5;
        const qreal left = s * 0.52;
        const qreal right = s * 0.84;
        const qreal head = s * 0.1;
        arrow.moveTo(left + head, y - head);
        arrow.lineTo(left, y);
        arrow.lineTo(left + head, y + head);
        // Starts the shaft as a separate stroke; without the move, a line would run from the end
        // of the lower barb.
        arrow.moveTo(left, y);
        arrow.lineTo(right, y);
        arrow.moveTo(right - head, y - head);
        arrow.lineTo(right, y);
        arrow.lineTo(right - head, y + head);
        p.setBrush(Qt::NoBrush);
        p.setPen(QPen(QColor(160, 30, 20), s / 10.0, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.drawPath(arrow);
        break;
    }
    case ViewIcon::Close:
        p.setPen(QPen(QColor(150, 30, 20), s / 8.0, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(s * 0.28, s * 0.28), QPointF(s * 0.72, s * 0.72));
        p.drawLine(QPointF(s * 0.72, s * 0.28), QPointF(s * 0.28, s * 0.72));
        break;
    }
    return pixmap;
}

} // namespace

QIcon IconFor(ViewIcon icon) {
    // Drawn once: every reading window that opens shows the same pictures. The pictures go
    // with the application, before the statics.
    static QHash<int, QIcon> drawn;
    // The table gains an entry just below, so it is empty only on the first call and the clearing
    // routine is registered once while the application runs.
    if (drawn.isEmpty())
        qAddPostRoutine([] { drawn.clear(); });
    // The lookup inserts a null icon for a picture not yet asked for, and that null is the sign
    // that it still has to be drawn.
    QIcon &result = drawn[static_cast<int>(icon)];
    if (result.isNull())
        for (const int size : {16, 24, 32})
            for (const qreal scale : {1.0, 2.0})
                result.addPixmap(Draw(icon, size, scale));
    return result;
}

// The parent deletes the button; with a null parent that falls to the caller.
QToolButton *FlatButton(QWidget *parent, ViewIcon icon, const QString &hint) {
    auto *button = new QToolButton(parent);
    button->setAutoRaise(true);
    button->setIcon(IconFor(icon));
    button->setToolTip(hint);
    button->setStatusTip(hint);
    button->setFocusPolicy(Qt::NoFocus);
    return button;
}

} // namespace palora::controls
