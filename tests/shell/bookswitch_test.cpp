// The open-books switcher in its real modal run over real reading windows: what it lists, how
// its ticks, "เปิด", Return, a double click, "ยกเลิก" and Esc lay the windows out on the main
// window's page, the warning beyond two books, and which window ends in front.
#include "shell/bookswitch.h"

#include "controls/trgnbtn.h"
#include "shell/mainwindow.h"
#include "tests/shell/shellfixture.h"
#include "tests/support/widgethelpers.h"
#include "views/canonview.h"
#include "views/readingwindow.h"

#include <QAbstractButton>
#include <QLabel>
#include <QListWidget>
#include <QMessageBox>
#include <QStyle>
#include <QStyleOptionViewItem>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <vector>

// Thai in failure messages, not code units.
namespace palora::shell {
namespace {

using test::ModalScript;
using test::TypeKey;

// The warning test compares the box's text and title with these two for equality, so a new wording
// in the switcher has to be repeated here.
const QString TooMany = QStringLiteral("แสดงหนังสือพร้อมกันได้ไม่เกิน 2 เล่ม");
const QString WarningCaption = QStringLiteral("ข้อความเตือน");

// What one message box showed, copied while the box is up so that the checks can wait until the
// modal run is over.
struct Warning {
    QString caption;
    QString text;
    qsizetype buttons = 0;
};

// The defaults describe a run in which no step was reached: if the switcher never appears,
// closedByItself stays false and a test that expects true fails.
struct Outcome {
    bool closedByItself = false; // the action closed the switcher, not the clean-up
    std::vector<Warning> warnings;
    int unscripted = 0; // modal windows nobody expected
};

// Runs the switcher as a reading window's button does and does `act` once it is up, answering
// `warnings` message boxes with OK on the way. A switcher the action left open is cancelled.
Outcome Switch(ReadingWindow *owner, const std::function<void(TfrmBookSwitch *)> &act,
               int warnings = 0, bool sortFirst = false) {
    // The script's steps hold references to this object and to `act`. That works because
    // RunBookSwitch returns after the modal run, while both are still alive.
    Outcome run;
    ModalScript script;
    // The steps are queued before RunBookSwitch, which blocks until the switcher closes. The
    // switcher is the first step; boxes that its ticks bring up meet the steps queued after it.
    script.then<TfrmBookSwitch>([&](TfrmBookSwitch *shown) {
        act(shown);
        // Read before the clean-up below; after reject() the switcher would look closed whatever
        // the action had done.
        run.closedByItself = !shown->isVisible();
        // An ASSERT that fails inside `act` leaves that lambda alone, so control still gets here
        // and the modal run can end.
        if (shown->isVisible())
            shown->reject();
    });
    for (int i = 0; i < warnings; ++i) {
        script.then<QMessageBox>([&](QMessageBox *box) {
            // Text and buttons are taken before the click on OK, which closes the box.
            run.warnings.push_back({box->windowTitle(), box->text(), box->buttons().size()});
            box->button(QMessageBox::Ok)->click();
        });
    }
    // A reading window is a child widget of the main window, so window() climbs to the TfrmMain
    // that the switcher works on.
    RunBookSwitch(qobject_cast<TfrmMain *>(owner->window()), owner, sortFirst);
    // One step for the switcher plus one per expected box: with two warnings, three steps must
    // run. Too few boxes fail here; surplus windows are counted in `unscripted`, which the calling
    // test has to check itself.
    EXPECT_TRUE(script.allRan()) << script.stepsRun() << " of " << warnings + 1 << " steps ran";
    run.unscripted = script.unscripted();
    return run;
}

QListWidget *List(TfrmBookSwitch *s) { return s->cklBookList; }

// The rectangle is in viewport coordinates, which is why the clicks below are sent to the list's
// viewport and not to the list.
QRect LineRect(TfrmBookSwitch *s, int line) { return List(s)->visualItemRect(List(s)->item(line)); }

// Where the style draws a line's check box, as the list's delegate finds it.
QRect CheckBoxRect(TfrmBookSwitch *s, int line) {
    QListWidget *list = List(s);
    QStyleOptionViewItem option;
    // Fills the option from the whole list widget, its rectangle and font metrics included, so it
    // has to come before the line's own values are set.
    option.initFrom(list);
    option.rect = LineRect(s, line);
    // The style makes room for a check box when the option says there is one; text, font and
    // alignment then take part in the same layout.
    option.features = QStyleOptionViewItem::HasCheckIndicator | QStyleOptionViewItem::HasDisplay;
    option.checkState = list->item(line)->checkState();
    option.text = list->item(line)->text();
    option.font = list->font();
    option.fontMetrics = list->fontMetrics();
    option.displayAlignment = Qt::AlignLeft | Qt::AlignVCenter;
    option.widget = list;
    return list->style()->subElementRect(QStyle::SE_ItemViewItemCheckIndicator, &option, list);
}

// Clicks with the mouse instead of calling setCheckState, so the tick takes the user's path
// through the list. It toggles: a second call on the same line clears the tick.
void ClickCheckBox(TfrmBookSwitch *s, int line) {
    QTest::mouseClick(List(s)->viewport(), Qt::LeftButton, {}, CheckBoxRect(s, line).center());
}

// A click on a line's name, away from its check box: it only highlights the line.
QPoint NamePoint(TfrmBookSwitch *s, int line) {
    // Twenty pixels in from the right edge stays clear of the check box at the left: a line whose
    // right edge is at 400 is clicked at x = 380, halfway down.
    const QRect rect = LineRect(s, line);
    return {rect.right() - 20, rect.center().y()};
}

void ClickName(TfrmBookSwitch *s, int line) {
    QTest::mouseClick(List(s)->viewport(), Qt::LeftButton, {}, NamePoint(s, line));
}

using test::Click;

bool Ticked(TfrmBookSwitch *s, int line) {
    return List(s)->item(line)->checkState() == Qt::Checked;
}

// What the switcher may change: CurrentBook and each window's place, partner and visibility.
struct Layout {
    int current = -1;
    std::vector<QRect> places;
    std::vector<int> partners;

