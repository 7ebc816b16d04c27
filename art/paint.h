// Shading helpers shared by the pictures: colours, light on rounded mouldings, the per-sample
// renderer over a distance field, and the split into a 24-bit picture and an 8-bit mask.
#pragma once

#include "art/field.h"

#include <QColor>
#include <QImage>

#include <cmath>

namespace palora::art {

struct Colour {
    double r = 0, g = 0, b = 0; // 0 to 255
};

inline Colour Mix(Colour a, Colour b, double t) {
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t};
}
inline Colour Scale(Colour c, double factor) { return {c.r * factor, c.g * factor, c.b * factor}; }
inline Colour Add(Colour a, Colour b) { return {a.r + b.r, a.g + b.g, a.b + b.b}; }
inline QColor ToQColor(Colour c, double alpha = 1.0) {
    const auto channel = [](double v) {
        return static_cast<int>(std::lround(std::clamp(v, 0.0, 255.0)));
    };
    return QColor(channel(c.r), channel(c.g), channel(c.b), channel(alpha * 255));
}

double SmoothStep(double edge0, double edge1, double x);

// The palette of the reader: cream paper, warm browns, gold.
namespace palette {
inline constexpr Colour Cream{249, 233, 193};
inline constexpr Colour Walnut{58, 34, 16};
inline constexpr Colour Wood{138, 88, 44};
inline constexpr Colour Gold{206, 160, 72};
inline constexpr Colour PaleGold{252, 232, 160};
inline constexpr Colour Lacquer{72, 38, 18};
inline constexpr Colour Shadow{34, 20, 8};
} // namespace palette

// Light on a rounded ridge running along a band. `across` runs from 0 at the band's outer side
// to 1 at its inner side; `outward` is the band's outward direction in the picture. The light
// falls from the top left. `lit` gets the diffuse share (0 to about 1), `gloss` the highlight.
struct Lighting {
    double lit = 0;
    double gloss = 0;
};
Lighting LightRidge(double across, QPointF outward, double roundness, double shininess);

// One sample of a shape's distance field, as a shader sees it.
struct Sample {
    const DistanceField *field;
    int column;
    int row;
    QPointF point; // logical pixels

    double inside() const { return field->at(column, row); }
    QPointF outward() const { return field->outward(column, row); }
    // The distance at point − offset: what a shadow cast by the shape with that offset sees.
    double insideAt(QPointF offset) const {
        const int density = field->density();
        return field->at(column - static_cast<int>(std::lround(offset.x() * density)),
                         row - static_cast<int>(std::lround(offset.y() * density)));
    }
};

struct Fragment {
    Colour colour;
    double alpha = 0; // 0 to 1, not premultiplied
};

// Renders the field's area (from the origin, `scale` device pixels a logical pixel) into a
// premultiplied ARGB image; each device pixel averages the samples it covers. The field's
// density must be a multiple of `scale`.
template <typename Shader> QImage Render(const DistanceField &field, int scale, Shader shader) {
    const int k = field.density() / scale;
    const int width = field.columns() / k;
    const int height = field.rows() / k;
    QImage image(width, height, QImage::Format_ARGB32_Premultiplied);
    const double perSample = 1.0 / (k * k);
    for (int y = 0; y < height; ++y) {
        auto *line = reinterpret_cast<QRgb *>(image.scanLine(y));
        for (int x = 0; x < width; ++x) {
            double r = 0, g = 0, b = 0, a = 0;
            for (int j = 0; j < k; ++j) {
                for (int i = 0; i < k; ++i) {
                    const int column = x * k + i;
                    const int row = y * k + j;
                    const Sample sample{
                        &field, column, row,
                        QPointF((column + 0.5) / field.density(), (row + 0.5) / field.density())};
                    const Fragment f = shader(sample);
                    r += f.colour.r * f.alpha;
                    g += f.colour.g * f.alpha;
                    b += f.colour.b * f.alpha;
                    a += f.alpha;
                }
            }
            const auto channel = [](double v) {
                return static_cast<int>(std::lround(std::clamp(v, 0.0, 255.0)));
            };
            line[x] = qRgba(channel(r * perSample), channel(g * perSample), channel(b * perSample),
                            channel(a * perSample * 255));
        }
    }
    return image;
}

// A premultiplied picture as the skin stores it: 24-bit colour (RGB888) and 8-bit coverage.
struct Layers {
    QImage picture;
    QImage mask;
};
Layers Split(const QImage &premultiplied);

} // namespace palora::art
