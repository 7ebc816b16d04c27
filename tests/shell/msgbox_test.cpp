// The question box driven through its real modal run: its answers to buttons and keys, the
// exit confirmation's texts, and dragging it by its body.
#include "shell/msgbox.h"

#include "controls/readercolors.h"
#include "controls/trgnbtn.h"
#include "tests/shell/shellfixture.h"
#include "tests/support/widgethelpers.h"

#include <QApplication>
#include <QLabel>
#include <QScreen>
#include <QTest>
#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace palora::shell {
namespace {

using controls::TRGNBtn;
using test::ModalScript;
using test::TypeKey;

// Runs a box modally and does `act` to it once it is up; gives exec()'s answer.
int Answer(const std::function<void(TfrmMsgBox *)> &act) {
    // The script is set up before exec(), because exec() gives control back only once the box has
    // closed. `act` runs inside that modal run and has to close the box itself, or no answer
    // comes.
    TfrmMsgBox box(nullptr);
    ModalScript script;
    script.then<TfrmMsgBox>([&](TfrmMsgBox *shown) { act(shown); });
    const int answer = box.exec();
    // These are expectations, not assertions, because gtest's ASSERT macros cannot be used in a
    // function that returns a value. They catch an answer that came without `act` having run, or a
    // second window nobody expected.
    EXPECT_TRUE(script.allRan());
    EXPECT_EQ(script.unscripted(), 0);
    return answer;
}

using test::Click;

TEST(MsgBox, AnswersOneForOkAndTwoForEverythingElse) {
    // Each case gets a fresh box from Answer(), so neither focus nor result carries over from the
    // case before.
    const struct {
        const char *what;
        std::function<void(TfrmMsgBox *)> act;
        int answer;
    } cases[] = {
        {"OK clicked", [](TfrmMsgBox *b) { Click(b->btnOK); }, 1},
        {"cancel clicked", [](TfrmMsgBox *b) { Click(b->btnCancel); }, 2},
        {"Return on the focused OK",
         [](TfrmMsgBox *b) {
             // The focus is set here and not left to how the box opens, so this case differs from
             // the cancel case below only in the focused button.
             b->btnOK->setFocus();
             TypeKey(b, Qt::Key_Return);
         },
         1},
        {"Return on the focused cancel",
         [](TfrmMsgBox *b) {
             b->btnCancel->setFocus();
             TypeKey(b, Qt::Key_Return);
         },
         2},
        {"Space on the focused OK",
         [](TfrmMsgBox *b) {
             b->btnOK->setFocus();
             TypeKey(b, Qt::Key_Space);
         },
         1},
        {"Esc while OK has the focus",
         [](TfrmMsgBox *b) {
             b->btnOK->setFocus();
             // A failed ASSERT leaves only this lambda, not the test. It makes sure that Esc meets
             // a focused OK button, so the answer 2 shows that Esc wins over the focus.
             ASSERT_EQ(b->focusWidget(), b->btnOK);
             TypeKey(b, Qt::Key_Escape);
         },
         2},
        {"Esc with the focus on the window",
         [](TfrmMsgBox *b) { QTest::keyClick(b, Qt::Key_Escape); }, 2},
        {"closed by the window system", [](TfrmMsgBox *b) { b->close(); }, 2},
        {"hidden", [](TfrmMsgBox *b) { b->hide(); }, 2},
    };
    for (const auto &c : cases)
        EXPECT_EQ(Answer(c.act), c.answer) << c.what;
}

// The Return at the end is what lets exec() finish. The answer it gives is dropped here, since the
// table above already checks it.
TEST(MsgBox, OkHasTheFocusWhenTheBoxComesUp) {
    Answer([](TfrmMsgBox *b) {
        EXPECT_EQ(b->focusWidget(), b->btnOK);
        TypeKey(b, Qt::Key_Return);
    });
}

TEST(MsgBox, StandsCentredOnTheScreenInTheDesignLayout) {
    TfrmMsgBox box(nullptr);
    EXPECT_EQ(box.size(), QSize(286, 204));
    // The whole screen counts, not the part left free by panels, and its origin is added for a
    // screen that does not start at 0,0. On a 1920 x 1080 screen at the origin the box stands at
    // (817, 438).
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    EXPECT_EQ(box.pos(), QPoint(screen.x() + (screen.width() - 286) / 2,
                                screen.y() + (screen.height() - 204) / 2));
    EXPECT_EQ(box.Label1->geometry(), QRect(53, 38, 179, 31));
    EXPECT_EQ(box.Label2->geometry(), QRect(32, 79, 221, 33));
    EXPECT_EQ(box.btnOK->geometry(), QRect(29, 121, 100, 32));
    EXPECT_EQ(box.btnCancel->geometry(), QRect(155, 121, 100, 32));
    EXPECT_EQ(box.Label1->text(), QStringLiteral("หัวข้อ"));
    EXPECT_EQ(box.btnOK->Caption(), QStringLiteral("ตกลง"));
    EXPECT_EQ(box.btnCancel->Caption(), QStringLiteral("ยกเลิก"));
    EXPECT_TRUE(box.btnOK->Default());
    EXPECT_FALSE(box.btnOK->Cancel());
    EXPECT_TRUE(box.btnCancel->Cancel());
    EXPECT_TRUE(box.Label1->alignment() & Qt::AlignHCenter);
    EXPECT_TRUE(box.Label2->alignment() & Qt::AlignLeft);
    EXPECT_TRUE(box.Label1->font().bold());
    // Both buttons share the reader's colours, so a button that kept its own would fail here.
    for (const TRGNBtn *button : {box.btnOK, box.btnCancel}) {
        EXPECT_EQ(button->DefaultColor(), controls::readercolors::DefaultColor);
        EXPECT_EQ(button->MouseDownColor(), controls::readercolors::MouseDownColor);
    }

    // The title is white on dark brown, wherever it is painted.
    box.show();
    // The pixel at (1, 1) lies in the corner of the label, away from the centred text, so it shows
    // the background.
    const QImage title = box.Label1->grab().toImage();
    EXPECT_EQ(title.pixelColor(1, 1), QColor(108, 82, 11));
    // Block characters fill the middle of the label, so the centre pixel falls on the text colour
    // and not in a gap between thin strokes.
    box.Label1->setText(QStringLiteral("█████████"));
    const QImage filled = box.Label1->grab().toImage();
    EXPECT_EQ(filled.pixelColor(filled.rect().center()), QColor(Qt::white));
}

TEST(MsgBox, TheExitConfirmationAsksInItsOwnWords) {
    // One run for each button: OK has to come back from AskToQuit() as true, cancel as false.
    const struct { bool yes; } cases[] = {{true}, {false}};
    for (const auto &c : cases) {
        ModalScript script;
        script.then<TfrmMsgBox>([&](TfrmMsgBox *b) {
            EXPECT_EQ(b->Label1->text(), QStringLiteral("คำยืนยัน"));
            EXPECT_EQ(b->Label2->text(), QStringLiteral("ต้องการออกจากโปรแกรมหรือไม่?"));
            EXPECT_EQ(b->btnOK->Caption(), QStringLiteral("ใช่"));
            EXPECT_EQ(b->btnCancel->Caption(), QStringLiteral("ไม่"));
            // The click also ends the modal run. Without it AskToQuit() below would not return.
            Click(c.yes ? b->btnOK : b->btnCancel);
        });
        EXPECT_EQ(AskToQuit(nullptr), c.yes);
        EXPECT_TRUE(script.allRan());
    }
}

// The width in pixels the text takes on one line in the label's own font, so a label that changed
// its font is measured with the changed one.
int Needed(const QLabel *label) {
    return QFontMetrics(label->font()).horizontalAdvance(label->text());
}

// The installed Thai fonts are wider than the layout's: no text may be cut off at the right.
TEST(MsgBox, TextsFitTheirFixedLabels) {
    // The same text goes into both labels, but `condensed` speaks only of the message, Label2:
    // whether its font has to differ from the box's own for the text to fit the 221 pixels.
    const struct {
        const char *text;
        bool condensed;
    } cases[] = {
        {"ไม่", false},
        {"คำยืนยัน", false},
        {"ต้องการออกจากโปรแกรมหรือไม่?", true},
        {"ต้องการออกจากโปรแกรมหรือไม่? หนังสือที่เปิดอยู่ทั้งหมดจะถูกปิด", true},
    };
    for (const auto &c : cases) {
        TfrmMsgBox box(nullptr);
        box.setTitle(QString::fromUtf8(c.text));
        box.setText(QString::fromUtf8(c.text));
        for (const QLabel *label : {box.Label1, box.Label2}) {
            // contentsRect() leaves out frame and margins, so this is the room the text really
            // has.
            EXPECT_LE(Needed(label), label->contentsRect().width()) << c.text;
            EXPECT_EQ(label->font().family(), box.font().family()) << c.text;
            EXPECT_TRUE(label->font().bold()) << c.text;
        }
        EXPECT_EQ(box.Label2->font() != box.font(), c.condensed) << c.text;
        // Short again, the text gets the design font back.
        box.setText(QStringLiteral("ไม่"));
        // Checked on the same box that held the long text, so a narrowed font left behind would
        // show.
        EXPECT_EQ(box.Label2->font(), box.font()) << c.text;
    }
}

TEST(MsgBox, DraggingByTheBodyMovesItAndKeepsItsPicture) {
    const struct {
        const char *where;
        // The points follow from the layout. The buttons end at y 153, so (143, 180) is below
        // them; the title starts at x 53, so (20, 50) is left of it; (79, 137) is the middle of
        // OK, 29 + 50 and 121 + 16.
        QPoint press; // in the box
        bool moves;
    } cases[] = {
        {"body below the buttons", {143, 180}, true},
        {"body left of the title", {20, 50}, true},
        {"title", {140, 50}, true},
        {"message", {100, 95}, true},
        {"OK button", {79, 137}, false},
    };
    for (const auto &c : cases) {
        ModalScript script;
        script.then<TfrmMsgBox>([&](TfrmMsgBox *b) {
            // The text is set before the first picture is taken, so both pictures show the same
            // message and can differ only through the drag.
            b->setText(QStringLiteral("ข้อความ"));
            const QPoint before = b->pos();
            const QImage picture = b->grab().toImage();
            // QTest hands the events to the widget it is given and does not look for the one under
            // the point. childAt() finds that widget, and is null on the bare body, where the box
            // itself takes the press.
            QWidget *target = b->childAt(c.press) != nullptr ? b->childAt(c.press) : b;
            const QPoint at = target->mapFrom(b, c.press);
            QTest::mousePress(target, Qt::LeftButton, {}, at);
            QTest::mouseMove(target, at + QPoint(37, -21));
            // On the OK button the press is at (50, 16) of its 100 x 32 pixels and the release at
            // (87, -5), above its top edge, so it is no click and the box stays open.
            QTest::mouseRelease(target, Qt::LeftButton, {}, at + QPoint(37, -21));
            if (c.moves)
                EXPECT_EQ(b->pos(), before + QPoint(37, -21)) << c.where;
            else
                EXPECT_EQ(b->pos(), before) << c.where;
            EXPECT_TRUE(b->isVisible()) << c.where << ": a drag answers nothing";
            EXPECT_EQ(b->grab().toImage(), picture) << c.where;
            // Ends the modal run and gives the answer 2 that is checked after exec().
            Click(b->btnCancel);
        });
        TfrmMsgBox box(nullptr);
        EXPECT_EQ(box.exec(), 2) << c.where;
        EXPECT_TRUE(script.allRan()) << c.where;
    }
}

} // namespace
} // namespace palora::shell
