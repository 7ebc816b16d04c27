// The main menu as the reader runs it: opened by the main window's start-up, Esc and the closing
// of the last book, over a small library, with its buttons and keys handing their jobs on.
#include "shell/mainmenu.h"

#include "controls/readercolors.h"
#include "controls/trgnbtn.h"
#include "guide/guidepage.h"
#include "platform/fontmap.h"
#include "platform/picturelibrary.h"
#include "shell/catalog.h"
#include "shell/mainwindow.h"
#include "shell/msgbox.h"
#include "tests/shell/shellfixture.h"
#include "tests/support/tempdir.h"
#include "tests/support/widgethelpers.h"
#include "views/readingwindow.h"

#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QMessageBox>
#include <QPointer>
#include <QScreen>
#include <QTest>
#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace palora::shell {
namespace {

using controls::TRGNBtn;
using test::ModalScript;
using test::TypeKey;

// The status tip the banner carries while no menu is open. The tests compare it whole, and expect
// an empty string while the menu is up, so a changed wording in the main window has to be repeated
// here.
const QString BannerHint =
    QStringLiteral("คลิกซ้ายหรือกดปุ่ม ESC เรียกเมนูหลัก / คลิกขวาหรือกดปุ่ม F8 สลับไปโปรแกรมอื่น");

using test::Click;

// GoogleTest builds this fixture anew for each test, so start-up runs again each time. A test
// about the start-up menu fills a script and runs it at once; a test that needs a book calls
// openABook() and settle() before it writes its script.
class MainMenu : public ::testing::Test {
protected:
    TfrmMain *main() const { return shell.main(); }
    QString bannerHint() const { return main()->imgTitleBanner()->statusTip(); }
    // QRect::bottom() is top + height - 1, so adding 1 gives the first row below the screen. For a
    // screen at 0 that is 1080 high, bottom() is 1079 and this returns 1080; a window whose y is
    // at least that cannot be seen.
    int screenHeight() const { return QGuiApplication::primaryScreen()->geometry().bottom() + 1; }

    // Opens the first Tipitaka volume before start-up, so that no menu opens by itself.
    void openABook() {
        shell.openBook(MakeRequest(TipitakaCollection, 0));
        // A failed ASSERT returns from this helper alone, and the calling test then goes on
        // without its book.
        ASSERT_EQ(main()->openBooks().count(), 1);
        ASSERT_EQ(main()->currentBook(), 0);
    }
    // Lets start-up finish; with a book open it opens nothing.
    void settle() { QTest::qWait(250); }

    // The book in front is on the page, shown, and the menu is gone for good.
    void expectBackAtTheBook(const ModalScript &script) {
        // A menu opened late would come through the event loop, so the loop gets time to run
        // before the count of unscripted dialogs is read.
        QTest::qWait(50);
        EXPECT_EQ(script.unscripted(), 0) << "no menu may come back while a book is open";
        EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
        ASSERT_EQ(main()->openBooks().count(), 1);
        EXPECT_EQ(main()->currentBook(), 0);
        EXPECT_TRUE(main()->imgMainPage()->isVisible());
        // This has to stop the helper on null, because the next check dereferences the window.
        ASSERT_NE(main()->currentWindow(), nullptr);
        EXPECT_TRUE(main()->currentWindow()->isVisible());
        EXPECT_EQ(bannerHint(), BannerHint);
    }

