// The pictures drawn at build time: every name the windows ask for, in the stored formats, and
// frame pieces that fit the composer's fixed placements so frames of any size close without
// gaps or seams.
#include "controls/skin.h"
#include "platform/picturelibrary.h"

#include <QFile>
#include <QResource>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

namespace palora::platform {
namespace {

const QString Kestrum = QStringLiteral(PALORA_PROGRAM_DIR "/kestrum.rcc");
const QString Glendor = QStringLiteral(PALORA_PROGRAM_DIR "/glendor.rcc");

const char *const PieceNames[] = {"t0", "t1", "t2", "m0", "m2", "b0", "b1", "b2"};
constexpr QRgb Cream = 0xFFF9E9C1; // RGB(249, 233, 193)

QString Scaled(const QString &name, int scale) {
    return scale == 1 ? name : name + QStringLiteral("@%1x").arg(scale);
}

// The stored bytes of a picture, read straight from the resource file.
class StoredPictures {
public:
    explicit StoredPictures(const QString &path) : m_path(path) {
        m_open = QResource::registerResource(path, QStringLiteral("/stored-pictures"));
    }
    ~StoredPictures() {
        if (m_open)
            QResource::unregisterResource(m_path, QStringLiteral("/stored-pictures"));
    }
    bool isOpen() const { return m_open; }
    QByteArray bytes(const QString &name) const {
        QFile file(QStringLiteral(":/stored-pictures/") + name);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

private:
    QString m_path;
    bool m_open = false;
};

// PNG colour type and bit depth from the header: (2, 8) is 24-bit colour, (0, 8) 8-bit grey.
std::pair<int, int> PngKind(const QByteArray &png) {
    if (png.size() < 26 || !png.startsWith("\x89PNG"))
        return {-1, -1};
    return {static_cast<unsigned char>(png[25]), static_cast<unsigned char>(png[24])};
}

int CountPartial(const QImage &mask) {
    int partial = 0;
    for (int y = 0; y < mask.height(); ++y)
        for (int x = 0; x < mask.width(); ++x)
            partial += mask.constScanLine(y)[x] != 0 && mask.constScanLine(y)[x] != 255;
    return partial;
}

TEST(Artwork, EveryPieceIsStored24BitWithAnEightBitGreyMaskOfItsSize) {
    const PictureLibrary library(Kestrum);
    const StoredPictures stored(Kestrum);
    ASSERT_TRUE(library.isOpen() && stored.isOpen());
    QStringList names;
    for (const char *piece : PieceNames)
        names << QString::fromLatin1(piece);
    names << QStringLiteral("bgmainmenu") << QStringLiteral("titlebanner");
    for (const int scale : {1, 2}) {
        for (const QString &name : names) {
            const QString picture = Scaled(name, scale);
            const QString mask = Scaled(name + QStringLiteral("_mask"), scale);
            EXPECT_EQ(PngKind(stored.bytes(picture)), std::make_pair(2, 8))
                << picture.toStdString();
            EXPECT_EQ(PngKind(stored.bytes(mask)), std::make_pair(0, 8)) << mask.toStdString();
            EXPECT_EQ(library.picture(mask).format(), QImage::Format_Grayscale8);
            EXPECT_EQ(library.picture(picture).size(), library.picture(mask).size())
                << picture.toStdString();
            EXPECT_EQ(library.picture(Scaled(name, 2)).size(), library.picture(name).size() * 2)
                << name.toStdString();
        }
    }
    EXPECT_FALSE(library.picture(QStringLiteral("laythai")).isNull());
    EXPECT_EQ(library.picture(QStringLiteral("laythai@2x")).size(),
              library.picture(QStringLiteral("laythai")).size() * 2);
}

TEST(Artwork, PiecesFitTheComposersPlacements) {
    const PictureLibrary library(Kestrum);
    for (const int scale : {1, 2}) {
        SCOPED_TRACE(scale);
        const auto pieces = controls::LoadSkinPieces(library, scale);
        ASSERT_TRUE(pieces);
        const auto &p = *pieces;
        // The inside takes m0's colour at (width − 1, 1): the reader's cream.
        EXPECT_EQ(p.m0.pixel(p.m0.width() - 1, 1), Cream);
        // The top strip at y = 27 lies within the top corners' height.
        EXPECT_LE(27 * scale + p.t1.height(), p.t0.height());
        EXPECT_LE(27 * scale + p.t1.height(), p.t2.height());
        // The right edge tile at W − 19 ends at the right edge, the bottom strip at H − 46
        // within the bottom corners.
        EXPECT_LE(p.m2.width(), 19 * scale);
        EXPECT_LE(p.b1.height(), 46 * scale);
        EXPECT_GE(p.b0.height(), 46 * scale);
        EXPECT_EQ(p.b2.height(), p.b0.height());
        // The last top tile reaches the top-right corner; the last bottom tile the bottom-right
        // one, which stands 2 pixels right of it and reaches the right edge.
        EXPECT_GE(p.t2.width(), p.t1.width());
        EXPECT_GE(p.t2.width() - 2 * scale, p.b1.width());
        EXPECT_EQ(p.b2.width(), p.t2.width() - 2 * scale);
    }
}

// Frames of many sizes: each band is solid in the mask all along, the inside is cream, every
// band looks the same along its length (no seams between tiles and corners), and the shadow
// blends softly into the background.
TEST(Artwork, FramesOfAnySizeCloseWithoutGapsOrSeams) {
    const PictureLibrary library(Kestrum);
    for (const int scale : {1, 2}) {
        const auto pieces = controls::LoadSkinPieces(library, scale);
        ASSERT_TRUE(pieces);
        for (const QSize size : {QSize(286, 204), QSize(500, 360), QSize(1270, 720), QSize(97, 131),
                                 QSize(673, 463)}) {
            SCOPED_TRACE(testing::Message()
                         << size.width() << "x" << size.height() << "@" << scale);
            QImage background(size * scale, QImage::Format_BGR888);
            background.fill(QColor(40, 90, 160));
            const auto frame =
                controls::ComposeSkinFrame(size.width(), size.height(), background, *pieces);
            const QImage &mask = frame.mask;
            const QImage &picture = frame.picture;
            const int w = size.width() * scale, h = size.height() * scale, s = scale;
            // Along each band from the last column (row) of one corner to the first of the
            // next, where the corners' studs do not reach: every column (row) alike.
            const auto &p = *pieces;
            const int left = p.t0.width() - 1, right = w - p.t2.width() + 1;
            const int top = p.t0.height() - 1, bottom = h - p.b0.height() + 1;
            int holes = 0, seams = 0;
            for (int x = left; x < right; ++x) {
                for (int y = 28 * s; y < 38 * s; ++y) {
                    holes += mask.constScanLine(y)[x] != 255;
                    seams += picture.pixel(x, y) != picture.pixel(left, y);
                }
                for (int y = h - 45 * s; y < h - 36 * s; ++y) {
                    holes += mask.constScanLine(y)[x] != 255;
                    seams += picture.pixel(x, y) != picture.pixel(left, y);
                }
            }
            for (int y = top; y < bottom; ++y) {
                for (int x = 4 * s; x < 14 * s; ++x) {
                    holes += mask.constScanLine(y)[x] != 255;
                    seams += picture.pixel(x, y) != picture.pixel(x, top);
                }
                for (int x = w - 19 * s; x < w - 9 * s; ++x) {
                    holes += mask.constScanLine(y)[x] != 255;
                    seams += picture.pixel(x, y) != picture.pixel(x, top);
                }
            }
            EXPECT_EQ(holes, 0);
            EXPECT_EQ(seams, 0);
            EXPECT_EQ(picture.pixel(w / 2, h / 2), Cream);
            EXPECT_EQ(mask.constScanLine(h / 2)[w / 2], 255);
            // Nothing above the top strip between the corners: the background shows.
            EXPECT_EQ(mask.constScanLine(10 * s)[w / 2], 0);
            EXPECT_GT(CountPartial(mask), (w + h) * s);
        }
    }
}

TEST(Artwork, TheMainMenuPictureHoldsItsButtons) {
    const PictureLibrary library(Kestrum);
    for (const int scale : {1, 2}) {
        const QImage picture = library.picture(Scaled(QStringLiteral("bgmainmenu"), scale));
        const QImage mask = library.picture(Scaled(QStringLiteral("bgmainmenu_mask"), scale));
        ASSERT_EQ(picture.size(), QSize(199, 425) * scale);
        int outside = 0;
        // Five buttons of 120 × 60 at x = 44, tops 65 … 317, all inside the window's shape.
        for (int y = 65 * scale; y < 377 * scale; ++y)
            for (int x = 44 * scale; x < 164 * scale; ++x)
                outside += mask.constScanLine(y)[x] != 255;
        EXPECT_EQ(outside, 0) << "scale " << scale;
        EXPECT_EQ(mask.constScanLine(0)[0], 0);
        EXPECT_GT(CountPartial(mask), 0);
    }
}

TEST(Artwork, TheBannerClearsThePage) {
    const PictureLibrary library(Kestrum);
    const QImage banner = library.picture(QStringLiteral("titlebanner"));
    ASSERT_FALSE(banner.isNull());
    // It hangs at y = 5; the page's frame starts 27 pixels into the page at y = 60.
    EXPECT_LE(5 + banner.height(), 60 + 27);
    EXPECT_GE(banner.width(), 300);
}

// A tile that wraps: the step from its last column to its first is no larger than the steps
// between neighbouring columns inside it, and the same for rows.
TEST(Artwork, ThePaperTilesWithoutSeams) {
    const PictureLibrary library(Kestrum);
    for (const char *name : {"laythai", "laythai@2x"}) {
        const QImage tile =
            library.picture(QString::fromLatin1(name)).convertToFormat(QImage::Format_Grayscale8);
        ASSERT_FALSE(tile.isNull());
        const auto step = [&](int x0, int y0, int x1, int y1, int count, bool columns) {
            double sum = 0;
            for (int i = 0; i < count; ++i) {
                const int a = columns ? tile.constScanLine(i)[x0] : tile.constScanLine(y0)[i];
                const int b = columns ? tile.constScanLine(i)[x1] : tile.constScanLine(y1)[i];
                sum += std::abs(a - b);
            }
            return sum / count;
        };
        const int w = tile.width(), h = tile.height();
        double inner = 0;
        for (int x = 1; x < w; ++x)
            inner += step(x - 1, 0, x, 0, h, true);
        inner /= (w - 1);
        EXPECT_LE(step(w - 1, 0, 0, 0, h, true), inner * 1.5 + 0.5) << name;
        inner = 0;
        for (int y = 1; y < h; ++y)
            inner += step(0, y - 1, 0, y, w, false);
        inner /= (h - 1);
        EXPECT_LE(step(0, h - 1, 0, 0, w, false), inner * 1.5 + 0.5) << name;
    }
}

TEST(Artwork, TheLaunchersTitlePictures) {
    const PictureLibrary library(Glendor);
    const StoredPictures stored(Glendor);
    ASSERT_TRUE(library.isOpen() && stored.isOpen());
    const QImage title = library.picture(QStringLiteral("titleorg"));
    const QImage text = library.picture(QStringLiteral("titletext"));
    const QImage mask = library.picture(QStringLiteral("titlemask"));
    EXPECT_TRUE(stored.bytes(QStringLiteral("titleorg")).startsWith("\xFF\xD8"));
    EXPECT_TRUE(stored.bytes(QStringLiteral("titletext")).startsWith("\xFF\xD8"));
    EXPECT_EQ(PngKind(stored.bytes(QStringLiteral("titlemask"))), std::make_pair(0, 8));
    ASSERT_GE(title.width(), 640);
    ASSERT_GE(title.height(), 480);
    // The strip (0, 1)–(744, 131) lies within the text picture.
    ASSERT_GE(text.width(), 744);
    ASSERT_GE(text.height(), 131);
    ASSERT_EQ(mask.size(), QSize(640, 480));
    EXPECT_EQ(mask.constScanLine(0)[0], 0);
    EXPECT_EQ(mask.constScanLine(240)[320], 255);
    EXPECT_GT(CountPartial(mask), 640);
    // Pasted at (73, 340), the strip brings the title: it differs from the plain picture
    // there, yet matches it where the strip holds no lettering (its right end, inside the
    // window's shape).
    const auto difference = [&](QRect area) {
        double sum = 0;
        for (int y = area.top(); y <= area.bottom(); ++y) {
            for (int x = area.left(); x <= area.right(); ++x) {
                const QRgb a = title.pixel(73 + x, 339 + y), b = text.pixel(x, y);
                sum += std::abs(qGray(a) - qGray(b));
            }
        }
        return sum / (area.width() * area.height());
    };
    EXPECT_GT(difference(QRect(150, 30, 200, 80)), 8.0);
    EXPECT_LT(difference(QRect(500, 30, 40, 80)), 3.0);
}

} // namespace
} // namespace palora::platform
