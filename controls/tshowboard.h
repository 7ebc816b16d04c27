// TShowBoard: moves one picture up through its area a pixel a tick, like a credit roll, shown
// from the moment it is switched on. The owner hands it a picture, sets the interval and switches
// it on.
#pragma once

#include <QColor>
#include <QImage>
#include <QTimer>
#include <QWidget>

#include <memory>

namespace palora::controls {

class TShowBoard : public QWidget {
    Q_OBJECT
    Q_PROPERTY(bool Active READ Active WRITE setActive)
    Q_PROPERTY(int Interval READ Interval WRITE setInterval)
    Q_PROPERTY(QColor Color READ Color WRITE setColor)

public:
    explicit TShowBoard(QWidget *parent = nullptr);

    // Copies the picture; the caller keeps its own.
    void SetPicture(const QImage &picture);

    bool Active() const { return m_timer != nullptr; }
    void setActive(bool active);
    int Interval() const { return m_interval; }
    void setInterval(int milliseconds); // takes effect at the next switching on
    QColor Color() const { return m_color; }
    void setColor(const QColor &color);

    // One step of the animation; the timer calls it. Public so that owners and tests can step.
    void tick();
    // What the board shows after the last tick.
    const QImage &surface() const { return m_surface; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QImage Placeholder() const;
    void render();

    QImage m_picture;
    QImage m_surface;
    std::unique_ptr<QTimer> m_timer;
    int m_interval = 1000;
    QColor m_color;
    int m_pictureHeight = 0; // taken when switched on
    int m_firstRow = 0;      // the picture row on the board's top row (negative: below it)
};

} // namespace palora::controls
