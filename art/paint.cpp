/*
 * Turns distances and directions into shading, and finished pictures into separate colour and
 * coverage. SmoothStep eases a distance into a soft edge, LightRidge treats a band as a curved
 * surface and lights it, and Split takes a rendered picture apart pixel by pixel. None of them
 * keeps state between calls, so the shading helpers can be called for samples in any order.
 */
#include "art/paint.h"

#include <algorithm>

namespace palora::art {

double SmoothStep(double edge0, double edge1, double x) {
    const double t = std::clamp((x - edge0) / (edge1 - edge0), 0.0, 1.0);
    return t * t * (3 - 2 * t);
}

Lighting LightRidge(double across, QPointF outward, double roundness, double shininess) {
    // Light from the top left and in front; the viewer looks straight on.
    constexpr double lx = -0.42, ly = -0.52, lz = 0.74;
    // Across 0 tilts the surface outward by the full roundness, 0.5 leaves it flat and 1 tilts it
    // inward, so the two sides of a band catch opposite light.
    const double tilt = roundness * (1 - 2 * std::clamp(across, 0.0, 1.0));
    const double nx = outward.x() * tilt;
    const double ny = outward.y() * tilt;
    const double nz = std::sqrt(std::max(0.0, 1 - tilt * tilt));
    const double lit = std::max(0.0, nx * lx + ny * ly + nz * lz);
    // Half-way vector between the light and the viewer.
    const double hx = lx, hy = ly, hz = lz + 1;
    const double hl = std::sqrt(hx * hx + hy * hy + hz * hz);
    const double facing = std::max(0.0, (nx * hx + ny * hy + nz * hz) / hl);
    return {lit, std::pow(facing, shininess)};
}

Layers Split(const QImage &premultiplied) {
    const QImage source = premultiplied.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    Layers layers{QImage(source.size(), QImage::Format_RGB888),
                  QImage(source.size(), QImage::Format_Grayscale8)};
    for (int y = 0; y < source.height(); ++y) {
        const auto *in = reinterpret_cast<const QRgb *>(source.constScanLine(y));
        uchar *colour = layers.picture.scanLine(y);
        uchar *cover = layers.mask.scanLine(y);
        for (int x = 0; x < source.width(); ++x) {
            // Premultiplication is undone for the colour only: red 100 at alpha 128 is stored as
            // about 199, with 128 in the mask.
            const QRgb pixel = qUnpremultiply(in[x]);
            const int alpha = qAlpha(in[x]);
            // Where nothing covers the picture its colour is never seen; keep it white.
            colour[3 * x] = static_cast<uchar>(alpha == 0 ? 255 : qRed(pixel));
            colour[3 * x + 1] = static_cast<uchar>(alpha == 0 ? 255 : qGreen(pixel));
            colour[3 * x + 2] = static_cast<uchar>(alpha == 0 ? 255 : qBlue(pixel));
            cover[x] = static_cast<uchar>(alpha);
        }
    }
    return layers;
}

} // namespace palora::art