    // Compares the current index and both vectors element by element, so one moved window or one
    // changed partner is enough to make two layouts differ. Stacking order is not part of it;
    // tests ask front() or inFrontOf() for that.
    bool operator==(const Layout &) const = default;
};

// A reader over the small library with helpers to look at its reading windows.
class Reader {
public:
    TfrmMain *main() const { return shell.main(); }
    ReadingWindow *window(int index) const { return main()->openBooks().windowAt(index); }
    QRect page() const { return main()->imgMainPage()->geometry(); }

    // Meant for a reader with no books yet, because the count checked below covers whatever is
    // open. A failing ASSERT returns from this function alone, and the calling test goes on.
    void open(std::initializer_list<RequestCode> requests) {
        for (RequestCode request : requests)
            shell.openBook(request);
        ASSERT_EQ(main()->openBooks().count(), static_cast<int>(requests.size()));
        QTest::qWait(200); // start-up passes; books are open, so no menu opens
    }
    // Tipitaka 1 and 2, Atthakatha 1 and 2: keys "0|…", "1|…", "65536|…", "65537|…" in that
    // order, each window at full size in the book area; the last opened is current.
    void openFour() {
        open({MakeRequest(TipitakaCollection, 0), MakeRequest(TipitakaCollection, 1),
              MakeRequest(AtthakathaCollection, 0), MakeRequest(AtthakathaCollection, 1)});
    }

    // Entry i of both vectors belongs to the book at index i of the open-books list, so two
    // layouts can be compared only while that order stays the same.
    Layout layout() const {
        Layout now{main()->currentBook(), {}, {}};
        for (int i = 0; i < main()->openBooks().count(); ++i) {
            now.places.push_back(window(i)->geometry());
            now.partners.push_back(window(i)->PartnerIndex);
        }
        return now;
    }

    // The visible reading window on top of the others.
    ReadingWindow *front() const {
        // Qt keeps sibling widgets in stacking order in children(), and raise() moves one to the
        // end. The last visible reading window met in the loop is therefore the top one; with none
        // visible the result is null.
        ReadingWindow *top = nullptr;
        for (QObject *child : main()->children())
            if (auto *reading = qobject_cast<ReadingWindow *>(child);
                reading != nullptr && reading->isVisible())
                top = reading;
        return top;
    }

