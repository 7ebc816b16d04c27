// The main window's bookmark commands: adding one where the reader is, and the bookmarks window
// with the bookmark it opens.
#include "shell/mainwindow.h"

#include "shell/addbookmark.h"
#include "shell/bookmarkfile.h"
#include "shell/bookmarkswindow.h"
#include "views/viewparts.h"

namespace palora::shell {

namespace {

// "พระวินัยปิฎก เล่ม ๑  หน้า ๒ ข้อ ๕"
QString WhereFacts(const views::LineFacts &facts) {
    QString where = facts.bookName;
    if (facts.page > 0)
        where += QStringLiteral("  หน้า ") + views::ThaiNumber(facts.page);
    if (facts.item > 0)
        where += QStringLiteral(" ข้อ ") + views::ThaiNumber(facts.item);
    return where;
}

} // namespace

void TfrmMain::addBookmark(ReadingWindow *window) {
    if (window == nullptr)
        return;
    std::optional<places::Place> place = window->place();
    if (!place)
        return;
    // The selection's first line, else the top line; a place in the search results is one in
    // the volume they show.
    if (place->selection)
        place->line = std::min(place->selection->anchorLine, place->selection->caretLine);
    place->searchResults = false;
    const views::LineFacts facts = window->factsOfLine(place->line);
    {
        TfrmAddBookmark dialog(this, WhereFacts(facts), facts.words);
        if (dialog.exec() != QDialog::Accepted)
            return;
        places::Bookmark bookmark;
        bookmark.place = *place;
        bookmark.bookName = facts.bookName.toStdString();
        bookmark.page = facts.page;
        bookmark.item = facts.item;
        bookmark.words = facts.words.toStdString();
        bookmark.name = dialog.name().toStdString();
        bookmark.note = dialog.note().toStdString();
        bookmarks().list().push_back(std::move(bookmark));
    }
    bookmarks().save();
    AppHint(QStringLiteral("เพิ่มที่คั่นหน้าแล้ว: ") + WhereFacts(facts));
    window->focusText();
}

void TfrmMain::showBookmarks() {
    std::optional<places::Place> chosen;
    {
        TfrmBookmarks window(this);
        window.exec();
        chosen = window.chosenPlace();
    }
    if (chosen) {
        jumpFrom(currentWindow());
        goTo(chosen);
    } else if (ReadingWindow *window = currentWindow()) {
        window->focusText();
    }
}

} // namespace palora::shell
