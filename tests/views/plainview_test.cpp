// The plain view of the chant books: title, caret, selection, its menu and its buttons.
#include "controls/tmyrichedit.h"
#include "shell/bookswitch.h"
#include "shell/mainmenu.h"
#include "shell/mainwindow.h"
#include "tests/shell/shellfixture.h"
#include "views/plainview.h"

#include <QApplication>
#include <QClipboard>
#include <QListWidget>
#include <QTest>
#include <QTextBlock>
#include <gtest/gtest.h>

namespace palora::views {
namespace {

using shell::MakeRequest;
using test::ModalScript;

// Opens a chant book through a shell of its own for each test and works on the view that the main
// window then has current. The tests call the view's handlers, set its text cursor or send a key
// to the main window, then read the result from the view, the window or the clipboard.
class PlainView : public ::testing::Test {
protected:
    TfrmBodyHNCNT *open(int book) {
        // The wait runs the event loop so that the view settles, focus included, before a test
        // looks at it. The cast gives null when the current window is of another class, so the
        // tests assert on it first.
        shell.openBook(MakeRequest(shell::ChantCollection, book));
        QTest::qWait(150);
        return qobject_cast<TfrmBodyHNCNT *>(shell.main()->currentWindow());
    }
    test::ShellFixture shell;
};

TEST_F(PlainView, ShowsTheTitleAndTheTextWithTheCaretAtItsStart) {
    TfrmBodyHNCNT *view = open(0);
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->lbBookName->text(), QStringLiteral("บทสวด : ๑๒ ตำนาน"));
    EXPECT_EQ(view->reBody->document()->firstBlock().text(), QStringLiteral("นะโม ตัสสะ"));
    EXPECT_EQ(view->reBody->textCursor().position(), 0);
    EXPECT_TRUE(view->reBody->hasFocus());
    EXPECT_FALSE(view->btnCopyText->isEnabled());
    EXPECT_GT(view->btnBookSwitch->width(), view->btnBookSwitch->height());
}

TEST_F(PlainView, SelectionDrivesCopyTheSearchTextAndTheMenu) {
    TfrmBodyHNCNT *view = open(1);
    ASSERT_NE(view, nullptr);
    // Called directly, with no menu shown: the states checked next are those that this handler
    // leaves on the menu's items.
    view->PopupMenu1Popup();
    EXPECT_FALSE(view->pimCopy->isEnabled());
    EXPECT_FALSE(view->pimSelPrint->isEnabled());
    EXPECT_TRUE(view->N2->isEnabled());

    // A new cursor stands at position 0, so moving to the block's end with the anchor kept selects
    // the whole first line.
    QTextCursor cursor(view->reBody->document());
    cursor.movePosition(QTextCursor::EndOfBlock, QTextCursor::KeepAnchor);
    view->reBody->setTextCursor(cursor);
    EXPECT_TRUE(view->btnCopyText->isEnabled());
    EXPECT_EQ(shell.main()->searchText(), QStringLiteral("นะโม ตัสสะ"));
    view->PopupMenu1Popup();
    EXPECT_TRUE(view->pimCopy->isEnabled());
    EXPECT_TRUE(view->pimSelPrint->isEnabled());
    // Emptied first, so the text found afterwards can only come from this copy.
    QApplication::clipboard()->clear();
    view->pimCopy->trigger();
    EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("นะโม ตัสสะ"));

    cursor.clearSelection();
    // QTextCursor is a copy: the view sees the cleared selection only once the cursor is set
    // again.
    view->reBody->setTextCursor(cursor);
    EXPECT_FALSE(view->btnCopyText->isEnabled());
    EXPECT_TRUE(shell.main()->searchText().isEmpty());
    QApplication::clipboard()->clear();
    view->pimCopy->trigger(); // nothing selected: the clipboard keeps what it had
    EXPECT_TRUE(QApplication::clipboard()->text().isEmpty());

    view->N2->trigger();
    EXPECT_TRUE(view->reBody->textCursor().hasSelection());
}

TEST_F(PlainView, ClosingTheOnlyViewBringsTheMainMenuBack) {
    TfrmBodyHNCNT *view = open(2);
    ASSERT_NE(view, nullptr);
    bool menuSeen = false;
    ModalScript script;
    script.then<shell::TfrmMainMenu>([&](shell::TfrmMainMenu *menu) {
        menuSeen = true;
        menu->reject();
    });
    // Sent from a timer, so the key is pressed while runUntil runs events and the script can
    // answer the menu.
    QTimer::singleShot(0, [&] { test::TypeKey(shell.main(), Qt::Key_F10); });
    ASSERT_TRUE(script.runUntil([&] { return menuSeen; }));
    EXPECT_TRUE(shell.main()->openBooks().isEmpty());
    EXPECT_FALSE(shell.main()->imgMainPage()->isVisible());
}

TEST_F(PlainView, TheSwitcherButtonListsTheOpenBooks) {
    // Opened only to give the list a second book beside book 3.
    open(0);
    TfrmBodyHNCNT *view = open(3);
    ASSERT_NE(view, nullptr);
    QStringList listed;
    ModalScript script;
    script.then<shell::TfrmBookSwitch>([&](shell::TfrmBookSwitch *switcher) {
        // The texts are copied before the dialog closes; a list that is no longer empty also ends
        // the wait below.
        for (int i = 0; i < switcher->cklBookList->count(); ++i)
            listed << switcher->cklBookList->item(i)->text();
        switcher->reject();
    });
    QTimer::singleShot(0, [&] { test::TypeKey(shell.main(), Qt::Key_F7); });
    ASSERT_TRUE(script.runUntil([&] { return !listed.isEmpty(); }));
    EXPECT_TRUE(listed.contains(QStringLiteral("บทสวด : ๑๒ ตำนาน")));
    EXPECT_EQ(listed.size(), 2);
}

} // namespace
} // namespace palora::views
