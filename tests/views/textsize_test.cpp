// The text size on the real windows: Ctrl+= / Ctrl+- / Ctrl+0 and Ctrl with the wheel size the
// text of every reading window and the result grids, within limits, the top line kept; the size
// is remembered across a restart, and the paper keeps the normal size.
#include "controls/textsize.h"
#include "controls/tmyrichedit.h"
#include "platform/settings.h"
#include "shell/mainwindow.h"
#include "tests/shell/shellfixture.h"
#include "tests/support/widgethelpers.h"
#include "views/canonview.h"
#include "views/plainview.h"
#include "views/printing.h"
#include "views/saraview.h"
#include "views/searchresults.h"

#include <QApplication>
#include <QHeaderView>
#include <QTableWidget>
#include <QTest>
#include <QWheelEvent>
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace palora::views {
namespace {

using test::TypeKey;

// Tries each reading window class in turn, since each keeps its own reBody. The result is null for
// another class or a null window, so a caller must check it or know which window it passes.
controls::TMyRichEdit *TextOf(ReadingWindow *window) {
    if (auto *canon = qobject_cast<TfrmBodyHCNT *>(window))
        return canon->reBody;
    if (auto *plain = qobject_cast<TfrmBodyHNCNT *>(window))
        return plain->reBody;
    if (auto *sara = qobject_cast<TfrmSara *>(window))
        return sara->reBody;
    return nullptr;
}

// Mirrors the rounding the windows are held to: were the percentage 110, a normal 15 pixels would
// give 16.5 and so 17. Pass the normal size, not one already scaled, or the steps would compound.
int Scaled(int pixels, int step) {
    return static_cast<int>(std::lround(pixels * controls::TextSizePercent(step) / 100.0));
}

// The angle is in eighths of a degree, so 120 is one notch of an ordinary wheel. The event goes
// straight to the given widget, hence the callers pass a viewport, and sendEvent returns only once
// it is handled, so the result can be checked at once.
void Wheel(QWidget *over, int angle, Qt::KeyboardModifiers modifiers = Qt::ControlModifier) {
    const QPointF at = over->rect().center();
    QWheelEvent wheel(at, over->mapToGlobal(at), QPoint(), QPoint(0, angle), Qt::NoButton,
                      modifiers, Qt::NoScrollPhase, false);
    QApplication::sendEvent(over, &wheel);
}

TEST(TextSize, TheKeysAndTheWheelSizeEveryReadingTextAndTheGridsKeepingTheTopLine) {
    test::ShellFixture shell;
    shell::TfrmMain *main = shell.main();
    shell.openBook(MakeRequest(ChantCollection, 0));
    shell.openBook(MakeRequest(EncyclopediaCollection, 1));
    main->setSearchText(test::U("บรรทัด"));
    main->RunRequest(SearchRequest, 0);
    shell.openBook(MakeRequest(TipitakaCollection, 0));
    QTest::qWait(50);
    auto *volume = qobject_cast<TfrmBodyHCNT *>(main->currentWindow());
    // Looked up by key, because the volume opened after the search is now the current window.
    auto *results = qobject_cast<TfrmBodyHCNT *>(
        main->openBooks().windowAt(main->openBooks().indexOf(SearchResultsKey)));
    ASSERT_TRUE(volume != nullptr && results != nullptr);
    ASSERT_EQ(main->openBooks().count(), 4);
    // A place well below the start, so that a top line lost when the text is laid out anew would
    // show.
    ASSERT_TRUE(volume->showPlace({{TipitakaCollection, 0}, 40, std::nullopt, false}));
    volume->focusText();

    // Taken before the first key press: every later check scales from these sizes, and the windows
    // need not share one normal size.
    std::vector<std::pair<controls::TMyRichEdit *, int>> texts; // each with its normal size
    for (int i = 0; i < main->openBooks().count(); ++i) {
        controls::TMyRichEdit *text = TextOf(main->openBooks().windowAt(i));
        ASSERT_NE(text, nullptr);
        texts.emplace_back(text, text->font().pixelSize());
    }
    QTableWidget *grid = results->pnSearchResult->stgWordFound;
    const int gridPixels = grid->font().pixelSize();
    const int rowHeight = grid->verticalHeader()->defaultSectionSize();
    // Checks one step everywhere at once: the main window's number, all four texts and both grids.
    // The trace names the step, as many calls share these lines.
    auto expectSize = [&](int step) {
        SCOPED_TRACE(step);
        EXPECT_EQ(main->textSize(), step);
        for (const auto &[text, normal] : texts)
            EXPECT_EQ(text->font().pixelSize(), Scaled(normal, step))
                << text->objectName().toStdString();
        EXPECT_EQ(grid->font().pixelSize(), Scaled(gridPixels, step));
        EXPECT_EQ(results->pnSearchResult->stgWhereFound->font(), grid->font());
        // The rows follow the size (never lower than the letters need).
        const int row = grid->verticalHeader()->defaultSectionSize();
        // A smaller size may leave the row height unchanged, since false equals false here, but a
        // larger size must raise it.
        if (step == 0)
            EXPECT_EQ(row, rowHeight);
        else
            EXPECT_EQ(row > rowHeight, step > 0) << row << " against " << rowHeight;
    };

    TypeKey(main, Qt::Key_Equal, Qt::ControlModifier);
    TypeKey(main, Qt::Key_Equal, Qt::ControlModifier);
    expectSize(2);
    EXPECT_EQ(volume->reBody->topLine(), 40) << "the line at the top stays there";
    TypeKey(main, Qt::Key_Plus, Qt::ControlModifier | Qt::ShiftModifier);
    expectSize(3);
    // From step 3, twenty presses would reach -17 if nothing stopped them.
    for (int i = 0; i < 20; ++i)
        TypeKey(main, Qt::Key_Minus, Qt::ControlModifier);
    expectSize(controls::SmallestTextSize);
    // Two half notches of a fine wheel make one; a wheel without Ctrl scrolls.
    Wheel(volume->reBody->viewport(), 60);
    expectSize(controls::SmallestTextSize);
    Wheel(volume->reBody->viewport(), 60);
    expectSize(controls::SmallestTextSize + 1);
    // Two whole notches over a grid add two steps to the one before, and the reading texts must
    // follow too.
    Wheel(results->pnSearchResult->stgWhereFound->viewport(), 240);
    expectSize(controls::SmallestTextSize + 3);
    Wheel(volume->reBody->viewport(), -120, Qt::NoModifier);
    expectSize(controls::SmallestTextSize + 3);
    // The plain wheel has moved the text, so this line, no longer 40, is what the return to normal
    // size must keep.
    const int scrolled = volume->reBody->topLine();
    EXPECT_GT(scrolled, 40) << "the wheel alone scrolls";
    TypeKey(main, Qt::Key_0, Qt::ControlModifier);
    expectSize(0);
    EXPECT_EQ(volume->reBody->topLine(), scrolled);
}

TEST(TextSize, TheSizeIsRememberedAcrossARestartAndThePaperKeepsTheNormalSize) {
    test::ShellFixture shell;
    shell.openBook(MakeRequest(TipitakaCollection, 0));
    QTest::qWait(50);
    const int normal = TextOf(shell.main()->currentWindow())->font().pixelSize();
    shell.main()->currentWindow()->focusText();
    for (int i = 0; i < 3; ++i)
        TypeKey(shell.main(), Qt::Key_Equal, Qt::ControlModifier);
    // Read before quitting, so the size must be stored by the key presses themselves and not on
    // the way out.
    EXPECT_EQ(platform::TextSizeSetting().get(), 3);

    shell.main()->QuitProgram();
    test::ModalScript menus; // a main menu would mean that the book did not open again
    shell.restart();         // the book opens again where it was, at the size chosen
    QTest::qWait(200);
    ASSERT_NE(shell.main()->currentWindow(), nullptr);
    // Fetched anew, as the restart builds new windows; kept in a variable because the next book
    // becomes the current window.
    controls::TMyRichEdit *text = TextOf(shell.main()->currentWindow());
    EXPECT_EQ(text->font().pixelSize(), Scaled(normal, 3));
    shell.openBook(MakeRequest(AtthakathaCollection, 0));
    EXPECT_EQ(TextOf(shell.main()->currentWindow())->font().pixelSize(), Scaled(normal, 3));
    // The text on screen is still at step 3 here, so a job that copied its font unchanged would
    // fail.
    EXPECT_EQ(JobFromText(*text, QStringLiteral("x")).font.pixelSize(), normal);
}

} // namespace
} // namespace palora::views
