#include "art/title.h"

#include "art/banner.h"
#include "art/frame.h"
#include "art/gilding.h"
#include "art/ornaments.h"

#include <QPainter>
#include <QTransform>

#include <tuple>

namespace palora::art {

namespace {

constexpr QRectF Panel{14, 8, 612, 456};
constexpr double Shoulder = 132;
constexpr double MouldingScale = 1.4; // the title's moulding is wider than a dialog's
constexpr double Inside = 10 * MouldingScale;
constexpr QPointF ShadowOffset{3, 4};
constexpr double ShadowSoftness = 6;
constexpr double ShadowStrength = 0.5;
constexpr QPointF WheelCentre{320, 192};
constexpr double WheelRadius = 92;
constexpr double BoardTop = 334; // where the lacquered board under the picture begins
// Wide enough for the strip the launcher copies, which reaches x = 817.
constexpr int DrawnWidth = TitleTextPlace.x() + TitleTextSize.width();

// Golden light radiating from behind the wheel.
Colour Glow(QPointF p) {
    const QPointF d = p - WheelCentre;
    const double r = std::hypot(d.x(), d.y());
    const double angle = std::atan2(d.y(), d.x());
    const double falloff = std::clamp(r / 330, 0.0, 1.0);
    Colour colour = falloff < 0.45 ? Mix({255, 246, 218}, {242, 208, 140}, falloff / 0.45)
                                   : Mix({242, 208, 140}, {170, 108, 48}, (falloff - 0.45) / 0.55);
    // Soft rays, strongest just outside the wheel.
    const double rays =
        (0.5 + 0.5 * std::cos(angle * 24)) * std::exp(-std::pow((r - 150) / 110, 2));
    return Add(colour, Scale(Colour{30, 22, 8}, rays));
}

Fragment TitleFragment(const Sample &sample) {
    const double depth = sample.inside();
    const QPointF p = sample.point;
    if (depth > 0) {
        if (depth < Inside)
            return {MouldingColour(depth / MouldingScale, sample.outward()), 1.0};
        if (p.y() < BoardTop) {
            // The light darkens a little toward the moulding, as in a recess.
            const double recess = 1 - 0.18 * std::exp(-(depth - Inside) / 6);
            return {Scale(Glow(p), recess), 1.0};
        }
        if (p.y() < BoardTop + 6) { // a gilt rule between picture and board
            const Lighting light = LightRidge((p.y() - BoardTop) / 6, {0, -1}, 0.8, 14);
            return {Add(Scale(palette::Gold, 0.4 + 0.75 * light.lit),
                        Scale(Colour{255, 246, 210}, 0.5 * light.gloss)),
                    1.0};
        }
        const double v = (p.y() - BoardTop - 6) / (Panel.bottom() - Inside - BoardTop - 6);
        const double undercut = std::clamp((depth - Inside) / 2, 0.0, 1.0);
        return {Scale(Lacquer(v), 0.6 + 0.4 * undercut), 1.0};
    }
    const double shadow = sample.insideAt(ShadowOffset);
    return {palette::Shadow, ShadowStrength * (1 - SmoothStep(0, ShadowSoftness, -shadow))};
}

// A throne of lotus petals under the wheel: an outer row and a smaller inner row.
void DrawLotusThrone(QPainter &painter) {
    const double baseY = WheelCentre.y() + WheelRadius * 1.02;
    for (const auto &[count, length, spread, y] :
         {std::tuple{9, 48.0, 130.0, baseY + 44}, std::tuple{5, 40.0, 80.0, baseY + 42}}) {
        for (int i = 0; i < count; ++i) {
            const double t = (i - (count - 1) / 2.0) / ((count - 1) / 2.0); // −1 … 1
            const QPointF root(WheelCentre.x() + t * spread * 0.55, y);
            // A petal leaning outward with its position.
            const double lean = t * 42;
            QPainterPath shape;
            const double w = length * 0.44;
            shape.moveTo(0, 0);
            shape.cubicTo(-w * 1.1, -length * 0.25, -w * 0.9, -length * 0.75, 0, -length);
            shape.cubicTo(w * 0.9, -length * 0.75, w * 1.1, -length * 0.25, 0, 0);
            shape.closeSubpath();
            QTransform place;
            place.translate(root.x(), root.y());
            place.rotate(lean);
            Gild(painter, place.map(shape), 0.6, 1.2);
            QPainterPath vein;
            vein.moveTo(0, -length * 0.12);
            vein.lineTo(0, -length * 0.8);
            Engrave(painter, place.map(vein), 0.5);
        }
    }
}

QImage RenderScene() {
    const DistanceField field(LotusArchPanel(Panel, Shoulder, 12),
                              QRectF(0, 0, DrawnWidth, TitleHeight), 4);
    QImage image = Render(field, 1, TitleFragment);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    DrawLotusThrone(painter);
    Gild(painter, DhammaWheel(WheelRadius).translated(WheelCentre), 1.0, 3.0);
    return image;
}

QImage WithTitle(QImage scene) {
    QPainter painter(&scene);
    const double centre = WheelCentre.x();
    Gild(painter, TextOutline(QStringLiteral("พระไตรปิฎก"), TitleFont(56), centre, 398), 0.9, 2.0);
    Gild(painter, TextOutline(QStringLiteral("ฉบับเวฬุโมรา"), TitleFont(32), centre, 436), 0.7, 1.5);
    return scene;
}

// JPEG has no coverage: where the mask hides the picture, it is black like the window.
QImage OnBlack(const QImage &premultiplied) {
    QImage black(premultiplied.size(), QImage::Format_RGB888);
    black.fill(Qt::black);
    const Layers layers = Split(premultiplied);
    QImage picture = layers.picture;
    for (int y = 0; y < picture.height(); ++y) {
        uchar *line = picture.scanLine(y);
        const uchar *cover = layers.mask.constScanLine(y);
        for (int x = 0; x < picture.width(); ++x) {
            if (cover[x] == 0)
                line[3 * x] = line[3 * x + 1] = line[3 * x + 2] = 0;
        }
    }
    return picture;
}

} // namespace

void AddTitle(PictureList &pictures) {
    const QImage plain = RenderScene();
    const QImage titled = WithTitle(plain);
    const QRect window(0, 0, TitleWidth, TitleHeight);
    pictures.push_back({QStringLiteral("titleorg"), OnBlack(plain.copy(window)), true});
    // Row 0 of the strip lies above the rows the launcher copies.
    const QRect strip(TitleTextPlace - QPoint(0, 1), TitleTextSize + QSize(0, 1));
    pictures.push_back({QStringLiteral("titletext"), OnBlack(titled.copy(strip)), true});
    pictures.push_back({QStringLiteral("titlemask"), Split(plain.copy(window)).mask});
}

} // namespace palora::art
