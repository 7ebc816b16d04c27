// JPEG through libjpeg: pictures survive a round trip, grey stays grey, and damaged streams give
// a null picture rather than a crash or a half-decoded one.
#include "platform/jpeg.h"

#include <QPainter>
#include <gtest/gtest.h>

#include <cstdlib>

namespace palora::platform {
namespace {

// Builds small pictures in memory, sends them through EncodeJpeg and DecodeJpeg, and judges the
// result by size, pixel format and measured channel difference, since JPEG is lossy and exact
// equality cannot be asked for. Gradient supplies smooth colour input and Difference measures the
// loss. The damage test edits or cuts a stream that is first shown to decode.
QImage Gradient(QSize size, QImage::Format format) {
    QImage image(size, QImage::Format_RGB888);
    for (int y = 0; y < size.height(); ++y)
        for (int x = 0; x < size.width(); ++x)
            image.setPixel(x, y, qRgb(x * 255 / size.width(), y * 255 / size.height(), 180));
    return image.convertToFormat(format);
}

// Largest and mean difference of any channel between two pictures of one size.
std::pair<int, double> Difference(const QImage &a, const QImage &b) {
    int largest = 0;
    double sum = 0;
    for (int y = 0; y < a.height(); ++y) {
        for (int x = 0; x < a.width(); ++x) {
            const QRgb p = a.pixel(x, y), q = b.pixel(x, y);
            for (const int d : {qRed(p) - qRed(q), qGreen(p) - qGreen(q), qBlue(p) - qBlue(q)}) {
                largest = std::max(largest, std::abs(d));
                sum += std::abs(d);
            }
        }
    }
    // Both pictures must have the same, non-zero size: the loops follow a's dimensions while
    // reading b, and an empty picture would divide by zero here.
    return {largest, sum / (3.0 * a.width() * a.height())};
}

TEST(Jpeg, ColourPicturesSurviveARoundTrip) {
    for (const auto format : {QImage::Format_RGB888, QImage::Format_RGB32, QImage::Format_ARGB32}) {
        // Neither side is a multiple of 8, so the last blocks are only partly filled. An RGB888
        // row is 67 * 3 = 201 bytes, padded by QImage to 204, so rows are not contiguous.
        const QImage original = Gradient(QSize(67, 45), format);
        const QByteArray bytes = EncodeJpeg(original, 95);
        ASSERT_TRUE(IsJpeg(bytes)) << "format " << format;
        const QImage decoded = DecodeJpeg(bytes);
        ASSERT_EQ(decoded.size(), original.size());
        EXPECT_EQ(decoded.format(), QImage::Format_RGB888);
        const auto [largest, mean] = Difference(original, decoded);
        EXPECT_LE(largest, 16) << "format " << format;
        EXPECT_LE(mean, 2.0) << "format " << format;
    }
}

TEST(Jpeg, GreyPicturesStayGrey) {
    QImage grey(40, 30, QImage::Format_Grayscale8);
    for (int y = 0; y < grey.height(); ++y)
        for (int x = 0; x < grey.width(); ++x)
            grey.scanLine(y)[x] = static_cast<uchar>(x * 6);
    const QImage decoded = DecodeJpeg(EncodeJpeg(grey, 95));
    // A null picture has Format_Invalid, so this also stops a failed decode before its pixels are
    // compared.
    ASSERT_EQ(decoded.format(), QImage::Format_Grayscale8);
    EXPECT_LE(Difference(grey, decoded).first, 10);
}

TEST(Jpeg, LowerQualityMakesSmallerFiles) {
    const QImage picture = Gradient(QSize(120, 90), QImage::Format_RGB888);
    EXPECT_LT(EncodeJpeg(picture, 30).size(), EncodeJpeg(picture, 95).size());
}

TEST(Jpeg, NothingToEncodeGivesNoBytes) { EXPECT_TRUE(EncodeJpeg(QImage()).isEmpty()); }

TEST(Jpeg, RecognisedByItsFirstTwoBytes) {
    EXPECT_TRUE(IsJpeg(QByteArray("\xFF\xD8\xFF\xE0", 4)));
    EXPECT_TRUE(IsJpeg(QByteArray("\xFF\xD8", 2)));
    EXPECT_FALSE(IsJpeg(QByteArray("\xFF", 1)));
    EXPECT_FALSE(IsJpeg(QByteArray()));
    EXPECT_FALSE(IsJpeg(QByteArray("\x89PNG\r\n", 6)));
    EXPECT_FALSE(IsJpeg(QByteArray("\xD8\xFF", 2)));
}

TEST(Jpeg, DamagedStreamsGiveANullPicture) {
    const QByteArray good = EncodeJpeg(Gradient(QSize(64, 48), QImage::Format_RGB888), 90);
    // Without this check a decoder that refused everything would pass every case below.
    ASSERT_FALSE(DecodeJpeg(good).isNull());
    QByteArray garbageAfterStart = good.left(2) + QByteArray(200, '\x5A');
    QByteArray headerCut = good.left(good.size() / 10);
    // libjpeg on its own only warns when data ends early and fills in the rest, so the decoder has
    // to treat that as failure.
    QByteArray dataCut = good.left(good.size() * 2 / 3);
    // The start-of-frame marker with a height of zero.
    QByteArray zeroHeight = good;
    const qsizetype frame = zeroHeight.indexOf(QByteArray("\xFF\xC0", 2));
    // indexOf gives -1 when there is no baseline frame marker, and the edits below would then hit
    // unrelated bytes.
    ASSERT_GE(frame, 0);
    // After the two marker bytes come two of length and one of precision, so height is at offsets
    // 5 and 6, width at 7 and 8.
    zeroHeight[frame + 5] = 0;
    zeroHeight[frame + 6] = 0;
    // And one claiming 65000 × 65000 pixels.
    QByteArray huge = good;
    // 0xFDE8 is 253 * 256 + 232 = 65000, high byte first. As RGB888 that would need about 12.7 GB.
    for (const int offset : {5, 7}) {
        huge[frame + offset] = '\xFD';
        huge[frame + offset + 1] = '\xE8';
    }
    const struct {
        const char *what;
        QByteArray bytes;
    } cases[] = {{"empty", {}},
                 {"start marker only", good.left(2)},
                 {"garbage after the start marker", garbageAfterStart},
                 {"cut inside the header", headerCut},
                 {"cut inside the picture data", dataCut},
                 {"zero height", zeroHeight},
                 {"65000 x 65000 pixels", huge},
                 {"a PNG", QByteArray("\x89PNG\r\n\x1A\n", 8)}};
    for (const auto &c : cases)
        EXPECT_TRUE(DecodeJpeg(c.bytes).isNull()) << c.what;
}

} // namespace
} // namespace palora::platform
