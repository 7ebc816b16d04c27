// TRGNBtn: marks, paint rules and input handling of the region button.
#include "controls/trgnbtn.h"

#include <QApplication>
#include <QFocusEvent>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QKeySequence>
#include <QMouseEvent>
#include <QPainter>
#include <QScopeGuard>
#include <QTextBoundaryFinder>
#include <QTextLayout>

#include <cmath>

namespace palora::controls {

ButtonPicture::ButtonPicture(QObject *parent) : QObject(parent) {}

void ButtonPicture::setPixmap(const QPixmap &pixmap) {
    m_pixmap = pixmap;
    emit changed();
}

void ButtonPicture::clear() { setPixmap(QPixmap()); }

namespace {

QColor invertedTopBits(const QColor &color) {
    return QColor(color.red() ^ 128, color.green() ^ 128, color.blue() ^ 128);
}

constexpr Qt::KeyboardModifiers dialogModifiers =
    Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier;

} // namespace

TRGNBtn::TRGNBtn(QWidget *parent)
    : QWidget(parent), m_picMouseDown(newPicture()), m_picMouseOver(newPicture()),
      m_picDefault(newPicture()), m_picFocused(newPicture()), m_picDisalbed(newPicture()) {
    const QColor buttonFace = QApplication::palette().color(QPalette::Active, QPalette::Button);
    m_defaultColor = buttonFace;
    m_borderColor = buttonFace;
    setFocusPolicy(Qt::TabFocus);
    resize(100, 32);
}

TRGNBtn::TRGNBtn(const QString &caption, QWidget *parent) : TRGNBtn(parent) {
    m_caption = caption;
    grabAccelerator();
}

ButtonPicture *TRGNBtn::newPicture() {
    auto *picture = new ButtonPicture(this);
    connect(picture, &ButtonPicture::changed, this, &TRGNBtn::refreshLook);
    return picture;
}

void TRGNBtn::setDefault(bool value) {
    m_default = value;
    // The window announces its focused control again, which matters when that is one of us.
    if (auto *focused = qobject_cast<TRGNBtn *>(window()->focusWidget()))
        focused->announceFocus();
}

void TRGNBtn::setColor(QColor &member, const QColor &color) {
    member = color;
    refreshLook();
}

void TRGNBtn::setDefaultColor(const QColor &color) { setColor(m_defaultColor, color); }
void TRGNBtn::setFocusedColor(const QColor &color) { setColor(m_focusedColor, color); }
void TRGNBtn::setMouseOverColor(const QColor &color) { setColor(m_mouseOverColor, color); }
void TRGNBtn::setMouseDownColor(const QColor &color) { setColor(m_mouseDownColor, color); }
void TRGNBtn::setBorderColor(const QColor &color) { setColor(m_borderColor, color); }

void TRGNBtn::setCaption(const QString &caption) {
    if (caption != m_caption) {
        m_caption = caption;
        grabAccelerator();
    }
    refreshLook();
}

TRGNBtn::CleanCaption TRGNBtn::cleanCaption(const QString &caption) {
    CleanCaption clean{caption, -1};
    bool lastSeen = false;
    // From the end: the last "&" names the accelerator (none when it ends the caption), and
    // every "&" removed before it moves it one place to the left.
    for (qsizetype i = clean.text.size() - 1; i >= 0; --i) {
        if (clean.text.at(i) != u'&')
            continue;
        if (!lastSeen) {
            lastSeen = true;
            if (i + 1 < clean.text.size())
                clean.accelerator = i;
        } else if (clean.accelerator > i) {
            --clean.accelerator;
        }
        clean.text.remove(i, 1);
    }
    return clean;
}

TRGNBtn::Look TRGNBtn::look() const {
    if ((m_buttonDown && m_mouseOver) || m_pressedLook)
        return Look::MouseDown;
    if (m_mouseOver && !m_buttonDown)
        return Look::MouseOver;
    if (m_buttonDown || m_focused) // down with the mouse moved off looks focused
        return Look::Focused;
    return Look::Default;
}

const ButtonPicture *TRGNBtn::currentPicture() const {
    const ButtonPicture *picture = m_picDefault;
    switch (look()) {
    case Look::MouseDown: picture = m_picMouseDown; break;
    case Look::MouseOver: picture = m_picMouseOver; break;
    case Look::Focused: picture = m_picFocused; break;
    case Look::Default: break;
    }
    if (!isEnabled() && m_picDisalbed->hasGraphic())
        picture = m_picDisalbed;
    return picture->hasGraphic() ? picture : nullptr;
}

QSize TRGNBtn::sizeHint() const {
    if (const ButtonPicture *picture = currentPicture())
        return picture->pixmap().deviceIndependentSize().toSize();
    return QSize(100, 32);
}

void TRGNBtn::refreshLook() {
    // A state picture sets the button's size. Done here rather than while painting, so that a
    // paint never resizes the widget it paints.
    if (const ButtonPicture *picture = currentPicture()) {
        const QSize pictureSize = picture->pixmap().deviceIndependentSize().toSize();
        if (pictureSize != size())
            resize(pictureSize);
    }
    // Repaint at once, so that whoever hears the signal that follows sees the new look; a
    // request that arrives while painting waits for the next paint.
    if (m_painting)
        update();
    else
        repaint();
}

void TRGNBtn::paintEvent(QPaintEvent *) {
    if (m_painting)
        return;
    m_painting = true;
    const auto done = qScopeGuard([this] { m_painting = false; });

    QColor fill = m_defaultColor;
    switch (look()) {
    case Look::MouseDown: fill = m_mouseDownColor; break;
    case Look::MouseOver: fill = m_mouseOverColor; break;
    case Look::Focused: fill = m_focusedColor; break;
    case Look::Default: break;
    }
    QColor outline = m_borderColor;
    QColor text = invertedTopBits(fill);
    if (!isEnabled()) {
        outline = QColor(150, 150, 150);
        fill = QColor(100, 100, 100);
        text = QColor(128, 128, 128);
    }

    QPainter painter(this);
    if (const ButtonPicture *picture = currentPicture()) {
        painter.drawPixmap(QPointF(0, 0), picture->pixmap());
    } else {
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(QPen(outline, 1.0));
        painter.setBrush(fill);
        // The outline's centre runs half a pixel inside, so its outer edge follows corner
        // ellipses of 10 × 10 and stays crisp at any pixel ratio.
        painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 4.5, 4.5);
    }

