// The user guide over a small library whose guide folder holds test pictures (each a colour
// that names it) and one-line texts: opening from the search dialog and over the main window,
// paging through every topic, the topic menus and their items, the demonstrations (frames,
// pictures, the pointer, the menu afterwards, playing again, closing while they play), the key
// page, and files that are missing, damaged or named in another case.
#include "guide/guidepage.h"

#include "controls/menulooks.h"
#include "controls/readerkeys.h"
#include "controls/trgnbtn.h"
#include "shell/mainwindow.h"
#include "shell/searchbox.h"
#include "tests/guide/guidefixture.h"
#include "tests/shell/shellfixture.h"
#include "tests/support/widgethelpers.h"
#include "views/requestcode.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QMenu>
#include <QMessageBox>
#include <QPointer>
#include <QScreen>
#include <QTest>
#include <QTextEdit>
#include <QToolButton>
#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>
#include <vector>

// Thai in failure messages, not code units.
namespace palora::guide {
namespace {

using test::ModalScript;
using test::PictureColour;
using test::SameColour;

using test::U;

// The page's colour wherever no picture lies on it. expectPage uses it to prove that a picture is
// at one place and not at the other.
const QColor Window(249, 233, 193);
const char *const MainItemBooks = "การใช้งานเมนูหลัก - คัมภีร์";
const char *const MainItemSearch = "การใช้งานเมนูหลัก - ค้นหา";
const char *const MainItemIntro = "การใช้งานเมนูหลัก - แนะนำ";
const char *const MainItemKeys = "คีย์ลัดให้ทำหน้าที่ต่างๆ";
const char *const Replay = "แนะนำอีกครั้ง";

// What a page shows: its picture, whether at (10, 10) rather than centred, and its text.
struct Page {
    // The name in the case it is stored in, because PictureColour works on the exact letters. The
    // guide may ask for another case and still show this colour.
    const char *picture;
    bool corner;
    const char *text; // "" for none
};

// Separators and hidden actions are left out, so the result is just what the user sees, in menu
// order.
QStringList VisibleItems(const QMenu *menu) {
    QStringList items;
    for (const QAction *action : menu->actions())
        if (action->isVisible() && !action->isSeparator())
            items << action->text();
    return items;
}

// A menu opens just below "หัวเรื่อง", at its left edge unless the screen ends first.
void ExpectBelowTopicButton(const QMenu *menu, const TfrmGuidePage *guide) {
    const QPoint below = guide->btnTopic->mapToGlobal(QPoint(0, guide->btnTopic->height()));
    EXPECT_EQ(menu->y(), below.y());
    // QRect::right() is the last column inside the rectangle, for the screen and the menu alike,
    // so the two can be compared as they are. A menu 200 wide on a screen ending at 1919 then
    // starts at 1720.
    const int screenRight = menu->screen()->geometry().right();
    EXPECT_TRUE(menu->x() == below.x() ||
                (menu->x() < below.x() && menu->geometry().right() == screenRight))
        << menu->x() << " " << below.x();
}

// Each test gets a main window with a book open, a freshly written guide folder and demonstrations
// without pauses. open() shows a guide window, pick() and follow() move through its topics by the
// menus, and expectPage() judges a page by pixels of the finished picture and by the text box. A
// test that opens several guides closes each one before the next, because `guide` holds only the
// latest.
class GuidePage : public ::testing::Test {
protected:
    GuidePage() {
        shell.openBook(shell::MakeRequest(shell::TipitakaCollection, 0));
        QTest::qWait(200); // start-up passes; a book is open, so no menu opens
        test::WriteGuideFolder(folder());
        // The scale is static and so outlives the test; the destructor sets it back to 1.
        TfrmGuidePage::setPauseScale(0);
    }
    // The guide and its menu go first, while the main window still exists: `shell` is destroyed
    // only after this body. Deferred deletions are sent by hand because no event loop runs here
    // that would deliver them.
    ~GuidePage() override {
        if (guide)
            guide->close();
        if (QWidget *popup = QApplication::activePopupWidget())
            popup->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        TfrmGuidePage::setPauseScale(1);
    }

    shell::TfrmMain *main() const { return shell.main(); }
    // Joined without a separator, so appPath() has to end with one.
    QString folder() const { return shell.appPath() + QStringLiteral("guide"); }
    QString file(const char *name) const { return folder() + QLatin1Char('/') + U(name); }

    // The guide as RunGuide shows it, without a modal run of its own.
    TfrmGuidePage *open(int topic) {
        // Nothing here deletes the window: closing it does, which sets `guide` to null.
        guide = new TfrmGuidePage(main());
        guide->TopicCode = topic;
        guide->show();
        // The arrow's caption is the sign that the guide has set itself up. The title would not
        // do: it stays empty for a topic the guide does not open at, such as 700, and the wait
        // would run out.
        EXPECT_TRUE(QTest::qWaitFor([this] { return !guide->btnNext->Caption().isEmpty(); }));
        return guide;
    }

    // Null when no popup is open, and also when the open popup is not a menu.
    QMenu *popup() const { return qobject_cast<QMenu *>(QApplication::activePopupWidget()); }

    // Opens the topic's menu with "หัวเรื่อง" and picks `caption` from it with the keyboard.
    void pick(const char *caption) {
        // A menu may be open already, as after a demonstration. It is closed so that the one found
        // below is the one the button opened.
        if (QMenu *open = popup())
            open->close();
        guide->btnTopic->click();
        QMenu *menu = popup();
        // An assertion here leaves only pick(), not the test that called it, which goes on.
        ASSERT_NE(menu, nullptr) << "no menu for topic " << guide->TopicCode;
        choose(menu, caption);
    }
    void choose(QMenu *menu, const char *caption) {
        for (QAction *action : menu->actions()) {
            // An item that has the caption but is hidden does not count as found, so picking it
            // fails the test.
            if (action->text() == U(caption) && action->isVisible()) {
                // Return triggers the active item, so the wanted one is made active first.
                menu->setActiveAction(action);
                QTest::keyClick(menu, Qt::Key_Return);
                // Work the choice has queued runs before the caller looks at the guide.
                QCoreApplication::processEvents();
                return;
            }
        }
        ADD_FAILURE() << menu->objectName().toStdString() << " has no item " << caption;
    }
    // Each caption is looked up in the menu of the topic the one before led to. The books item and
    // then the Tipitaka item go from topic 0 to 1 to 100. An empty path stays where the guide
    // opened.
    void follow(const std::vector<const char *> &path) {
        for (const char *caption : path)
            pick(caption);
    }

