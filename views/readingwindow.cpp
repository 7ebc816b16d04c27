/*
 * Gives the reading windows their common behaviour, mostly by passing events on to the host.
 * Scrolls, selections, wheel notches and program keys reach it through the stored pointer, so the
 * host must outlive its windows. Derived views call the report and connect helpers once their
 * texts and menus exist.
 */
#include "views/readingwindow.h"

#include "controls/tmyrichedit.h"
#include "views/readerhost.h"

#include <QAction>
#include <QAtomicInt>
#include <QCoreApplication>
#include <QGuiApplication>

namespace palora::views {

ReadingWindow::ReadingWindow(ReaderHost *host, const char *className, QWidget *parent)
    : QWidget(parent), m_host(host) {
    static QAtomicInt made;
    const int number = made.fetchAndAddRelaxed(1);
    // The counter is shared by all window kinds: if a frmBodyHCNT comes first, the first frmSara
    // is named frmSara_1.
    setObjectName(number == 0 ? QString::fromLatin1(className)
                              : QStringLiteral("%1_%2").arg(QLatin1String(className)).arg(number));
    setAttribute(Qt::WA_DeleteOnClose);
}

QString DisplayNameOfKey(const QString &key) {
    const qsizetype bar = key.indexOf(QLatin1Char('|'));
    // Only the first bar splits the key, so "1|A|B" gives "A|B"; a key without one comes back
    // whole.
    return bar < 0 ? key : key.mid(bar + 1);
}

LineFacts ReadingWindow::factsOfLine(int) const {
    LineFacts facts;
    facts.bookName = DisplayNameOfKey(BookKey);
    return facts;
}

void ReadingWindow::readerKey(controls::ReaderKeyAction action) {
    m_host->programKey(action, this);
}

void ReadingWindow::reportPlaceChanges(controls::TMyRichEdit *text) {
    connect(text, &controls::TMyRichEdit::vScroll, this, [this] { m_host->positionChanged(this); });
    connect(text, &QPlainTextEdit::selectionChanged, this,
            [this] { m_host->positionChanged(this); });
}

void ReadingWindow::reportTextSizeWheel(controls::TMyRichEdit *text) {
    connect(text, &controls::TMyRichEdit::textSizeWheeled, this,
            [this](int notches) { m_host->changeTextSize(notches); });
}

void ReadingWindow::setWrapLines(bool wrap) {
    // The search is recursive, so texts nested in a splitter are reached too.
    for (controls::TMyRichEdit *text : findChildren<controls::TMyRichEdit *>())
        text->setWrapLines(wrap);
}

void ReadingWindow::btnCloseClick() {
    // The host goes first, since close() schedules this window's deletion.
    m_host->bookClosing(this);
    close();
}

void ReadingWindow::connectBookmarkItems(QAction *addBookmark, QAction *bookmarks) {
    // The windows these open take a picture of what lies behind them: where the menu stood is
    // painted again first.
    auto afterTheMenu = [this](controls::ReaderKeyAction action) {
        QGuiApplication::sync();
        // User input stays queued, so no click or key can act between the menu and its action.
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        host().programKey(action, this);
    };
    connect(addBookmark, &QAction::triggered, this,
            [afterTheMenu] { afterTheMenu(controls::ReaderKeyAction::AddBookmark); });
    connect(bookmarks, &QAction::triggered, this,
            [afterTheMenu] { afterTheMenu(controls::ReaderKeyAction::Bookmarks); });
}

} // namespace palora::views
