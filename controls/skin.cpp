/*
 * Builds window frames from sixteen loaded pieces and turns masks into window regions.
 * LoadSkinPieces brings pictures and masks into the two fixed pixel formats, which the row-by-row
 * byte copies here depend on. ComposeSkinFrame then runs the same drawing steps twice, once for
 * the picture and once for the mask, so that the two line up, and lays the result over the
 * background through the finished mask. Sizes and places are in device pixels while drawing; the
 * pixel ratio is set at the end.
 */
#include "controls/skin.h"

#include "platform/picturelibrary.h"

#include <QVector>
#include <algorithm>
#include <cstring>

namespace palora::controls {

namespace {

// Runs gathered before they are merged into the region, so that the costly union happens once per
// batch and not once per run.
constexpr int RectanglesPerRegion = 2000;

// Copies `piece` into `target` with its top-left corner at (x, y), clipped, row by row.
void Place(QImage &target, int x, int y, const QImage &piece) {
    // Three bytes for a picture and one for a mask. The piece must have the target's format,
    // because its bytes are copied unchanged.
    const int bytesPerPixel = target.depth() / 8;
    // Columns of the piece that fall inside the target: with x = -5 copying starts at the piece's
    // column 5 and lands in the target's column 0.
    const int left = std::max(0, -x);
    const int right = std::min(piece.width(), target.width() - x);
    if (right <= left)
        return;
    for (int row = std::max(0, -y); row < piece.height() && y + row < target.height(); ++row) {
        std::memcpy(target.scanLine(y + row) + (x + left) * bytesPerPixel,
                    piece.constScanLine(row) + left * bytesPerPixel,
                    static_cast<std::size_t>((right - left) * bytesPerPixel));
    }
}

// Right and bottom are exclusive, and `pixel` must hold as many bytes as one pixel of the target.
void FillRect(QImage &target, int left, int top, int right, int bottom, const uchar *pixel) {
    const int bytesPerPixel = target.depth() / 8;
    left = std::max(left, 0);
    top = std::max(top, 0);
    right = std::min(right, target.width());
    bottom = std::min(bottom, target.height());
    if (right <= left || bottom <= top)
        return;
    // One row by pixels, the others copied from it.
    uchar *first = target.scanLine(top) + left * bytesPerPixel;
    for (int x = left; x < right; ++x)
        std::memcpy(target.scanLine(top) + x * bytesPerPixel, pixel,
                    static_cast<std::size_t>(bytesPerPixel));
    const auto rowBytes = static_cast<std::size_t>((right - left) * bytesPerPixel);
    for (int y = top + 1; y < bottom; ++y)
        std::memcpy(target.scanLine(y) + left * bytesPerPixel, first, rowBytes);
}

// Holds references only, so the images must outlive it; it is filled by position, in this order of
// members.
struct PieceSet {
    const QImage &t0, &t1, &t2, &m0, &m2, &b0, &b1, &b2;
};

// Draws one set of pieces (pictures or masks) in the frame's fixed order and places.
void DrawPieces(QImage &target, const PieceSet &p, int scale, const uchar *inside) {
    const int width = target.width();
    const int height = target.height();
    // The side tiles start half a tile above the corner's lower end, and the corner drawn later
    // covers the overlap. With a corner 60 high and a tile 20 high they start at row 50.
    const int firstEdgeRow = p.t0.height() - p.m0.height() / 2;
    // A tile of no height would never advance the loop.
    if (p.m0.height() > 0) {
        for (int y = firstEdgeRow; y < height - p.b0.height(); y += p.m0.height())
            Place(target, 2 * scale, y, p.m0);
    }
    if (p.m2.height() > 0) {
        // The right side steps by its own tile height but takes its first row and lower limit from
        // the left side's pieces.
        for (int y = firstEdgeRow; y < height - p.b0.height(); y += p.m2.height())
            Place(target, width - 19 * scale, y, p.m2);
    }
    if (p.t1.width() > 0) {
        // Tiles reach at least to width - t1.width(), and the right corner has to cover what
        // remains. With width 300, a corner of 40 and tiles of 50, they start at 40, 90, 140, 190
        // and 240 and end at 290.
        for (int x = p.t0.width(); x < width - p.t1.width(); x += p.t1.width())
            Place(target, x, 27 * scale, p.t1);
    }
    if (p.b1.width() > 0) {
        for (int x = p.b0.width(); x < width - p.b1.width(); x += p.b1.width())
            Place(target, x, height - 46 * scale, p.b1);
    }
    // Corners come after the edge tiles because they hide the tiles' overlapping ends.
    Place(target, 0, 0, p.t0);
    Place(target, width - p.t2.width(), 0, p.t2);
    Place(target, 0, height - p.b0.height(), p.b0);
    // The column comes from the width of t2, not of b2, moved two logical pixels to the right;
    // whatever passes the border is clipped.
    Place(target, width - p.t2.width() + 2 * scale, height - p.b0.height(), p.b2);
    // Filled last, so it also covers any part of a tile or corner that reaches inside. In a frame
    // too small to have an inside, FillRect draws nothing.
    FillRect(target, p.m0.width() + 2 * scale, p.t1.height() + 27 * scale, width - 19 * scale,
             height - 46 * scale, inside);
}

} // namespace

// A null image stays null through the conversion, which LoadSkinPieces relies on to notice a
// missing piece.
QImage ToPicture(const QImage &image) {
    return image.format() == QImage::Format_BGR888 ? image
                                                   : image.convertToFormat(QImage::Format_BGR888);
}

QImage ToMask(const QImage &image) {
    return image.format() == QImage::Format_Grayscale8
               ? image
               : image.convertToFormat(QImage::Format_Grayscale8);
}

void BlendThroughMask(const QImage &background, QImage &picture, const QImage &mask) {
    const QImage under = ToPicture(background);
    if (picture.format() != QImage::Format_BGR888)
        picture = ToPicture(picture);
    const QImage cover = ToMask(mask);
    const int rows = std::min({under.height(), picture.height(), cover.height()});
    const int columns = std::min({under.width(), picture.width(), cover.width()});
    // Masks are mostly 0 or 255 (outside, inside), so those pixels take the quick ways; the soft
    // edges use (v + 1 + (v >> 8)) >> 8, which equals v div 255 for every v up to 255 × 255.
    for (int y = 0; y < rows; ++y) {
        const uchar *back = under.constScanLine(y);
        const uchar *alpha = cover.constScanLine(y);
        uchar *front = picture.scanLine(y);
        for (int x = 0; x < columns; ++x) {
            const unsigned a = alpha[x];
            if (a == 255)
                continue;
            uchar *p = front + 3 * x;
            const uchar *b = back + 3 * x;
            for (int c = 0; c < 3; ++c) {
                // With p = 200, b = 100 and a = 128, v is 38300 and the result (38300 + 1 + 149)
                // >> 8 is 150. With a = 0 the formula gives exactly the background's value.
                const unsigned v = p[c] * a + b[c] * (255 - a);
                p[c] = static_cast<uchar>((v + 1 + (v >> 8)) >> 8);
            }
        }
    }
}

// Soft edge pixels count as inside, and coordinates are the mask's own pixels, whatever its device
// pixel ratio.
QRegion RegionFromMask(const QImage &mask) {
    const QImage cover = ToMask(mask);
    QRegion result;
    bool first = true;
    QVector<QRect> rectangles;
    rectangles.reserve(100);
    // setRects needs rectangles sorted by row and then column that neither overlap nor touch
    // sideways. The scan below yields them that way, since a 0 pixel or a row's end closes each
    // run.
    auto flush = [&] {
        QRegion batch;
        batch.setRects(rectangles.constData(), static_cast<int>(rectangles.size()));
        if (first)
            result = batch;
        else
            result |= batch;
        first = false;
        rectangles.clear();
    };
    for (int y = 0; y < cover.height(); ++y) {
        const uchar *row = cover.constScanLine(y);
        int x = 0;
        while (x < cover.width()) {
            if (row[x] == 0) {
                ++x;
                continue;
            }
            const int start = x;
            while (x < cover.width() && row[x] != 0)
                ++x;
            // A row of 0, 0, 7, 255, 0 gives one rectangle at x = 2, two pixels wide.
            rectangles.append(QRect(start, y, x - start, 1));
            if (rectangles.size() == RectanglesPerRegion)
                flush();
        }
    }
    // Adds the last, partly filled batch; a mask without any inside pixel ends as an empty region.
    flush();
    return result;
}

std::optional<SkinPieces> LoadSkinPieces(const platform::PictureLibrary &library, int scale,
                                         QString *missing) {
    SkinPieces pieces;
    pieces.scale = scale;
    // The suffix follows the whole name, so the mask of t0 at scale 2 is "t0_mask@2x".
    const QString suffix = scale == 1 ? QString() : QStringLiteral("@%1x").arg(scale);
    struct Slot {
        const char *name;
        QImage *picture;
        QImage *mask;
    };
    const Slot pieceSlots[] = {
        {"t0", &pieces.t0, &pieces.t0Mask}, {"t1", &pieces.t1, &pieces.t1Mask},
        {"t2", &pieces.t2, &pieces.t2Mask}, {"m0", &pieces.m0, &pieces.m0Mask},
        {"m2", &pieces.m2, &pieces.m2Mask}, {"b0", &pieces.b0, &pieces.b0Mask},
        {"b1", &pieces.b1, &pieces.b1Mask}, {"b2", &pieces.b2, &pieces.b2Mask}};
    for (const Slot &slot : pieceSlots) {
        const QString name = QString::fromLatin1(slot.name) + suffix;
        const QString maskName = QString::fromLatin1(slot.name) + QStringLiteral("_mask") + suffix;
        *slot.picture = ToPicture(library.picture(name));
        *slot.mask = ToMask(library.picture(maskName));
        // The picture is checked before its mask, so its name is the one reported when both are
        // missing. The first gap ends the loading.
        for (const auto &[image, itsName] :
             {std::pair{slot.picture, name}, {slot.mask, maskName}}) {
            if (image->isNull()) {
                if (missing != nullptr)
                    *missing = itsName;
                return std::nullopt;
            }
        }
    }
    return pieces;
}

SkinFrame ComposeSkinFrame(int width, int height, const QImage &background,
                           const SkinPieces &pieces) {
    const int scale = std::max(1, pieces.scale);
    SkinFrame frame;
    frame.picture = QImage(width * scale, height * scale, QImage::Format_BGR888);
    // White remains where no background reaches, since blending covers only the area that all
    // images share.
    frame.picture.fill(Qt::white);
    frame.mask = QImage(width * scale, height * scale, QImage::Format_Grayscale8);
    frame.mask.fill(0);

    // The inside takes the colour of the left edge's pixel at (width − 1, 1).
    uchar insideColour[3] = {255, 255, 255};
    // Row 1 is read, so the piece needs at least two rows; otherwise the inside stays white.
    if (pieces.m0.width() > 0 && pieces.m0.height() > 1)
        std::memcpy(insideColour, pieces.m0.constScanLine(1) + 3 * (pieces.m0.width() - 1), 3);
    const uchar insideMask = 255;
    DrawPieces(
        frame.picture,
        {pieces.t0, pieces.t1, pieces.t2, pieces.m0, pieces.m2, pieces.b0, pieces.b1, pieces.b2},
        scale, insideColour);
    // Places are worked out from the mask pieces' own sizes, so these must match their pictures'
    // sizes for the mask to fit.
    DrawPieces(frame.mask,
               {pieces.t0Mask, pieces.t1Mask, pieces.t2Mask, pieces.m0Mask, pieces.m2Mask,
                pieces.b0Mask, pieces.b1Mask, pieces.b2Mask},
               scale, &insideMask);
    BlendThroughMask(background, frame.picture, frame.mask);
    // A 400 × 300 frame at scale 2 holds 800 × 600 pixels, and this ratio makes it paint at 400 ×
    // 300.
    frame.picture.setDevicePixelRatio(scale);
    frame.mask.setDevicePixelRatio(scale);
    return frame;
}

} // namespace palora::controls
