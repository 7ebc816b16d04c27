// Composes the skin as the reader would, to look at the artwork: frames of a dialog and of the
// page at scales 1 and 2, the title banner and the main menu, each over the tiled paper.
#include "controls/skin.h"
#include "platform/fontmap.h"
#include "platform/picturelibrary.h"

#include <QGuiApplication>
#include <QPainter>

#include <cstdio>

using namespace palora;

namespace {

// The size is logical and the result is in device pixels, so 400 × 300 at scale 2 gives 800 × 600.
// If the tile comes back null, the flat colour filled first remains as the background.
QImage Paper(const platform::PictureLibrary &library, QSize size, int scale) {
    QImage background(size * scale, QImage::Format_RGB888);
    background.fill(QColor(209, 197, 179));
    QImage tile =
        library.picture(scale == 1 ? QStringLiteral("laythai") : QStringLiteral("laythai@2x"));
    if (!tile.isNull()) {
        QPainter painter(&background);
        painter.fillRect(background.rect(), QBrush(tile));
    }
    return background;
}

// The suffix selects the PNG format. Saving does not create folders, so the output folder has to
// exist; a failure is reported and the run goes on with the next picture.
void Save(const QImage &image, const QString &folder, const QString &name) {
    const QString path = folder + QLatin1Char('/') + name + QStringLiteral(".png");
    if (!image.save(path))
        std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
}

// A corner of a picture, enlarged without smoothing so each pixel can be seen.
QImage Zoom(const QImage &image, QRect logical, int scale, int factor) {
    // The output size depends only on the logical size, so a 64-pixel corner at factor 8 is 512
    // across at either scale: a device pixel becomes an 8 × 8 block at scale 1 and a 4 × 4 block
    // at scale 2.
    const QRect device(logical.topLeft() * scale, logical.size() * scale);
    return image.copy(device).scaled(logical.size() * factor, Qt::IgnoreAspectRatio,
                                     Qt::FastTransformation);
}

// Lays a picture with its mask over the paper at its centre (or at `top`).
QImage OnPaper(const platform::PictureLibrary &library, const QString &name, int scale,
               int margin) {
    const QString suffix = scale == 1 ? QString() : QStringLiteral("@2x");
    const QImage picture = library.picture(name + suffix);
    const QImage mask = library.picture(name + QStringLiteral("_mask") + suffix);
    // The empty image is the signal for the caller to leave this picture out, so it must be
    // checked before drawing or saving.
    if (picture.isNull() || mask.isNull())
        return {};
    const QSize logical = picture.size() / scale + QSize(2 * margin, 2 * margin);
    QImage page = Paper(library, logical, scale);
    const QRect place(QPoint(margin, margin) * scale, picture.size());
    QImage under = page.copy(place);
    QImage blended = controls::ToPicture(picture);
    controls::BlendThroughMask(under, blended, mask);
    // The temporary painter ends with this statement, so painting on the page is finished before
    // it is returned.
    QPainter(&page).drawImage(place.topLeft(), blended);
    return page;
}

// The main menu's five buttons as the menu lays them out, to judge the picture behind them.
void DrawMenuButtons(QImage &image, int scale, int margin) {
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    // Scaling comes before the shift so that the margin and the button coordinates are logical: at
    // scale 2 a margin of 24 moves the buttons 48 device pixels.
    painter.scale(scale, scale);
    painter.translate(margin, margin);
    const char *captions[] = {"คัมภีร์", "ค้นหา", "แนะนำ", "ผู้บริจาค", "ปิดโปรแกรม"};
    for (int i = 0; i < 5; ++i) {
        // The tops fall at 65, 128, 191, 254 and 317, which leaves 3 pixels between buttons and
        // ends the last one at 377.
        const QRectF button(44, 65 + 63 * i, 120, 60);
        painter.setPen(QColor(241, 204, 107));
        painter.setBrush(QColor(249, 233, 193));
        painter.drawRoundedRect(button.adjusted(0.5, 0.5, -0.5, -0.5), 5, 5);
        painter.setFont(platform::MapFont(QStringLiteral("AngsanaUPC"), 27));
        // Flipping the top bit of each channel of the button's fill gives the darker text colour
        // (121, 105, 65). The pen is set again because the outline needed its own colour.
        painter.setPen(QColor(249 ^ 128, 233 ^ 128, 193 ^ 128));
        painter.drawText(button, Qt::AlignCenter, QString::fromUtf8(captions[i]));
    }
}

// The reader's main window on a 1280 × 800 screen: paper, the banner at the top centre and the
// page frame at (5, 60), as the start-up lays them out.
QImage MainWindow(const platform::PictureLibrary &library, const controls::SkinPieces &pieces,
                  int scale) {
    const QSize screen(1280, 800);
    QImage window = Paper(library, screen, scale);
    const QString suffix = scale == 1 ? QString() : QStringLiteral("@2x");
    QImage banner = controls::ToPicture(library.picture(QStringLiteral("titlebanner") + suffix));
    const QImage bannerMask = library.picture(QStringLiteral("titlebanner_mask") + suffix);
    const QRect page(5, 60, screen.width() - 10, screen.height() - 80);
    // The frame takes its size in logical pixels but its background in device pixels: at scale 2
    // the 1270 × 720 page is cut from (10, 120) as 2540 × 1440.
    const controls::SkinFrame frame = controls::ComposeSkinFrame(
        page.width(), page.height(),
        window.copy(QRect(page.topLeft() * scale, page.size() * scale)), pieces);
    // Halving happens in logical pixels and the scale is applied afterwards, so the banner lands
    // on a whole logical pixel at either scale.
    const QPoint bannerAt(((screen.width() - banner.width() / scale) / 2) * scale, 5 * scale);
    controls::BlendThroughMask(window.copy(QRect(bannerAt, banner.size())), banner, bannerMask);
    QPainter painter(&window);
    QImage framePicture = frame.picture;
    // The window is laid out in device pixels. With a ratio of 2 the painter would draw the frame
    // at half its size.
    framePicture.setDevicePixelRatio(1);
    painter.drawImage(page.topLeft() * scale, framePicture);
    painter.drawImage(bannerAt, banner);
    return window;
}

// Each font name the windows use, drawn through the font map at 27 pixels (the installer's
// at 13), to compare the substitutes' letter sizes by eye.
QImage FontSheet() {
    const char *names[] = {"AngsanaUPC",   "EucrosiaUPC", "DilleniaUPC",  "JasmineUPC",
                           "KodchiangUPC", "FreesiaUPC",  "BrowalliaUPC", "CordiaUPC",
                           "IrisUPC",      "LilyUPC",     "Tahoma",       "MS Sans Serif"};
    // Twelve baselines, from 34 in steps of 40, end at 474, inside the sheet's height of 540. A
    // further name needs 40 more.
    QImage sheet(900, 40 * 13 + 20, QImage::Format_RGB888);
    sheet.fill(QColor(249, 233, 193));
    QPainter painter(&sheet);
    painter.setPen(QColor(61, 40, 14));
    int y = 34;
    for (const char *name : names) {
        const QString family = QString::fromLatin1(name);
        const int height = family == QStringLiteral("MS Sans Serif") ? 13 : 27;
        painter.setFont(QFont(QStringLiteral("DejaVu Sans"), 9));
        painter.drawText(10, y, family);
        painter.setFont(platform::MapFont(family, height));
        painter.drawText(150, y, QStringLiteral("พระไตรปิฎก ฉบับเวฬุโมรา ข้อ ๑๒๓ เล่มที่ ๔๕ Tipitaka"));
        y += 40;
    }
    painter.drawLine(0, 20, sheet.width(), 20);
    return sheet;
}

// The launcher's title window as it puts it together, over a plain blue desktop.
QImage LauncherTitle(const platform::PictureLibrary &library) {
    QImage picture = controls::ToPicture(library.picture(QStringLiteral("titleorg")));
    const QImage text = library.picture(QStringLiteral("titletext"));
    const QImage mask = library.picture(QStringLiteral("titlemask"));
    {
        // The inner block ends the painter before the picture is handed on for blending; an image
        // should not be changed while a painter is still active on it.
        QPainter painter(&picture);
        // The source starts at row 1 because row 0 of the strip lies above the part the launcher
        // copies.
        painter.drawImage(QPoint(73, 340), text, QRect(0, 1, 744, 130));
    }
    QImage desktop(640, 480, QImage::Format_RGB888);
    desktop.fill(QColor(58, 96, 140));
    controls::BlendThroughMask(desktop, picture, mask);
    return picture;
}

} // namespace

