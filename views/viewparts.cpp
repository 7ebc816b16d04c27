/*
 * Builds the parts that reading views share: a title strip with function buttons, a status bar
 * with its book switch, and the look of the text itself. The new widgets are children of the
 * parent passed in, so the returned pointers do not own them. A title strip has to be made before
 * buttons can be added, since they go into its layout.
 */
#include "views/viewparts.h"

#include "controls/tmyrichedit.h"
#include "core/data/thaidigits.h"
#include "platform/fontmap.h"
#include "platform/thaicodec.h"

namespace palora::views {

QString ThaiNumber(long long number) { return platform::FromWindows874(ThaiDigits(number)); }

void Paint(QWidget *widget, const QColor &colour) {
    // A plain child widget does not fill its background by itself; without this the palette colour
    // would not show.
    widget->setAutoFillBackground(true);
    QPalette colours = widget->palette();
    colours.setColor(QPalette::Window, colour);
    widget->setPalette(colours);
}

QToolButton *TitleStrip::addFunction(ViewIcon icon, const QString &hint) {
    QToolButton *button = FlatButton(functions, icon, hint);
    button->setIconSize(QSize(30, 30));
    functionsLayout->addWidget(button);
    return button;
}

TitleStrip MakeTitleStrip(QWidget *parent, int functionsWidth) {
    TitleStrip strip;
    strip.panel = new QWidget(parent);
    strip.panel->setObjectName(QStringLiteral("Panel1"));
    strip.panel->setFixedHeight(TitleHeight);
    Paint(strip.panel, TitleBackground);
    auto *layout = new QHBoxLayout(strip.panel);
    layout->setContentsMargins(10, 0, 4, 0);
    strip.name = new QLabel(strip.panel);
    strip.name->setObjectName(QStringLiteral("lbBookName"));
    QFont nameFont = platform::MapFont(QStringLiteral("AngsanaUPC"), 34);
    nameFont.setBold(true);
    strip.name->setFont(nameFont);
    QPalette yellow = strip.name->palette();
    yellow.setColor(QPalette::WindowText, TitleText);
    strip.name->setPalette(yellow);
    // The stretch gives the name all the width that the fixed function area leaves.
    layout->addWidget(strip.name, 1);
    strip.functions = new QWidget(strip.panel);
    strip.functions->setObjectName(QStringLiteral("pnFunc"));
    strip.functions->setFixedWidth(functionsWidth);
    strip.functionsLayout = new QHBoxLayout(strip.functions);
    strip.functionsLayout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(strip.functions);
    return strip;
}

void PlaceBookSwitch(QToolButton *button) {
    // Sizes follow from StatusHeight: a value of 30 would give a button 46 by 26 with an icon of
    // 22.
    const int height = StatusHeight - 4;
    button->setGeometry(3, 3, height + 20, height);
    button->setIconSize(QSize(height - 4, height - 4));
}

// bookSwitch must not be null: the new button is written through it. The bar has no layout, so
// PlaceBookSwitch sets the button's place directly.
QWidget *MakeStatusBar(QWidget *parent, QToolButton **bookSwitch) {
    auto *bar = new QWidget(parent);
    bar->setObjectName(QStringLiteral("stbar"));
    bar->setFixedHeight(StatusHeight);
    *bookSwitch = FlatButton(bar, ViewIcon::BookSwitch, QStringLiteral("ดูคัมภีร์ที่เปิดอยู่"));
    PlaceBookSwitch(*bookSwitch);
    return bar;
}

void SetUpReadingText(controls::TMyRichEdit *edit) {
    edit->setObjectName(QStringLiteral("reBody"));
    edit->setReadOnly(true);
    edit->setWrapLines(true);
    edit->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    edit->setShowGutter(false);
    edit->setShowLineNumber(false);
    // The caret is asked for explicitly because the text is read-only, yet selections and jumps
    // work from its position.
    edit->setCaretStatus(controls::TMyRichEdit::csShow);
    edit->setFont(platform::MapFont(QStringLiteral("AngsanaUPC"), 27));
    QPalette page = edit->palette();
    page.setColor(QPalette::Base, TextBackground);
    page.setColor(QPalette::Text, Qt::black);
    edit->setPalette(page);
}

} // namespace palora::views
