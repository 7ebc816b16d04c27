// The main window over a small library: page and book area, closing reading windows, the
// banner's clicks, hints in the status line, and refusing to close before the user confirms.
#include "shell/mainmenu.h"
#include "shell/mainwindow.h"
#include "tests/shell/shellfixture.h"
#include "views/readingwindow.h"

#include <QApplication>
#include <QScreen>
#include <QStatusTipEvent>
#include <QTest>
#include <gtest/gtest.h>

namespace palora::shell {
namespace {

using test::ModalScript;

class MainWindow : public ::testing::Test {
protected:
    TfrmMain *main() const { return shell.main(); }
    // Indexes shift down when an earlier book closes, so a window or key that is needed after a
    // close has to be fetched before it or looked up again.
    ReadingWindow *window(int index) const { return main()->openBooks().windowAt(index); }
    // Opens Tipitaka volume 1 and 2 and Atthakatha volume 1 and 2: keys "0|…", "1|…",
    // "65536|…", "65537|…" in that order.
    void openFour() {
        for (RequestCode request :
             {MakeRequest(TipitakaCollection, 0), MakeRequest(TipitakaCollection, 1),
              MakeRequest(AtthakathaCollection, 0), MakeRequest(AtthakathaCollection, 1)})
            shell.openBook(request);
        ASSERT_EQ(main()->openBooks().count(), 4);
    }

