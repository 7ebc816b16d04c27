// The function keys of the main window: what each starts, with and without a book open, with
// modifiers, and that the key still reaches the focused control.
#include "controls/tmyrichedit.h"
#include "controls/trgnbtn.h"
#include "shell/addbookmark.h"
#include "shell/bookmarkfile.h"
#include "shell/bookmarkswindow.h"
#include "shell/bookswitch.h"
#include "shell/catalog.h"
#include "shell/mainmenu.h"
#include "shell/mainwindow.h"
#include "shell/msgbox.h"
#include "shell/searchbox.h"
#include "tests/shell/shellfixture.h"
#include "views/canonview.h"
#include "views/contentpicker.h"
#include "views/readingwindow.h"
#include "views/saraview.h"

#include <QApplication>
#include <QClipboard>
#include <QListWidget>
#include <QTest>
#include <gtest/gtest.h>

namespace palora::shell {
namespace {

using test::ModalScript;
using test::TypeKey;

class Keyboard : public ::testing::Test {
protected:
    TfrmMain *main() const { return shell.main(); }
    // Callers get a settled window with exactly one book open, which the counts in the tests rely
    // on.
    void openTipitaka() {
        shell.openBook(MakeRequest(TipitakaCollection, 0));
        QTest::qWait(200); // start-up passes; a book is open, so no menu opens
    }