    if (m_caption.isEmpty())
        return;
    const CleanCaption clean = cleanCaption(m_caption);
    const QFontMetrics metrics(font());
    const int x = (width() - metrics.horizontalAdvance(clean.text)) / 2;
    const int y = (height() - metrics.height()) / 2;
    const int baseline = y + metrics.ascent();
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setFont(font());
    painter.setPen(text);
    // One shaped run: Thai vowels and tone marks must stay with their consonant, so the
    // accelerator is underlined afterwards instead of being drawn as a piece of its own.
    painter.drawText(QPoint(x, baseline), clean.text);
    if (clean.accelerator < 0)
        return;

    QTextBoundaryFinder graphemes(QTextBoundaryFinder::Grapheme, clean.text);
    graphemes.setPosition(clean.accelerator);
    const qsizetype start =
        graphemes.isAtBoundary() ? clean.accelerator : graphemes.toPreviousBoundary();
    graphemes.setPosition(clean.accelerator);
    const qsizetype end = graphemes.toNextBoundary();
    QTextLayout layout(clean.text, font());
    layout.beginLayout();
    const QTextLine line = layout.createLine();
    layout.endLayout();
    const qreal left = x + line.cursorToX(int(start));
    const qreal right = x + line.cursorToX(int(end));
    // Where Qt puts an underline, on whole pixels so that it stays crisp.
    const QFontMetricsF exact(font());
    const int thickness = qMax(1, qRound(exact.lineWidth()));
    const int below = qMax(1, int(std::ceil(exact.underlinePos())));
    const int top = baseline + qMin(below, qMax(1, metrics.descent() - thickness));
    painter.fillRect(QRectF(left, top, right - left, thickness), text);
}

void TRGNBtn::click() {
    if (isEnabled())
        emit clicked();
}

bool TRGNBtn::canTakeFocus() const { return isVisible() && isEnabled(); }

void TRGNBtn::releasePress() {
    m_buttonDown = false;
    m_pressedLook = false;
    refreshLook();
}

void TRGNBtn::announceFocus() {
    QWidget *own = window();
    const auto buttons = own->findChildren<TRGNBtn *>();
    for (TRGNBtn *button : buttons) {
        if (button->window() == own)
            button->releasePress();
    }
    if (own == this)
        releasePress();
}

void TRGNBtn::pointerEntered() {
    if (m_mouseOver)
        return;
    m_mouseOver = true;
    refreshLook();
    emit mouseOver();
}

void TRGNBtn::pointerLeft() {
    if (!m_mouseOver)
        return;
    m_mouseOver = false;
    m_pressedLook = false;
    refreshLook();
    emit mouseLeave();
}

bool TRGNBtn::event(QEvent *event) {
    if (event->type() == QEvent::ParentChange)
        watchWindow();
    if (event->type() == QEvent::Shortcut &&
        static_cast<QShortcutEvent *>(event)->shortcutId() == m_acceleratorShortcut) {
        if (canTakeFocus())
            click();
        return true;
    }
    return QWidget::event(event);
}

void TRGNBtn::showEvent(QShowEvent *event) {
    // A button can change windows without a parent change of its own (its panel moved), but it
    // is shown again whenever that happens.
    watchWindow();
    QWidget::showEvent(event);
}

