/*
 * Paints a borderless dialog from one picture made in its constructor. The constructor fixes size
 * and position first, since composeFrame() captures the screen under that very rectangle;
 * ComposeWindowSkin() then lays the skin pieces over the capture and turns their mask into the
 * window's region. A null picture on that path leaves m_frame null and the window unmasked. The
 * mouse handlers share m_dragging and m_dragOffset, so a move shifts the window only after a
 * press.
 */
#include "controls/skinneddialog.h"

#include "controls/readercolors.h"
#include "platform/fontmap.h"
#include "platform/picturelibrary.h"

#include <QGuiApplication>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>

#include <algorithm>

namespace palora::controls {

// The test is strict: a ratio of 1.5 still gives 1, while 1.75 and 3 both give 2.
int SkinScale() {
    const QScreen *screen = QGuiApplication::primaryScreen();
    return screen != nullptr && screen->devicePixelRatio() > 1.5 ? 2 : 1;
}

namespace {

constexpr int NarrowestStretch = 75; // condensed further, Thai letters become hard to read
constexpr int SmallestPixelSize = 8;

} // namespace

void FitLabelText(QLabel *label, const QFont &font) {
    const int room = label->contentsRect().width();
    QFont fitted = font;
    const int needed = QFontMetrics(fitted).horizontalAdvance(label->text());
    if (needed > room && room > 0) {
        // Room for 90 of 100 pixels gives a stretch of 90; room for 60 is held at 75, and the loop
        // then shrinks the font. A font sized in points reports a pixel size of -1 and is only
        // condensed.
        fitted.setStretch(std::max(NarrowestStretch, room * 100 / needed));
        while (QFontMetrics(fitted).horizontalAdvance(label->text()) > room &&
               fitted.pixelSize() > SmallestPixelSize)
            fitted.setPixelSize(fitted.pixelSize() - 1);
    }
    label->setFont(fitted);
}

QWidget *OutermostWindow(QWidget *widget) {
    while (widget != nullptr && widget->parentWidget() != nullptr)
        widget = widget->parentWidget();
    return widget;
}

QImage CaptureBehind(const QRect &area, int scale, QWidget *behind) {
    QImage captured;
    if (QScreen *screen = QGuiApplication::primaryScreen();
        screen != nullptr && QGuiApplication::platformName() != QLatin1String("offscreen")) {
        captured = screen->grabWindow(0, area.x(), area.y(), area.width(), area.height()).toImage();
    }
    if (captured.isNull() && behind != nullptr) {
        // grab() counts from the widget's own corner: with the widget at 100,50 on the screen, an
        // area at 300,200 starts at 200,150.
        const QPoint origin = behind->mapFromGlobal(area.topLeft());
        captured = behind->grab(QRect(origin, area.size())).toImage();
    }
    const QSize wanted = area.size() * scale;
    if (captured.isNull()) {
        captured = QImage(wanted, QImage::Format_BGR888);
        captured.fill(readercolors::WindowColor);
    }
    // A grab comes in device pixels, which need not match `scale`: at a ratio of 1.5 SkinScale()
    // gives 1, and an area 400 wide may arrive 600 wide.
    if (captured.size() != wanted)
        captured = captured.scaled(wanted, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    return captured.convertToFormat(QImage::Format_BGR888);
}

ComposedSkin ComposeWindowSkin(QSize size, const QImage &background, int scale) {
    const platform::PictureLibrary library(platform::ReaderPictureLibraryPath());
    if (!library.isOpen())
        return {};
    QString missing;
    auto pieces = controls::LoadSkinPieces(library, scale, &missing);
    QImage under = background;
    if (!pieces && scale != 1) {
        // A library without the double-size pieces still gives a frame, drawn at single size.
        scale = 1;
        pieces = controls::LoadSkinPieces(library, 1, &missing);
        // The capture was made for the larger scale, 800 by 600 pixels for a 400 by 300 window,
        // and has to shrink to match the single-size pieces.
        under = background.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    }
    if (!pieces) {
        qWarning("palora: the picture library has no \"%s\"; the window goes without its skin",
                 qPrintable(missing));
        return {};
    }
    const controls::SkinFrame frame =
        controls::ComposeSkinFrame(size.width(), size.height(), under, *pieces);
    // setMask() counts in logical pixels. The fast transformation copies whole pixels, so no
    // blended values appear along the mask's edge.
    const QImage logicalMask =
        scale == 1 ? frame.mask
                   : frame.mask.scaled(size, Qt::IgnoreAspectRatio, Qt::FastTransformation);
    return {frame.picture, controls::RegionFromMask(logicalMask)};
}

QFont SkinnedDialog::ThaiFont(const QString &name, int pixelHeight, bool bold) {
    QFont font = platform::MapFont(name, pixelHeight);
    font.setBold(bold);
    return font;
}

SkinnedDialog::SkinnedDialog(QWidget *owner, QSize clientSize) : QDialog(owner) {
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    setFixedSize(clientSize);
    QPalette colours = palette();
    colours.setColor(QPalette::Window, readercolors::WindowColor);
    setPalette(colours);
    setAutoFillBackground(true);
    if (const QScreen *screen = QGuiApplication::primaryScreen()) {
        const QRect desk = screen->geometry();
        move(desk.x() + (desk.width() - clientSize.width()) / 2,
             desk.y() + (desk.height() - clientSize.height()) / 2);
    }
    composeFrame();
}

void SkinnedDialog::composeFrame() {
    const int scale = SkinScale();
    const ComposedSkin skin = ComposeWindowSkin(
        size(), CaptureBehind(QRect(pos(), size()), scale, OutermostWindow(parentWidget())), scale);
    if (skin.picture.isNull())
        return;
    m_frame = skin.picture;
    setMask(skin.region);
}

void SkinnedDialog::paintEvent(QPaintEvent *event) {
    QDialog::paintEvent(event);
    if (!m_frame.isNull()) {
        QPainter painter(this);
        painter.drawImage(0, 0, m_frame);
    }
}

void SkinnedDialog::mousePressEvent(QMouseEvent *event) {
    if (m_draggable && event->button() == Qt::LeftButton) {
        m_dragging = true;
        // Pressed at 350,220 with the window at 300,200 the offset is 50,20; a move to 360,220
        // then puts the window at 310,200.
        m_dragOffset = event->globalPosition().toPoint() - pos();
        return;
    }
    QDialog::mousePressEvent(event);
}

void SkinnedDialog::mouseMoveEvent(QMouseEvent *event) {
    if (m_dragging) {
        move(event->globalPosition().toPoint() - m_dragOffset);
        return;
    }
    QDialog::mouseMoveEvent(event);
}

void SkinnedDialog::mouseReleaseEvent(QMouseEvent *event) {
    // The release of any button ends the drag, not only the left one.
    m_dragging = false;
    QDialog::mouseReleaseEvent(event);
}

} // namespace palora::controls
