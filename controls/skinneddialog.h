// A modal window in the reader's skin: its frame composed once when it is created, over what
// the screen shows behind it, its shape cut from the frame's mask. Without the picture library
// it is a plain rectangle of its colour.
#pragma once

#include "controls/skin.h"

#include <QDialog>
#include <QImage>

class QLabel;

namespace palora::controls {

class SkinnedDialog : public QDialog {
    Q_OBJECT

public:
    // The window is `clientSize`, centred on the screen, borderless.
    SkinnedDialog(QWidget *owner, QSize clientSize);

    bool isSkinned() const { return !m_frame.isNull(); }
    // Lets the user drag the window by its body (a press on no control).
    void setDraggableByBody(bool draggable) { m_draggable = draggable; }

    // The font the reader's windows name, mapped to an installed Thai font.
    static QFont ThaiFont(const QString &name, int pixelHeight, bool bold = false);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    void composeFrame();

    QImage m_frame;
    bool m_draggable = false;
    QPoint m_dragOffset;
    bool m_dragging = false;
};

// What the screen shows at `area` (screen coordinates) as a 24-bit picture at `scale` device
// pixels per pixel: the screen itself where the platform can capture it, else what `behind`
// (the window under, usually the program's main window) paints there.
QImage CaptureBehind(const QRect &area, int scale, QWidget *behind);

// Gives a fixed-size label `font`, condensed (and if need be smaller) so that its text fits its
// width: the installed Thai fonts are wider than the ones the layouts were drawn for.
void FitLabelText(QLabel *label, const QFont &font);

// The outermost window `widget` stands over: its last ancestor.
QWidget *OutermostWindow(QWidget *widget);

// The picture library's frame for a window of `size` over `background`, with its region; a
// null frame when the library or a piece is missing.
struct ComposedSkin {
    QImage picture;
    QRegion region;
};
ComposedSkin ComposeWindowSkin(QSize size, const QImage &background, int scale);

// 1 or 2: the device pixels a logical pixel takes on the primary screen.
int SkinScale();

} // namespace palora::controls