int main(int argc, char **argv) {
    // Qt chooses its platform plugin when the application object is constructed, so this must be
    // set first. It lets the program run without a display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication application(argc, argv);
    // The application object removes the options Qt recognises from argc, so only the two folders
    // should be left beside the program name.
    if (argc != 3) {
        std::fprintf(stderr, "usage: art_preview PROGRAM_DIR OUT_DIR\n");
        return 2;
    }
    const QString programs = QString::fromLocal8Bit(argv[1]);
    const platform::PictureLibrary library(programs + QStringLiteral("/kestrum.rcc"));
    const platform::PictureLibrary title(programs + QStringLiteral("/glendor.rcc"));
    const QString folder = QString::fromLocal8Bit(argv[2]);
    if (!library.isOpen() || !title.isOpen()) {
        std::fprintf(stderr, "cannot open the picture libraries in %s\n", argv[1]);
        return 1;
    }
    Save(LauncherTitle(title), folder, QStringLiteral("title"));
    Save(FontSheet(), folder, QStringLiteral("fonts"));
    for (const int scale : {1, 2}) {
        QString missing;
        const auto pieces = controls::LoadSkinPieces(library, scale, &missing);
        // Without a full set of pieces no frame can be composed, so the run stops here. The title,
        // the font sheet and the pictures of an earlier scale have been written by then.
        if (!pieces) {
            std::fprintf(stderr, "missing %s\n", qPrintable(missing));
            return 1;
        }
        for (const QSize size : {QSize(500, 360), QSize(1200, 800), QSize(286, 204)}) {
            const QImage background = Paper(library, size, scale);
            const controls::SkinFrame frame =
                controls::ComposeSkinFrame(size.width(), size.height(), background, *pieces);
            QImage shown = frame.picture;
            shown.setDevicePixelRatio(1);
            const QString name =
                QStringLiteral("frame-%1x%2@%3").arg(size.width()).arg(size.height()).arg(scale);
            Save(shown, folder, name);
            const int w = size.width(), h = size.height();
            Save(Zoom(shown, QRect(0, 0, 64, 64), scale, 8), folder,
                 name + QStringLiteral("-zoom-tl"));
            Save(Zoom(shown, QRect(w - 64, h - 64, 64, 64), scale, 8), folder,
                 name + QStringLiteral("-zoom-br"));
            Save(Zoom(shown, QRect(w - 64, 0, 64, 64), scale, 8), folder,
                 name + QStringLiteral("-zoom-tr"));
        }
        for (const char *name : {"titlebanner", "bgmainmenu"}) {
            QImage shown = OnPaper(library, QString::fromLatin1(name), scale, 24);
            // Only the menu picture gets buttons, and only when it was found, since a painter
            // cannot start on a null image. The margin must equal the one given to OnPaper or the
            // buttons drift off the panel.
            if (QByteArray(name) == "bgmainmenu" && !shown.isNull())
                DrawMenuButtons(shown, scale, 24);
            if (!shown.isNull())
                Save(shown, folder,
                     QStringLiteral("%1@%2").arg(QString::fromLatin1(name)).arg(scale));
        }
        Save(MainWindow(library, *pieces, scale), folder,
             QStringLiteral("mainwindow@%1").arg(scale));
        const QImage paper = Paper(library, QSize(400, 300), scale);
        Save(paper, folder, QStringLiteral("paper@%1").arg(scale));
        // The enlarged part runs from 24 to 120 on both axes and so crosses the join between the
        // 96-pixel tiles, where a seam would show.
        Save(Zoom(paper, QRect(24, 24, 96, 96), scale, 6), folder,
             QStringLiteral("paper@%1-zoom").arg(scale));
    }
    return 0;
}
