#include "controls/tshowboard.h"

#include <QPainter>

#include <cstring>

namespace palora::controls {

TShowBoard::TShowBoard(QWidget *parent) : QWidget(parent) {
    resize(100, 100);
    m_color = parent != nullptr ? parent->palette().color(parent->backgroundRole())
                                : palette().color(backgroundRole());
}

void TShowBoard::SetPicture(const QImage &picture) {
    m_picture = picture.convertToFormat(QImage::Format_RGB32);
}

void TShowBoard::setInterval(int milliseconds) {
    if (!Active())
        m_interval = milliseconds;
}

void TShowBoard::setColor(const QColor &color) {
    m_color = color;
    update();
}

QImage TShowBoard::Placeholder() const {
    QImage placeholder(std::max(1, width()), 140, QImage::Format_RGB32);
    placeholder.fill(m_color);
    QPainter painter(&placeholder);
    painter.setFont(font());
    const QString text = QStringLiteral("No Bitmap");
    const int textWidth = painter.fontMetrics().horizontalAdvance(text);
    painter.drawText((placeholder.width() - textWidth) / 2, painter.fontMetrics().ascent(), text);
    return placeholder;
}

void TShowBoard::setActive(bool active) {
    if (active == Active())
        return;
    if (!active) {
        m_timer.reset(); // the picture stays where it is
        return;
    }
    m_timer = std::make_unique<QTimer>();
    m_timer->setInterval(m_interval);
    connect(m_timer.get(), &QTimer::timeout, this, &TShowBoard::tick);
    if (m_picture.isNull())
        m_picture = Placeholder();
    m_pictureHeight = m_picture.height();
    // Readable from the start: a picture taller than the board shows its top, a shorter one
    // stands in the middle.
    m_firstRow = m_pictureHeight >= height() ? 0 : -(height() - m_pictureHeight) / 2;
    render();
    m_timer->start();
}

void TShowBoard::tick() {
    // Up, the way text reads; once over the top it comes in again from the bottom.
    ++m_firstRow;
    if (m_firstRow >= m_pictureHeight)
        m_firstRow = 1 - height();
    render();
}

void TShowBoard::render() {
    const int boardHeight = height();
    const int boardWidth = width();
    if (m_surface.size() != size())
        m_surface = QImage(std::max(1, boardWidth), std::max(1, boardHeight), QImage::Format_RGB32);
    m_surface.fill(m_color);
    // Board row y shows picture row y + m_firstRow; rows outside the picture keep the colour.
    const int columns = std::min(boardWidth, m_picture.width());
    for (int y = 0; y < boardHeight; ++y) {
        const int source = y + m_firstRow;
        if (source < 0 || source >= m_picture.height() || columns <= 0)
            continue;
        std::memcpy(m_surface.scanLine(y), m_picture.constScanLine(source),
                    static_cast<std::size_t>(columns) * 4);
    }
    update();
}

void TShowBoard::paintEvent(QPaintEvent *) {
    QPainter painter(this);
    if (m_surface.isNull())
        painter.fillRect(rect(), m_color);
    else
        painter.drawImage(0, 0, m_surface);
}

} // namespace palora::controls
