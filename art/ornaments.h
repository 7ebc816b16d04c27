// Thai ornaments as outlines: the four-petalled flower (ประจำยาม) of the paper pattern, the
// wheel of the Dhamma, and the lotus-petal arch that crowns the main menu and the title.
#pragma once

#include <QPainterPath>
#include <QRectF>

namespace palora::art {

// The four-petalled flower centred on the origin, petals reaching `radius`.
QPainterPath FourPetalFlower(double radius);
// The flower's inner lines: a smaller petal inside each petal and the eye, to be stroked.
QPainterPath FourPetalFlowerLines(double radius);

// The wheel of the Dhamma centred on the origin: a beaded rim, eight spokes and the hub.
QPainterPath DhammaWheel(double radius);

// A panel with straight sides whose top rises from `shoulder` (a y inside `bounds`) to a
// pointed lotus-petal tip at the top centre; the bottom corners are rounded by `corner`.
QPainterPath LotusArchPanel(const QRectF &bounds, double shoulder, double corner);

} // namespace palora::art
