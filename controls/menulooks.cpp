// The reading-view and user-guide looks of pop-up menu items.
#include "controls/menulooks.h"

#include <QAction>
#include <QApplication>
#include <QFontMetrics>
#include <QMenu>
#include <QPainter>
#include <QStyleOption>

namespace palora::controls {

namespace {

// Qt's mnemonic rule: "&x" shows x, "&&" shows "&".
QString withoutMnemonics(const QString &text) {
    QString shown;
    shown.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text.at(i) == u'&' && ++i == text.size())
            break;
        shown.append(text.at(i));
    }
    return shown;
}

} // namespace

MenuLook::MenuLook(QWidget *window) : m_window(window) { setParent(window); }

void MenuLook::applyTo(QMenu *menu) {
    menu->setStyle(this);
    connect(menu, &QMenu::aboutToShow, this, &MenuLook::remeasure, Qt::UniqueConnection);
    const auto actions = menu->actions();
    for (QAction *action : actions) {
        if (QMenu *submenu = action->menu(); submenu && submenu != menu)
            applyTo(submenu);
    }
}

void MenuLook::remeasure() {
    // A menu keeps its item sizes until something it knows of changes; the window's font is
    // not among those things.
    if (auto *menu = qobject_cast<QMenu *>(sender())) {
        QEvent fontChange(QEvent::FontChange);
        QApplication::sendEvent(menu, &fontChange);
    }
}

QFont MenuLook::windowFont(const QWidget *menu) const {
    if (m_window)
        return m_window->font();
    return menu ? menu->font() : QApplication::font("QMenu");
}

MenuLook::Prepared MenuLook::prepared(const QStyleOptionMenuItem &item) {
    // The platform prepares the same colours whether or not the item is enabled, so they come
    // from the active group even when Qt hands over the disabled one.
    const QPalette &palette = item.palette;
    if (item.state & State_Selected)
        return {palette.brush(QPalette::Active, QPalette::Highlight),
                palette.color(QPalette::Active, QPalette::HighlightedText)};
    return {palette.brush(QPalette::Active, QPalette::Window),
            palette.color(QPalette::Active, QPalette::WindowText)};
}

QColor MenuLook::textColor(const QStyleOptionMenuItem &item) {
    // The item's state comes as a set of flags: a disabled item is "grayed" and "disabled",
    // joined by "selected" under the pointer, "checked" when ticked and "default" for the
    // default item. Grey is for exactly the bare pair, so in Qt terms: disabled, not under the
    // pointer, not checked, not the default item. The keyboard-cue flag has no Qt counterpart.
    const bool onlyDisabled = !(item.state & State_Enabled) && !(item.state & State_Selected) &&
                              !item.checked &&
                              item.menuItemType != QStyleOptionMenuItem::DefaultItem;
    return onlyDisabled ? QColor(128, 128, 128) : prepared(item).text;
}

QString MenuLook::caption(const QStyleOptionMenuItem &item) {
    const qsizetype tab = item.text.indexOf(u'\t');
    return withoutMnemonics(tab < 0 ? item.text : item.text.left(tab));
}

bool MenuLook::isCaptionItem(const QStyleOptionMenuItem &item) {
    return item.menuItemType == QStyleOptionMenuItem::Normal ||
           item.menuItemType == QStyleOptionMenuItem::DefaultItem ||
           item.menuItemType == QStyleOptionMenuItem::SubMenu;
}

int MenuLook::styleHint(StyleHint hint, const QStyleOption *option, const QWidget *widget,
                        QStyleHintReturn *returnData) const {
    // The pointer highlights a disabled item like any other; it just cannot be chosen.
    if (hint == SH_Menu_AllowActiveAndDisabled)
        return 1;
    return QProxyStyle::styleHint(hint, option, widget, returnData);
}

int MenuLook::pixelMetric(PixelMetric metric, const QStyleOption *option,
                          const QWidget *widget) const {
    // Items fill their whole rectangle, so they stay inside a one-pixel frame instead of
    // covering it.
    if (metric == PM_MenuPanelWidth)
        return 1;
    return QProxyStyle::pixelMetric(metric, option, widget);
}

void MenuLook::drawPrimitive(PrimitiveElement element, const QStyleOption *option,
                             QPainter *painter, const QWidget *widget) const {
    if (element == PE_PanelMenu) {
        // The panel shows only at the frame and behind separators: give it the items' colour
        // so that the menu reads as one surface.
        painter->fillRect(option->rect, panelBrush(option->palette));
        return;
    }
    QProxyStyle::drawPrimitive(element, option, painter, widget);
}

