/*
 * Builds the plain book window in its constructor: a dark bar with the title and buttons above a
 * read-only text. The window starts without content, and loadText fills in both title and text.
 * Closing goes through the base class, which keeps the main window's records.
 */
#include "reader/views/plainview.h"

#include "controls/tmyrichedit.h"
#include "platform/fontmap.h"
#include "reader/views/viewicons.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

namespace palora::views {

TfrmBodyHNCNT::TfrmBodyHNCNT(QWidget *parent) : shell::ReadingWindow("frmBodyHNCNT", parent) {
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    auto *top = new QWidget(this);
    top->setFixedHeight(47);
    // A plain child widget doesn't paint its own background by default; without this the dark
    // colour would not show.
    top->setAutoFillBackground(true);
    QPalette dark = top->palette();
    dark.setColor(QPalette::Window, QColor(101, 62, 16));
    top->setPalette(dark);
    auto *bar = new QHBoxLayout(top);
    bar->setContentsMargins(10, 0, 4, 0);
    lbBookName = new QLabel(top);
    QFont nameFont = platform::MapFont(QStringLiteral("AngsanaUPC"), 34);
    nameFont.setBold(true);
    lbBookName->setFont(nameFont);
    QPalette yellow = lbBookName->palette();
    yellow.setColor(QPalette::WindowText, QColor(255, 230, 80));
    lbBookName->setPalette(yellow);
    // The stretch gives the title the spare width and pushes the buttons to the right edge.
    bar->addWidget(lbBookName, 1);
    // Each call appends to the bar, so the order of the calls is the order of the buttons from
    // left to right.
    auto button = [&](ViewIcon icon, const QString &hint) {
        auto *b = new QToolButton(top);
        b->setAutoRaise(true);
        b->setIcon(IconFor(icon));
        b->setIconSize(QSize(30, 30));
        b->setToolTip(hint);
        b->setStatusTip(hint);
        // Clicking a button leaves the keyboard focus where it was, for instance in the text.
        b->setFocusPolicy(Qt::NoFocus);
        bar->addWidget(b);
        return b;
    };
    btnBookSwitch = button(ViewIcon::BookSwitch, QStringLiteral("ดูคัมภีร์ที่เปิดอยู่"));
    btnPrint = button(ViewIcon::Print, QStringLiteral("พิมพ์"));
    btnClose = button(ViewIcon::Close, QStringLiteral("ปิดคัมภีร์"));
    layout->addWidget(top);

    reBody = new controls::TMyRichEdit(this);
    reBody->setReadOnly(true);
    // Lines stay as the book has them; a wide one is scrolled to, not wrapped.
    reBody->setLineWrapMode(QPlainTextEdit::NoWrap);
    reBody->setShowGutter(false);
    reBody->setFont(platform::MapFont(QStringLiteral("AngsanaUPC"), 27));
    QPalette page = reBody->palette();
    page.setColor(QPalette::Base, QColor(252, 241, 211));
    reBody->setPalette(page);
    layout->addWidget(reBody, 1);

    connect(btnClose, &QToolButton::clicked, this, &TfrmBodyHNCNT::btnCloseClick);
}

void TfrmBodyHNCNT::loadText(std::string_view bytes, const QString &title) {
    lbBookName->setText(title);
    // The text goes in as raw Windows-874 bytes, whereas the title is already a QString.
    reBody->loadWindows874Text(bytes);
}

void TfrmBodyHNCNT::focusText() { reBody->setFocus(); }

} // namespace palora::views