    // Two points are read: the place where the picture should be must have its colour, and the
    // other place must show the window's colour. Together they tell a picture in the corner from a
    // centred one.
    void expectPage(const Page &page, const std::string &where) const {
        SCOPED_TRACE(where + " " + page.picture);
        const QImage &picture = guide->pagePicture();
        ASSERT_EQ(picture.size(), QSize(600, 350));
        // The test pictures are 120 × 70. At (10, 10) one covers x 10 to 129 and y 10 to 79;
        // centred it covers x 240 to 359 and y 140 to 209. So (15, 15) lies in the first only and
        // (300, 175) in the second only.
        const QPoint corner(15, 15);
        const QPoint centre(300, 175);
        const QColor expected = PictureColour(U(page.picture));
        EXPECT_TRUE(SameColour(picture.pixelColor(page.corner ? corner : centre), expected));
        EXPECT_TRUE(SameColour(picture.pixelColor(page.corner ? centre : corner), Window));
        if (*page.text == '\0') {
            // A page without a text must hide the box; an empty box is not enough.
            EXPECT_TRUE(guide->reBody->isHidden());
        } else {
            EXPECT_FALSE(guide->reBody->isHidden());
            EXPECT_EQ(guide->reBody->toPlainText().trimmed(), U(page.text));
        }
    }