void MenuLook::drawCaption(QPainter *painter, const QStyleOptionMenuItem &item, int x, int y,
                           const QWidget *menu) const {
    const QFont font = itemFont(menu);
    const int mnemonics = proxy()->styleHint(SH_UnderlineShortcut, &item, menu)
                              ? Qt::TextShowMnemonic
                              : Qt::TextHideMnemonic;
    const QString text = item.text.left(item.text.indexOf(u'\t')); // drawText strips the marks
    painter->setFont(font);
    painter->setPen(textColor(item));
    const QRect box(x, y, qMax(1, item.rect.right() + 1 - x), QFontMetrics(font).height());
    painter->drawText(
        box, Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine | Qt::TextDontClip | mnemonics,
        text);
}

ReadingMenuLook::ReadingMenuLook(QWidget *window) : MenuLook(window) {}

QFont ReadingMenuLook::itemFont(const QWidget *menu) const {
    const QFont source = windowFont(menu);
    QFont font(source.family());
    if (source.pixelSize() > 0)
        font.setPixelSize(source.pixelSize());
    else
        font.setPointSizeF(source.pointSizeF());
    return font;
}

QSize ReadingMenuLook::sizeFromContents(ContentsType type, const QStyleOption *option,
                                        const QSize &size, const QWidget *widget) const {
    const auto *item = qstyleoption_cast<const QStyleOptionMenuItem *>(option);
    if (type != CT_MenuItem || !item || !isCaptionItem(*item))
        return QProxyStyle::sizeFromContents(type, option, size, widget);
    const QFontMetrics metrics(itemFont(widget));
    return QSize(metrics.horizontalAdvance(caption(*item)) + 20, metrics.height() + 10);
}

void ReadingMenuLook::drawControl(ControlElement element, const QStyleOption *option,
                                  QPainter *painter, const QWidget *widget) const {
    const auto *item = qstyleoption_cast<const QStyleOptionMenuItem *>(option);
    if (element != CE_MenuItem || !item || !isCaptionItem(*item)) {
        QProxyStyle::drawControl(element, option, painter, widget);
        return;
    }
    painter->save();
    painter->fillRect(item->rect, prepared(*item).background);
    drawCaption(painter, *item, item->rect.left() + 10, item->rect.top() + 5, widget);
    painter->restore();
}

QBrush ReadingMenuLook::panelBrush(const QPalette &palette) const {
    return palette.brush(QPalette::Active, QPalette::Window);
}

GuideMenuLook::GuideMenuLook(QWidget *window) : MenuLook(window) {}

QFont GuideMenuLook::itemFont(const QWidget *menu) const {
    QFont font(windowFont(menu).family());
    font.setBold(true);
    font.setPointSize(16);
    return font;
}

QSize GuideMenuLook::sizeFromContents(ContentsType type, const QStyleOption *option,
                                      const QSize &size, const QWidget *widget) const {
    const auto *item = qstyleoption_cast<const QStyleOptionMenuItem *>(option);
    const bool separator = item && item->menuItemType == QStyleOptionMenuItem::Separator;
    if (type != CT_MenuItem || !item || !(separator || isCaptionItem(*item)))
        return QProxyStyle::sizeFromContents(type, option, size, widget);
    const QFontMetrics metrics(itemFont(widget));
    return QSize(metrics.horizontalAdvance(caption(*item)) + 20, separator ? 20 : metrics.height());
}

void GuideMenuLook::drawControl(ControlElement element, const QStyleOption *option,
                                QPainter *painter, const QWidget *widget) const {
    const auto *item = qstyleoption_cast<const QStyleOptionMenuItem *>(option);
    const bool separator = item && item->menuItemType == QStyleOptionMenuItem::Separator;
    if (element != CE_MenuItem || !item || !(separator || isCaptionItem(*item))) {
        QProxyStyle::drawControl(element, option, painter, widget);
        return;
    }
    const QRect &rect = item->rect;
    painter->save();
    painter->fillRect(rect, Background);
    if (separator) {
        // The canvas's own pen: black, one pixel.
        const int y = rect.top() + rect.height() / 2;
        painter->fillRect(QRect(rect.left() + 10, y, rect.width() - 20, 1), Qt::black);
    } else {
        drawCaption(painter, *item, rect.left() + 10, rect.top(), widget);
    }
    painter->restore();
}

QBrush GuideMenuLook::panelBrush(const QPalette &palette) const {
    Q_UNUSED(palette);
    return Background;
}

} // namespace palora::controls
