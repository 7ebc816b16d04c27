// Back and forward on the real windows: every jump leaves its place on the way back, and
// Alt+Left / Alt+Right retrace them across books, a compare and a search hit, opening a book
// again when its window has gone.
#include "controls/tmyrichedit.h"
#include "controls/trgnbtn.h"
#include "shell/mainwindow.h"
#include "tests/shell/shellfixture.h"
#include "tests/support/widgethelpers.h"
#include "views/canonview.h"
#include "views/contentpicker.h"
#include "views/searchresults.h"

#include <QListWidget>
#include <QTest>
#include <gtest/gtest.h>

#include <functional>

namespace palora::shell {
namespace {

using test::ModalScript;
using test::TypeKey;
using views::TfrmBodyHCNT;

places::Place At(int collection, int index, int line, bool results = false) {
    return {{collection, index}, line, std::nullopt, results};
}

// Where the reader is: the window in front's place, selection aside.
std::optional<places::Place> Here(TfrmMain *main) {
    if (main->currentWindow() == nullptr)
        return std::nullopt;
    std::optional<places::Place> place = main->currentWindow()->place();
    if (place)
        place->selection.reset();
    return place;
}

class Navigation : public ::testing::Test {
public:
    Navigation() {
        shell.openBook(MakeRequest(TipitakaCollection, 0));
        QTest::qWait(200); // start-up passes; a book is open, so no menu opens
    }
    TfrmMain *main() const { return shell.main(); }
    TfrmBodyHCNT *view() const { return qobject_cast<TfrmBodyHCNT *>(main()->currentWindow()); }
    // A number typed into the item or page box and Return.
    void typeNumber(QLineEdit *box, controls::ReaderKeyAction key, const char *number) {
        view()->readerKey(key);
        box->setText(QString::fromLatin1(number));
        QTest::keyClick(box, Qt::Key_Return);
    }
    void press(Qt::Key key) {
        TypeKey(main(), key, Qt::AltModifier);
        QTest::qWait(20);
    }

    test::ShellFixture shell;
};

// Each case: one kind of jump within a volume, from line 5 of Tipitaka volume 1.
TEST_F(Navigation, EveryJumpInAVolumeLeavesItsPlaceOnTheWayBack) {
    const struct {
        const char *what;
        std::function<void(Navigation &)> jump;
    } cases[] = {
        {"an item typed",
         [](Navigation &n) {
             n.typeNumber(n.view()->edNum, controls::ReaderKeyAction::GoToItem, "8");
         }},
        {"a page typed",
         [](Navigation &n) {
             n.typeNumber(n.view()->edPage, controls::ReaderKeyAction::GoToPage, "3");
         }},
        {"a heading of the contents",
         [](Navigation &n) {
             ModalScript script;
             script.then<views::TfrmContent>([](views::TfrmContent *picker) {
                 picker->ListBox1->setCurrentRow(1);
                 picker->btnOpenClick();
             });
             n.view()->btnContentOpenClick();
             script.runUntil();
         }},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(view()->showPlace(At(TipitakaCollection, 0, 5)));
        c.jump(*this);
        QTest::qWait(20);
        ASSERT_TRUE(Here(main()).has_value());
        EXPECT_GT(Here(main())->line, 40) << "the jump went on";
        ASSERT_TRUE(main()->jumps().canGoBack());
        EXPECT_EQ(main()->jumps().backward().back(), At(TipitakaCollection, 0, 5));
        press(Qt::Key_Left);
        EXPECT_EQ(Here(main()), At(TipitakaCollection, 0, 5));
    }
}

TEST_F(Navigation, BackAndForwardRetraceACompareAPageAndASearchHit) {
    // Item 1 of Tipitaka volume 1 is linked to page 1 of commentary volume 1.
    ASSERT_TRUE(view()->showPlace(At(TipitakaCollection, 0, 5)));
    QTest::qWait(20);
    ASSERT_TRUE(view()->compareShown());
    view()->btnT_ASwitchClick();
    QTest::qWait(20);
    ASSERT_EQ(Here(main()), At(AtthakathaCollection, 0, 0));
    typeNumber(view()->edPage, controls::ReaderKeyAction::GoToPage, "3");
    ASSERT_EQ(Here(main()), At(AtthakathaCollection, 0, 50));

    // A search of the Tipitaka, its first hit, and the next one.
    {
        ModalScript script;
        main()->setSearchText(test::U("บรรทัด"));
        main()->RunRequest(SearchRequest, 0);
        script.runUntil({}, 100);
    }
    TfrmBodyHCNT *results = view();
    ASSERT_NE(results->pnSearchResult, nullptr);
    results->pnSearchResult->showFirstPlace();
    QTest::qWait(20);
    ASSERT_EQ(Here(main()), At(TipitakaCollection, 0, 0, true));
    results->pnSearchResult->NextClick();
    QTest::qWait(20);
    ASSERT_EQ(Here(main()), At(TipitakaCollection, 0, 1, true));

    const places::Place way[] = {
        At(TipitakaCollection, 0, 5),       At(AtthakathaCollection, 0, 0),
        At(AtthakathaCollection, 0, 50),    At(TipitakaCollection, 0, 0, true),
        At(TipitakaCollection, 0, 1, true),
    };
    for (int i = 3; i >= 0; --i) {
        SCOPED_TRACE(i);
        press(Qt::Key_Left);
        EXPECT_EQ(Here(main()), way[i]);
    }
    press(Qt::Key_Left);
    EXPECT_EQ(Here(main()), way[0]) << "no way further back";
    for (int i = 1; i <= 4; ++i) {
        SCOPED_TRACE(i);
        press(Qt::Key_Right);
        EXPECT_EQ(Here(main()), way[i]);
    }
    EXPECT_FALSE(main()->jumps().canGoForward());
    EXPECT_EQ(main()->openBooks().count(), 3) << "no book opened twice";
}

// The way back leads into a book whose window was closed: it opens again there.
TEST_F(Navigation, APlaceInAClosedBookOpensItAgain) {
    ASSERT_TRUE(view()->showPlace(At(TipitakaCollection, 0, 30)));
    shell.openBook(MakeRequest(TipitakaCollection, 1));
    QTest::qWait(20);
    ReadingWindow *first = main()->openBooks().windowAt(
        main()->openBooks().indexOf(QString::number(MakeRequest(TipitakaCollection, 0)) +
                                    QStringLiteral("|") + test::U("พระวินัยปิฎก เล่ม ๑")));
    ASSERT_NE(first, nullptr);
    first->pressClose();
    QTest::qWait(20);
    ASSERT_EQ(main()->openBooks().count(), 1);
    press(Qt::Key_Left);
    EXPECT_EQ(main()->openBooks().count(), 2);
    EXPECT_EQ(Here(main()), At(TipitakaCollection, 0, 30));
    press(Qt::Key_Right);
    EXPECT_EQ(Here(main()), At(TipitakaCollection, 1, 0));
}

} // namespace
} // namespace palora::shell
