// The function keys of the main window: each one starts what a button or a menu choice would.
#include "shell/mainwindow.h"

#include "shell/viewnames.h"
#include "views/canonview.h"

#include <QApplication>

namespace palora::shell {

// Also called by the main menu, which passes on F1, F2, F6 and F11 after hiding itself. Keys
// without a case are ignored.
void TfrmMain::FormKeyDown(int key) {
    ReadingWindow *current = currentWindow();
    // Null when there is no current window or it is of another type; F3, F4 and F5 then do
    // nothing.
    auto *canon = qobject_cast<views::TfrmBodyHCNT *>(current);
    switch (key) {
    case Qt::Key_Escape: imgTitleBannerClick(); break;
    case Qt::Key_F1: ShowSearchBox(); break;
    case Qt::Key_F2:
        // RunRequest() takes no arguments, so the request and its argument must be stored first.
        Request = CatalogRequest;
        RequestArg = -1;
        RunRequest();
        break;
    case Qt::Key_F3:
        if (canon != nullptr)
            canon->btnContentOpenClick();
        break;
    case Qt::Key_F4:
        // Being the right window is not enough: F4 also needs the comparison shown, and F5 the
        // search results.
        if (canon != nullptr && canon->compareShown())
            canon->btnT_ASwitchClick();
        break;
    case Qt::Key_F5:
        if (canon != nullptr && canon->searchResultsShown())
            canon->btnShowSearchResultClick();
        break;
    case Qt::Key_F6: ShowDonors(); break;
    case Qt::Key_F7:
        if (current != nullptr) {
            current->pressBookSwitch();
            // Handles the events the press has queued before the key returns.
            QApplication::processEvents();
        }
        break;
    case Qt::Key_F8: showMinimized(); break;
    case Qt::Key_F9:
        if (current != nullptr) {
            current->pressPrint();
            QApplication::processEvents();
        }
        break;
    case Qt::Key_F10:
        if (current != nullptr)
            current->pressClose();
        break;
    case Qt::Key_F11: ShowPreface(false); break;
    case Qt::Key_F12:
        // The program ends only after the user confirms.
        if (ConfirmExit())
            QuitProgram();
        break;
    default: break;
    }
}

// Carries out reader actions by name rather than by key. The window matters only for adding a
// bookmark; text size moves by one step either way, or back to 0.
void TfrmMain::programKey(controls::ReaderKeyAction action, ReadingWindow *window) {
    using controls::ReaderKeyAction;
    switch (action) {
    case ReaderKeyAction::Back: goBack(); break;
    case ReaderKeyAction::Forward: goForward(); break;
    case ReaderKeyAction::TextLarger: changeTextSize(1); break;
    case ReaderKeyAction::TextSmaller: changeTextSize(-1); break;
    case ReaderKeyAction::TextNormal: setTextSize(0); break;
    case ReaderKeyAction::AddBookmark: addBookmark(window); break;
    case ReaderKeyAction::Bookmarks: showBookmarks(); break;
    default: break;
    }
}

} // namespace palora::shell
