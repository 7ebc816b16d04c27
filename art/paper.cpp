#include "art/paper.h"

#include "art/ornaments.h"

#include <QPainter>

#include <cmath>
#include <cstdint>
#include <numbers>

namespace palora::art {

namespace {

// Repeatable pseudo-random numbers in [0, 1) from integer coordinates.
double Hash(std::uint32_t x, std::uint32_t y, std::uint32_t seed) {
    std::uint32_t h = x * 374761393u + y * 668265263u + seed * 2246822519u;
    h = (h ^ (h >> 13)) * 1274126177u;
    h ^= h >> 16;
    return (h & 0xFFFFFF) / double(0x1000000);
}

// Smooth noise over a grid of `cells` × `cells` that wraps around the tile.
double WrappedNoise(double u, double v, int cells, std::uint32_t seed) {
    const double x = u * cells, y = v * cells;
    const int x0 = static_cast<int>(std::floor(x)), y0 = static_cast<int>(std::floor(y));
    const double fx = x - x0, fy = y - y0;
    const auto corner = [&](int cx, int cy) {
        const auto wrap = [cells](int c) {
            return static_cast<std::uint32_t>(((c % cells) + cells) % cells);
        };
        return Hash(wrap(cx), wrap(cy), seed);
    };
    const double sx = fx * fx * (3 - 2 * fx), sy = fy * fy * (3 - 2 * fy);
    const double top = corner(x0, y0) + (corner(x0 + 1, y0) - corner(x0, y0)) * sx;
    const double bottom = corner(x0, y0 + 1) + (corner(x0 + 1, y0 + 1) - corner(x0, y0 + 1)) * sx;
    return top + (bottom - top) * sy;
}

constexpr Colour PaperColour{216, 200, 171};

} // namespace

QImage PaperTile(int scale) {
    const int size = PaperTileSize * scale;
    QImage tile(size, size, QImage::Format_RGB888);
    for (int y = 0; y < size; ++y) {
        uchar *line = tile.scanLine(y);
        for (int x = 0; x < size; ++x) {
            const double u = (x + 0.5) / size, v = (y + 0.5) / size;
            // Cloudy unevenness of hand-made paper, the faint lines of a laid mould, and grain.
            const double cloud = WrappedNoise(u, v, 4, 1) * 0.6 + WrappedNoise(u, v, 12, 2) * 0.4;
            const double laid = 0.5 + 0.5 * std::sin(2 * std::numbers::pi * v * PaperTileSize / 4);
            const double grain =
                Hash(static_cast<std::uint32_t>(x), static_cast<std::uint32_t>(y), 3);
            const double shade = (cloud - 0.5) * 7 + (laid - 0.5) * 1.6 + (grain - 0.5) * 4;
            line[3 * x] =
                static_cast<uchar>(std::lround(std::clamp(PaperColour.r + shade, 0.0, 255.0)));
            line[3 * x + 1] =
                static_cast<uchar>(std::lround(std::clamp(PaperColour.g + shade, 0.0, 255.0)));
            line[3 * x + 2] = static_cast<uchar>(
                std::lround(std::clamp(PaperColour.b + shade * 0.9, 0.0, 255.0)));
        }
    }
    QPainter painter(&tile);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.scale(scale, scale);
    const QPainterPath flower = FourPetalFlower(16);
    const QPainterPath flowerLines = FourPetalFlowerLines(16);
    const QPainterPath bud = FourPetalFlower(6);
    const QPen line(QColor(130, 100, 64, 40), 0.7);
    // The flowers sit on a diagonal lattice: one in the middle, quarters at the corners, and
    // small buds between them; each is drawn at every wrapped position so the tile has no seam.
    // A lighter face with a faint shadow to the lower right reads as a watermark pressed in.
    const auto stamp = [&](const QPainterPath &shape, const QPainterPath &lines, QPointF at) {
        for (int dx : {-1, 0, 1}) {
            for (int dy : {-1, 0, 1}) {
                const QPointF place = at + QPointF(dx, dy) * PaperTileSize;
                painter.fillPath(shape.translated(place + QPointF(0.6, 0.6)),
                                 QColor(120, 92, 60, 28));
                painter.fillPath(shape.translated(place), QColor(250, 240, 216, 62));
                painter.strokePath(shape.translated(place), line);
                painter.strokePath(lines.translated(place), line);
            }
        }
    };
    const double half = PaperTileSize / 2.0;
    stamp(flower, flowerLines, {half, half});
    stamp(flower, flowerLines, {0, 0});
    stamp(bud, {}, {half, 0});
    stamp(bud, {}, {0, half});
    return tile;
}

void AddPaper(PictureList &pictures, int scale) {
    pictures.push_back({ScaledName(QStringLiteral("laythai"), scale), PaperTile(scale)});
}

} // namespace palora::art
