#include "art/menu.h"

#include "art/frame.h"
#include "art/gilding.h"
#include "art/ornaments.h"

#include <QPainter>

namespace palora::art {

namespace {

// The panel is centred on the buttons (x 44 to 164) and leaves room for its shadow.
constexpr QRectF Panel{16, 3, 176, 411};
constexpr double Shoulder = 62;
constexpr QPointF ShadowOffset{2, 3};
constexpr double ShadowSoftness = 5;
constexpr double ShadowStrength = 0.42;
constexpr double InnerLine = 14; // depth of the fine gilt line inside the moulding

} // namespace

void AddMainMenu(PictureList &pictures, int scale) {
    const QPainterPath shape = LotusArchPanel(Panel, Shoulder, 7);
    const DistanceField field(shape, QRectF(0, 0, MainMenuWidth, MainMenuHeight), scale * 4);
    QImage image = Render(field, scale, [](const Sample &sample) -> Fragment {
        const double depth = sample.inside();
        if (depth > 0) {
            Colour colour = MouldingColour(depth, sample.outward());
            // A hairline of gold a few pixels inside the moulding, as on the page's mount.
            const double line = std::abs(depth - InnerLine);
            if (line < 0.6)
                colour = Mix(colour, Colour{196, 150, 66}, 1 - line / 0.6);
            return {colour, 1.0};
        }
        const double shadow = sample.insideAt(ShadowOffset);
        return {palette::Shadow, ShadowStrength * (1 - SmoothStep(0, ShadowSoftness, -shadow))};
    });

    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.scale(scale, scale);
    const double middle = Panel.center().x();
    Gild(painter, DhammaWheel(17).translated(middle, 42), 0.45, 1.0);
    // Below the buttons: a gilt flower between two fine rules.
    const double y = 396;
    painter.setPen(QPen(QColor(176, 128, 52), 0.8));
    painter.drawLine(QPointF(middle - 52, y), QPointF(middle - 14, y));
    painter.drawLine(QPointF(middle + 14, y), QPointF(middle + 52, y));
    Gild(painter, FourPetalFlower(9).translated(middle, y), 0.4, 0.8);
    Engrave(painter, FourPetalFlowerLines(9).translated(middle, y), 0.35);
    painter.end();
    AddLayers(pictures, QStringLiteral("bgmainmenu"), Split(image), scale);
}

} // namespace palora::art