void TRGNBtn::watchWindow() {
    QWidget *own = window();
    if (own == m_watchedWindow)
        return;
    if (m_watchedWindow)
        m_watchedWindow->removeEventFilter(this);
    m_watchedWindow = own;
    own->installEventFilter(this);
}

bool TRGNBtn::eventFilter(QObject *watched, QEvent *event) {
    // Keys reach the window only when the focused control did not use them.
    if (watched == m_watchedWindow && event->type() == QEvent::KeyPress &&
        handleWindowKey(static_cast<QKeyEvent *>(event))) {
        event->accept();
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

bool TRGNBtn::handleWindowKey(const QKeyEvent *event) {
    if (event->key() != Qt::Key_Escape || (event->modifiers() & dialogModifiers) || !m_cancel ||
        !canTakeFocus())
        return false;
    click();
    return true;
}

void TRGNBtn::grabAccelerator() {
    if (m_acceleratorShortcut != 0)
        releaseShortcut(m_acceleratorShortcut);
    m_acceleratorShortcut = 0;
    const CleanCaption clean = cleanCaption(m_caption);
    if (clean.accelerator < 0)
        return;
    // Through the shortcut map, as Qt's own mnemonics: a line edit would otherwise take Alt
    // with a letter as text, and other keyboard layouts find the key too.
    const char32_t character = QChar::toUpper(char32_t(clean.text.at(clean.accelerator).unicode()));
    m_acceleratorShortcut = grabShortcut(
        QKeySequence(QKeyCombination(Qt::AltModifier, Qt::Key(character))), Qt::WindowShortcut);
}

void TRGNBtn::changeEvent(QEvent *event) {
    if (event->type() == QEvent::EnabledChange || event->type() == QEvent::FontChange)
        refreshLook();
    QWidget::changeEvent(event);
}

void TRGNBtn::focusInEvent(QFocusEvent *event) {
    QWidget::focusInEvent(event);
    announceFocus();
    m_focused = true;
    m_active = true;
    refreshLook();
    emit entered();
}

void TRGNBtn::focusOutEvent(QFocusEvent *event) {
    QWidget::focusOutEvent(event);
    m_focused = false;
    m_active = false;
    refreshLook();
    emit exited();
}

void TRGNBtn::enterEvent(QEnterEvent *event) {
    QWidget::enterEvent(event);
    pointerEntered();
}

void TRGNBtn::leaveEvent(QEvent *event) {
    QWidget::leaveEvent(event);
    pointerLeft();
}

void TRGNBtn::mousePressEvent(QMouseEvent *event) {
    if (event->button() != Qt::LeftButton) {
        QWidget::mousePressEvent(event);
        return;
    }
    m_clickArmed = true;
    setFocus(Qt::MouseFocusReason);
    m_buttonDown = true;
    m_pressedLook = true;
    refreshLook();
    emit mouseDown();
}

void TRGNBtn::mouseMoveEvent(QMouseEvent *event) {
    // While a button is held Qt sends no enter or leave events, so dragging off and back on is
    // followed here.
    if (event->buttons() != Qt::NoButton) {
        if (rect().contains(event->position().toPoint()))
            pointerEntered();
        else
            pointerLeft();
    }
    QWidget::mouseMoveEvent(event);
}

void TRGNBtn::mouseReleaseEvent(QMouseEvent *event) {
    if (event->button() != Qt::LeftButton) {
        QWidget::mouseReleaseEvent(event);
        return;
    }
    const bool clicks = m_clickArmed && rect().contains(event->position().toPoint());
    m_clickArmed = false;
    if (clicks) {
        const QPointer<TRGNBtn> alive(this);
        click();
        if (!alive)
            return;
    }
    m_buttonDown = false;
    m_pressedLook = false;
    refreshLook();
    emit mouseUp();
}

void TRGNBtn::mouseDoubleClickEvent(QMouseEvent *event) {
    if (event->button() != Qt::LeftButton) {
        QWidget::mouseDoubleClickEvent(event);
        return;
    }
    // Qt sends this in place of the second press, and the second click raises no click.
    m_clickArmed = false;
    m_buttonDown = true;
    m_mouseOver = true;
    refreshLook();
}

void TRGNBtn::keyPressEvent(QKeyEvent *event) {
    switch (event->key()) {
    case Qt::Key_Space:
        m_buttonDown = true;
        m_pressedLook = true;
        refreshLook();
        return;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if ((event->modifiers() & dialogModifiers) == Qt::NoModifier && m_active &&
            canTakeFocus()) {
            click();
            return;
        }
        break;
    default: break;
    }
    QWidget::keyPressEvent(event);
}

void TRGNBtn::keyReleaseEvent(QKeyEvent *event) {
    if (event->key() != Qt::Key_Space) {
        QWidget::keyReleaseEvent(event);
        return;
    }
    if (event->isAutoRepeat())
        return;
    m_buttonDown = false;
    m_pressedLook = false;
    refreshLook();
    click();
}

} // namespace palora::controls
