// The contents picker in its real modal run: what "เปิด", a double click, Return, "ยกเลิก" and
// Esc leave in the owner's ChosenHeading, and when "เปิด" can be pressed.
#include "views/contentpicker.h"

#include "controls/readercolors.h"
#include "controls/trgnbtn.h"
#include "tests/shell/shellfixture.h"
#include "tests/support/widgethelpers.h"

#include <QLabel>
#include <QListWidget>
#include <QTest>
#include <gtest/gtest.h>

#include <functional>

namespace palora::shell {
namespace {

using test::ModalScript;
using test::TypeKey;

// Neither -1 nor a row of Headings (0 to 8), so a picker that writes nothing can be told from one
// that writes a choice or a cancel.
constexpr int Untouched = 77; // what the view left in its field before the run

// Nine lines, more than the list shows at once, so the last one can only be clicked after
// scrolling.
const QStringList Headings = {
    QStringLiteral("เวรัญชกัณฑ์"),      QStringLiteral("ปฐมปาราชิกกัณฑ์"),
    QStringLiteral("ทุติยปาราชิกกัณฑ์"),  QStringLiteral("ตติยปาราชิกกัณฑ์"),
    QStringLiteral("จตุตถปาราชิกกัณฑ์"), QStringLiteral("สังฆาทิเสสกัณฑ์ ๑๓ สิกขาบท"),
    QStringLiteral("อนิยตกัณฑ์"),       QStringLiteral("นิสสัคคิยกัณฑ์ จีวรวรรค"),
    QStringLiteral("โกสิยวรรค"),
};

struct Outcome {
    int chosen = Untouched;
    bool closedByItself = false; // the action closed the picker, not the script's clean-up
};

// Shows a picker of `headings` modally, does `act` once it is up, and reports what is left in
// the owner's field.
Outcome Pick(const QStringList &headings, const std::function<void(TfrmContent *)> &act) {
    // The owner and the outcome are declared before the picker, so they are destroyed after it and
    // the pointer to run.chosen stays valid for the picker's whole life.
    QWidget owner;
    Outcome run;
    TfrmContent picker(&owner, &run.chosen);
    picker.setTitle(QStringLiteral("สารบัญ พระวินัยปิฎก เล่ม ๑"));
    picker.setHeadings(headings);
    // The step has to be registered before exec(), which blocks until the picker closes.
    ModalScript script;
    script.then<TfrmContent>([&](TfrmContent *shown) {
        act(shown);
        // Read straight after the action, so an action counts as closing the picker only if the
        // window is already hidden when it returns.
        run.closedByItself = !shown->isVisible();
    });
    picker.exec();
    // Fails if the picker closed before the step could run, when the outcome would say nothing
    // about the action.
    EXPECT_TRUE(script.allRan());
    return run;
}

// The point is in viewport coordinates at the present scroll position, so a line scrolled out of
// view gives a point outside the viewport. The line must exist, as item() gives null for a row out
// of range.
QPoint LineCentre(const TfrmContent *picker, int line) {
    return picker->ListBox1->visualItemRect(picker->ListBox1->item(line)).center();
}

// The viewport is the widget that receives an item view's mouse events, and LineCentre answers in
// its coordinates.
void ClickLine(TfrmContent *picker, int line) {
    QTest::mouseClick(picker->ListBox1->viewport(), Qt::LeftButton, {}, LineCentre(picker, line));
}

using test::Click;

// Each action must close the picker by itself and leave either the chosen row or -1 in the owner's
// field. Untouched is never an accepted result, so a way of closing that forgets to write is
// caught.
TEST(ContentPicker, EveryWayOfClosingWritesTheOwnersField) {
    const struct {
        const char *what;
        QStringList headings;
        std::function<void(TfrmContent *)> act;
        int chosen;
    } cases[] = {
        {"third heading, then เปิด", Headings,
         [](TfrmContent *p) {
             ClickLine(p, 2);
             EXPECT_TRUE(p->btnOpen->isEnabled());
             EXPECT_TRUE(p->isVisible()) << "a click only selects";
             Click(p->btnOpen);
         },
         2},
        {"double click on the first heading", Headings,
         [](TfrmContent *p) {
             QTest::mouseDClick(p->ListBox1->viewport(), Qt::LeftButton, {}, LineCentre(p, 0));
         },
         0},
        {"double click on the last heading", Headings,
         [](TfrmContent *p) {
             // At 36 pixels a line, row 8 starts 288 pixels down, below the 261 pixel height of
             // the list, so it has to be scrolled into view before it has a point to click.
             p->ListBox1->scrollToBottom();
             QTest::mouseDClick(p->ListBox1->viewport(), Qt::LeftButton, {},
                                LineCentre(p, static_cast<int>(Headings.size()) - 1));
         },
         static_cast<int>(Headings.size()) - 1},
        {"Return in the list as it opens: the highlighted first line", Headings,
         [](TfrmContent *p) {
             // No arrow key or click comes first: row 0 is opened only because the list highlights
             // it on taking the focus.
             p->ListBox1->setFocus();
             TypeKey(p, Qt::Key_Return);
         },
         0},
        {"Enter of the keypad in the list as it opens: the highlighted first line", Headings,
         [](TfrmContent *p) {
             // Qt reports the keypad's Enter as a key code of its own, so it needs a case apart
             // from Return.
             p->ListBox1->setFocus();
             TypeKey(p, Qt::Key_Enter);
         },
         0},
        {"a line chosen with the arrow keys, then Return", Headings,
         [](TfrmContent *p) {
             p->ListBox1->setFocus();
             // The highlight starts on row 0, so two steps down reach row 2.
             TypeKey(p, Qt::Key_Down);
             TypeKey(p, Qt::Key_Down);
             EXPECT_TRUE(p->btnOpen->isEnabled()) << "the keyboard selected a line";
             TypeKey(p, Qt::Key_Return);
         },
         2},
        {"Return in the list after a click", Headings,
         [](TfrmContent *p) {
             ClickLine(p, 4);
             TypeKey(p, Qt::Key_Return);
         },
         4},
        {"Esc with a line selected", Headings,
         [](TfrmContent *p) {
             ClickLine(p, 1);
             // Makes sure that Esc is delivered to the list here; the next case sends it to the
             // button instead. A failed ASSERT leaves only this lambda, and the picker then counts
             // as not closed by itself.
             ASSERT_EQ(p->focusWidget(), p->ListBox1);
             TypeKey(p, Qt::Key_Escape);
         },
         -1},
        {"Esc while เปิด has the focus", Headings,
         [](TfrmContent *p) {
             ClickLine(p, 1);
             p->btnOpen->setFocus();
             TypeKey(p, Qt::Key_Escape);
         },
         -1},
        {"ยกเลิก with a line selected", Headings,
         [](TfrmContent *p) {
             ClickLine(p, 3);
             Click(p->RGNBtn2);
         },
         -1},
        {"closed by the window system", Headings, [](TfrmContent *p) { p->close(); }, -1},
        {"an empty list, Return",
         {},
         [](TfrmContent *p) {
             // With no line to open, Return still closes the picker and writes -1, like a cancel.
             p->ListBox1->setFocus();
             TypeKey(p, Qt::Key_Return);
         },
         -1},
        {"an empty list, Esc", {}, [](TfrmContent *p) { TypeKey(p, Qt::Key_Escape); }, -1},
        {"an empty list, ยกเลิก", {}, [](TfrmContent *p) { Click(p->RGNBtn2); }, -1},
    };
    for (const auto &c : cases) {
        const Outcome run = Pick(c.headings, c.act);
        EXPECT_EQ(run.chosen, c.chosen) << c.what;
        EXPECT_TRUE(run.closedByItself) << c.what;
    }
}

// The line the list highlights as it takes the focus is the chosen one: เปิด opens it. An empty
// list has nothing to open.
TEST(ContentPicker, TheHighlightedLineIsChosenAndAnEmptyListOpensNothing) {
    const struct {
        const char *what;
        QStringList headings;
        int selected;
    } cases[] = {{"headings", Headings, 0}, {"an empty list", {}, -1}};
    for (const auto &c : cases) {
        // The checks run inside the modal run, before anything is clicked, so they see the picker
        // as it opens.
        const Outcome run = Pick(c.headings, [&](TfrmContent *p) {
            EXPECT_EQ(p->focusWidget(), p->ListBox1);
            EXPECT_EQ(p->selectedIndex(), c.selected);
            EXPECT_EQ(p->ListBox1->currentRow(), c.selected) << "highlighted is chosen";
            EXPECT_EQ(p->btnOpen->isEnabled(), c.selected >= 0);
            if (c.selected < 0) {
                // Both a mouse click and a click from code must leave the picker open while the
                // button is disabled. The -1 checked after the run is therefore written by the
                // later close, not by this action.
                Click(p->btnOpen);
                p->btnOpen->click();
                EXPECT_TRUE(p->isVisible());
            } else {
                Click(p->btnOpen);
            }
        });
        EXPECT_EQ(run.closedByItself, c.selected >= 0) << c.what;
        EXPECT_EQ(run.chosen, c.selected) << c.what;
    }
}

TEST(ContentPicker, LosingTheSelectionDisablesOpenAgain) {
    Pick(Headings, [](TfrmContent *p) {
        ClickLine(p, 5);
        EXPECT_TRUE(p->btnOpen->isEnabled());
        // In Qt this drops the selection but keeps the current row, so the button has to follow
        // the selection and not the current row.
        p->ListBox1->clearSelection();
        EXPECT_FALSE(p->btnOpen->isEnabled());
        ClickLine(p, 0);
        EXPECT_TRUE(p->btnOpen->isEnabled());
        // A click with Ctrl takes the selected line off again.
        QTest::mouseClick(p->ListBox1->viewport(), Qt::LeftButton, Qt::ControlModifier,
                          LineCentre(p, 0));
        // Compared with selectedIndex() and not with a constant: the button and the index must
        // agree after the click.
        EXPECT_EQ(p->btnOpen->isEnabled(), p->selectedIndex() >= 0);
        // Ends the modal run; the outcome is not used in this test.
        p->close();
    });
}

TEST(ContentPicker, TheFieldKeepsItsValueUntilThePickerCloses) {
    QWidget owner;
    int chosen = Untouched;
    {
        // Shown without exec(), so the test keeps control and can read the field while the picker
        // is up. The inner block destroys the picker before the last check.
        TfrmContent picker(&owner, &chosen);
        picker.setHeadings(Headings);
        picker.show();
        ClickLine(&picker, 2);
        EXPECT_EQ(chosen, Untouched);
        picker.hide(); // not a close: nothing is written
        EXPECT_EQ(chosen, Untouched);
    }
    EXPECT_EQ(chosen, Untouched) << "destroying the picker writes nothing";
}

// Pins the positions, captions and colours, then what setTitle() and setHeadings() do when called
// again on the same picker.
TEST(ContentPicker, DesignLayout) {
    QWidget owner;
    int chosen = Untouched;
    TfrmContent picker(&owner, &chosen);
    EXPECT_EQ(picker.size(), QSize(592, 460));
    EXPECT_EQ(picker.Label1->geometry(), QRect(41, 58, 513, 25));
    EXPECT_EQ(picker.Label1->text(), QStringLiteral("หัวข้อ"));
    EXPECT_TRUE(picker.Label1->alignment() & Qt::AlignHCenter);
    EXPECT_TRUE(picker.Label1->font().bold());
    EXPECT_EQ(picker.ListBox1->geometry(), QRect(40, 92, 514, 261));
    EXPECT_EQ(picker.ListBox1->font(), picker.font());
    EXPECT_EQ(picker.btnOpen->geometry(), QRect(133, 367, 169, 32));
    EXPECT_EQ(picker.RGNBtn2->geometry(), QRect(325, 367, 169, 32));
    EXPECT_EQ(picker.btnOpen->Caption(), QStringLiteral("เปิด"));
    EXPECT_EQ(picker.RGNBtn2->Caption(), QStringLiteral("ยกเลิก"));
    // Only "ยกเลิก" is the cancel button; the same mark on "เปิด" would make two buttons answer to
    // cancelling.
    EXPECT_TRUE(picker.RGNBtn2->Cancel());
    EXPECT_FALSE(picker.btnOpen->Cancel());
    for (const controls::TRGNBtn *button : {picker.btnOpen, picker.RGNBtn2}) {
        EXPECT_EQ(button->DefaultColor(), controls::readercolors::DefaultColor);
        EXPECT_EQ(button->FocusedColor(), QColor(128, 255, 128));
        EXPECT_EQ(button->MouseDownColor(), QColor(128, 255, 128));
        EXPECT_EQ(button->MouseOverColor(), controls::readercolors::MouseOverColor);
        EXPECT_EQ(button->BorderColor(), controls::readercolors::BorderColor);
    }

    picker.setTitle(QStringLiteral("สารบัญ มิลินทปัญหา"));
    picker.setHeadings(Headings);
    EXPECT_EQ(picker.Label1->text(), QStringLiteral("สารบัญ มิลินทปัญหา"));
    // Kept to show further down that a short title gets the full font back after a long one was
    // condensed.
    const QFont titleFont = picker.Label1->font();
    // A book name longer than the title bar is condensed, not cut off.
    picker.setTitle(QStringLiteral("สารบัญ ") + Headings.join(QLatin1Char(' ')));
    // Measured with the label's present font, the one setTitle() has just fitted to the text.
    EXPECT_LE(QFontMetrics(picker.Label1->font()).horizontalAdvance(picker.Label1->text()),
              picker.Label1->contentsRect().width());
    picker.setTitle(QStringLiteral("สารบัญ มิลินทปัญหา"));
    EXPECT_EQ(picker.Label1->font(), titleFont);
    ASSERT_EQ(picker.ListBox1->count(), Headings.size());
    picker.show();
    for (int line = 0; line < 3; ++line)
        EXPECT_EQ(picker.ListBox1->visualItemRect(picker.ListBox1->item(line)).height(), 36)
            << line;
    // Filling the list again starts without a selection.
    ClickLine(&picker, 1);
    // The new list still has a row 1, the row clicked just before, so -1 proves that the selection
    // is dropped and has not merely fallen out of range.
    picker.setHeadings(Headings.mid(0, 2));
    EXPECT_FALSE(picker.btnOpen->isEnabled());
    EXPECT_EQ(picker.selectedIndex(), -1);
}

} // namespace
} // namespace palora::shell