    // Is `upper` above `lower` in the window order?
    bool inFrontOf(const QWidget *upper, const QWidget *lower) const {
        // Both must be children of the main window: indexOf gives -1 for a stranger, which would
        // then count as lying below everything.
        const QObjectList &order = main()->children();
        return order.indexOf(upper) > order.indexOf(lower);
    }

    // Full size means three things together: the window fills the book area, has no partner (-1)
    // and is visible.
    void expectFullSize(int index) const {
        SCOPED_TRACE(index);
        EXPECT_EQ(window(index)->geometry(), main()->bookArea());
        EXPECT_EQ(window(index)->PartnerIndex, -1);
        EXPECT_TRUE(window(index)->isVisible());
    }

    // Book `index` in the upper half of the book area, as a split with `partner` left it.
    void halve(int index, int partner) const {
        // Changes this one window and leaves the partner's geometry and PartnerIndex alone. In a
        // book area 500 high the window becomes 250 high.
        const QRect area = main()->bookArea();
        window(index)->setGeometry(area.x(), area.y(), area.width(), area.height() / 2);
        window(index)->PartnerIndex = partner;
    }

    test::ShellFixture shell;
};

// Inheriting from Reader lets the test bodies call its helpers directly. GoogleTest constructs a
// new object for each test, so each has a main window of its own.
class BookSwitch : public ::testing::Test, protected Reader {};

TEST_F(BookSwitch, ListsTheKeysAfterTheirFirstBarUntickedWithTheCurrentBookHighlighted) {
    open({MakeRequest(TipitakaCollection, 0), MakeRequest(ChantCollection, 0),
          MakeRequest(EncyclopediaCollection, 0)});
    // The line numbers are looked up by key, so the test does not depend on the order in which the
    // books were opened. The chant key is "327680|" and the name, while the encyclopedia's key has
    // no bar and must be listed whole.
    const OpenBookList &books = main()->openBooks();
    const int chant = books.indexOf(QString::number(MakeRequest(ChantCollection, 0)) +
                                    QStringLiteral("|บทสวด : ๑๒ ตำนาน"));
    const int encyclopedia = books.indexOf(QStringLiteral("สารานุกรมพระไตรปิฎก"));
    const int tipitaka = books.indexOf(QStringLiteral("0|พระวินัยปิฎก เล่ม ๑"));
    // The three indexes are used as subscripts further down, so a key that was not found (-1) has
    // to stop the test here.
    ASSERT_GE(chant, 0);
    ASSERT_GE(encyclopedia, 0);
    ASSERT_GE(tipitaka, 0);

    for (int current = 0; current < books.count(); ++current) {
        SCOPED_TRACE(current);
        main()->setCurrentBook(current);
        QStringList lines;
        // Start values that no correct run leaves behind: -1 could mean that no line is
        // highlighted, so -2 stands for a step that never ran, and `ticked` starts at -1 because 0
        // is the expected result.
        int highlighted = -2;
        qsizetype ticked = -1;
        Switch(window(current), [&](TfrmBookSwitch *s) {
            EXPECT_EQ(s->size(), QSize(578, 489));
            EXPECT_EQ(s->lbBookName->text(), QStringLiteral("รายชื่อหนังสือที่เปิดอยู่ในขณะนี้"));
            for (int line = 0; line < List(s)->count(); ++line) {
                lines << List(s)->item(line)->text();
                EXPECT_EQ(LineRect(s, line).height(), 36);
            }
            highlighted = s->highlightedLine();
            ticked = s->tickedLines().size();
            EXPECT_TRUE(s->btnOpen->isEnabled());
        });
        ASSERT_EQ(lines.size(), 3);
        EXPECT_EQ(lines[chant], QStringLiteral("บทสวด : ๑๒ ตำนาน"));
        EXPECT_EQ(lines[encyclopedia], QStringLiteral("สารานุกรมพระไตรปิฎก"));
        EXPECT_EQ(lines[tipitaka], QStringLiteral("พระวินัยปิฎก เล่ม ๑"));
        // Line numbers and open-book indexes are the same, which the other tests rely on when they
        // tick line n to open window n.
        EXPECT_EQ(highlighted, current);
        EXPECT_EQ(ticked, 0);
    }
}

TEST_F(BookSwitch, TheCanonViewsButtonRunsIt) {
    openFour();
    auto *canon = qobject_cast<views::TfrmBodyHCNT *>(window(3));
    ASSERT_NE(canon, nullptr);
    bool seen = false;
    ModalScript script;
    script.then<TfrmBookSwitch>([&](TfrmBookSwitch *s) {
        seen = true;
        ClickCheckBox(s, 0);
        Click(s->btnOpen);
    });
    // The click runs the switcher modally and does not return until it closes, so it is posted
    // with a zero timer and happens once runUntil processes events.
    QTimer::singleShot(0, canon->btnBookSwitch, &QToolButton::click);
    // Book 3 is current after openFour, so this can turn true only after the switcher has opened
    // book 0. Waiting for `seen` alone would stop before the windows are laid out.
    EXPECT_TRUE(script.runUntil([&] { return seen && main()->currentBook() == 0; }));
    expectFullSize(0);
    EXPECT_EQ(front(), window(0));
}

TEST_F(BookSwitch, TheHighlightedBookIsScrolledIntoView) {
    // Twelve books: more than the list shows at once.
    open({MakeRequest(TipitakaCollection, 0), MakeRequest(TipitakaCollection, 1),
          MakeRequest(AtthakathaCollection, 0), MakeRequest(AtthakathaCollection, 1),
          MakeRequest(MilindapanhaCollection, 0), MakeRequest(VisuddhimaggaCollection, 0),
          MakeRequest(BuddhadhammaCollection, 0), MakeRequest(ChantCollection, 0),
          MakeRequest(ChantCollection, 1), MakeRequest(ChantCollection, 2),
          MakeRequest(ChantCollection, 3), MakeRequest(EncyclopediaCollection, 0)});
    main()->setCurrentBook(11);
    bool inView = false;
    Switch(window(0), [&](TfrmBookSwitch *s) {
        inView = List(s)->viewport()->rect().contains(LineRect(s, 11));
    });
    EXPECT_TRUE(inView);
}

TEST_F(BookSwitch, TheButtonsThatAskForItSortTheListFirst) {
    open({MakeRequest(TipitakaCollection, 0), MakeRequest(TipitakaCollection, 1)});
    // An entry out of order, as a list that nobody sorted since would hold it.
    const QString early = QStringLiteral("0|กข");
    auto *late = new ReadingWindow(main(), "frmBodyHNCNT", main());
    main()->placeInBookArea(late);
    late->show();
    main()->openBooks().add(early, late);
    // A sorted copy proves that the new entry belongs in front, while the main window's own list
    // stays out of order. Both keys start with "0|", so the names decide, and ก comes before พ.
    OpenBookList sorted = main()->openBooks();
    sorted.sort();
    ASSERT_EQ(sorted.at(0).key, early);

    // The unsorted run comes first, while the list still is as it was set up above.
    for (const bool sortFirst : {false, true}) {
        SCOPED_TRACE(sortFirst);
        main()->setCurrentBook(0);
        QString first;
        Switch(
            window(0), [&](TfrmBookSwitch *s) { first = List(s)->item(0)->text(); }, 0, sortFirst);
        EXPECT_EQ(first, sortFirst ? QStringLiteral("กข") : QStringLiteral("พระวินัยปิฎก เล่ม ๑"));
    }
}

TEST_F(BookSwitch, NothingTickedBringsTheHighlightedBookToFullSize) {
    open({MakeRequest(TipitakaCollection, 0), MakeRequest(TipitakaCollection, 1),
          MakeRequest(AtthakathaCollection, 0)});
    // Book 2 starts in a half with a partner and behind window 0, so full size, the cleared
    // partner and the front place are each a visible change.
    halve(2, 1);
    window(0)->raise();
    main()->setCurrentBook(2);
    const Outcome run = Switch(window(2), [&](TfrmBookSwitch *s) {
        EXPECT_EQ(s->highlightedLine(), 2);
        Click(s->btnOpen);
    });
    EXPECT_TRUE(run.closedByItself);
    EXPECT_EQ(main()->currentBook(), 2);
    expectFullSize(2);
    EXPECT_EQ(front(), window(2));
}

TEST_F(BookSwitch, OneTickedBookGoesFullSizeWhateverTheHighlightAndItsFormerPartnerStaysBehind) {
    openFour();
    // The first run builds a real split of books 1 and 2; the second then opens book 1 alone from
    // it.
    Switch(window(3), [](TfrmBookSwitch *s) {
        ClickCheckBox(s, 1);
        ClickCheckBox(s, 2);
        Click(s->btnOpen);
    });
    ASSERT_EQ(window(1)->PartnerIndex, 2);
    const QRect lowerHalf = window(2)->geometry();
    const Outcome run = Switch(window(1), [](TfrmBookSwitch *s) {
        ClickCheckBox(s, 1);
        ClickName(s, 0);
        ASSERT_EQ(s->highlightedLine(), 0);
        ASSERT_EQ(s->tickedLines(), QList<int>{1});
        Click(s->btnOpen);
    });
    EXPECT_TRUE(run.closedByItself);
    EXPECT_EQ(main()->currentBook(), 1);
    expectFullSize(1);
    // The link is dropped on one side: book 1 now has partner -1, but book 2 keeps its lower half
    // and still names book 1.
    EXPECT_EQ(window(2)->geometry(), lowerHalf);
    EXPECT_EQ(window(2)->PartnerIndex, 1);
    EXPECT_TRUE(inFrontOf(window(1), window(2)));
    EXPECT_EQ(front(), window(1));
}

// Two ticks split the page whichever way Open runs; the upper book is the lower index, in
// whatever order the lines were ticked. Each case in a reader of its own.
TEST(BookSwitchSplit, TwoTickedBooksShareThePageTheLowerIndexAbove) {
    enum class How { OpenButton, ReturnInList, DoubleClick };
    const struct {
        const char *what;
        std::vector<int> tickOrder;
        How how;
        int upper, lower;
    } cases[] = {
        {"lines 2 then 0, เปิด", {2, 0}, How::OpenButton, 0, 2},
        {"lines 1 and 3, Return in the list", {1, 3}, How::ReturnInList, 1, 3},
        {"lines 3 then 2, double click on line 0", {3, 2}, How::DoubleClick, 2, 3},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        Reader reader;
        reader.openFour();
        const Layout before = reader.layout();
        const Outcome run = Switch(reader.window(0), [&](TfrmBookSwitch *s) {
            for (int line : c.tickOrder)
                ClickCheckBox(s, line);
            switch (c.how) {
            case How::OpenButton: Click(s->btnOpen); break;
            case How::ReturnInList:
                List(s)->setFocus();
                TypeKey(s, Qt::Key_Return);
                break;
            case How::DoubleClick:
                // The point lies on the name, away from the check box, so the double click alters
                // no tick.
                QTest::mouseDClick(List(s)->viewport(), Qt::LeftButton, {}, NamePoint(s, 0));
                break;
            }
        });
        EXPECT_TRUE(run.closedByItself);
        EXPECT_EQ(run.unscripted, 0);

        const QRect page = reader.page();
        // The two halves share the page less 50 pixels above and 50 below. Each window keeps its
        // earlier x and width; top and height alone are new.
        const int half = (page.height() - 100) / 2;
        ReadingWindow *a = reader.window(c.upper);
        ReadingWindow *b = reader.window(c.lower);
        const QRect wasA = before.places[static_cast<std::size_t>(c.upper)];
        const QRect wasB = before.places[static_cast<std::size_t>(c.lower)];
        EXPECT_EQ(a->geometry(), QRect(wasA.x(), page.top() + 50, wasA.width(), half));
        EXPECT_EQ(b->geometry(), QRect(wasB.x(), page.top() + 50 + half, wasB.width(), half));
        EXPECT_EQ(a->PartnerIndex, c.lower);
        EXPECT_EQ(b->PartnerIndex, c.upper);
        EXPECT_EQ(reader.main()->currentBook(), c.upper);
        EXPECT_TRUE(a->isVisible());
        EXPECT_TRUE(b->isVisible());
        EXPECT_TRUE(reader.inFrontOf(a, b));
        EXPECT_EQ(reader.front(), a);
        // The two books that were not ticked must keep their place and have no partner.
        for (int other = 0; other < 4; ++other) {
            if (other == c.upper || other == c.lower)
                continue;
            const auto at = static_cast<std::size_t>(other);
            EXPECT_EQ(reader.window(other)->geometry(), before.places[at]) << other;
            EXPECT_EQ(reader.window(other)->PartnerIndex, -1) << other;
        }
    }
}

TEST_F(BookSwitch, HalvesTruncateAndFullSizeFillsTheBookAreaOfThePage) {
    openFour();
    // With the page's top at 60, the upper half starts at 110. Height 600 gives (600 - 100) / 2 =
    // 250, and 110 + 250 = 360 for the lower half. Height 601 gives 501 / 2, truncated to 250, so
    // the halves leave one row over, while a full-size window takes all 501.
    const struct {
        int pageHeight;
        int half, lowerTop, full;
    } cases[] = {{600, 250, 360, 500}, {601, 250, 360, 501}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.pageHeight);
        // The page is the main window's height less 80, its top 60 below the window's.
        main()->resize(main()->width(), c.pageHeight + 80);
        QTest::qWait(20);
        ASSERT_EQ(page().top(), 60);
        ASSERT_EQ(page().height(), c.pageHeight);
        // Only x and width are used from these rectangles; tops and heights are checked against
        // the numbers in the table.
        const std::vector<QRect> before = layout().places;

        Switch(window(0), [](TfrmBookSwitch *s) {
            ClickCheckBox(s, 0);
            ClickCheckBox(s, 2);
            Click(s->btnOpen);
        });
        EXPECT_EQ(window(0)->geometry(), QRect(before[0].x(), 110, before[0].width(), c.half));
        EXPECT_EQ(window(2)->geometry(),
                  QRect(before[2].x(), c.lowerTop, before[2].width(), c.half));

        Switch(window(0), [](TfrmBookSwitch *s) {
            ClickCheckBox(s, 1);
            Click(s->btnOpen);
        });
        EXPECT_EQ(window(1)->geometry(), QRect(before[1].x(), 110, before[1].width(), c.full));
    }
}

TEST_F(BookSwitch, AThirdTickWarnsAndDisablesOpenUntilOneIsCleared) {
    openFour();
    const Layout before = layout();
    const Outcome run = Switch(
        window(3),
        [](TfrmBookSwitch *s) {
            ClickCheckBox(s, 0);
            ClickCheckBox(s, 1);
            EXPECT_TRUE(s->btnOpen->isEnabled());
            ClickCheckBox(s, 3); // the first warning
            EXPECT_TRUE(Ticked(s, 3)) << "the check that caused the warning stays";
            EXPECT_FALSE(s->btnOpen->isEnabled());
            Click(s->btnOpen);
            EXPECT_TRUE(s->isVisible()) << "a disabled เปิด opens nothing";
            ClickCheckBox(s, 1);
            EXPECT_TRUE(s->btnOpen->isEnabled()) << "clearing one check enables it again";
            ClickCheckBox(s, 2); // the second warning
            EXPECT_FALSE(s->btnOpen->isEnabled());
        },
        2);
    // The action leaves the switcher up, so Switch cancels it; the layout check at the end
    // therefore covers that cancel as well.
    EXPECT_FALSE(run.closedByItself);
    EXPECT_EQ(run.unscripted, 0) << "clearing a check warns of nothing";
    ASSERT_EQ(run.warnings.size(), 2U);
    for (const Warning &warning : run.warnings) {
        EXPECT_EQ(warning.caption, WarningCaption);
        EXPECT_EQ(warning.text, TooMany);
        EXPECT_EQ(warning.buttons, 1);
    }
    EXPECT_TRUE(layout() == before);
}

// The button is disabled then, but Return and a double click still reach Open: it repeats the
// warning and acts on no window.
TEST_F(BookSwitch, ReturnOrADoubleClickWithThreeTickedOnlyWarnsAgain) {
    openFour();
    const Layout before = layout();
    const std::function<void(TfrmBookSwitch *)> attempts[] = {
        [](TfrmBookSwitch *s) {
            List(s)->setFocus();
            TypeKey(s, Qt::Key_Return);
        },
        [](TfrmBookSwitch *s) {
            QTest::mouseDClick(List(s)->viewport(), Qt::LeftButton, {}, NamePoint(s, 1));
        },
    };
    for (const auto &attempt : attempts) {
        const Outcome run = Switch(
            window(3),
            [&](TfrmBookSwitch *s) {
                // The third tick brings the first warning and the attempt the second, hence the
                // two boxes that Switch is told to expect.
                for (int line : {0, 1, 2})
                    ClickCheckBox(s, line);
                attempt(s);
            },
            2);
        EXPECT_FALSE(run.closedByItself);
        EXPECT_EQ(run.warnings.size(), 2U);
        EXPECT_EQ(run.unscripted, 0);
        EXPECT_TRUE(layout() == before);
    }
}

TEST_F(BookSwitch, ReturnPressesAFocusedButtonAndOpensFromAnywhereElse) {
    openFour();
    const struct {
        const char *what;
        std::function<void(TfrmBookSwitch *)> focus;
        bool opens;
    } cases[] = {
        {"the list", [](TfrmBookSwitch *s) { List(s)->setFocus(); }, true},
        {"เปิด", [](TfrmBookSwitch *s) { s->btnOpen->setFocus(); }, true},
        {"ยกเลิก", [](TfrmBookSwitch *s) { s->btnCancel->setFocus(); }, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        // Book 1 in a half, book 3 current; all else at full size.
        for (int i = 0; i < 4; ++i) {
            main()->placeInBookArea(window(i));
            window(i)->PartnerIndex = -1;
        }
        halve(1, 2);
        main()->setCurrentBook(3);
        const Layout before = layout();
        const Outcome run = Switch(window(3), [&](TfrmBookSwitch *s) {
            // Line 1 ticked from the keyboard: up from the highlighted line 3, Space.
            List(s)->setFocus();
            TypeKey(s, Qt::Key_Up);
            TypeKey(s, Qt::Key_Up);
            TypeKey(s, Qt::Key_Space);
            // If the keys ticked another line, the ASSERT ends this lambda before Return is typed;
            // Switch then closes the window and closedByItself is false.
            ASSERT_EQ(s->tickedLines(), QList<int>{1});
            // The focus is moved after the tick and just before Return, so the focused control is
            // what differs between the cases.
            c.focus(s);
            TypeKey(s, Qt::Key_Return);
        });
        // Holds for ยกเลิก too: Return there presses the button, which closes the switcher without
        // opening the ticked book.
        EXPECT_TRUE(run.closedByItself);
        if (c.opens) {
            EXPECT_EQ(main()->currentBook(), 1);
            expectFullSize(1);
            EXPECT_EQ(front(), window(1));
        } else {
            EXPECT_TRUE(layout() == before);
        }
    }
}

TEST_F(BookSwitch, CancelAndEscChangeNothingAndTheCurrentBookComesToTheFront) {
    openFour();
    const struct {
        const char *what;
        std::function<void(TfrmBookSwitch *)> leave;
    } cases[] = {
        {"ยกเลิก", [](TfrmBookSwitch *s) { Click(s->btnCancel); }},
        {"Esc in the list",
         [](TfrmBookSwitch *s) {
             List(s)->setFocus();
             TypeKey(s, Qt::Key_Escape);
         }},
        {"Esc on เปิด",
         [](TfrmBookSwitch *s) {
             s->btnOpen->setFocus();
             TypeKey(s, Qt::Key_Escape);
         }},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        // Each case starts with book 2 current but window 0 on top, so finding window 2 in front
        // afterwards is the work of the run itself.
        main()->setCurrentBook(2);
        window(0)->raise();
        const Layout before = layout();
        const Outcome run = Switch(window(2), [&](TfrmBookSwitch *s) {
            // Two ticks that Open would turn into a split of books 1 and 3, so an unchanged layout
            // shows that leaving discards them.
            ClickCheckBox(s, 1);
            ClickCheckBox(s, 3);
            c.leave(s);
        });
        EXPECT_TRUE(run.closedByItself);
        EXPECT_TRUE(layout() == before);
        EXPECT_EQ(front(), window(2));
    }
}

} // namespace
} // namespace palora::shell
