/*
 * Photographs the primary screen at the guide's size, draws a pointer on the picture and writes it
 * as JPEG. Camera::shoot joins the two halves: photo, which settles the windows before it grabs
 * the screen, and save, which counts the files written. On turns a widget into the screen
 * coordinates photo expects, and WithModal lets a caller work in a dialog while the call that
 * opened it is still blocked. Settle processes events, so the program's timers and handlers can
 * run in the middle of a photo.
 */
#include "tools/palora-guide/camera.h"

#include "platform/jpeg.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QPainter>
#include <QPainterPath>
#include <QScreen>
#include <QThread>
#include <QTimer>

#include <stdexcept>

namespace palora::guideshots {

Camera::Camera(QString guideFolder) : m_folder(std::move(guideFolder)) {}

QImage PointerPicture(bool clicking) {
    // Magenta is the colour the guide leaves out around the arrow.
    QImage picture(24, 32, QImage::Format_RGB888);
    picture.fill(QColor(255, 0, 255));
    QPainter painter(&picture);
    QPainterPath arrow;
    arrow.moveTo(1, 1);
    arrow.lineTo(1, 22);
    arrow.lineTo(6, 17);
    arrow.lineTo(10, 27);
    arrow.lineTo(14, 25);
    arrow.lineTo(10, 16);
    arrow.lineTo(17, 16);
    arrow.closeSubpath();
    painter.setPen(QPen(Qt::black, 1.5));
    painter.setBrush(clicking ? QColor(255, 220, 60) : QColor(Qt::white));
    painter.drawPath(arrow);
    return picture;
}

QImage Camera::photo(Pointer pointer, QPoint at) const {
    Settle();
    const QImage screen = QApplication::primaryScreen()->grabWindow(0).toImage();
    QImage shot =
        screen.scaled(ShotWidth, ShotHeight, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
            .convertToFormat(QImage::Format_RGB888);
    if (pointer == Pointer::None)
        return shot;
    QPainter painter(&shot);
    painter.setRenderHint(QPainter::Antialiasing);
    // `at` is in screen pixels and the photo is smaller: on a 1200 × 700 screen, (400, 300)
    // becomes (200, 150).
    const QPointF tip(at.x() * double(ShotWidth) / screen.width(),
                      at.y() * double(ShotHeight) / screen.height());
    if (pointer == Pointer::Clicking) {
        painter.setPen(QPen(QColor(220, 40, 30), 2.5));
        painter.setBrush(Qt::NoBrush);
        painter.drawEllipse(tip, 11, 11);
    }
    QImage arrow =
        PointerPicture(pointer == Pointer::Clicking).convertToFormat(QImage::Format_ARGB32);
    // The arrow is painted without antialiasing, so its background keeps the exact magenta this
    // comparison needs to clear it.
    for (int y = 0; y < arrow.height(); ++y)
        for (int x = 0; x < arrow.width(); ++x)
            if (arrow.pixel(x, y) == qRgb(255, 0, 255))
                arrow.setPixel(x, y, qRgba(0, 0, 0, 0));
    // The arrow's point is at (1, 1) in its own picture; the shift puts that point on the tip.
    painter.drawImage(tip - QPointF(1, 1), arrow);
    return shot;
}

void Camera::shoot(const QString &name, Pointer pointer, QPoint at) {
    save(name, photo(pointer, at));
}

void Camera::save(const QString &name, const QImage &picture) {
    const QByteArray jpeg = platform::EncodeJpeg(picture, 85);
    QFile file(m_folder + QLatin1Char('/') + name + QStringLiteral(".jpg"));
    // An empty encoding throws before the file is opened, since opening it would truncate an older
    // picture.
    if (jpeg.isEmpty() || !file.open(QIODevice::WriteOnly) || file.write(jpeg) != jpeg.size())
        throw std::runtime_error("cannot write " + file.fileName().toStdString());
    ++m_written;
}

QPoint On(const QWidget *widget, QRect part) {
    if (widget == nullptr)
        return {};
    const QRect area = part.isNull() ? widget->rect() : part;
    return widget->mapToGlobal(area.center());
}

void Settle(int milliseconds) {
    QElapsedTimer timer;
    timer.start();
    do {
        QApplication::processEvents(QEventLoop::AllEvents, 10);
        QThread::msleep(5);
    } while (timer.elapsed() < milliseconds);
}

void WithModal(const std::function<void()> &open, const std::function<void(QWidget *)> &act) {
    QWidget *before = QApplication::activeModalWidget();
    auto *poll = new QTimer;
    bool acted = false;
    // `open` blocks in the dialog's event loop and this timer fires inside it. `before` rules out
    // a dialog that was already open.
    QObject::connect(poll, &QTimer::timeout, [&, poll] {
        QWidget *modal = QApplication::activeModalWidget();
        if (acted || modal == nullptr || modal == before || !modal->isVisible())
            return;
        acted = true;
        poll->stop();
        act(modal);
    });
    poll->start(30);
    open();
    poll->stop();
    delete poll;
    if (!acted)
        throw std::runtime_error("a window the guide photographs did not open");
}

} // namespace palora::guideshots
