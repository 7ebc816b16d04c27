// Moving the reader: back and forward through its jumps (the places the jumps left, shown again
// in their windows or in their books opened anew), and a word looked up in the encyclopedia.
#include "shell/mainwindow.h"

#include "core/data/libraryparts.h"
#include "shell/missingpart.h"

#include "views/saraview.h"
#include "views/searchresults.h"

#include <QScopedValueRollback>

namespace palora::shell {

namespace {

std::optional<places::Place> PlaceOf(const ReadingWindow *window) {
    return window != nullptr ? window->place() : std::nullopt;
}

} // namespace

void TfrmMain::lookUp(const QString &word) {
    // Asked from a reading window's menu, the answer goes where the reader's eye already is.
    if (!parts::HasPart(appPathBytes(), parts::Part::Encyclopedia)) {
        m_status->setText(MissingPartMessage(parts::Part::Encyclopedia));
        return;
    }
    // The encyclopedia keeps its headword while it comes forward; the lookup then moves it.
    const int open = OpenBooks.indexOf(views::EncyclopediaKey);
    const auto *shown = qobject_cast<views::TfrmSara *>(OpenBooks.windowAt(open));
    const int headword = shown != nullptr ? std::max(0, shown->selectedHeadword()) : 0;
    RunRequest(MakeRequest(EncyclopediaCollection, headword));
    if (auto *encyclopedia = qobject_cast<views::TfrmSara *>(currentWindow()))
        encyclopedia->lookUp(word);
}

void TfrmMain::goBack() { goTo(m_jumps.back(PlaceOf(currentWindow()))); }

void TfrmMain::goForward() { goTo(m_jumps.forward(PlaceOf(currentWindow()))); }

void TfrmMain::goTo(const std::optional<places::Place> &place) {
    if (!place)
        return;
    const QScopedValueRollback<bool> noJump(m_recordJumps, false);
    ReadingWindow *window = nullptr;
    // A place in the search results is shown there while they show its volume; else in the
    // volume itself, which holds the same text.
    if (place->searchResults) {
        const int results = OpenBooks.indexOf(views::SearchResultsKey);
        ReadingWindow *view = OpenBooks.windowAt(results);
        const std::optional<places::Place> shown = PlaceOf(view);
        if (shown && shown->book == place->book) {
            CurrentBook = results;
            view->raise();
            window = view;
        }
    }
    if (window == nullptr) {
        RunRequest(MakeRequest(place->book.collection, place->book.index));
        window = currentWindow();
        const std::optional<places::Place> opened = PlaceOf(window);
        if (!opened || !places::SameBook(opened->book, place->book))
            return; // told by the request, or the book has no text to show
    }
    window->showPlace(*place);
    window->focusText();
}

} // namespace palora::shell
