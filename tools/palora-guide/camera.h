// Photographs of the reader for the user guide: the whole screen, halved to 600 × 350, with
// the mouse pointer drawn where the action happens, written as JPEG into the guide folder.
#pragma once

#include <QImage>
#include <QPoint>
#include <QString>
#include <QWidget>

#include <functional>

namespace palora::guideshots {

inline constexpr int ShotWidth = 600;
inline constexpr int ShotHeight = 350;

enum class Pointer { None, Resting, Clicking };

class Camera {
public:
    explicit Camera(QString guideFolder);

    // The screen as it is now, halved, with the pointer at `at` (screen coordinates).
    QImage photo(Pointer pointer = Pointer::None, QPoint at = {}) const;
    // Takes a photo and writes it as `name` + ".jpg"; the same picture under several names
    // is written once for each.
    void shoot(const QString &name, Pointer pointer = Pointer::None, QPoint at = {});
    void save(const QString &name, const QImage &picture);
    int written() const { return m_written; }

private:
    QString m_folder;
    int m_written = 0;
};

// The centre of `widget` on the screen; of the rectangle `part` within it when given.
QPoint On(const QWidget *widget, QRect part = {});

// Lets the windows settle: events processed and paints done.
void Settle(int milliseconds = 60);

// Runs `act` on the next modal window that comes to the front while `open` runs (which opens
// it and returns when it has closed). `act` must close the window.
void WithModal(const std::function<void()> &open, const std::function<void(QWidget *)> &act);

// The two mouse pointers the guide draws over its search pages.
QImage PointerPicture(bool clicking);

} // namespace palora::guideshots
