/*
 * Saves which books are open and where each is being read, and opens them again on request.
 * changed() starts a one-second timer that ends in save(), which takes a snapshot from current()
 * and writes it when it differs from the last one written. reopen() reads the file back, opens the
 * books, then restores the split, the places and the front book in that order. Meanwhile
 * m_reopening holds back saving, so a half-restored set does not overwrite the file. Indexes in
 * the saved state count the saved books, not the entries of the open list.
 */
#include "shell/readermemory.h"

#include "core/data/bytefile.h"
#include "core/data/dataerror.h"
#include "platform/settings.h"
#include "shell/bookswitch.h"
#include "shell/mainwindow.h"
#include "shell/userdata.h"
#include "views/readingwindow.h"
#include "views/viewparts.h"

#include <QFile>
#include <QLabel>
#include <QPointer>

#include <vector>

namespace palora::shell {

namespace {

constexpr int SaveDelayMs = 1000;

// The window's place when it is one the reader can open again: the search results are not.
std::optional<places::Place> RemembrancePlace(const ReadingWindow *window) {
    if (window == nullptr)
        return std::nullopt;
    std::optional<places::Place> place = window->place();
    if (place && place->searchResults)
        return std::nullopt;
    return place;
}

} // namespace

ReaderMemory::ReaderMemory(TfrmMain *main)
    : m_main(main), m_enabled(platform::ReopenBooksSetting().get()) {
    m_saveTimer.setSingleShot(true);
    m_saveTimer.setInterval(SaveDelayMs);
    connect(&m_saveTimer, &QTimer::timeout, this, &ReaderMemory::save);
}

QString ReaderMemory::statePath() { return UserDataFile(QLatin1String(places::StateFileName)); }

void ReaderMemory::setEnabled(bool enabled) {
    m_enabled = enabled;
    platform::ReopenBooksSetting().set(enabled);
    // Switching on saves the books already open; switching off leaves the file as it is, and a
    // timer still running ends in a save() that returns at once.
    if (enabled)
        changed();
}

// The running timer is not restarted, so a steady run of changes cannot put the save off beyond
// its delay.
void ReaderMemory::changed() {
    // A change starts the delay; changes within it join the same save.
    if (m_enabled && !m_reopening && !m_saveTimer.isActive())
        m_saveTimer.start();
}

places::ReaderState ReaderMemory::current() const {
    places::ReaderState state;
    const OpenBookList &books = m_main->openBooks();
    // Maps an index in the open list to one in state.books, with -1 for a window left out. With
    // the search results and two books open, in that order, it holds -1, 0, 1, and a front of 2 is
    // saved as 1.
    std::vector<int> savedAs(static_cast<std::size_t>(books.count()), -1);
    for (int i = 0; i < books.count(); ++i) {
        if (const std::optional<places::Place> place = RemembrancePlace(books.windowAt(i))) {
            savedAs[static_cast<std::size_t>(i)] = static_cast<int>(state.books.size());
            state.books.push_back(*place);
        }
    }
    auto saved = [&](int index) {
        return index >= 0 && index < books.count() ? savedAs[static_cast<std::size_t>(index)] : -1;
    };
    state.front = saved(m_main->currentBook());
    // Two windows are shown together while each names the other as its partner.
    const ReadingWindow *front = m_main->currentWindow();
    if (front != nullptr && front->isVisible()) {
        const int partner = front->PartnerIndex;
        const ReadingWindow *other = books.windowAt(partner);
        if (other != nullptr && other->isVisible() &&
            other->PartnerIndex == m_main->currentBook()) {
            // The window with the smaller y is the upper one; at equal heights the front one
            // counts as upper.
            const bool frontAbove = front->y() <= other->y();
            const int upper = saved(frontAbove ? m_main->currentBook() : partner);
            const int lower = saved(frontAbove ? partner : m_main->currentBook());
            // A pair with an unsaved half, such as the search results, is not recorded as a split.
            if (upper >= 0 && lower >= 0) {
                state.splitUpper = upper;
                state.splitLower = lower;
            }
        }
    }
    return state;
}

void ReaderMemory::save() {
    m_saveTimer.stop();
    const QString path = statePath();
    if (!m_enabled || m_reopening || path.isEmpty())
        return;
    const places::ReaderState state = current();
    if (m_saved && *m_saved == state)
        return;
    MakeFolderOf(path);
    try {
        places::WriteReaderState(FileBytes(path), state);
        // Set only after the write succeeded, so after a failure the next save tries again even if
        // the state has not changed since.
        m_saved = state;
    } catch (const DataError &error) {
        // Said once: the next saves would fail the same way, and reading goes on regardless.
        if (!m_writeFailureTold)
            tell(QStringLiteral("บันทึกหนังสือที่เปิดอยู่ไม่ได้ (cannot save the open books): %1")
                     .arg(QString::fromLocal8Bit(error.what())));
        m_writeFailureTold = true;
    }
}

int ReaderMemory::reopen() {
    const QString path = statePath();
    if (!m_enabled || path.isEmpty())
        return 0;
    const places::StateRead read = places::ReadReaderState(FileBytes(path));
    if (read.outcome == places::StateRead::Outcome::Damaged) {
        // The damaged file is moved aside so that later saves do not write over it; if the move
        // fails, the message names the file where it stands.
        QString kept;
        try {
            kept = QFile::decodeName(MoveAside(FileBytes(path)).c_str());
        } catch (const DataError &) {
            kept = path;
        }
        tell(QStringLiteral("เปิดหนังสือที่อ่านค้างไว้ไม่ได้ แฟ้มเสีย เก็บไว้ที่ %1 "
                            "(the remembered books cannot be read: %2)")
                 .arg(kept, QString::fromStdString(read.fault)));
        return 0;
    }
    const places::ReaderState &state = read.state;
    if (state.books.empty())
        return 0;

    m_reopening = true;
    // The book in front opens last, so that it ends in front.
    std::vector<int> order;
    for (int i = 0; i < static_cast<int>(state.books.size()); ++i)
        if (i != state.front)
            order.push_back(i);
    if (state.front >= 0)
        order.push_back(state.front);
    // Parallel to state.books: an entry stays null for a book that did not open, and turns null if
    // its window is destroyed while later books open.
    std::vector<QPointer<ReadingWindow>> windows(state.books.size());
    int missing = 0;
    for (const int i : order) {
        const places::BookRef book = state.books[static_cast<std::size_t>(i)].book;
        ReadingWindow *window = m_main->openQuietly(MakeRequest(book.collection, book.index));
        const std::optional<places::Place> opened = RemembrancePlace(window);
        // No window, a window without a place and a window on another book all count as missing.
        // Only the one without a place is closed; a window on another book is left open.
        if (!opened || !places::SameBook(opened->book, book)) {
            // A window that opened without the book's text is no help.
            if (window != nullptr && !opened)
                window->pressClose();
            ++missing;
            continue;
        }
        windows[static_cast<std::size_t>(i)] = window;
    }
    auto indexOf = [&](int saved) {
        if (saved < 0 || windows[static_cast<std::size_t>(saved)].isNull())
            return -1;
        // Looked up by key at each call, as positions in the open list need not match the saved
        // ones.
        return m_main->openBooks().indexOf(windows[static_cast<std::size_t>(saved)]->BookKey);
    };
    const int upper = indexOf(state.splitUpper);
    const int lower = indexOf(state.splitLower);
    if (upper >= 0 && lower >= 0 && upper != lower)
        ShowTogether(m_main, upper, lower);
    // Places after the split: showing a window again may move its caret.
    int movedToStart = 0;
    int opened = 0;
    for (std::size_t i = 0; i < windows.size(); ++i) {
        if (windows[i].isNull())
            continue;
        ++opened;
        if (!windows[i]->showPlace(state.books[i]))
            ++movedToStart;
    }
    if (const int front = indexOf(state.front); front >= 0) {
        m_main->setCurrentBook(front);
        m_main->currentWindow()->raise();
    }
    // Runs even when the saved front book is missing, so whichever book is current gets the
    // keyboard.
    if (ReadingWindow *window = m_main->currentWindow())
        window->focusText();
    m_reopening = false;

    if (missing > 0 || movedToStart > 0) {
        QStringList said;
        if (missing > 0)
            said << QStringLiteral("ไม่พบหนังสือ %1 เล่ม").arg(views::ThaiNumber(missing));
        if (movedToStart > 0)
            said << QStringLiteral("เปิดที่ต้นเล่ม %1 เล่ม เพราะไม่มีบรรทัดเดิม")
                        .arg(views::ThaiNumber(movedToStart));
        tell(QStringLiteral("เปิดหนังสือที่อ่านค้างไว้: ") + said.join(QStringLiteral(", ")));
    }
    return opened;
}

void ReaderMemory::tell(const QString &what) { m_main->lbStatus()->setText(what); }

} // namespace palora::shell