    test::ShellFixture shell;
};

// The checks run inside the script step, while the menu is modal and at rest. They compare it with
// the main window's own size, so they hold on a screen of any size.
TEST_F(MainMenu, StartUpOpensItCentredOverTheMainWindowWithItsFiveButtons) {
    ModalScript script;
    script.then<TfrmMainMenu>([&](TfrmMainMenu *menu) {
        EXPECT_TRUE(main()->openBooks().isEmpty());
        EXPECT_FALSE(main()->imgMainPage()->isVisible());
        EXPECT_EQ(menu->windowTitle(), QStringLiteral("พระไตรปิฎก ฉบับเวฬุโมรา"));
        EXPECT_TRUE(menu->windowFlags() & Qt::FramelessWindowHint);
        // Integer division rounds an odd remainder down: a main window 1080 high and a menu 425
        // high give 655 / 2 = 327.
        EXPECT_EQ(menu->RestPosition, (main()->height() - menu->height()) / 2);
        // The slide counter starts at the main window's height. The tests that leave the menu rely
        // on this when they expect it 30 further on.
        EXPECT_EQ(menu->SlidePosition, main()->height());
        // RestPosition counts from the top of the main window, while pos() of a top-level window
        // is in screen coordinates, hence the mapping.
        EXPECT_EQ(menu->pos(), main()->mapToGlobal(QPoint((main()->width() - menu->width()) / 2,
                                                          menu->RestPosition)));
        EXPECT_FALSE(menu->ExitChosen);
        EXPECT_EQ(menu->font().family(),
                  platform::MapFont(QStringLiteral("AngsanaUPC"), 27).family());

        // The tops are 63 apart, which is the height of 60 plus a gap of 3: 65, 128, 191, 254,
        // 317. A button added or moved breaks this row and the geometry check below.
        const struct {
            TRGNBtn *button;
            const char *caption;
            int top;
            const char *hint;
        } buttons[] = {
            {menu->btnBooks, "คัมภีร์", 65, "เปิดรายชื่อคัมภีร์"},
            {menu->btnTools, "ค้นหา", 128, "เรียกเครื่องมือค้นหาคำศัพท์จากพระไตรปิฎกหรืออรรถกถา"},
            {menu->btnGuide, "แนะนำ", 191, "ให้คำแนะนำการใช้งาน"},
            {menu->btnDonate, "ผู้บริจาค", 254, "รายนามผู้บริจาค"},
            {menu->btnClose, "ปิดโปรแกรม", 317, "ยกเลิกการใช้งานโปรแกรม"},
        };
        // At y 20 the pointer is above the first button, whose top is 65, so the first move to a
        // button's centre really enters it.
        QTest::mouseMove(menu->windowHandle(), QPoint(100, 20)); // over the menu, on no button
        for (const auto &b : buttons) {
            // In a lambda this returns from the script step, not from the test, so the remaining
            // buttons go unchecked after a null one.
            ASSERT_NE(b.button, nullptr) << b.caption;
            EXPECT_EQ(b.button->Caption(), QString::fromUtf8(b.caption));
            EXPECT_EQ(b.button->geometry(), QRect(44, b.top, 120, 60)) << b.caption;
            EXPECT_TRUE(b.button->isVisible()) << b.caption;
            EXPECT_EQ(b.button->DefaultColor(), controls::readercolors::DefaultColor) << b.caption;
            EXPECT_EQ(b.button->FocusedColor(), controls::readercolors::FocusedColor) << b.caption;
            EXPECT_EQ(b.button->MouseOverColor(), controls::readercolors::MouseOverColor)
                << b.caption;
            EXPECT_EQ(b.button->MouseDownColor(), controls::readercolors::MouseDownColor)
                << b.caption;
            EXPECT_EQ(b.button->BorderColor(), controls::readercolors::BorderColor) << b.caption;
            // The status line of the main window shows the hint of the button under the mouse.
            QTest::mouseMove(menu->windowHandle(), b.button->geometry().center());
            EXPECT_EQ(main()->lbStatus()->text(), QString::fromUtf8(b.hint)) << b.caption;
        }
    });
    // If the menu did not open, none of the checks in the step would run; asserting the result
    // keeps the test from passing on nothing.
    ASSERT_TRUE(script.runUntil());
}

// Which half of this test runs depends on whether the picture library file exists where the test
// runs, so one run proves just one of the two looks.
TEST_F(MainMenu, ItsLookIsThePictureWhenTheLibraryIsThereAndACreamRectangleWhenNot) {
    ModalScript script;
    script.then<TfrmMainMenu>([&](TfrmMainMenu *menu) {
        const bool library = QFile::exists(platform::ReaderPictureLibraryPath());
        EXPECT_EQ(menu->isSkinned(), library);
        if (library) {
            EXPECT_FALSE(menu->mask().isEmpty());
            // The mask is in the menu's own coordinates, so it is held against a rectangle at 0,0
            // of the menu's size.
            EXPECT_TRUE(QRect(QPoint(), menu->size()).contains(menu->mask().boundingRect()));
            // A mask cuts off mouse input as well as painting, so a button outside it could not be
            // clicked. The top and the bottom button stand for the column between them.
            for (const TRGNBtn *button : {menu->btnBooks, menu->btnClose})
                EXPECT_TRUE(menu->mask().contains(button->geometry().center()));
        } else {
            EXPECT_EQ(menu->size(), QSize(199, 425));
            EXPECT_TRUE(menu->mask().isEmpty());
            const QImage shown = menu->grab().toImage();
            // The grabbed image is in device pixels, so the point is scaled: at a ratio of 2, the
            // logical point 5,5 is read at 10,10.
            EXPECT_EQ(shown.pixelColor(QPoint(5, 5) * shown.devicePixelRatio()),
                      controls::readercolors::WindowColor);
        }
    });
    ASSERT_TRUE(script.runUntil());
}

TEST_F(MainMenu, TheBannerShowsNoHintWhileTheMenuIsOpenAndGetsItBackAfter) {
    openABook();
    // The order matters: with no book open, this wait would let start-up open its menu before a
    // script is there to answer it.
    settle();
    ASSERT_EQ(bannerHint(), BannerHint);
    ModalScript script;
    script.then<TfrmMainMenu>([&](TfrmMainMenu *menu) {
        EXPECT_EQ(bannerHint(), QString());
        TypeKey(menu, Qt::Key_Escape);
    });
    // The script is filled before this call because the call returns after the menu has closed.
    // That is why the result and the restored hint can be checked straight away.
    main()->imgTitleBannerClick();
    EXPECT_TRUE(script.allRan());
    EXPECT_EQ(bannerHint(), BannerHint);
}

TEST_F(MainMenu, EscWithNoBookOpenLeavesTheMenuOpen) {
    ModalScript script;
    script.then<TfrmMainMenu>([&](TfrmMainMenu *menu) {
        // The outcome must not depend on the focus, so it is tried on the first button, the last
        // button and the menu itself. The vector names its element type because the pointers are
        // of different classes and a bare list could not be deduced.
        for (QWidget *focus : std::vector<QWidget *>{menu->btnBooks, menu->btnClose, menu}) {
            focus->setFocus();
            TypeKey(menu, Qt::Key_Escape);
            EXPECT_TRUE(menu->isVisible());
            EXPECT_FALSE(menu->isLeaving());
            EXPECT_EQ(QApplication::activeModalWidget(), menu);
        }
        // After three refused presses the menu is still open, so the banner must still be without
        // its hint.
        EXPECT_EQ(bannerHint(), QString());
    });
    ASSERT_TRUE(script.runUntil());
    EXPECT_EQ(script.unscripted(), 0) << "the menu stayed until the test closed it";
}

TEST_F(MainMenu, EscWithABookOpenReturnsToThatBook) {
    openABook();
    settle();
    ModalScript script;
    script.then<TfrmMainMenu>([&](TfrmMainMenu *menu) {
        EXPECT_TRUE(main()->imgMainPage()->isVisible());
        menu->btnTools->setFocus();
        TypeKey(menu, Qt::Key_Escape);
        // The menu must already be hidden when the key press returns; Esc does not wait for a
        // later turn of the event loop.
        EXPECT_FALSE(menu->isVisible());
    });
    main()->imgTitleBannerClick(); // what Esc and the banner do in the main window
    EXPECT_TRUE(script.allRan());
    expectBackAtTheBook(script);
}

TEST_F(MainMenu, KeysThatNeedABookDoNothingWhileTheMenuIsOpen) {
    openABook();
    settle();
    ModalScript script;
    script.then<TfrmMainMenu>([&](TfrmMainMenu *menu) {
        // A book is open here, so it is the menu itself that must hold these keys back. The count
        // of open books shows that none of them opened or closed one behind it.
        for (const Qt::Key key :
             {Qt::Key_F3, Qt::Key_F4, Qt::Key_F5, Qt::Key_F7, Qt::Key_F9, Qt::Key_F10}) {
            for (QWidget *focus : std::vector<QWidget *>{menu->btnGuide, menu}) {
                focus->setFocus();
                TypeKey(menu, key);
                EXPECT_TRUE(menu->isVisible()) << QKeySequence(key).toString().toStdString();
                EXPECT_EQ(QApplication::activeModalWidget(), menu)
                    << QKeySequence(key).toString().toStdString();
                EXPECT_EQ(main()->openBooks().count(), 1)
                    << QKeySequence(key).toString().toStdString();
            }
        }
        // With a book open Esc closes the menu, which lets the banner call below return.
        TypeKey(menu, Qt::Key_Escape);
    });
    main()->imgTitleBannerClick();
    EXPECT_TRUE(script.allRan());
    expectBackAtTheBook(script);
}

TEST_F(MainMenu, F8MinimisesTheProgramAndTheMenuStays) {
    ModalScript script;
    script.then<TfrmMainMenu>([&](TfrmMainMenu *menu) {
        TypeKey(menu, Qt::Key_F8);
        // The main window is minimised while its menu is still modal, so both states have to hold
        // together: minimised below, and the menu neither hidden nor leaving.
        EXPECT_TRUE(main()->isMinimized());
        EXPECT_TRUE(menu->isVisible());
        EXPECT_FALSE(menu->isLeaving());
        EXPECT_EQ(QApplication::activeModalWidget(), menu);
    });
    ASSERT_TRUE(script.runUntil());
    EXPECT_EQ(script.unscripted(), 0);
}

// Where the desktop cannot show the manual (it is missing, or no program here opens it), the
// menu says so and the guide built into the reader opens instead.
TEST_F(MainMenu, WithoutAProgramForTheManualTheBuiltInGuideOpens) {
    // The name is appended without a separator, so appPath() has to end in one.
    const QString manual = main()->appPath() + QStringLiteral("Helptripitaka.doc");
    // PATH belongs to the whole process. It is saved once here and put back in each round before
    // the results are checked; the one ASSERT in the loop comes before PATH is changed, so leaving
    // there harms no later test.
    const QByteArray path = qgetenv("PATH");
    for (const bool present : {false, true}) {
        SCOPED_TRACE(present ? "no program opens it" : "no manual");
        QFile::remove(manual);
        if (present) {
            QFile file(manual);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write("{\\rtf1 manual}");
        }
        // No program to open documents with: nothing on the path answers for the desktop.
        const test::TempDir emptyPath;
        qputenv("PATH", QByteArray::fromStdString(emptyPath.str()));
        // Declared inside the loop, so the second round cannot pass on what the first one
        // recorded.
        QString told;
        bool guideShown = false;
        ModalScript script;
        // The steps fix the order: a click on the guide button, then the message box, and the
        // built-in guide after the box is accepted.
        script.then<TfrmMainMenu>([](TfrmMainMenu *menu) { Click(menu->btnGuide); });
        script.then<QMessageBox>([&](QMessageBox *box) {
            told = box->text();
            box->accept();
        });
        script.then<guide::TfrmGuidePage>([&](guide::TfrmGuidePage *guide) {
            guideShown = true;
            guide->close();
        });
        EXPECT_TRUE(script.runUntil({}, 5000));
        qputenv("PATH", path);
        EXPECT_TRUE(told.contains(QStringLiteral("Helptripitaka.doc"))) << told.toStdString();
        EXPECT_TRUE(guideShown);
    }
}

// "ปิดโปรแกรม" (or F12) answered "ไม่" with no book open: the menu leaves, the box asks, the
// menu closes and, as no book is open, a new menu opens at once.
TEST_F(MainMenu, ExitAnsweredNoWithNoBookBringsTheMenuBack) {
    const struct {
        const char *how;
        std::function<void(TfrmMainMenu *)> ask;
    } ways[] = {
        {"button", [](TfrmMainMenu *m) { Click(m->btnClose); }},
        {"F12", [](TfrmMainMenu *m) { TypeKey(m, Qt::Key_F12); }},
        {"Return on the button",
         [](TfrmMainMenu *m) {
             m->btnClose->setFocus();
             TypeKey(m, Qt::Key_Return);
         }},
    };
    for (const auto &way : ways) {
        // QPointer turns null when the menu is deleted, which tells a menu that is merely hidden
        // from one that has been freed. The box step needs it alive, and the last step needs it
        // gone.
        QPointer<TfrmMainMenu> first;
        ModalScript script;
        script
            .then<TfrmMainMenu>([&](TfrmMainMenu *menu) {
                first = menu;
                way.ask(menu);
                // By the time the click or key returns, the choice is recorded and the menu is
                // below the screen, but the question has not been asked; that follows in the next
                // script step.
                EXPECT_TRUE(menu->ExitChosen) << way.how;
                EXPECT_TRUE(menu->isLeaving()) << way.how;
                EXPECT_GE(menu->y(), screenHeight()) << way.how << ": out of sight";
            })
            .then<TfrmMsgBox>([&](TfrmMsgBox *box) {
                ASSERT_TRUE(first) << way.how;
                // The counter began at the main window's height, so for a height of 1080 it reads
                // 1110 when the box opens.
                EXPECT_EQ(first->SlidePosition, main()->height() + 30)
                    << way.how << ": the job comes on the second tick";
                EXPECT_EQ(box->Label1->text(), QStringLiteral("คำยืนยัน"));
                EXPECT_EQ(box->Label2->text(), QStringLiteral("ต้องการออกจากโปรแกรมหรือไม่?"));
                EXPECT_EQ(box->btnOK->Caption(), QStringLiteral("ใช่"));
                EXPECT_EQ(box->btnCancel->Caption(), QStringLiteral("ไม่"));
                Click(box->btnCancel);
            })
            .then<TfrmMainMenu>([&](TfrmMainMenu *again) {
                EXPECT_TRUE(first.isNull()) << way.how << ": the first menu was closed and freed";
                EXPECT_TRUE(again->isVisible());
                EXPECT_FALSE(again->ExitChosen);
                // A No must leave both flags unset, or the new menu would stand over a program
                // that is already ending.
                EXPECT_FALSE(main()->canQuit());
                EXPECT_FALSE(main()->quitRequested());
                EXPECT_EQ(bannerHint(), QString());
            });
        ASSERT_TRUE(script.runUntil()) << way.how;
    }
}

TEST_F(MainMenu, ExitAnsweredNoWithABookOpenShowsTheBookAgain) {
    openABook();
    settle();
    ModalScript script;
    // Esc in the confirmation box has to count as No, which the check of canQuit() below confirms.
    script.then<TfrmMainMenu>([&](TfrmMainMenu *menu) { TypeKey(menu, Qt::Key_F12); })
        .then<TfrmMsgBox>([&](TfrmMsgBox *box) { TypeKey(box, Qt::Key_Escape); });
    main()->imgTitleBannerClick();
    ASSERT_TRUE(script.runUntil());
    EXPECT_FALSE(main()->canQuit());
    expectBackAtTheBook(script);
}

TEST_F(MainMenu, ExitAnsweredYesEndsTheProgram) {
    openABook();
    settle();
    QPointer<ReadingWindow> book = main()->currentWindow();
    ModalScript script;
    script.then<TfrmMainMenu>([&](TfrmMainMenu *menu) { Click(menu->btnClose); })
        .then<TfrmMsgBox>([&](TfrmMsgBox *box) { Click(box->btnOK); });
    main()->imgTitleBannerClick();
    // No menu follows a Yes, so the run ends on the quit request instead of on another dialog.
    ASSERT_TRUE(script.runUntil([&] { return main()->quitRequested(); }));
    EXPECT_TRUE(main()->canQuit());
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    EXPECT_EQ(bannerHint(), QString()) << "a program that ends gets no hint back";
    EXPECT_FALSE(main()->isVisible());
    // The loop runs on a little, so that a menu opened late, after the end was requested, would
    // still be counted.
    QTest::qWait(50);
    EXPECT_EQ(script.unscripted(), 0) << "no menu after the end";
}

TEST_F(MainMenu, BooksLeavesAndThenOpensTheCatalog) {
    QPointer<TfrmMainMenu> first;
    ModalScript script;
    script
        .then<TfrmMainMenu>([&](TfrmMainMenu *menu) {
            first = menu;
            Click(menu->btnBooks);
            EXPECT_TRUE(menu->isLeaving());
            EXPECT_FALSE(menu->ExitChosen);
            // The books button is job 0, so 0 is a real choice here and cannot be read as "nothing
            // chosen".
            EXPECT_EQ(menu->ChosenJob, 0);
            EXPECT_GE(menu->y(), screenHeight()) << "out of sight";
            // While it leaves, the other buttons and keys start nothing more.
            Click(menu->btnClose);
            // F2 opens the catalog on its own, so if it were taken here, a second catalog would
            // appear and be counted as unscripted at the end. The click on the close button would
            // show in ExitChosen.
            TypeKey(menu, Qt::Key_F2);
            EXPECT_FALSE(menu->ExitChosen);
        })
        .then<TfrmCntBook>([&](TfrmCntBook *catalog) {
            // While the catalog is up the first menu is hidden but still alive; it is freed before
            // the next menu appears.
            ASSERT_TRUE(first);
            EXPECT_FALSE(first->isVisible());
            EXPECT_EQ(first->SlidePosition, main()->height() + 30);
            EXPECT_EQ(main()->request(), CatalogRequest);
            EXPECT_EQ(main()->requestArg(), -1);
            // Leaving the catalog without a choice opens no book, which is what brings the next
            // menu up.
            catalog->reject();
        })
        .then<TfrmMainMenu>([&](TfrmMainMenu *again) {
            EXPECT_TRUE(first.isNull());
            EXPECT_TRUE(again->isVisible());
        });
    ASSERT_TRUE(script.runUntil());
    EXPECT_EQ(script.unscripted(), 0) << "one catalog only";
}

// Search and donors: the menu goes first, then the main window opens its window; with no book
// open the menu comes back afterwards.
TEST_F(MainMenu, SearchAndDonorsCloseTheMenuBeforeTheirWindowOpens) {
    const struct {
        const char *what;
        // The table is built before any menu exists, so it names the button by pointer to member,
        // and the script step applies it to the menu it is given.
        TRGNBtn *TfrmMainMenu::*button;
    } cases[] = {{"ค้นหา", &TfrmMainMenu::btnTools}, {"ผู้บริจาค", &TfrmMainMenu::btnDonate}};
    for (const auto &c : cases) {
        QPointer<TfrmMainMenu> first;
        // Set beforehand so that clearing it can be seen: after the search button it must be
        // false. The donors case does not check it.
        main()->setSearchFailed(true);
        ModalScript script;
        script
            .then<TfrmMainMenu>([&](TfrmMainMenu *menu) {
                first = menu;
                Click(menu->*c.button);
                // The menu may be hidden or already deleted when the click returns, so from here
                // it is reached through the QPointer and not through `menu`.
                EXPECT_TRUE(first.isNull() || !first->isVisible()) << c.what;
            })
            .then<TfrmMainMenu>([&](TfrmMainMenu *again) {
                EXPECT_TRUE(first.isNull()) << c.what;
                EXPECT_TRUE(again->isVisible()) << c.what;
            });
        ASSERT_TRUE(script.runUntil()) << c.what;
        if (c.button == &TfrmMainMenu::btnTools) {
            EXPECT_FALSE(main()->searchFailed()) << "the search dialog's opening clears it";
        }
    }
}

TEST_F(MainMenu, FunctionKeysOfTheMainWindowCloseTheMenuAndActAsThere) {
    for (const Qt::Key key : {Qt::Key_F1, Qt::Key_F2, Qt::Key_F6, Qt::Key_F11}) {
        const std::string name = QKeySequence(key).toString().toStdString();
        QPointer<TfrmMainMenu> first;
        bool catalogShown = false;
        main()->setSearchFailed(true);
        ModalScript script;
        script.then<TfrmMainMenu>([&](TfrmMainMenu *menu) {
            first = menu;
            menu->btnBooks->setFocus();
            TypeKey(menu, key);
            EXPECT_TRUE(first.isNull() || !first->isVisible()) << name;
        });
        // F2 is the one key here that puts a scripted dialog between the two menus. Steps are
        // answered in the order they are added, so this one has to go in before the second menu's.
        if (key == Qt::Key_F2)
            script.then<TfrmCntBook>([&](TfrmCntBook *catalog) {
                catalogShown = true;
                EXPECT_TRUE(first && !first->isVisible()) << "hidden before the key is handed on";
                catalog->reject();
            });
        script.then<TfrmMainMenu>([&](TfrmMainMenu *again) {
            EXPECT_TRUE(first.isNull()) << name;
            EXPECT_TRUE(again->isVisible()) << name;
        });
        ASSERT_TRUE(script.runUntil()) << name;
        EXPECT_EQ(catalogShown, key == Qt::Key_F2) << name;
        if (key != Qt::Key_F2) { // the catalog's request clears it on its own
            // F1 must leave the flag false, while F6 and F11 must leave it true as set above,
            // which shows that they do not go through the search.
            EXPECT_EQ(main()->searchFailed(), key != Qt::Key_F1) << name << ": F1 opens the search";
        }
    }
}

TEST_F(MainMenu, ClosingTheLastBookBringsTheMenuBackWithoutAKey) {
    openABook();
    settle();
    ModalScript script;
    script.then<TfrmMainMenu>([&](TfrmMainMenu *menu) {
        EXPECT_TRUE(main()->openBooks().isEmpty());
        // With no book left the current index is -1, not 0.
        EXPECT_EQ(main()->currentBook(), -1);
        EXPECT_FALSE(main()->imgMainPage()->isVisible());
        EXPECT_TRUE(menu->isVisible());
    });
    // No key and no banner click follows: closing the book must be enough to open the menu that
    // the script waits for.
    main()->currentWindow()->pressClose();
    ASSERT_TRUE(script.runUntil());
}

} // namespace
} // namespace palora::shell
