#include "art/ornaments.h"

#include <QTransform>

#include <cmath>
#include <numbers>

namespace palora::art {

namespace {

// One petal pointing up (toward −y): narrow at the centre, swelling to round shoulders, then
// drawn in along concave curves to a fine point at (0, −length), as Thai petals are.
QPainterPath Petal(double length, double width) {
    QPainterPath petal;
    petal.moveTo(0, -length * 0.12);
    petal.cubicTo(-width * 0.45, -length * 0.16, -width, -length * 0.32, -width, -length * 0.52);
    petal.cubicTo(-width, -length * 0.70, -width * 0.22, -length * 0.74, 0, -length);
    petal.cubicTo(width * 0.22, -length * 0.74, width, -length * 0.70, width, -length * 0.52);
    petal.cubicTo(width, -length * 0.32, width * 0.45, -length * 0.16, 0, -length * 0.12);
    petal.closeSubpath();
    return petal;
}

QPainterPath Rotated(const QPainterPath &path, double degrees) {
    return QTransform().rotate(degrees).map(path);
}

} // namespace

QPainterPath FourPetalFlower(double radius) {
    QPainterPath flower;
    flower.setFillRule(Qt::WindingFill);
    const QPainterPath petal = Petal(radius, radius * 0.4);
    const QPainterPath leaf = Petal(radius * 0.78, radius * 0.16);
    for (int i = 0; i < 4; ++i) {
        flower.addPath(Rotated(petal, 90.0 * i));
        flower.addPath(Rotated(leaf, 45.0 + 90.0 * i));
    }
    flower.addEllipse(QPointF(0, 0), radius * 0.24, radius * 0.24);
    return flower.simplified();
}

QPainterPath FourPetalFlowerLines(double radius) {
    QPainterPath lines;
    const QPainterPath inner = Petal(radius * 0.78, radius * 0.22).translated(0, -radius * 0.05);
    for (int i = 0; i < 4; ++i)
        lines.addPath(Rotated(inner, 90.0 * i));
    lines.addEllipse(QPointF(0, 0), radius * 0.12, radius * 0.12);
    return lines;
}

QPainterPath DhammaWheel(double radius) {
    const auto ring = [](double outer, double inner) {
        QPainterPath path;
        path.setFillRule(Qt::OddEvenFill);
        path.addEllipse(QPointF(0, 0), outer, outer);
        path.addEllipse(QPointF(0, 0), inner, inner);
        return path;
    };
    // A broad rim and a fine inner ring with a row of beads between them.
    QPainterPath wheel = ring(radius, radius * 0.86).united(ring(radius * 0.74, radius * 0.69));
    for (int i = 0; i < 16; ++i) {
        const double angle = (i + 0.5) * std::numbers::pi / 8;
        wheel.addEllipse(QPointF(std::cos(angle), std::sin(angle)) * radius * 0.8, radius * 0.035,
                         radius * 0.035);
    }
    // Eight spokes, each a slender baluster: full at both ends, waisted in the middle.
    for (int i = 0; i < 8; ++i) {
        const double angle = i * std::numbers::pi / 4;
        QPainterPath spoke;
        const double from = radius * 0.2, to = radius * 0.71;
        const double end = radius * 0.055, waist = radius * 0.025;
        spoke.moveTo(from, -end);
        spoke.cubicTo((from + to) / 2, -waist, (from + to) / 2, -waist, to, -end * 1.3);
        spoke.lineTo(to, end * 1.3);
        spoke.cubicTo((from + to) / 2, waist, (from + to) / 2, waist, from, end);
        spoke.closeSubpath();
        wheel = wheel.united(QTransform().rotateRadians(angle).map(spoke));
    }
    // The hub: a ring round an open eye.
    wheel = wheel.united(ring(radius * 0.22, radius * 0.09));
    return wheel;
}

QPainterPath LotusArchPanel(const QRectF &bounds, double shoulder, double corner) {
    const double left = bounds.left(), right = bounds.right();
    const double top = bounds.top(), bottom = bounds.bottom();
    const double middle = bounds.center().x();
    const double half = bounds.width() / 2;
    const double rise = shoulder - top;
    QPainterPath path;
    path.moveTo(left, bottom - corner);
    path.lineTo(left, shoulder);
    // Up the left side of the petal: swelling outward first, then drawn in to the tip.
    path.cubicTo(left, shoulder - rise * 0.80, middle - half * 0.16, top + rise * 0.42, middle,
                 top);
    path.cubicTo(middle + half * 0.16, top + rise * 0.42, right, shoulder - rise * 0.80, right,
                 shoulder);
    path.lineTo(right, bottom - corner);
    path.quadTo(right, bottom, right - corner, bottom);
    path.lineTo(left + corner, bottom);
    path.quadTo(left, bottom, left, bottom - corner);
    path.closeSubpath();
    return path;
}

} // namespace palora::art