    test::ShellFixture shell;
    // Turns null when the window is deleted, which several tests read as proof that closing freed
    // it.
    QPointer<TfrmGuidePage> guide;
};

// The steps run nested: the dialog's step clicks the guide button, the guide's step runs inside
// that click, and once the guide is closed the dialog's step goes on. What the windows show is
// copied into locals, because they are closed by the time RunSearchBox returns and the checks
// begin.
TEST_F(GuidePage, OpensFromTheSearchDialogAtTheSearchTopicAndGivesItBack) {
    // Hidden beforehand, so that showing it for the guide and hiding it again afterwards can both
    // be seen.
    main()->imgMainPage()->hide();
    QString title;
    int page = -1;
    // Each flag starts at the opposite of what is expected, so a step that never ran cannot pass.
    bool nextOn = false, prevOn = true, dialogHidden = false, pageShown = false;
    bool dialogBack = false, dialogDone = false;
    QColor shown;
    QString text;
    QPointer<TfrmGuidePage> seen;
    ModalScript script;
    script
        .then<shell::TfrmSearchBox>([&](shell::TfrmSearchBox *dialog) {
            QObject::connect(dialog, &QDialog::finished, [&] { dialogDone = true; });
            // The click returns only when the guide's run is over, so the next line sees the
            // dialog as it is after the guide.
            dialog->RGNBtn7->click();
            dialogBack = dialog->isVisible();
        })
        .then<TfrmGuidePage>([&](TfrmGuidePage *opened) {
            seen = opened;
            EXPECT_TRUE(QTest::qWaitFor([&] { return !opened->lbGuideName->text().isEmpty(); }));
            title = opened->lbGuideName->text();
            page = opened->page();
            nextOn = opened->btnNext->isEnabled();
            prevOn = opened->btnPrev->isEnabled();
            dialogHidden = shell::frmSearchBox != nullptr && shell::frmSearchBox->isHidden();
            pageShown = main()->imgMainPage()->isVisible();
            // The middle of the page, where topic 2 has its first picture. The main topic shows
            // the same file in the corner.
            shown = opened->pagePicture().pixelColor(300, 175);
            text = opened->reBody->toPlainText().trimmed();
            opened->btnClose->click();
        });
    shell::RunSearchBox(main(), {});

    EXPECT_TRUE(script.allRan());
    EXPECT_EQ(title, U("การใช้งานเมนูหลัก - ค้นหา"));
    EXPECT_EQ(page, 0);
    EXPECT_TRUE(nextOn);
    EXPECT_FALSE(prevOn);
    // "A002.jpg" is stored as "a002.jpg".
    EXPECT_TRUE(SameColour(shown, PictureColour(QStringLiteral("a002.jpg"))));
    EXPECT_EQ(text, U("m2.rtf"));
    EXPECT_TRUE(dialogHidden) << "the dialog hides while the guide is up";
    EXPECT_TRUE(pageShown) << "the guide shows the page";
    EXPECT_TRUE(dialogBack) << "the dialog shows itself again";
    EXPECT_TRUE(dialogDone) << "the dialog's own run went on until it was closed";
    EXPECT_FALSE(main()->imgMainPage()->isVisible()) << "the page is hidden again, as it was";
    EXPECT_TRUE(seen.isNull()) << "closing frees the guide";
    EXPECT_EQ(script.unscripted(), 0);
}

// RunGuide is called directly, with no dialog to hide. The main page is up while the guide runs in
// both cases; the caller's code decides what becomes of it afterwards.
TEST_F(GuidePage, OverTheMainWindowTheMainPageIsBroughtUpToDateAfterwards) {
    struct Case {
        int callerCode;
        bool pageAfter; // a book is open: bringing the page up to date shows it
    };
    // With 0 the page is brought up to date, which shows it; with 2 it is hidden again, as it was.
    for (const Case &c : {Case{0, true}, Case{2, false}}) {
        SCOPED_TRACE(c.callerCode);
        main()->imgMainPage()->hide();
        bool pageDuring = false;
        ModalScript script;
        // The script has to be ready before RunGuide is called, as that returns only after the
        // guide has closed.
        script.then<TfrmGuidePage>([&](TfrmGuidePage *opened) {
            pageDuring = main()->imgMainPage()->isVisible();
            EXPECT_TRUE(QTest::qWaitFor([&] { return !opened->lbGuideName->text().isEmpty(); }));
            test::TypeKey(opened, Qt::Key_Escape);
        });
        RunGuide(main(), nullptr, c.callerCode, MainTopic);
        EXPECT_TRUE(script.allRan());
        EXPECT_TRUE(pageDuring);
        EXPECT_EQ(main()->imgMainPage()->isVisible(), c.pageAfter);
    }
}

TEST_F(GuidePage, OpensAtTheTopicItsCallerAsksFor) {
    struct Case {
        int topic;
        const char *title;
        Page page; // picture "" when nothing is shown
        bool nextOn;
    };
    // Topic 4 is a real topic that the main menu leads to, yet the guide does not open at it: like
    // -1 and 700, it gives no title, no picture and no way forward. The titles of book topics
    // carry the path to them.
    const Case cases[] = {
        {0, "แนะนำการใช้งานเมนูหลัก", {"a001.jpg", true, "m1.rtf"}, true},
        {2, "การใช้งานเมนูหลัก - ค้นหา", {"a002.jpg", false, "m2.rtf"}, true},
        {300, "การใช้งานเมนูหลัก - คัมภีร์ > การใช้งานมิลินทปัญหา", {"b300.jpg", false, ""}, true},
        {600, "การใช้งานเมนูหลัก - คัมภีร์ > การใช้งานบทสวดต่างๆ", {"b600.jpg", false, ""}, true},
        {-1, "", {"", false, ""}, false},
        {4, "", {"", false, ""}, false},
        {700, "", {"", false, ""}, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.topic);
        open(c.topic);
        EXPECT_EQ(guide->lbGuideName->text(), U(c.title));
        EXPECT_EQ(guide->btnNext->isEnabled(), c.nextOn);
        EXPECT_FALSE(guide->btnPrev->isEnabled());
        // The arrows get their captions even when the topic shows nothing, and open() relies on
        // that.
        EXPECT_EQ(guide->btnPrev->Caption(), U("←"));
        EXPECT_EQ(guide->btnNext->Caption(), U("→"));
        if (*c.page.picture != '\0')
            expectPage(c.page, "opening");
        else
            EXPECT_TRUE(guide->pagePicture().isNull());
        guide->close();
    }
}

TEST_F(GuidePage, PagesThroughEveryTopicAndBack) {
    struct Case {
        std::vector<const char *> path; // from the main topic
        int topic;
        const char *title;
        std::vector<Page> pages;
    };
    const char *const books = "การใช้งานเมนูหลัก - คัมภีร์ > ";
    // Page numbers and text numbers do not run together: in topic 100, page 1 has b100.rtf, pages
    // 3 and 4 share b102.rtf, and the first and last have none. Topics 200 and 400 reuse texts of
    // topic 100, as their page 2 does with b101.rtf, so a change to one such text concerns several
    // entries.
    const std::vector<Case> cases = {
        {{},
         0,
         "แนะนำการใช้งานเมนูหลัก",
         {{"a001.jpg", true, "m1.rtf"},
          {"a002.jpg", true, "m2.rtf"},
          {"a003.jpg", true, "m3.rtf"},
          {"a004.jpg", true, "m4.rtf"},
          {"a005.jpg", true, "m5.rtf"}}},
        {{MainItemBooks},
         1,
         MainItemBooks,
         {{"a001.jpg", true, "m1.rtf"}, {"b100.jpg", false, ""}}},
        {{MainItemSearch},
         2,
         MainItemSearch,
         {{"a002.jpg", false, "m2.rtf"}, {"B700.jpg", false, "S1.rtf"}}},
        {{MainItemIntro},
         4,
         MainItemIntro,
         {{"a003.jpg", true, "m3.rtf"},
          {"B1000.jpg", false, "m3.rtf"},
          {"B1001.jpg", false, "m3.rtf"},
          {"B1002.jpg", false, "m3.rtf"},
          {"B1003.jpg", false, "m3.rtf"},
          {"B1004.jpg", false, "m3.rtf"}}},
        {{MainItemBooks, "การใช้งานพระไตรปิฎก"},
         100,
         "การใช้งานพระไตรปิฎก",
         {{"b100.jpg", false, ""},
          {"b101.jpg", false, "b100.rtf"},
          {"b102.jpg", false, "b101.rtf"},
          {"b103.jpg", false, "b102.rtf"},
          {"b104.jpg", false, "b102.rtf"},
          {"b105.jpg", false, "b103.rtf"},
          {"b106.jpg", false, ""}}},
        {{MainItemBooks, "การใช้งานอรรถกถา"},
         200,
         "การใช้งานอรรถกถา",
         {{"b200.jpg", false, ""},
          {"b201.jpg", false, "b200.rtf"},
          {"b202.jpg", false, "b101.rtf"},
          {"b203.jpg", false, "b102.rtf"},
          {"b204.jpg", false, "b102.rtf"},
          {"b205.jpg", false, "b103.rtf"},
          {"b206.jpg", false, ""}}},
        {{MainItemBooks, "การใช้งานมิลินทปัญหา"},
         300,
         "การใช้งานมิลินทปัญหา",
         {{"b300.jpg", false, ""},
          {"b301.jpg", false, "b300.rtf"},
          {"b302.jpg", false, "b301.rtf"},
          {"b303.jpg", false, ""}}},
        {{MainItemBooks, "การใช้งานวิสุทธิมรรค"},
         400,
         "การใช้งานวิสุทธิมรรค",
         {{"b400.jpg", false, ""},
          {"b401.jpg", false, "b400.rtf"},
          {"b402.jpg", false, "b101.rtf"},
          {"b403.jpg", false, "b102.rtf"},
          {"b404.jpg", false, "b102.rtf"},
          {"b405.jpg", false, "b103.rtf"},
          {"b406.jpg", false, ""}}},
        {{MainItemBooks, "การใช้งานสารานุกรม"},
         500,
         "การใช้งานสารานุกรม",
         {{"b500.jpg", false, ""},
          {"b501.jpg", false, "b500.rtf"},
          {"b502.jpg", false, "b501.rtf"},
          {"b503.jpg", false, ""},
          {"b504.jpg", false, ""},
          {"b505.jpg", false, ""},
          {"b506.jpg", false, ""},
          {"b507.jpg", false, ""},
          {"b50a.jpg", false, ""},
          {"b580.jpg", false, ""},
          {"b590.jpg", false, ""}}},
        {{MainItemBooks, "การใช้งานบทสวดต่างๆ"},
         600,
         "การใช้งานบทสวดต่างๆ",
         {{"b600.jpg", false, ""},
          {"b601.jpg", false, "b600.rtf"},
          {"b602.jpg", false, ""},
          {"b603.jpg", false, ""}}},
        {{MainItemSearch, "การดูผลลัพธ์จากการค้นหา"},
         701,
         "การใช้งานเมนูหลัก - ค้นหา > การดูผลลัพธ์จากการค้นหา",
         {{"B77200.jpg", false, "S200.rtf"},
          {"B77201.jpg", false, "S201.rtf"},
          {"B77202.jpg", false, "S202.rtf"},
          {"B77203.jpg", false, "S203.rtf"},
          {"B77204.jpg", false, "S204.rtf"},
          {"B77205.jpg", false, "S205.rtf"}}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.topic);
        open(MainTopic);
        follow(c.path);
        EXPECT_EQ(guide->TopicCode, c.topic);
        // For topics 100 to 600 the table holds only the last part of the title, and the path is
        // put in front here. The other topics, such as 1 and 701, have their whole title in the
        // table.
        const QString title = U(c.title);
        EXPECT_EQ(guide->lbGuideName->text(),
                  c.topic >= 100 && c.topic <= 600 ? U(books) + title : title);
        // A signed count, so that the way back below is skipped for a topic of one page: last - 1
        // is then -1.
        const int last = int(c.pages.size()) - 1;
        for (int p = 0; p <= last; ++p) {
            if (p > 0)
                guide->btnNext->click();
            expectPage(c.pages[std::size_t(p)], "forward to " + std::to_string(p));
            EXPECT_EQ(guide->btnPrev->isEnabled(), p > 0);
            EXPECT_EQ(guide->btnNext->isEnabled(), p < last);
        }
        // The last page is where the way forward ended, so the way back begins one before it.
        // Topic 100 has 7 pages: six clicks forward, then pages 5 to 0.
        for (int p = last - 1; p >= 0; --p) {
            guide->btnPrev->click();
            expectPage(c.pages[std::size_t(p)], "back to " + std::to_string(p));
            EXPECT_EQ(guide->btnPrev->isEnabled(), p > 0);
            EXPECT_TRUE(guide->btnNext->isEnabled());
        }
        // Paging must stay within the topic and not run on into another.
        EXPECT_EQ(guide->TopicCode, c.topic);
        guide->close();
    }
}

TEST_F(GuidePage, EachTopicOpensItsOwnMenuBelowTheButtonInTheGuideLook) {
    struct Case {
        std::vector<const char *> path;
        const char *menu;
        std::vector<const char *> items;
    };
    const char *const toMain = "กลับไปหัวข้อเมนูหลัก";
    const char *const toBooks = "กลับไปหัวข้อเมนูคัมภีร์";
    const char *const contents = "ดูสารบัญ";
    const char *const inVolume = "ค้นหาภายในเล่ม";
    const char *const copy = "คัดลอกข้อความ";
    const char *const toPage = "กระโดดไปยังหน้าที่ต้องการ";
    const char *const toItem = "กระโดดไปยังข้อที่ต้องการ";
    const char *const compare = "เทียบอรรถกถา/พระไตรปิฎก";
    const char *const swap = "สลับคัมภีร์";
    const char *const print = "พิมพ์ข้อความ";
    const char *const closeBook = "ปิดคัมภีร์";
    // The book topics other than the encyclopedia use one menu, PopBody, with different items:
    // topic 100 has eleven, topic 200 lacks the jump to an item, and topic 600 has no contents,
    // search, jump or comparison. The order counts as well, since the lists are compared whole.
    const std::vector<Case> cases = {
        {{}, "PopMain", {MainItemIntro, MainItemBooks, MainItemSearch, MainItemKeys}},
        {{MainItemBooks},
         "PopM1",
         {"การใช้งานพระไตรปิฎก", "การใช้งานอรรถกถา", "การใช้งานมิลินทปัญหา", "การใช้งานวิสุทธิมรรค",
          "การใช้งานสารานุกรม", "การใช้งานบทสวดต่างๆ", toMain}},
        {{MainItemSearch},
         "PopSearch",
         {"การใช้งานทั่วไป", "ค้นวลีแบบมี * นำหน้า", "ค้นวลีแบบมี * ตามหลัง", "ค้นวลีแบบมี * นำหน้าและตามหลัง",
          "ค้นวลีแบบมี * อย่างเดียว", "ค้นวลีหลายวลีที่อยู่ติดกัน", "ค้นวลีหลายวลีที่อยู่ในข้อ/หน้าเดียวกัน",
          "การดูผลลัพธ์จากการค้นหา", "การซ่อนผลลัพธ์ที่ได้จากการค้นหา", toMain}},
        {{MainItemIntro}, "PopBack", {toMain}},
        {{MainItemKeys}, "PopBack", {toMain}},
        {{MainItemBooks, "การใช้งานพระไตรปิฎก"},
         "PopBody",
         {contents, inVolume, copy, toPage, toItem, compare, swap, print, closeBook, toBooks,
          toMain}},
        {{MainItemBooks, "การใช้งานอรรถกถา"},
         "PopBody",
         {contents, inVolume, copy, toPage, compare, swap, print, closeBook, toBooks, toMain}},
        {{MainItemBooks, "การใช้งานมิลินทปัญหา"},
         "PopBody",
         {contents, inVolume, copy, swap, print, closeBook, toBooks, toMain}},
        {{MainItemBooks, "การใช้งานวิสุทธิมรรค"},
         "PopBody",
         {contents, inVolume, copy, swap, print, closeBook, toBooks, toMain}},
        {{MainItemBooks, "การใช้งานบทสวดต่างๆ"},
         "PopBody",
         {copy, swap, print, closeBook, toBooks, toMain}},
        {{MainItemBooks, "การใช้งานสารานุกรม"},
         "PopSara",
         {"สลับตำแหน่งแสดงรายการคำศัพท์", copy, swap, print, "ปิดสารานุกรม", "กลับไปหัวข้อเมนูเดิม", toMain}},
        {{MainItemSearch, "การดูผลลัพธ์จากการค้นหา"}, "PopDblBack", {"กลับไปหัวข้อเมนูค้นหา", toMain}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.menu + std::string(" after ") + std::to_string(c.path.size()));
        open(MainTopic);
        follow(c.path);
        // The button is clicked directly and not through pick(), because the menu has to stay open
        // to be looked at.
        guide->btnTopic->click();
        QMenu *menu = popup();
        ASSERT_NE(menu, nullptr);
        EXPECT_EQ(menu->objectName(), QLatin1String(c.menu));
        QStringList expected;
        for (const char *item : c.items)
            expected << U(item);
        EXPECT_EQ(VisibleItems(menu), expected);
        ExpectBelowTopicButton(menu, guide);
        // The cast gives null for any other style, so this proves that the menu has the guide's
        // own look.
        EXPECT_NE(qobject_cast<controls::GuideMenuLook *>(menu->style()), nullptr);
        menu->close();
        guide->close();
    }
}

// What a demonstration showed at each frame.
struct Shown {
    // The number the signal carried, not an index: the second search item begins at 8.
    int frame;
    bool arrowsOff;
    // QImage copies share their pixels until one is changed, so this keeps the frame as it was
    // while the guide draws the next ones.
    QImage picture;
    QString text; // empty when the text box was hidden
};

// Collects what the guide shows at the moment each frame is signalled, because with pauses of 0 a
// test has no chance to look between frames. It has to exist before the item is picked, as the
// first frame comes during the pick itself.
class Recorder {
public:
    // The guide is the context of both connections, so they end with the window. The lambdas also
    // hold this object, which must therefore outlive the last signal.
    explicit Recorder(TfrmGuidePage *guide) : m_guide(guide) {
        QObject::connect(guide, &TfrmGuidePage::demonstrationFrame, guide, [this](int frame) {
            frames.push_back(
                {frame, !m_guide->btnPrev->isEnabled() && !m_guide->btnNext->isEnabled(),
                 m_guide->pagePicture(),
                 m_guide->reBody->isHidden() ? QString()
                                             : m_guide->reBody->toPlainText().trimmed()});
        });
        QObject::connect(guide, &TfrmGuidePage::demonstrationFinished, guide,
                         [this] { ++finished; });
    }
    std::vector<Shown> frames;
    // Goes up once for each series played to its end, so a replay brings it to 2.
    int finished = 0;

private:
    TfrmGuidePage *m_guide;
};

// Where the pointer's black or red block shows in a picture, and whether any magenta does.
struct PointerMarks {
    bool normal = false;
    bool click = false;
    bool magenta = false;
};
// Compares exactly, not with SameColour: the pointers are stored as BMP, so their colours reach
// the page unchanged. The test pictures' channels lie between 40 and 215 before compression, well
// away from the 0 and 255 of the pointers.
PointerMarks FindPointer(const QImage &picture) {
    PointerMarks marks;
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x) {
            const QColor c = picture.pixelColor(x, y);
            marks.normal = marks.normal || c == test::PointerNormal;
            marks.click = marks.click || c == test::PointerClick;
            marks.magenta = marks.magenta || c == test::Magenta;
        }
    return marks;
}

TEST_F(GuidePage, DemonstrationsPlayTheirFramesWithTheArrowsOffThenOpenTheTopicMenu) {
    struct Case {
        std::vector<const char *> path; // to the topic whose menu has the item
        const char *item;
        const char *titlePrefix;
        std::vector<int> frames;
        std::vector<const char *> pictures;
        std::vector<const char *> texts; // none for book frames
        const char *menu;
    };
    const char *const searchTitle = "การใช้งานเมนูหลัก - ค้นหา > ";
    const char *const tipitaka = "การใช้งานเมนูหลัก - คัมภีร์ > การใช้งานพระไตรปิฎก > ";
    const char *const sara = "การใช้งานเมนูหลัก - คัมภีร์ > การใช้งานสารานุกรม > ";
    // Picture names follow from the numbers. A search item puts its own place before the frame:
    // frame 9 of the second item is B719.jpg. A book item adds topic, 10 and frame: 100 + 10 + 60
    // is B170.jpg, and for the encyclopedia 500 + 10 + 90 is B600.jpg, a name outside its own
    // hundred.
    const std::vector<Case> cases = {
        {{MainItemSearch},
         "การใช้งานทั่วไป",
         searchTitle,
         {2, 3, 4, 5, 6, 7},
         {"B702.jpg", "B703.jpg", "B704.jpg", "B705.jpg", "B706.jpg", "B707.jpg"},
         {"S2.rtf", "S3.rtf", "S4.rtf", "S5.rtf", "S6.rtf", "S6.rtf"},
         "PopDblBack"},
        {{MainItemSearch},
         "ค้นวลีแบบมี * นำหน้า",
         searchTitle,
         {8, 9, 10, 11},
         {"B718.jpg", "B719.jpg", "B7110.jpg", "B7111.jpg"},
         {"S7.rtf", "S7.rtf", "S7.rtf", "S7.rtf"},
         "PopDblBack"},
        {{MainItemSearch},
         "ค้นวลีแบบมี * ตามหลัง",
         searchTitle,
         {12, 13, 14, 15},
         {"B7212.jpg", "B7213.jpg", "B7214.jpg", "B7215.jpg"},
         {"S8.rtf", "S8.rtf", "S8.rtf", "S8.rtf"},
         "PopDblBack"},
        {{MainItemSearch},
         "ค้นวลีแบบมี * นำหน้าและตามหลัง",
         searchTitle,
         {16, 17, 18, 19},
         {"B7316.jpg", "B7317.jpg", "B7318.jpg", "B7319.jpg"},
         {"S9.rtf", "S9.rtf", "S9.rtf", "S9.rtf"},
         "PopDblBack"},
        {{MainItemSearch},
         "ค้นวลีแบบมี * อย่างเดียว",
         searchTitle,
         {20, 21, 22, 23},
         {"B7420.jpg", "B7421.jpg", "B7422.jpg", "B7423.jpg"},
         {"S10.rtf", "S10.rtf", "S10.rtf", "S10.rtf"},
         "PopDblBack"},
        {{MainItemSearch},
         "ค้นวลีหลายวลีที่อยู่ติดกัน",
         searchTitle,
         {24, 25, 26, 27},
         {"B7524.jpg", "B7525.jpg", "B7526.jpg", "B7527.jpg"},
         {"S11.rtf", "S11.rtf", "S11.rtf", "S11.rtf"},
         "PopDblBack"},
        {{MainItemSearch},
         "ค้นวลีหลายวลีที่อยู่ในข้อ/หน้าเดียวกัน",
         searchTitle,
         {28, 29, 30, 31, 32},
         {"B7628.jpg", "B7629.jpg", "B7630.jpg", "B7631.jpg", "B7632.jpg"},
         {"S12.rtf", "S12.rtf", "S12.rtf", "S12.rtf", "S12.rtf"},
         "PopDblBack"},
        {{MainItemSearch},
         "การซ่อนผลลัพธ์ที่ได้จากการค้นหา",
         searchTitle,
         {100, 101, 102, 103, 104, 105, 106},
         {"B70100.jpg", "B70101.jpg", "B70102.jpg", "B70103.jpg", "B70104.jpg", "B70105.jpg",
          "B70106.jpg"},
         {"S100.rtf", "S100.rtf", "S101.rtf", "S101.rtf", "S102.rtf", "S102.rtf", "S102.rtf"},
         "PopDblBack"},
        {{MainItemBooks, "การใช้งานพระไตรปิฎก"},
         "สลับคัมภีร์",
         tipitaka,
         {60, 61, 62, 63, 64, 65, 66, 67, 68, 69},
         {"B170.jpg", "B171.jpg", "B172.jpg", "B173.jpg", "B174.jpg", "B175.jpg", "B176.jpg",
          "B177.jpg", "B178.jpg", "B179.jpg"},
         {},
         "PopTriBack"},
        {{MainItemBooks, "การใช้งานอรรถกถา"},
         "ดูสารบัญ",
         "การใช้งานเมนูหลัก - คัมภีร์ > การใช้งานอรรถกถา > ",
         {0, 1, 2, 3, 4, 5, 6},
         {"B210.jpg", "B211.jpg", "B212.jpg", "B213.jpg", "B214.jpg", "B215.jpg", "B216.jpg"},
         {},
         "PopTriBack"},
        {{MainItemBooks, "การใช้งานบทสวดต่างๆ"},
         "ปิดคัมภีร์",
         "การใช้งานเมนูหลัก - คัมภีร์ > การใช้งานบทสวดต่างๆ > ",
         {80, 81, 82},
         {"B690.jpg", "B691.jpg", "B692.jpg"},
         {},
         "PopTriBack"},
        {{MainItemBooks, "การใช้งานพระไตรปิฎก"},
         "กระโดดไปยังข้อที่ต้องการ",
         tipitaka,
         {40, 41, 42, 43},
         {"B150.jpg", "B151.jpg", "B152.jpg", "B153.jpg"},
         {},
         "PopTriBack"},
        {{MainItemBooks, "การใช้งานสารานุกรม"},
         "คัดลอกข้อความ",
         sara,
         {30, 31, 32, 33},
         {"B540.jpg", "B541.jpg", "B542.jpg", "B543.jpg"},
         {},
         "PopTriBack"},
        {{MainItemBooks, "การใช้งานสารานุกรม"},
         "สลับคัมภีร์",
         sara,
         {70, 71, 72, 73, 74, 75, 76, 77, 78, 79},
         {"B580.jpg", "B581.jpg", "B582.jpg", "B583.jpg", "B584.jpg", "B585.jpg", "B586.jpg",
          "B587.jpg", "B588.jpg", "B589.jpg"},
         {},
         "PopTriBack"},
        {{MainItemBooks, "การใช้งานสารานุกรม"},
         "พิมพ์ข้อความ",
         sara,
         {80},
         {"B590.jpg"},
         {},
         "PopTriBack"},
        {{MainItemBooks, "การใช้งานสารานุกรม"},
         "ปิดสารานุกรม",
         sara,
         {90},
         {"B600.jpg"},
         {},
         "PopTriBack"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.item);
        open(MainTopic);
        follow(c.path);
        Recorder recorder(guide);
        pick(c.item);
        ASSERT_TRUE(QTest::qWaitFor([&] { return recorder.finished == 1; }));
        EXPECT_EQ(guide->lbGuideName->text(), U(c.titlePrefix) + U(c.item));
        std::vector<int> frames;
        for (const Shown &shown : recorder.frames)
            frames.push_back(shown.frame);
        // This also fixes the number of frames, so a frame missing from the record cannot slip
        // through the loop below, which stops at the shorter list.
        EXPECT_EQ(frames, c.frames);
        // Only search demonstrations have texts in the table, so this tells the two kinds apart.
        const bool search = !c.texts.empty();
        bool anyClick = false;
        for (std::size_t i = 0; i < recorder.frames.size() && i < c.pictures.size(); ++i) {
            SCOPED_TRACE(c.pictures[i]);
            const Shown &shown = recorder.frames[i];
            EXPECT_TRUE(shown.arrowsOff);
            EXPECT_TRUE(
                SameColour(shown.picture.pixelColor(300, 175), PictureColour(U(c.pictures[i]))));
            EXPECT_EQ(shown.text, search ? U(c.texts[i]) : QString());
            const PointerMarks marks = FindPointer(shown.picture);
            EXPECT_FALSE(marks.magenta) << "the pointer's background is see-through";
            if (search) {
                // With two booleans, "not equal" means exactly one: a black block or a red one,
                // but neither both nor none.
                EXPECT_NE(marks.normal, marks.click) << "one pointer on each search frame";
            } else {
                EXPECT_FALSE(marks.normal || marks.click) << "book frames have no pointer";
            }
            anyClick = anyClick || marks.click;
        }
        if (search) {
            EXPECT_TRUE(anyClick) << "something is clicked in every search demonstration";
        }
        // Afterwards: the topic's menu below "หัวเรื่อง", the arrows still off.
        QMenu *menu = popup();
        // No button was clicked here: the menu must have opened by itself at the end of the
        // demonstration.
        ASSERT_NE(menu, nullptr);
        EXPECT_EQ(menu->objectName(), QLatin1String(c.menu));
        ExpectBelowTopicButton(menu, guide);
        // A single frame is no series to repeat: the encyclopedia's print item has only frame 80,
        // so the menu after it must lack the replay item.
        EXPECT_EQ(VisibleItems(menu).contains(U(Replay)), c.frames.size() > 1);
        EXPECT_FALSE(guide->btnPrev->isEnabled());
        EXPECT_FALSE(guide->btnNext->isEnabled());
        EXPECT_FALSE(guide->isDemonstrating());
        menu->close();
        guide->close();
    }
}

TEST_F(GuidePage, PlaysAgainOnlyWhatIsASeriesOfFrames) {
    struct Case {
        std::vector<const char *> path;
        const char *item;
        bool replayable;
    };
    // The second item leads to a topic of pages, not frames, and the third shows a single frame;
    // neither can be played again.
    const Case cases[] = {
        {{MainItemSearch}, "การใช้งานทั่วไป", true},
        {{MainItemSearch}, "การดูผลลัพธ์จากการค้นหา", false},
        {{MainItemBooks, "การใช้งานสารานุกรม"}, "ปิดสารานุกรม", false},
        {{MainItemBooks, "การใช้งานวิสุทธิมรรค"}, "ค้นหาภายในเล่ม", true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.item);
        open(MainTopic);
        follow(c.path);
        Recorder recorder(guide);
        pick(c.item);
        // True at once for an item that plays nothing.
        EXPECT_TRUE(QTest::qWaitFor([this] { return !guide->isDemonstrating(); }));
        if (QMenu *open = popup())
            open->close();
        const int topic = guide->TopicCode;
        guide->btnTopic->click();
        QMenu *menu = popup();
        ASSERT_NE(menu, nullptr);
        EXPECT_EQ(VisibleItems(menu).contains(U(Replay)), c.replayable);
        if (c.replayable) {
            const std::size_t first = recorder.frames.size();
            choose(menu, Replay);
            // One recorder covers both runs, so the count is 2 after the replay.
            ASSERT_TRUE(QTest::qWaitFor([&] { return recorder.finished == 2; }));
            // An assertion, as the loop below reads up to index 2 * first - 1. Six frames must
            // have become twelve.
            ASSERT_EQ(recorder.frames.size(), 2 * first) << "the same series again";
            for (std::size_t i = 0; i < first; ++i)
                EXPECT_EQ(recorder.frames[first + i].frame, recorder.frames[i].frame);
            EXPECT_EQ(guide->TopicCode, topic);
        }
        if (QMenu *open = popup())
            open->close();
        guide->close();
    }
}

TEST_F(GuidePage, BackItemsReturnToTheirTopics) {
    struct Case {
        std::vector<const char *> path; // the last item is the one under test
        int topic;
        const char *menuAfter; // the menu that opens by itself, or nullptr
    };
    const char *const tipitaka = "การใช้งานพระไตรปิฎก";
    // The menu after a demonstration words its back items differently from the topic's own menu,
    // so the captions of the last three cases cannot be exchanged with those above. Topics 0 and 2
    // open their menu by themselves on return; topics 1 and 100 do not.
    const Case cases[] = {
        {{MainItemKeys, "กลับไปหัวข้อเมนูหลัก"}, 0, "PopMain"},
        {{MainItemBooks, "กลับไปหัวข้อเมนูหลัก"}, 0, "PopMain"},
        {{MainItemBooks, tipitaka, "กลับไปหัวข้อเมนูคัมภีร์"}, 1, nullptr},
        {{MainItemBooks, "การใช้งานสารานุกรม", "กลับไปหัวข้อเมนูเดิม"}, 1, nullptr},
        {{MainItemSearch, "การดูผลลัพธ์จากการค้นหา", "กลับไปหัวข้อเมนูค้นหา"}, 2, "PopSearch"},
        {{MainItemBooks, tipitaka, "ดูสารบัญ", "กลับไปยังหัวข้อเมนูเดิม"}, 100, nullptr},
        {{MainItemBooks, tipitaka, "ดูสารบัญ", "กลับไปยังหัวข้อมูลเมนูคัมภีร์"}, 1, nullptr},
        {{MainItemBooks, tipitaka, "ดูสารบัญ", "กลับไปยังหัวข้อเมนูหลัก"}, 0, "PopMain"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.path.back());
        open(MainTopic);
        for (const char *caption : c.path) {
            // After a demonstration its menu is open already.
            if (QMenu *menu = popup())
                choose(menu, caption);
            else
                pick(caption);
            // A demonstration in the middle of a path has to end first, because the next caption
            // is in the menu it opens at its end.
            EXPECT_TRUE(QTest::qWaitFor([this] { return !guide->isDemonstrating(); }));
        }
        QTest::qWait(1); // a menu that opens by itself comes once the chosen one has closed
        EXPECT_EQ(guide->TopicCode, c.topic);
        EXPECT_EQ(guide->page(), 0);
        EXPECT_FALSE(guide->btnPrev->isEnabled());
        EXPECT_TRUE(guide->btnNext->isEnabled());
        QMenu *menu = popup();
        // An empty name stands for no menu, so a menu that opens where none should fails too.
        EXPECT_EQ(menu ? menu->objectName() : QString(),
                  c.menuAfter ? QLatin1String(c.menuAfter) : QString());
        if (menu)
            menu->close();
        guide->close();
    }
}

// Measures the finished picture: twelve keys in two columns of six, each with its description to
// the right. The descriptions are not read but found as dark pixels, and their growing lengths
// show that line k stands beside key k.
TEST_F(GuidePage, KeyPageSetsEachDescriptionBesideItsKey) {
    open(MainTopic);
    pick(MainItemKeys);
    EXPECT_EQ(guide->lbGuideName->text(), U("การใช้งานเมนูหลัก - ค้นหา > คีย์ลัดให้ทำหน้าที่ต่างๆ"));
    // Beside the picture of the function keys, the reader's other keys.
    ASSERT_TRUE(guide->reBody->isVisible());
    // The expected lines are built from ReaderKeys(), with two spaces between keys and
    // description, so a key added there is checked here too.
    for (const controls::ReaderKey &key : controls::ReaderKeys())
        EXPECT_TRUE(guide->reBody->toPlainText().contains(key.keys + QStringLiteral("  ") +
                                                          key.description))
            << key.keys.toStdString();
    EXPECT_FALSE(guide->btnPrev->isEnabled());
    EXPECT_FALSE(guide->btnNext->isEnabled()) << "the topic has one page";
    const QImage &page = guide->pagePicture();
    ASSERT_EQ(page.size(), QSize(600, 350));
    const int keyWidth = test::GuideKeySize.width();
    const int keyHeight = test::GuideKeySize.height();
    // Six keys of 40 make 240, and centring them in 350 leaves 55 above. Key 8 is second in the
    // right column: 55 + 7 % 6 * 40 = 95.
    const int top = (350 - 6 * keyHeight) / 2;
    int previousEnd = 0;
    for (int key = 1; key <= 12; ++key) {
        SCOPED_TRACE(key);
        const bool right = key > 6;
        const int x = right ? 340 : 10;
        const int y = top + (key - 1) % 6 * keyHeight;
        // Two opposite corners, 3 pixels inside, show that the key picture lies there at its full
        // size.
        EXPECT_TRUE(SameColour(page.pixelColor(x + 3, y + 3),
                               PictureColour(QStringLiteral("hkf%1.jpg").arg(key))));
        EXPECT_TRUE(SameColour(page.pixelColor(x + keyWidth - 3, y + keyHeight - 3),
                               PictureColour(QStringLiteral("hkf%1.jpg").arg(key))));
        // The description: ink from key width + 15 (+ 345 on the right) on, within the key's
        // rows, centred on the key, and longer for each later key of a column.
        const int textLeft = keyWidth + (right ? 345 : 15);
        // Start values that the first dark pixel replaces: `first` at -1 means no ink yet, and
        // inkTop and inkBottom start beyond the opposite ends of the key's rows.
        int first = -1, last = -1, inkTop = keyHeight, inkBottom = -1;
        // Goes column by column from the key's right edge to the end of its half, so the first
        // dark pixel met is the leftmost and the last one the rightmost. Dark is a lightness below
        // 100; the window's colour is at about 221.
        for (int px = x + keyWidth; px < (right ? 600 : 340); ++px)
            for (int py = y; py < y + keyHeight; ++py)
                if (page.pixelColor(px, py).lightness() < 100) {
                    if (first < 0)
                        first = px;
                    last = px;
                    inkTop = std::min(inkTop, py - y);
                    inkBottom = std::max(inkBottom, py - y);
                }
        ASSERT_GE(first, 0) << "a description beside the key";
        EXPECT_GE(first, textLeft);
        // Up to four pixels of room, because a letter may begin with some blank of its own.
        EXPECT_LE(first, textLeft + 4);
        // Letters need not fill their line evenly, so the centre of the ink may lie up to 8 pixels
        // from the key's middle at 20.
        EXPECT_NEAR((inkTop + inkBottom) / 2.0, keyHeight / 2.0, 8.0);
        // Key 7 is the first of the right column and has no key above it to compare with.
        // Elsewhere the description of key k is longer than that of k - 1, so two lines in the
        // wrong order would break the growth.
        if (key != 7) {
            EXPECT_GT(last, previousEnd);
        }
        previousEnd = last;
    }
}

TEST_F(GuidePage, EscClosesTheGuideWhereverTheFocusIs) {
    struct Case {
        const char *name;
        std::function<QWidget *(TfrmGuidePage *)> focus;
    };
    // A text box or button with the focus could keep the key for itself, so each kind is tried
    // besides the window.
    const Case cases[] = {
        {"text", [](TfrmGuidePage *g) -> QWidget * { return g->reBody; }},
        {"next", [](TfrmGuidePage *g) -> QWidget * { return g->btnNext; }},
        {"topic", [](TfrmGuidePage *g) -> QWidget * { return g->btnTopic; }},
        {"window", [](TfrmGuidePage *g) -> QWidget * { return g; }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        open(MainTopic);
        // Focus reaches a widget only in an active window, so the window is made active first.
        guide->activateWindow();
        c.focus(guide)->setFocus();
        test::TypeKey(guide, Qt::Key_Escape);
        // Closing only asks for the deletion. Nothing returns to an event loop between the key and
        // the check, so the request is carried out by hand.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_TRUE(guide.isNull());
    }
}

TEST_F(GuidePage, ClosingDuringADemonstrationStopsItBeforeTheWindowGoes) {
    // Real pauses: the demonstration is surely still playing when the window closes.
    TfrmGuidePage::setPauseScale(1);
    struct Case {
        const char *name;
        std::function<void(TfrmGuidePage *)> close;
    };
    const Case cases[] = {
        {"close button", [](TfrmGuidePage *g) { g->btnClose->click(); }},
        {"Esc", [](TfrmGuidePage *g) { test::TypeKey(g, Qt::Key_Escape); }},
        {"window", [](TfrmGuidePage *g) { g->close(); }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        open(MainTopic);
        pick(MainItemSearch);
        Recorder recorder(guide);
        pick("การใช้งานทั่วไป");
        // The first frame has been shown within pick(), and a second one has to wait for the
        // pause. Exactly one therefore proves that the series is under way and not over.
        ASSERT_EQ(recorder.frames.size(), 1u);
        EXPECT_TRUE(guide->isDemonstrating());
        EXPECT_FALSE(guide->btnNext->isEnabled());
        c.close(guide);
        // The window is deleted here while the demonstration's pause is still due, so anything
        // that went on playing would work on a freed window.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_TRUE(guide.isNull());
    }
    // In its modal run the same: Esc in the middle ends the run and frees the window.
    QPointer<TfrmGuidePage> seen;
    ModalScript script;
    script.then<TfrmGuidePage>([&](TfrmGuidePage *opened) {
        seen = opened;
        // pick() works on the fixture's `guide`, which open() sets in the other cases.
        guide = opened;
        EXPECT_TRUE(QTest::qWaitFor([&] { return !opened->lbGuideName->text().isEmpty(); }));
        pick(MainItemSearch);
        pick("ค้นวลีหลายวลีที่อยู่ในข้อ/หน้าเดียวกัน");
        EXPECT_TRUE(opened->isDemonstrating());
        test::TypeKey(opened, Qt::Key_Escape);
    });
    // Returns only when the guide has closed. No deferred deletions are sent by hand after it, so
    // the last check shows that the run itself has freed the window.
    RunGuide(main(), nullptr, 0, MainTopic);
    EXPECT_TRUE(script.allRan());
    EXPECT_TRUE(seen.isNull());
}

TEST_F(GuidePage, AFileItCannotReadIsToldAndTheGuideStaysOpen) {
    // Garbage is used for pictures and PlainText for a text: both leave a file that can be opened
    // but not understood.
    enum class Damage { Remove, Garbage, PlainText };
    struct Case {
        const char *file;
        Damage damage;
        int openAt;
        std::vector<const char *> path;
        int nextClicks;
        // The message gives the name as the guide asks for it, so the first case has "A002.jpg"
        // though the file is stored as a002.jpg.
        const char *named; // the name the message gives
        bool demonstration = false;
    };
    // Opening, path and clicks lead to the moment where the file is needed: b102.jpg is page 2 of
    // topic 100, so it takes two clicks. The last two files are needed only while a demonstration
    // plays.
    const Case cases[] = {
        {"a002.jpg", Damage::Remove, SearchTopic, {}, 0, "A002.jpg"},
        {"m2.rtf", Damage::Remove, MainTopic, {}, 1, "m2.rtf"},
        {"b102.jpg", Damage::Garbage, 100, {}, 2, "b102.jpg"},
        {"b100.rtf", Damage::PlainText, 100, {}, 1, "b100.rtf"},
        {"hkf7.jpg", Damage::Remove, MainTopic, {MainItemKeys}, 0, "hkf7.jpg"},
        {"hotkey.gid", Damage::Remove, MainTopic, {MainItemKeys}, 0, "hotkey.gid"},
        {"mouse-click.bmp",
         Damage::Remove,
         SearchTopic,
         {"การใช้งานทั่วไป"},
         0,
         "mouse-click.bmp",
         true},
        {"B172.jpg", Damage::Garbage, 100, {"สลับคัมภีร์"}, 0, "B172.jpg", true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.file);
        // Writing the whole folder again undoes the damage of the round before.
        test::WriteGuideFolder(folder());
        const QString path = file(c.file);
        if (c.damage == Damage::Remove) {
            ASSERT_TRUE(QFile::remove(path));
        } else {
            // The file is closed at the end of this block, so its new content is written out
            // before the guide reads it.
            QFile damaged(path);
            ASSERT_TRUE(damaged.open(QIODevice::WriteOnly | QIODevice::Truncate));
            damaged.write(c.damage == Damage::Garbage ? "\xFF\xD8 not a picture" : "plain text");
        }
        QStringList told;
        ModalScript script;
        // Set before the guide opens, since the message may come as early as that: the first case
        // needs no click at all.
        script.then<QMessageBox>([&](QMessageBox *box) {
            told << box->text();
            box->accept();
        });
        open(c.openAt);
        Recorder recorder(guide);
        follow(c.path);
        for (int i = 0; i < c.nextClicks; ++i)
            guide->btnNext->click();
        EXPECT_TRUE(script.runUntil({}, 5000));
        // Also ends if the guide has gone, so that the assertion below reports it and no null
        // pointer is used.
        EXPECT_TRUE(QTest::qWaitFor([&] { return !guide || !guide->isDemonstrating(); }));
        ASSERT_FALSE(guide.isNull()) << "the guide stays";
        EXPECT_TRUE(guide->isVisible());
        ASSERT_FALSE(told.isEmpty());
        EXPECT_TRUE(told.front().contains(QDir::toNativeSeparators(folder())));
        EXPECT_TRUE(told.front().contains(U(c.named))) << told.front().toStdString();
        if (c.demonstration) {
            EXPECT_EQ(recorder.finished, 1) << "the demonstration went on to its end";
        } else {
            // Only pages are held to one message; a demonstration may meet the same file on more
            // than one frame.
            EXPECT_EQ(script.unscripted(), 0) << "one message for the page";
        }
        if (c.nextClicks > 0) {
            // The page has turned although one of its files could not be read.
            EXPECT_EQ(guide->page(), c.nextClicks);
        }
        if (QMenu *menu = popup())
            menu->close();
        guide->close();
    }
}

TEST_F(GuidePage, FindsItsFilesWhateverCaseTheyAreStoredIn) {
    struct Case {
        const char *stored;
        const char *renamed;
        std::vector<const char *> path;
    };
    const Case cases[] = {
        {"b100.jpg", "B100.JPG", {MainItemBooks, "การใช้งานพระไตรปิฎก"}},
        {"m1.rtf", "M1.RTF", {}},
        {"hotkey.gid", "HotKey.GID", {MainItemKeys}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.renamed);
        test::WriteGuideFolder(folder());
        // Only the name changes. The content still has the colour or the words made from the
        // stored name, and the checks below look for those.
        ASSERT_TRUE(QFile::rename(file(c.stored), file(c.renamed)));
        ModalScript script; // any message would be unscripted
        open(MainTopic);
        follow(c.path);
        EXPECT_TRUE(script.runUntil());
        EXPECT_EQ(script.unscripted(), 0);
        // The length of the path tells the cases apart: 0 is the main topic's text and 2 the
        // book's first picture. For the key list, with 1, the lack of a message is the check.
        if (c.path.empty()) {
            EXPECT_EQ(guide->reBody->toPlainText().trimmed(), U(c.stored));
        } else if (c.path.size() == 2) {
            EXPECT_TRUE(
                SameColour(guide->pagePicture().pixelColor(300, 175), PictureColour(U(c.stored))));
        }
        // Put back, because the next round writes b100.jpg anew and would leave B100.JPG lying
        // beside it.
        ASSERT_TRUE(QFile::rename(file(c.renamed), file(c.stored)));
        guide->close();
    }
}

} // namespace
} // namespace palora::guide