    test::ShellFixture shell;
};

TEST_F(MainWindow, PageAndBookAreaStandWhereTheLayoutSays) {
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    EXPECT_EQ(main()->geometry(), screen);
    const QRect page = main()->imgMainPage()->geometry();
    // On a 1920 by 1080 screen the page is 1910 by 1000 at 5,60, which leaves 20 rows below it.
    // The book area inside it is then 1830 by 900 at 45,110.
    EXPECT_EQ(page, QRect(5, 60, screen.width() - 10, screen.height() - 80));
    EXPECT_EQ(main()->bookArea(), page.adjusted(40, 50, -40, -50));
}

TEST_F(MainWindow, ClosingTheOnlyBookBringsTheMenuBack) {
    shell.openBook(MakeRequest(TipitakaCollection, 0));
    ASSERT_TRUE(main()->imgMainPage()->isVisible());
    bool menuSeen = false;
    ModalScript script;
    script.then<TfrmMainMenu>([&](TfrmMainMenu *menu) {
        menuSeen = true;
        EXPECT_FALSE(main()->imgMainPage()->isVisible());
        EXPECT_EQ(main()->currentBook(), -1);
        menu->reject();
    });
    // The script is already filled here, so a menu wrongly opened by start-up would run its step
    // and fail the checks on the page and the current book.
    QTest::qWait(200); // start-up: a book is open, so no menu
    window(0)->btnCloseClick();
    EXPECT_TRUE(main()->openBooks().isEmpty());
    // The run stops as soon as the step has been seen, whatever opens after the menu is rejected
    // with no book left.
    EXPECT_TRUE(script.runUntil([&] { return menuSeen; }));
}

// A plain TEST, because each case closes a window and needs a shell of its own, built inside the
// loop.
TEST(MainWindowPair, TheSurvivorOfAClosedPairTakesTheWholeBookArea) {
    struct Case {
        const char *name;
        int closing;       // which of the pair at indexes 2 and 3 closes
        int expectCurrent; // the survivor's index afterwards
    };
    // Both cases end at index 2. If 3 closes, the upper window keeps its place; if 2 closes, the
    // lower one moves down from 3 to 2.
    const Case cases[] = {{"lower closes", 3, 2}, {"upper closes", 2, 2}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        test::ShellFixture fresh;
        TfrmMain *m = fresh.main();
        for (RequestCode request :
             {MakeRequest(TipitakaCollection, 0), MakeRequest(TipitakaCollection, 1),
              MakeRequest(AtthakathaCollection, 0), MakeRequest(AtthakathaCollection, 1)})
            fresh.openBook(request);
        ASSERT_EQ(m->openBooks().count(), 4);
        ReadingWindow *upper = m->openBooks().windowAt(2);
        ReadingWindow *lower = m->openBooks().windowAt(3);
        // The key is taken before the close, since afterwards the index no longer tells which
        // window survived.
        const QString survivorKey = m->openBooks().at(c.closing == 2 ? 3 : 2).key;
        // The pair is linked by hand, and each side has to name the other. After the close the
        // survivor's link must be back at -1, or it would point at a place that is gone.
        upper->PartnerIndex = 3;
        lower->PartnerIndex = 2;
        const QRect area = m->bookArea();
        // Halving rounds down, so an area 901 high gives two windows of 450 and leaves one row
        // uncovered. The survivor must still get the full 901.
        upper->setGeometry(area.x(), area.y(), area.width(), area.height() / 2);
        lower->setGeometry(area.x(), area.y() + area.height() / 2, area.width(), area.height() / 2);
        m->setCurrentBook(2);
        (c.closing == 2 ? upper : lower)->btnCloseClick();
        ASSERT_EQ(m->openBooks().count(), 3);
        EXPECT_EQ(m->currentBook(), c.expectCurrent);
        EXPECT_EQ(m->openBooks().at(m->currentBook()).key, survivorKey);
        ReadingWindow *survivor = m->openBooks().windowAt(m->currentBook());
        EXPECT_EQ(survivor->geometry(), area);
        EXPECT_EQ(survivor->PartnerIndex, -1);
        EXPECT_TRUE(survivor->isVisible());
    }
}

TEST_F(MainWindow, ClosingALoneWindowBringsTheLastEntryForward) {
    openFour();
    const QString last = main()->openBooks().at(3).key;
    // Closing index 1 of four moves the last entry from 3 to 2, so the current index and the saved
    // key are both checked at 2.
    window(1)->btnCloseClick();
    ASSERT_EQ(main()->openBooks().count(), 3);
    EXPECT_EQ(main()->currentBook(), 2);
    EXPECT_EQ(main()->openBooks().at(2).key, last);
    EXPECT_TRUE(main()->imgMainPage()->isVisible());
}

TEST_F(MainWindow, ASystemCloseBeforeConfirmationIsRefused) {
    shell.openBook(MakeRequest(TipitakaCollection, 0));
    // QWidget::close() returns false when the window ignores the close event, and the window then
    // stays shown.
    EXPECT_FALSE(main()->close());
    EXPECT_TRUE(main()->isVisible());
    EXPECT_FALSE(main()->quitRequested());
}

TEST_F(MainWindow, BannerClicksOpenTheMenuOrMinimise) {
    shell.openBook(MakeRequest(TipitakaCollection, 0));
    QTest::qWait(200);
    bool menuSeen = false;
    ModalScript script;
    script.then<TfrmMainMenu>([&](TfrmMainMenu *menu) {
        menuSeen = true;
        menu->reject();
    });
    QWidget *banner = main()->imgTitleBanner();
    QTest::mouseClick(banner, Qt::LeftButton, {}, QPoint(2, 2));
    EXPECT_TRUE(script.runUntil([&] { return menuSeen; }));
    // The right click comes after the menu has gone, because a modal menu would keep mouse input
    // from the banner.
    QTest::mouseClick(banner, Qt::RightButton, {}, QPoint(2, 2));
    EXPECT_TRUE(main()->isMinimized());
}

TEST_F(MainWindow, HintsShowTheirLongPartInTheStatusLine) {
    shell.openBook(MakeRequest(TipitakaCollection, 0));
    // The text after the bar is the long part; a hint without a bar is shown whole.
    for (const auto &[hint, shown] :
         {std::pair{QStringLiteral("short|the long part"), QStringLiteral("the long part")},
          std::pair{QStringLiteral("whole hint"), QStringLiteral("whole hint")}}) {
        QStatusTipEvent tip(hint);
        // The event goes to the reading window and not to the main window, so this also proves
        // that the tip finds its way up to the status line.
        QApplication::sendEvent(window(0), &tip);
        EXPECT_EQ(main()->lbStatus()->text(), shown);
    }
}

// Nothing stands over the status line while a book is open: the whole hint is seen.
TEST_F(MainWindow, TheStatusLineIsWhollyVisibleWithABookOpen) {
    shell.openBook(MakeRequest(TipitakaCollection, 0));
    QTest::qWait(100);
    ASSERT_TRUE(main()->imgMainPage()->isVisible());
    const QRect status = main()->lbStatus()->geometry();
    // childAt() returns the topmost visible child at a point, so anything lying over the label
    // would be returned instead. The three points test its top edge, its middle and its lower left
    // corner.
    for (const QPoint at : {status.topLeft() + QPoint(status.width() / 2, 2), status.center(),
                            QPoint(status.left() + 2, status.bottom() - 2)})
        EXPECT_EQ(main()->childAt(at), main()->lbStatus()) << at.x() << "," << at.y();
}

} // namespace
} // namespace palora::shell
