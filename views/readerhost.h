// What a reading window asks of the program it runs in. The main window implements it and hands
// itself to every reading window it makes; the views know nothing else of the program.
#pragma once

#include "controls/readerkeys.h"
#include "views/requestcode.h"

#include <QString>

#include <string>

class QWidget;

namespace palora::views {

class ReadingWindow;

class ReaderHost {
public:
    virtual ~ReaderHost() = default;

    // The data root, ending with a separator, as the core's file functions take it.
    virtual std::string libraryFolder() const = 0;
    // Opens the book of `request` or brings its window forward; the window in front after.
    virtual ReadingWindow *openBook(RequestCode request) = 0;
    // The search dialog with `selectedText` and the preset of a view showing `bookCode` (for
    // the search results, the volume and collection they show).
    virtual void openSearch(const QString &selectedText, RequestCode bookCode, int resultsVolume,
                            int resultsCollection) = 0;
    // The text a search would start with: the selection of the window in front.
    virtual QString searchText() const = 0;
    virtual void setSearchText(const QString &text) = 0;
    // The open-books switcher over `owner`, the list sorted first when `sortFirst`.
    virtual void showOpenBooks(ReadingWindow *owner, bool sortFirst) = 0;
    // A file error of the user's action, told without ending the program.
    virtual void showError(const QString &what, const QString &detail) = 0;
    // `window` closes: it leaves the open books, and its partner or the main menu comes back.
    virtual void bookClosing(ReadingWindow *window) = 0;
    // The user moved in `window` (scrolled, selected): what the program remembers follows.
    virtual void positionChanged(ReadingWindow *window) = 0;
    // `window` is about to jump within its text (an item or page typed, a heading, a hit): where
    // it is now joins the way back.
    virtual void jumpFrom(ReadingWindow *window) = 0;
    // One of the reader's keys that act on the program (back, forward, ...), pressed in `window`.
    virtual void programKey(controls::ReaderKeyAction action, ReadingWindow *window) = 0;
    // The size of the reading text and the result lists, in hundredths of the normal size.
    virtual int textPercent() const = 0;
    // `steps` sizes larger (smaller when negative), in every reading window; remembered.
    virtual void changeTextSize(int steps) = 0;
    // Whether the reading text wraps its lines to the window's width.
    virtual bool wrapLines() const { return true; }
    // The encyclopedia with `word` typed into its word box and the nearest headword shown.
    virtual void lookUp(const QString &word) = 0;
};

} // namespace palora::views
