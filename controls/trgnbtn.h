// TRGNBtn: the rounded push button every window of the reader and the launcher uses. It changes
// colour with the mouse and the focus, or shows a picture per state instead of its shape.
#pragma once

#include <QColor>
#include <QObject>
#include <QPixmap>
#include <QPointer>
#include <QString>
#include <QWidget>

namespace palora::controls {

// A state picture of a TRGNBtn. Changing it in place repaints the button that owns it.
class ButtonPicture : public QObject {
    Q_OBJECT

public:
    explicit ButtonPicture(QObject *parent = nullptr);

    const QPixmap &pixmap() const { return m_pixmap; }
    void setPixmap(const QPixmap &pixmap);
    void clear();
    // Only a picture that holds a graphic replaces the drawn shape.
    bool hasGraphic() const { return !m_pixmap.isNull(); }

signals:
    void changed();

private:
    QPixmap m_pixmap;
};

// How the button's members map to Qt:
//   Enabled, Font, Visible      QWidget's enabled, font and visible properties (setEnabled() ...)
//   TabStop                     focus policy Qt::TabFocus (on) or Qt::NoFocus (off); the left
//                               button takes the focus either way
//   TabOrder                    QWidget::setTabOrder()
//   OnClick, OnEnter, OnExit    clicked(), entered(), exited()
//   OnMouseOver, OnMouseLeave   mouseOver(), mouseLeave()
//   OnMouseDown, OnMouseUp      mouseDown(), mouseUp()
// The four mouse signals and entered()/exited() come after the button has repainted itself;
// a click by the mouse comes while it still looks pressed, before mouseUp().
// Keys: Space presses it while it has the focus (the click comes on release), Return or Enter
// while it is the focused (active) button, Esc from anywhere in its window when Cancel is set
// and the focused control does not use Esc itself, and Alt with the accelerator character (the
// one after the caption's last "&") from anywhere in its window. Setting Default makes every
// region button of the window drop a pressed look when the focused control is one of them.
class TRGNBtn : public QWidget {
    Q_OBJECT
    Q_PROPERTY(bool Default READ Default WRITE setDefault)
    Q_PROPERTY(bool Cancel READ Cancel WRITE setCancel)
    Q_PROPERTY(QColor DefaultColor READ DefaultColor WRITE setDefaultColor)
    Q_PROPERTY(QColor FocusedColor READ FocusedColor WRITE setFocusedColor)
    Q_PROPERTY(QColor MouseOverColor READ MouseOverColor WRITE setMouseOverColor)
    Q_PROPERTY(QColor MouseDownColor READ MouseDownColor WRITE setMouseDownColor)
    Q_PROPERTY(QColor BorderColor READ BorderColor WRITE setBorderColor)
    Q_PROPERTY(QString Caption READ Caption WRITE setCaption)
    Q_PROPERTY(int GroupIndex READ GroupIndex WRITE setGroupIndex)

public:
    // The look the paint rules pick from the marks.
    enum class Look { Default, MouseOver, MouseDown, Focused };
    Q_ENUM(Look)

    explicit TRGNBtn(QWidget *parent = nullptr);
    explicit TRGNBtn(const QString &caption, QWidget *parent = nullptr);

    bool Default() const { return m_default; }
    void setDefault(bool value);
    bool Cancel() const { return m_cancel; }
    void setCancel(bool value) { m_cancel = value; }

    QColor DefaultColor() const { return m_defaultColor; }
    void setDefaultColor(const QColor &color);
    QColor FocusedColor() const { return m_focusedColor; }
    void setFocusedColor(const QColor &color);
    QColor MouseOverColor() const { return m_mouseOverColor; }
    void setMouseOverColor(const QColor &color);
    QColor MouseDownColor() const { return m_mouseDownColor; }
    void setMouseDownColor(const QColor &color);
    QColor BorderColor() const { return m_borderColor; }
    void setBorderColor(const QColor &color);

    QString Caption() const { return m_caption; }
    void setCaption(const QString &caption);
    int GroupIndex() const { return m_groupIndex; }
    void setGroupIndex(int value) { m_groupIndex = value; }

    // The pictures live as long as the button; change them in place or through the setters.
    ButtonPicture *PicMouseDown() const { return m_picMouseDown; }
    ButtonPicture *PicMouseOver() const { return m_picMouseOver; }
    ButtonPicture *PicDefault() const { return m_picDefault; }
    ButtonPicture *PicFocused() const { return m_picFocused; }
    ButtonPicture *PicDisalbed() const { return m_picDisalbed; }
    void setPicMouseDown(const QPixmap &pixmap) { m_picMouseDown->setPixmap(pixmap); }
    void setPicMouseOver(const QPixmap &pixmap) { m_picMouseOver->setPixmap(pixmap); }
    void setPicDefault(const QPixmap &pixmap) { m_picDefault->setPixmap(pixmap); }
    void setPicFocused(const QPixmap &pixmap) { m_picFocused->setPixmap(pixmap); }
    void setPicDisalbed(const QPixmap &pixmap) { m_picDisalbed->setPixmap(pixmap); }

    // The caption without its "&" marks, and where in it the character that followed the last
    // "&" now stands: the accelerator (-1 when there is none).
    struct CleanCaption {
        QString text;
        qsizetype accelerator = -1;
    };
    static CleanCaption cleanCaption(const QString &caption);

    // The marks the look is chosen from.
    bool isMouseOver() const { return m_mouseOver; }
    bool isButtonDown() const { return m_buttonDown; }
    bool isPressedLook() const { return m_pressedLook; }
    bool isActive() const { return m_active; }
    Look look() const;

    QSize sizeHint() const override;

public slots:
    // Raises clicked() only while the button is enabled.
    void click();

signals:
    void clicked();
    void entered();
    void exited();
    void mouseOver();
    void mouseLeave();
    void mouseDown();
    void mouseUp();

protected:
    bool event(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void changeEvent(QEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void keyReleaseEvent(QKeyEvent *event) override;

private:
    ButtonPicture *newPicture();
    const ButtonPicture *currentPicture() const;
    void refreshLook();
    void setColor(QColor &member, const QColor &color);
    bool canTakeFocus() const;
    void watchWindow();
    bool handleWindowKey(const QKeyEvent *event);
    void grabAccelerator();
    void releasePress();
    void pointerEntered();
    void pointerLeft();
    void announceFocus();

    bool m_default = false;
    bool m_cancel = false;
    QColor m_defaultColor;
    QColor m_focusedColor{0, 255, 0};
    QColor m_mouseOverColor{0, 255, 255};
    QColor m_mouseDownColor{255, 255, 0};
    QColor m_borderColor;
    QString m_caption;
    int m_groupIndex = 0;
    ButtonPicture *m_picMouseDown;
    ButtonPicture *m_picMouseOver;
    ButtonPicture *m_picDefault;
    ButtonPicture *m_picFocused;
    ButtonPicture *m_picDisalbed;

    // The six marks; "enabled" is QWidget::isEnabled().
    bool m_mouseOver = false;
    bool m_focused = false;
    bool m_buttonDown = false;
    bool m_pressedLook = false;
    bool m_active = false;
    bool m_clickArmed =
        false; // a left press here that a release over the button turns into a click
    bool m_painting = false;
    QPointer<QWidget> m_watchedWindow; // whose unused keys we look at for Esc
    int m_acceleratorShortcut = 0;
};

} // namespace palora::controls
