// What every reading window (canon view, plain view, encyclopedia view) shares: its key in
// OpenBooks, its partner while two share the page, the buttons the keyboard presses, and the
// closing protocol.
#pragma once

#include "controls/readerkeys.h"
#include "core/places/place.h"

#include <QString>
#include <QWidget>

#include <optional>

class QAction;

namespace palora::controls {
class TMyRichEdit;
}

namespace palora::views {

class ReaderHost;

// What a window shows at one of its lines, as a bookmark records it: the book's name, the page
// and the item there (0 where the book has none) and the line's first words.
struct LineFacts {
    QString bookName;
    int page = 0;
    int item = 0;
    QString words;
};

// A control inside a reading window that gives Esc its own meaning (a box cancelling what is
// typed) marks itself with this property; the main window then leaves Esc to it.
inline constexpr char TakesEscapeProperty[] = "takesEscape";

// The name a window shows for its BookKey: the part after the "|" (collection code and
// separator) when there is one.
QString DisplayNameOfKey(const QString &key);

class ReadingWindow : public QWidget {
    Q_OBJECT

public:
    // `className` names the window kind ("frmBodyHCNT", "frmBodyHNCNT", "frmSara"); the object
    // name takes it with a number, as a second window of a kind does.
    ReadingWindow(ReaderHost *host, const char *className, QWidget *parent);

    int PartnerIndex = -1;
    QString BookKey;

    // The buttons the function keys press; windows without such a button do nothing.
    virtual void pressBookSwitch() {}
    virtual void pressPrint() {}
    virtual void pressClose() { btnCloseClick(); }
    // Brings the window forward and gives its text the focus.
    virtual void focusText() { setFocus(); }
    // One of the reader's keys beyond the function keys, pressed inside this window; the keys
    // of the program go on to the host.
    virtual void readerKey(controls::ReaderKeyAction action);

    // Where the reader is in this window: the book, the top line and the selection; nothing
    // while the window shows no text of a book.
    virtual std::optional<places::Place> place() const { return std::nullopt; }
    // Shows the line and selection of `place` (its book is this window's). A line the text does
    // not have shows the text from its start: false then.
    virtual bool showPlace(const places::Place &) { return false; }
    // The text (and result lists) at `percent` hundredths of the normal size.
    virtual void setTextPercent(int) {}
    // Wraps the lines of the window's text to its width, or shows one row per line.
    void setWrapLines(bool wrap);
    // What the window shows at `line`.
    virtual LineFacts factsOfLine(int line) const;

    // The closing protocol: the program takes the window out of its books, then it closes.
    void btnCloseClick();

protected:
    ReaderHost &host() const { return *m_host; }
    // Tells the host of every scroll and selection of `text`.
    void reportPlaceChanges(controls::TMyRichEdit *text);
    // Ctrl and the wheel over `text` change the size of every reading window's text.
    void reportTextSizeWheel(controls::TMyRichEdit *text);
    // The pop-up menu's bookmark items run their keys' actions once the menu is gone.
    void connectBookmarkItems(QAction *addBookmark, QAction *bookmarks);

private:
    ReaderHost *m_host;
};

} // namespace palora::views
