// Blending through a mask, regions from masks and frames composed from pieces.
#include "controls/skin.h"
#include "platform/picturelibrary.h"

#include <QColor>
#include <gtest/gtest.h>

namespace palora::controls {
namespace {

// BGR888 has no alpha channel, so a colour read back compares equal to the opaque colour that was
// filled in.
QImage Picture(int width, int height, QColor colour) {
    QImage image(width, height, QImage::Format_BGR888);
    image.fill(colour);
    return image;
}

// For an 8-bit image fill() takes the raw byte, so `value` is the mask value of every pixel, from
// 0 to 255.
QImage Mask(int width, int height, int value) {
    QImage image(width, height, QImage::Format_Grayscale8);
    image.fill(value);
    return image;
}

TEST(Skin, BlendTakesBackgroundPictureOrTheTruncatedMixture) {
    struct Case {
        int mask;
        QColor picture, background, expected;
    };
    // The mask weighs the picture and 255 minus the mask weighs the background. For 128 that is
    // (200 * 128 + 100 * 127) / 255 = 150.2, cut to 150. Mask 1 over black must give 255 * 1 / 255
    // = 1; dividing by 256 instead would truncate to 0.
    const Case cases[] = {
        {128, QColor(200, 200, 200), QColor(100, 100, 100), QColor(150, 150, 150)},
        {0, QColor(200, 10, 30), QColor(1, 2, 3), QColor(1, 2, 3)},
        {255, QColor(200, 10, 30), QColor(1, 2, 3), QColor(200, 10, 30)},
        {1, QColor(255, 255, 255), QColor(0, 0, 0), QColor(1, 1, 1)},
        {254, QColor(0, 0, 0), QColor(255, 255, 255), QColor(1, 1, 1)},
        {100, QColor(255, 0, 0), QColor(0, 0, 255), QColor(100, 0, 155)},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.mask);
        // The blend writes its result into the picture, so each case needs a new one.
        QImage picture = Picture(3, 2, c.picture);
        BlendThroughMask(Picture(3, 2, c.background), picture, Mask(3, 2, c.mask));
        // A row of three pixels takes 9 bytes, but QImage pads rows to a multiple of four. The
        // last pixel of the second row is therefore wrong if the blend steps through the rows
        // without the padding.
        EXPECT_EQ(picture.pixelColor(2, 1), c.expected);
        EXPECT_EQ(picture.pixelColor(0, 0), c.expected);
    }
    // Mask 0 would replace the red by the background; with an empty background the picture must
    // stay as it was.
    QImage untouched = Picture(2, 2, Qt::red);
    BlendThroughMask(QImage(0, 0, QImage::Format_BGR888), untouched, Mask(2, 2, 0));
    EXPECT_EQ(untouched.pixelColor(1, 1), QColor(Qt::red)) << "no background rows, no work";
}

TEST(Skin, RegionIsTheRunsOfEachRow) {
    QImage row(5, 1, QImage::Format_Grayscale8);
    // Any value but 0 belongs to the region, even 7. The runs are x = 1 to 2 and x = 4 alone.
    const uchar values[] = {0, 255, 255, 0, 7};
    std::memcpy(row.scanLine(0), values, 5);
    const QRegion region = RegionFromMask(row);
    const QList<QRect> rects(region.begin(), region.end());
    // A QRect made from two points includes both, so the first rectangle is two pixels wide.
    EXPECT_EQ(rects, (QList<QRect>{QRect(QPoint(1, 0), QPoint(2, 0)), QRect(4, 0, 1, 1)}));
    EXPECT_TRUE(RegionFromMask(Mask(40, 30, 0)).isEmpty());
}

TEST(Skin, RegionOfManyRunsCoversExactlyTheMaskedPixels) {
    // A checkerboard has 5000 runs: the rectangles are combined in batches.
    QImage mask(100, 100, QImage::Format_Grayscale8);
    for (int y = 0; y < 100; ++y)
        for (int x = 0; x < 100; ++x)
            mask.scanLine(y)[x] = (x + y) % 2 ? 9 : 0;
    const QRegion region = RegionFromMask(mask);
    // Every pixel is checked, because a batch that is lost or joined wrongly could leave a fault
    // anywhere. ASSERT stops at the first wrong pixel.
    for (int y = 0; y < 100; ++y)
        for (int x = 0; x < 100; ++x)
            ASSERT_EQ(region.contains(QPoint(x, y)), (x + y) % 2 == 1) << x << "," << y;
}

// Pieces of distinct colours, so that a pixel tells which piece lies there.
SkinPieces ColouredPieces() {
    SkinPieces p;
    p.t0 = Picture(20, 40, QColor(255, 0, 0));
    p.t1 = Picture(30, 10, QColor(0, 255, 0));
    p.t2 = Picture(10, 40, QColor(0, 0, 255));
    p.m0 = Picture(12, 16, QColor(10, 10, 10));
    p.m0.setPixelColor(11, 1, QColor(249, 233, 193)); // the inside's colour
    p.m2 = Picture(17, 16, QColor(20, 20, 20));
    p.b0 = Picture(20, 46, QColor(30, 30, 30));
    p.b1 = Picture(25, 24, QColor(40, 40, 40));
    p.b2 = Picture(10, 46, QColor(50, 50, 50));
    for (QImage *mask :
         {&p.t0Mask, &p.t1Mask, &p.t2Mask, &p.m0Mask, &p.m2Mask, &p.b0Mask, &p.b1Mask, &p.b2Mask})
        *mask = Mask(1, 1, 255);
    // Each mask has the size of its piece, and 255 lets the piece cover the background fully.
    p.t0Mask = Mask(20, 40, 255);
    p.t1Mask = Mask(30, 10, 255);
    p.t2Mask = Mask(10, 40, 255);
    p.m0Mask = Mask(12, 16, 255);
    p.m2Mask = Mask(17, 16, 255);
    p.b0Mask = Mask(20, 46, 255);
    p.b1Mask = Mask(25, 24, 255);
    p.b2Mask = Mask(10, 46, 0); // outside: the background shows
    return p;
}

TEST(Skin, FramePiecesLandInTheirFixedPlaces) {
    const SkinPieces pieces = ColouredPieces();
    const QImage background = Picture(100, 120, QColor(7, 7, 7));
    const SkinFrame frame = ComposeSkinFrame(100, 120, background, pieces);
    ASSERT_EQ(frame.picture.size(), QSize(100, 120));
    struct Probe {
        int x, y;
        QColor expected;
        const char *why;
    };
    // The places follow from the piece sizes. Top tiles are 30 wide and start after t0 at x = 20
    // and 50; the next would start at 80, past the limit of 70. The right edge starts at 100 - 19
    // = 81 and the bottom pieces at 120 - 46 = 74, so x = 82 and y = 80 lie just inside them.
    const Probe probes[] = {
        {5, 5, QColor(255, 0, 0), "t0 at the top-left corner"},
        {25, 30, QColor(0, 255, 0), "top tile at x = 20"},
        {75, 30, QColor(0, 255, 0), "top tile at x = 50"},
        {85, 30, QColor(7, 7, 7), "no top tile at x = 80 (80 is not below 100 - 30): no mask"},
        {95, 5, QColor(0, 0, 255), "t2 at W - its width"},
        {5, 50, QColor(10, 10, 10), "left edge at x = 2"},
        {1, 50, QColor(7, 7, 7), "nothing left of the left edge: the background shows"},
        {82, 50, QColor(20, 20, 20), "right edge at W - 19"},
        {50, 60, QColor(249, 233, 193), "the inside takes m0's colour at (width - 1, 1)"},
        {25, 80, QColor(40, 40, 40), "bottom tile at H - 46"},
        {5, 110, QColor(30, 30, 30), "b0 at the bottom-left"},
        {95, 110, QColor(7, 7, 7), "b2's mask is 0: the background shows"},
    };
    for (const Probe &probe : probes)
        EXPECT_EQ(frame.picture.pixelColor(probe.x, probe.y), probe.expected) << probe.why;
    // The frame's mask is composed along with the picture: white where the inside is filled, 0
    // where b2's own mask is 0.
    EXPECT_EQ(qGray(frame.mask.pixel(50, 60)), 255) << "the inside of the mask is white";
    EXPECT_EQ(qGray(frame.mask.pixel(95, 110)), 0);
}

TEST(Skin, DoubleScaleDoublesEveryPlacement) {
    SkinPieces pieces = ColouredPieces();
    // The pieces and masks are enlarged here, since the composer expects images already in the
    // size that `scale` names.
    for (QImage *image :
         {&pieces.t0, &pieces.t1, &pieces.t2, &pieces.m0, &pieces.m2, &pieces.b0, &pieces.b1,
          &pieces.b2, &pieces.t0Mask, &pieces.t1Mask, &pieces.t2Mask, &pieces.m0Mask,
          &pieces.m2Mask, &pieces.b0Mask, &pieces.b1Mask, &pieces.b2Mask})
        *image = image->scaled(image->size() * 2);
    pieces.scale = 2;
    // The frame's size is given in logical pixels, the background in device pixels: 100 by 120 at
    // scale 2 needs 200 by 240.
    const SkinFrame frame = ComposeSkinFrame(100, 120, Picture(200, 240, Qt::black), pieces);
    EXPECT_EQ(frame.picture.size(), QSize(200, 240));
    EXPECT_EQ(frame.picture.devicePixelRatio(), 2.0);
    // The left edge moves from x = 2 to 4, so x = 3 still shows the black background and x = 5 the
    // piece. The top strip moves from y = 27 to 54.
    EXPECT_EQ(frame.picture.pixelColor(3, 100), QColor(0, 0, 0)) << "left edge starts at 4";
    EXPECT_EQ(frame.picture.pixelColor(5, 100), QColor(10, 10, 10));
    EXPECT_EQ(frame.picture.pixelColor(50, 56), QColor(0, 255, 0)) << "top strip at y = 54";
}

TEST(Skin, MissingLibraryGivesNoPieces) {
    const platform::PictureLibrary absent(QStringLiteral("/nowhere/kestrum.rcc"));
    EXPECT_FALSE(absent.isOpen());
    QString missing;
    EXPECT_FALSE(LoadSkinPieces(absent, 1, &missing));
    // The load reports the piece it could not find, which is t0 when there is no library at all.
    EXPECT_EQ(missing, QStringLiteral("t0"));
}

} // namespace
} // namespace palora::controls