    test::ShellFixture shell;
};

// Which modal window a key brings up, given that a book is open or not.
TEST_F(Keyboard, KeysOpenTheirWindowsWhateverTheModifiers) {
    openTipitaka();
    struct Case {
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        const char *expected; // class of the modal window, or nullptr for none
    };
    // The names carry their namespaces because className() returns them so. Each window is
    // rejected, which leaves the one book in place for the next case.
    const Case cases[] = {
        {Qt::Key_F2, Qt::NoModifier, "palora::shell::TfrmCntBook"},
        {Qt::Key_F2, Qt::ShiftModifier, "palora::shell::TfrmCntBook"},
        {Qt::Key_F2, Qt::ControlModifier, "palora::shell::TfrmCntBook"},
        {Qt::Key_Escape, Qt::NoModifier, "palora::shell::TfrmMainMenu"},
        {Qt::Key_F3, Qt::NoModifier, "palora::views::TfrmContent"},
        {Qt::Key_F12, Qt::NoModifier, "palora::shell::TfrmMsgBox"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(QKeySequence(c.key).toString().toStdString());
        QString seen;
        ModalScript script;
        // Asking for any QDialog means that a wrong window is answered too. Its class is then
        // recorded and shows up in the comparison.
        script.then<QDialog>([&](QDialog *dialog) {
            seen = QString::fromLatin1(dialog->metaObject()->className());
            dialog->reject();
        });
        // The key is sent from a timer, so the loop of runUntil is already running when the modal
        // window opens.
        QTimer::singleShot(0, [&] { TypeKey(main(), c.key, c.modifiers); });
        EXPECT_TRUE(script.runUntil([&] { return !seen.isEmpty(); }));
        EXPECT_EQ(seen.toStdString(), c.expected);
        EXPECT_EQ(main()->openBooks().count(), 1) << "F12 answered no leaves the book open";
    }
}

TEST_F(Keyboard, BookKeysDoNothingWithoutABook) {
    ModalScript script; // closes the menus start-up opens, however slow the build
    QTest::qWait(50);
    // The keys go straight to FormKeyDown, so focus plays no part here. Only keys that act on a
    // book are listed; F2, for one, has a window to open without any.
    for (Qt::Key key : {Qt::Key_F3, Qt::Key_F4, Qt::Key_F5, Qt::Key_F7, Qt::Key_F9, Qt::Key_F10})
        main()->FormKeyDown(key);
    script.runUntil({}, 100);
    EXPECT_EQ(main()->currentBook(), -1);
    EXPECT_TRUE(main()->openBooks().isEmpty());
}

TEST_F(Keyboard, F8MinimisesAndF10ClosesTheWindowInFront) {
    openTipitaka();
    shell.openBook(MakeRequest(EncyclopediaCollection, 0));
    ASSERT_EQ(main()->openBooks().count(), 2);
    ASSERT_NE(qobject_cast<views::TfrmSara *>(main()->currentWindow()), nullptr);
    // The encyclopedia was opened last and is in front, so it is the one to go. The lookup by key
    // below proves that it was this window and not the Tipitaka volume.
    main()->FormKeyDown(Qt::Key_F10);
    EXPECT_EQ(main()->openBooks().count(), 1) << "the encyclopedia closed through its own button";
    EXPECT_EQ(main()->openBooks().indexOf(QStringLiteral("สารานุกรมพระไตรปิฎก")), -1);
    // Unlike F10, this acts on the main window: the remaining book stays open and the whole reader
    // is minimised.
    main()->FormKeyDown(Qt::Key_F8);
    EXPECT_TRUE(main()->isMinimized());
}

TEST_F(Keyboard, F4DoesNothingWhereTheCompareButtonIsHidden) {
    shell.openBook(MakeRequest(MilindapanhaCollection, 0));
    QTest::qWait(200);
    auto *view = qobject_cast<views::TfrmBodyHCNT *>(main()->currentWindow());
    ASSERT_NE(view, nullptr);
    EXPECT_FALSE(view->compareShown());
    // The key must heed the same condition as the button. The count staying at 1 shows that no
    // second book was opened to compare with.
    main()->FormKeyDown(Qt::Key_F4);
    EXPECT_EQ(main()->openBooks().count(), 1);
}

// A key pressed on the real window acts once, whether the text had been clicked before or the
// keyboard alone was used: the modal window it opens comes once, and after it nothing reopens.
TEST(KeyboardOnTheRealWindow, AKeyActsOnceWhereverTheFocusIs) {
    struct Case {
        Qt::Key key;
        // Queues the step that answers the window. Each answer must also close it, or the key
        // under test would leave a modal window open.
        std::function<void(ModalScript &)> answer; // what the user does in the window it opens
    };
    const Case cases[] = {
        {Qt::Key_F3,
         [](ModalScript &script) {
             script.then<TfrmContent>([](TfrmContent *picker) {
                 picker->ListBox1->setCurrentRow(1);
                 QTest::keyClick(picker->ListBox1, Qt::Key_Return);
             });
         }},
        {Qt::Key_F2,
         [](ModalScript &script) {
             script.then<TfrmCntBook>([](TfrmCntBook *catalog) {
                 catalog->lsbBookIndex->setCurrentRow(1);
                 QTest::keyClick(catalog->lsbBookIndex, Qt::Key_Return);
             });
         }},
        {Qt::Key_F1,
         [](ModalScript &script) {
             script.then<TfrmSearchBox>([](TfrmSearchBox *box) {
                 box->setQuery(QStringLiteral("บรรทัด"));
                 box->btnSearch->click();
             });
         }},
        {Qt::Key_Escape,
         [](ModalScript &script) {
             // Escape both opens and closes this menu. If the closing key also reached the main
             // window, the menu would open again, and the count of unscripted windows would show
             // it.
             script.then<TfrmMainMenu>(
                 [](TfrmMainMenu *menu) { QTest::keyClick(menu, Qt::Key_Escape); });
         }},
        {Qt::Key_F12,
         [](ModalScript &script) {
             script.then<TfrmMsgBox>([](TfrmMsgBox *box) { box->btnCancel->click(); });
         }},
    };
    for (const bool clickFirst : {false, true}) {
        for (const Case &c : cases) {
            SCOPED_TRACE((clickFirst ? "after a click, " : "keyboard alone, ") +
                         QKeySequence(c.key).toString().toStdString());
            // A fresh fixture for each of the ten runs, two ways of focus by five keys, so that
            // neither focus nor books carry over from the run before.
            test::ShellFixture fixture;
            fixture.openBook(MakeRequest(TipitakaCollection, 0));
            QTest::qWait(200);
            auto *view = qobject_cast<views::TfrmBodyHCNT *>(fixture.main()->currentWindow());
            ASSERT_NE(view, nullptr);
            // Clicking in the viewport gives the text the focus. In the other round the focus
            // stays wherever opening the book left it.
            if (clickFirst)
                QTest::mouseClick(view->reBody->viewport(), Qt::LeftButton, {}, QPoint(40, 20));
            ModalScript script;
            c.answer(script);
            // Unlike the direct calls to FormKeyDown above, this goes through the focus, which is
            // where one key could be handled twice.
            QTimer::singleShot(0, [&] { test::PressKey(fixture.main(), c.key); });
            EXPECT_TRUE(script.runUntil({}, 3000));
            // Time for a second window to appear. Without the wait the check below could pass
            // before a repeated key had its effect.
            QTest::qWait(300);
            EXPECT_EQ(script.unscripted(), 0) << "a window opened a second time";
        }
    }
}

// Of two books side by side, the keys act on the one clicked into: F3 shows its contents, F10
// closes it, and the one that stays takes the keys at once (Page Down scrolls it, with no click
// or Tab first).
TEST(KeyboardOnTheRealWindow, InASplitPairTheKeysActOnTheBookClicked) {
    for (const int clicked : {0, 1}) {
        SCOPED_TRACE(clicked == 0 ? "upper" : "lower");
        test::ShellFixture fixture;
        TfrmMain *m = fixture.main();
        fixture.openBook(MakeRequest(TipitakaCollection, 0));
        fixture.openBook(MakeRequest(TipitakaCollection, 1));
        QTest::qWait(200);
        ASSERT_EQ(m->openBooks().count(), 2);
        // Copied before anything closes, since indexes shift then: with index 0 clicked, the book
        // that stays moves from 1 to 0.
        const QString stays = m->openBooks().at(1 - clicked).key;
        ShowTogether(m, 0, 1);
        auto *book = qobject_cast<views::TfrmBodyHCNT *>(m->openBooks().windowAt(clicked));
        ASSERT_NE(book, nullptr);
        QTest::mouseClick(book->reBody->viewport(), Qt::LeftButton, {}, QPoint(40, 20));
        // The book opened last, at index 1, was in front. The turn that clicks index 0 therefore
        // shows that the click itself moves the current book.
        EXPECT_EQ(m->currentBook(), clicked);

        QString contentsOf;
        ModalScript script;
        script.then<views::TfrmContent>([&](views::TfrmContent *picker) {
            contentsOf = picker->Label1->text();
            picker->reject();
        });
        QTimer::singleShot(0, [&] { test::PressKey(m, Qt::Key_F3); });
        EXPECT_TRUE(script.runUntil([&] { return !contentsOf.isEmpty(); }));
        EXPECT_EQ(contentsOf, QStringLiteral("สารบัญ ") + book->lbBookName->text());

        // From here on the clicked book is closed, so its pointer must not be used again; the
        // checks go through the survivor.
        test::PressKey(m, Qt::Key_F10);
        ASSERT_EQ(m->openBooks().count(), 1);
        EXPECT_EQ(m->openBooks().at(0).key, stays);
        auto *survivor = qobject_cast<views::TfrmBodyHCNT *>(m->openBooks().windowAt(0));
        ASSERT_NE(survivor, nullptr);
        EXPECT_EQ(m->currentBook(), 0);
        // With its partner gone, the remaining book must take the whole book area again, not keep
        // its half.
        EXPECT_EQ(survivor->geometry(), m->bookArea());
        // The starting row must be 0, or the check after Page Down would prove nothing.
        ASSERT_EQ(survivor->reBody->FirstRow(), 0);
        EXPECT_EQ(m->focusWidget(), survivor->reBody);
        test::PressKey(m, Qt::Key_PageDown);
        QTest::qWait(50);
        EXPECT_GT(survivor->reBody->FirstRow(), 0);
    }
}

// The reader's own keys beyond the function keys, pressed on the real window once each, after a
// click in the text or with the keyboard alone: each acts once.
TEST(KeyboardOnTheRealWindow, TheReadersOwnKeysActOnce) {
    for (const bool clickFirst : {false, true}) {
        SCOPED_TRACE(clickFirst ? "after a click" : "keyboard alone");
        test::ShellFixture fixture;
        TfrmMain *m = fixture.main();
        fixture.openBook(MakeRequest(TipitakaCollection, 0));
        QTest::qWait(200);
        auto *view = qobject_cast<views::TfrmBodyHCNT *>(m->currentWindow());
        ASSERT_NE(view, nullptr);
        if (clickFirst)
            QTest::mouseClick(view->reBody->viewport(), Qt::LeftButton, {}, QPoint(40, 20));
        // The short wait lets events posted by the key be handled, so a second effect would show
        // before the next check.
        auto press = [m](Qt::Key key, Qt::KeyboardModifiers modifiers) {
            test::PressKey(m, key, modifiers);
            QTest::qWait(50);
        };

        press(Qt::Key_Equal, Qt::ControlModifier);
        EXPECT_EQ(m->textSize(), 1);
        // Two presses take the size from 1 through 0 to -1. After only one it would already be 0,
        // and the reset by Ctrl+0 below could not be told from doing nothing.
        press(Qt::Key_Minus, Qt::ControlModifier);
        press(Qt::Key_Minus, Qt::ControlModifier);
        EXPECT_EQ(m->textSize(), -1);
        press(Qt::Key_0, Qt::ControlModifier);
        EXPECT_EQ(m->textSize(), 0);

        // Two jumps (a heading, another book); one Alt+Left goes back one.
        m->jumpFrom(view);
        view->positionAtHeading(1);
        // Opening another book records the second jump. The first was recorded by jumpFrom, called
        // before the view moved to the heading so that the old place is the one kept.
        fixture.openBook(MakeRequest(TipitakaCollection, 1));
        QTest::qWait(50);
        press(Qt::Key_Left, Qt::AltModifier);
        EXPECT_EQ(m->currentWindow(), view);
        // A key acting twice would use up both jumps and leave nothing to go back to.
        EXPECT_TRUE(m->jumps().canGoBack()) << "one step only";
        press(Qt::Key_Right, Qt::AltModifier);
        EXPECT_NE(m->currentWindow(), view);
        EXPECT_FALSE(m->jumps().canGoForward());
        // Returns to the first book, because the copy below goes through its text and must find it
        // in front.
        press(Qt::Key_Left, Qt::AltModifier);
        ASSERT_EQ(m->currentWindow(), view);

        view->reBody->selectAll();
        // Emptied first, so the text found afterwards can only come from this key press.
        QGuiApplication::clipboard()->clear();
        press(Qt::Key_C, Qt::ControlModifier | Qt::ShiftModifier);
        EXPECT_TRUE(QGuiApplication::clipboard()->text().contains(QStringLiteral("พระไตรปิฎก")));

        for (const auto &[key, window] : {std::pair{Qt::Key_D, "palora::shell::TfrmAddBookmark"},
                                          std::pair{Qt::Key_B, "palora::shell::TfrmBookmarks"}}) {
            SCOPED_TRACE(window);
            QString seen;
            ModalScript script;
            script.then<QDialog>([&](QDialog *dialog) {
                seen = QString::fromLatin1(dialog->metaObject()->className());
                dialog->accept();
            });
            // The copy, key = key, is needed because key is a structured binding, which lambdas
            // could not capture directly before C++20.
            QTimer::singleShot(0, [&, key = key] { test::PressKey(m, key, Qt::ControlModifier); });
            EXPECT_TRUE(script.runUntil({}, 3000));
            QTest::qWait(300);
            EXPECT_EQ(seen.toStdString(), window);
            EXPECT_EQ(script.unscripted(), 0) << "a window opened a second time";
        }
        // Accepting the add window once stores one bookmark. A repeated Ctrl+D would make it two,
        // and accepting the list window adds none.
        EXPECT_EQ(m->bookmarks().list().size(), 1u);
    }
}

} // namespace
} // namespace palora::shell
