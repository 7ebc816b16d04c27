// The two looks of the reader's pop-up menu items, as styles that any QMenu can take: one for
// the reading views, one for the user guide.
#pragma once

#include <QBrush>
#include <QColor>
#include <QFont>
#include <QPointer>
#include <QProxyStyle>
#include <QString>

class QMenu;
class QStyleOptionMenuItem;

namespace palora::controls {

// What both looks share: the colours the platform prepares before an item is drawn (highlight
// for the item under the pointer, menu colours otherwise), the grey rule for disabled items,
// and disabled items that the pointer can highlight.
class MenuLook : public QProxyStyle {
    Q_OBJECT

public:
    // Sets this look on `menu` and on the submenus it holds now. Menus do not own their style:
    // the look lives as long as the window it was made for (or its own parent). The menu is
    // measured again each time it opens, so it follows changes of the window's font.
    void applyTo(QMenu *menu);

    // The font items are measured and drawn with; `menu` stands in when there is no window.
    virtual QFont itemFont(const QWidget *menu) const = 0;

    struct Prepared {
        QBrush background;
        QColor text;
    };
    static Prepared prepared(const QStyleOptionMenuItem &item);
    // The prepared text colour, or RGB(128, 128, 128) for an item that is only disabled.
    static QColor textColor(const QStyleOptionMenuItem &item);
    // What the item shows: its text up to a shortcut, without the mnemonic marks.
    static QString caption(const QStyleOptionMenuItem &item);

    int styleHint(StyleHint hint, const QStyleOption *option = nullptr,
                  const QWidget *widget = nullptr,
                  QStyleHintReturn *returnData = nullptr) const override;
    int pixelMetric(PixelMetric metric, const QStyleOption *option = nullptr,
                    const QWidget *widget = nullptr) const override;
    void drawPrimitive(PrimitiveElement element, const QStyleOption *option, QPainter *painter,
                       const QWidget *widget = nullptr) const override;

protected:
    // `window` gives the font; the look becomes its child.
    explicit MenuLook(QWidget *window);

    // The font of the window the look was made for; the menu's own when there is none.
    QFont windowFont(const QWidget *menu) const;
    // Draws the caption with its top left at (x, y) in the item's text colour.
    void drawCaption(QPainter *painter, const QStyleOptionMenuItem &item, int x, int y,
                     const QWidget *menu) const;
    static bool isCaptionItem(const QStyleOptionMenuItem &item);
    // What shows between and around the items.
    virtual QBrush panelBrush(const QPalette &palette) const = 0;

private slots:
    void remeasure();

private:
    QPointer<QWidget> m_window;
};

// Reading views (canon reading view, plain book view, encyclopedia view): the window's font name
// and size; items as high as the caption + 10 and as wide as the caption + 20, filled with the
// prepared brush, the caption at (10, top + 5); separators as the platform draws them.
class ReadingMenuLook : public MenuLook {
    Q_OBJECT

public:
    explicit ReadingMenuLook(QWidget *window = nullptr);

    QFont itemFont(const QWidget *menu) const override;
    QSize sizeFromContents(ContentsType type, const QStyleOption *option, const QSize &size,
                           const QWidget *widget) const override;
    void drawControl(ControlElement element, const QStyleOption *option, QPainter *painter,
                     const QWidget *widget = nullptr) const override;

protected:
    QBrush panelBrush(const QPalette &palette) const override;
};

// User guide: the window's font name, bold, 16 points; items as high as the caption (20 for a
// separator) and as wide as the caption + 20, all on RGB(234, 181, 40), the caption at
// (10, top); a separator is a 1-pixel line across the middle from x = 10 to right − 10.
class GuideMenuLook : public MenuLook {
    Q_OBJECT

public:
    static constexpr QColor Background{234, 181, 40};

    explicit GuideMenuLook(QWidget *window = nullptr);

    QFont itemFont(const QWidget *menu) const override;
    QSize sizeFromContents(ContentsType type, const QStyleOption *option, const QSize &size,
                           const QWidget *widget) const override;
    void drawControl(ControlElement element, const QStyleOption *option, QPainter *painter,
                     const QWidget *widget = nullptr) const override;

protected:
    QBrush panelBrush(const QPalette &palette) const override;
};

} // namespace palora::controls
