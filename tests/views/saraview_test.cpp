// The encyclopedia view over encyclopedias written for each test: opening at a headword, the
// bold blue headword, the lookup as the user types, Return, the list's choices, swapping
// sides, copying, the article's menu, closing, and files that are missing or damaged.
#include "controls/menulooks.h"
#include "controls/tmyrichedit.h"
#include "core/data/libraryfolders.h"
#include "core/data/saraproc.h"
#include "shell/mainwindow.h"
#include "tests/shell/shellfixture.h"
#include "tests/support/fixturelibrary.h"
#include "tests/support/widgethelpers.h"
#include "views/canonview.h"
#include "views/plainview.h"
#include "views/saraview.h"
#include "writer/librarywriter.h"

#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QInputMethodEvent>
#include <QPointer>
#include <QTest>
#include <QTextBlock>
#include <QTimer>
#include <filesystem>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <ostream>

// Thai in failure messages, not code units.
namespace palora::views {
namespace {

using shell::EncyclopediaCollection;
using shell::MakeRequest;
using test::Tis;

// The key under which the list of open books holds the encyclopedia. Tests look it up there to
// tell whether the encyclopedia is listed as open.
const QString Key = QStringLiteral("สารานุกรมพระไตรปิฎก");

// Both strings go through Tis, because the writer takes the encyclopedia's own one-byte Thai text
// and not UTF-8. One Thai character becomes one byte, so lengths counted in characters also serve
// as byte counts.
writer::EncyclopediaEntry Entry(const char *headword, const char *article) {
    return {Tis(headword), Tis(article)};
}

// Line 6 repeats line 1, line 7 is the beginning of line 0; no headword begins with ข.
std::vector<writer::EncyclopediaEntry> Headwords() {
    // The tests name entries by their position here, counted from 0: 5 is สมาธิ and 8 is ปัญญา.
    // Inserting or moving an entry changes the expected rows in nearly every test. Each article
    // begins with its own headword, and entry 5 has a second line for the copying test to select.
    return {Entry("กรรม", "กรรม คือ การกระทำ\r\nบรรทัดที่สองของกรรม\r\n"),
            Entry("กรุณา", "กรุณา คือ ความสงสาร\r\n"),
            Entry("กาย", "กาย คือ ร่างกาย\r\n"),
            Entry("วินัย", "วินัย คือ ระเบียบ\r\n"),
            Entry("ศีล", "ศีล คือ ความประพฤติ\r\n"),
            Entry("สมาธิ", "สมาธิ คือ ความตั้งมั่นแห่งจิต\r\nบรรทัดที่สองของสมาธิ\r\n"),
            Entry("กรุณา", "กรุณา ซ้ำ\r\n"),
            Entry("กร", "กร คือ มือ\r\n"),
            Entry("ปัญญา", "ปัญญา คือ ความรู้ทั่ว\r\n")};
}

// Sends each character as a key press with its text, as a keyboard layout delivers it.
void Type(QWidget *widget, const QString &text) {
    // One press and release for each UTF-16 unit, which for Thai is one vowel, consonant or tone
    // mark. The lookup therefore also meets every intermediate text: กรุ arrives as ก, กร and กรุ.
    for (const QChar character : text) {
        // Key_unknown leaves the widget nothing but the event's text to go by, so no shortcut or
        // editing key can be mistaken for the character.
        QTest::sendKeyEvent(QTest::Press, widget, Qt::Key_unknown, QString(character),
                            Qt::NoModifier);
        QTest::sendKeyEvent(QTest::Release, widget, Qt::Key_unknown, QString(character),
                            Qt::NoModifier);
    }
}

// Text an input method composes and commits at once.
void Commit(QWidget *widget, const QString &text) {
    // The whole string arrives in one event and goes in at the caret. Text already in the box
    // stays unless it is selected, so a second Commit appends to the first.
    QInputMethodEvent event;
    event.setCommitString(text);
    QApplication::sendEvent(widget, &event);
}

void ClickLine(TfrmSara *view, int row) {
    // The row must exist: item() returns null for a row outside the list, and the calls below need
    // a real item.
    QListWidgetItem *item = view->lsbWord->item(row);
    // visualItemRect is relative to what the viewport currently shows. Without scrolling first,
    // the centre of a row further down could lie outside it and the click would miss.
    view->lsbWord->scrollToItem(item);
    QTest::mouseClick(view->lsbWord->viewport(), Qt::LeftButton, {},
                      view->lsbWord->visualItemRect(item).center());
}

// The first `length` characters of the article bold blue, every other one regular black.
void ExpectHeadwordInBoldBlue(const TfrmSara *view, int length) {
    // The check walks the document's fragments, each a run of characters with one format. An empty
    // article has no fragments, so only the caret is checked then, and callers that need text must
    // compare it themselves.
    const QTextDocument *document = view->reBody->document();
    for (QTextBlock block = document->begin(); block.isValid(); block = block.next()) {
        for (auto piece = block.begin(); !piece.atEnd(); ++piece) {
            const QTextFragment fragment = piece.fragment();
            const QTextCharFormat format = fragment.charFormat();
            SCOPED_TRACE(fragment.text().toStdString());
            if (fragment.position() < length) {
                // A fragment that starts inside the headword must end inside it too. If the blue
                // ran on into the article, both would form one fragment reaching past `length`,
                // and this line would catch it.
                EXPECT_LE(fragment.position() + fragment.length(), length);
                EXPECT_EQ(format.fontWeight(), QFont::Bold);
                EXPECT_EQ(format.foreground().color(), QColor(0, 0, 255));
            } else {
                EXPECT_EQ(format.fontWeight(), QFont::Normal);
                // A fragment with no foreground of its own passes as well, since a default brush
                // reports black.
                EXPECT_EQ(format.foreground().color(), QColor(0, 0, 0));
            }
        }
    }
    // Setting the formats must not leave its selection behind: a selection would enable the copy
    // button and become the main window's search text.
    const QTextCursor caret = view->reBody->textCursor();
    EXPECT_EQ(caret.position(), 0);
    EXPECT_FALSE(caret.hasSelection());
}

// Each test gets its own shell and a freshly written encyclopedia. A test that needs other
// entries, or damaged files, calls write() or alters the files before open(), so that the view
// finds them when it opens.
class SaraView : public ::testing::Test {
protected:
    // The members are constructed before this body runs, so the shell already has its application
    // folder when the files are written into it.
    SaraView() { write(Headwords()); }

    // The folder that holds the encyclopedia's files. write() fills it, and the damage test
    // removes or cuts files in the same place.
    std::filesystem::path others() const { return OthersFolder(shell.appPath().toStdString()); }
    void write(const std::vector<writer::EncyclopediaEntry> &entries) {
        writer::WriteEncyclopedia(others(), entries, writer::CompressionLevel::Fast);
    }
    shell::TfrmMain *main() const { return shell.main(); }
    // Asks the shell for a headword by its row and returns the window that is current afterwards.
    // The result is null when that window is not an encyclopedia view, so callers assert on it
    // before use.
    TfrmSara *open(int headword) {
        // The encyclopedia lets events run before its view is listed; in a slow build the
        // start-up's main menu can come up then, with no book open yet. It is closed.
        test::ModalScript startupMenu;
        shell.openBook(MakeRequest(EncyclopediaCollection, headword));
        // Lets posted events such as layout and show requests run, so that tests can measure and
        // click the view at once.
        QApplication::processEvents();
        return qobject_cast<TfrmSara *>(main()->currentWindow());
    }
    QString article(const TfrmSara *view) const { return view->reBody->toPlainText(); }

    test::ShellFixture shell;
};

// The text's pop-up menu reads alike in every reading view, at any text size: the canon and
// chant views once drew theirs in the program's small default font.
TEST_F(SaraView, EveryReadingViewsPopUpMenuHasTheSameFont) {
    // The font is asked of the menu's style, which draws the items, and not of the menu widget. A
    // menu with another style gives a default QFont.
    auto menuFont = [](QMenu *menu) {
        const auto *look = qobject_cast<const controls::MenuLook *>(menu->style());
        return look ? look->itemFont(menu) : QFont();
    };
    const TfrmSara *sara = open(1);
    ASSERT_NE(sara, nullptr);
    const QFont expected = menuFont(sara->PopupMenu1);
    // A font sized in points reports a pixel size of -1. Without this check the later comparisons
    // could pass with -1 on both sides.
    EXPECT_GT(expected.pixelSize(), 0);

    shell.openBook(MakeRequest(shell::TipitakaCollection, 0));
    QApplication::processEvents();
    auto *canon = qobject_cast<TfrmBodyHCNT *>(main()->currentWindow());
    ASSERT_NE(canon, nullptr);
    shell.openBook(MakeRequest(shell::ChantCollection, 0));
    QApplication::processEvents();
    auto *chant = qobject_cast<TfrmBodyHNCNT *>(main()->currentWindow());
    ASSERT_NE(chant, nullptr);
    for (QMenu *menu : {canon->PopupMenu1, chant->PopupMenu1}) {
        EXPECT_EQ(menuFont(menu).family(), expected.family());
        EXPECT_EQ(menuFont(menu).pixelSize(), expected.pixelSize());
    }
    // A larger text leaves the menu as it is.
    QTest::keyClick(canon->reBody, Qt::Key_Equal, Qt::ControlModifier);
    // The key press above is Ctrl and =, sent to the canon text; the menu must still have the size
    // measured in the encyclopedia view.
    EXPECT_EQ(menuFont(canon->PopupMenu1).pixelSize(), expected.pixelSize());
}

// Row 5 opens the view, and a second request for row 2 must arrive in the same window. The bold
// lengths are the headwords' character counts: 5 for สมาธิ and 3 for กาย.
TEST_F(SaraView, OpensAtTheAskedHeadwordInBoldBlueAndReusesTheView) {
    TfrmSara *view = open(5);
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(main()->openBooks().at(main()->currentBook()).key, Key);
    // All nine entries are listed, the repeated กรุณา included: the list does not merge equal
    // headwords.
    EXPECT_EQ(view->lsbWord->count(), 9);
    EXPECT_EQ(view->selectedHeadword(), 5);
    EXPECT_EQ(view->edWord->text(), QStringLiteral("สมาธิ"));
    EXPECT_TRUE(article(view).startsWith(QStringLiteral("สมาธิ คือ")));
    ExpectHeadwordInBoldBlue(view, 5);
    EXPECT_FALSE(view->btnCopy->isEnabled());

    // A shorter headword next: the new article must not load in the last one's bold blue.
    shell.openBook(MakeRequest(EncyclopediaCollection, 2));
    EXPECT_EQ(main()->currentWindow(), view);
    // The second request must not add another entry for the same window.
    EXPECT_EQ(main()->openBooks().count(), 1);
    EXPECT_EQ(view->selectedHeadword(), 2);
    EXPECT_EQ(view->edWord->text(), QStringLiteral("กาย"));
    // The comparison is with the whole text: the CR LF that closes the entry must not show as an
    // empty last line.
    EXPECT_EQ(article(view), QStringLiteral("กาย คือ ร่างกาย"));
    ExpectHeadwordInBoldBlue(view, 3);
}

TEST_F(SaraView, LayoutWhenShown) {
    TfrmSara *view = open(0);
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->geometry(), main()->bookArea());
    // The panel keeps its 170 pixels at the right edge whatever the view's width: in a view 1000
    // wide it starts at 830.
    EXPECT_EQ(view->pnFunc->geometry(), QRect(view->width() - 170, 0, 170, 47));
    // The last two numbers are width and height, so the word box is as wide as the panel's left
    // position: 830 pixels in a view 1000 wide.
    EXPECT_EQ(view->edWord->geometry(), QRect(63, 1, view->pnFunc->x(), 44));
    EXPECT_EQ(view->btnBookSwitch->geometry(), QRect(3, 3, 46, 26));
    EXPECT_EQ(view->btnBookSwitch->parentWidget(), view->stbar);
    EXPECT_TRUE(view->listAtRight());
    EXPECT_EQ(view->lsbWord->width(), 207);
    // The list lies inside the splitter, so its right edge is mapped into the view's coordinates
    // before it is compared with the view's width.
    EXPECT_EQ(view->lsbWord->mapTo(view, QPoint(view->lsbWord->width(), 0)).x(), view->width());
    EXPECT_EQ(view->splSara->handleWidth(), 3);
}

// The lookup tries the whole typed text, then drops characters from the end until some headword
// begins with what is left, and takes the first such row. For กรx it falls back to กร and picks
// row 0, กรรม, although row 7 is exactly กร. When not even one character matches, the selection
// stays.
TEST_F(SaraView, TypingSelectsTheFirstHeadwordWithTheLongestMatchingBeginning) {
    TfrmSara *view = open(5);
    ASSERT_NE(view, nullptr);
    struct Case {
        // The row selected before typing. Except in the ข case, which must leave it alone, it
        // differs from the expected row, so a lookup that did nothing would fail.
        int start;
        const char *typed; // empty: the box is emptied
        int selected;
    };
    const Case cases[] = {
        {5, "กรุ", 1},      // กรุณา
        {5, "กรx", 0},     // back to กร: the first headword that begins with it
        {2, "ข", 2},       // nothing begins with ข and L = 1 was the last try
        {0, "กา", 2},      //
        {0, "สมาธิมาก", 5}, // longer than every headword
        {3, "กรุณา", 1},    // the repeat further down never wins
        {5, "", 0},        // an empty box matches at once
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.typed);
        view->selectHeadword(c.start);
        // Taken after the start row is shown. Typing may move the selection in the list, but this
        // article must stay until Return or a choice in the list.
        const QString shown = article(view);
        view->edWord->setFocus();
        // With everything selected, the first key replaces the old headword in one change.
        // Emptying the box beforehand would select row 0, as the last case shows, and the ข case
        // could no longer expect row 2 to stay.
        view->edWord->selectAll();
        // Type would send nothing for an empty string, so the selected text is deleted with
        // Backspace instead.
        if (*c.typed == '\0')
            QTest::keyClick(view->edWord, Qt::Key_Backspace);
        else
            Type(view->edWord, QString::fromUtf8(c.typed));
        EXPECT_EQ(view->edWord->text(), QString::fromUtf8(c.typed));
        EXPECT_EQ(view->selectedHeadword(), c.selected);
        EXPECT_EQ(article(view), shown) << "the lookup only selects";
    }
}

TEST_F(SaraView, OnlyTheFirst255TypedBytesTakePart) {
    // Two headwords of 256 bytes that agree in the first 255 and differ only in the last one. The
    // typed text below equals the second headword in full.
    const std::string stem(255, '\xA1'); // ก
    write({{stem + Tis("ข"), Tis("ข้อแรก")}, {stem + Tis("ค"), Tis("ข้อสอง")}});
    TfrmSara *view = open(1);
    ASSERT_NE(view, nullptr);
    const QString typed = QString(255, QChar(0x0E01)) + QStringLiteral("ค");
    view->edWord->clear();
    Commit(view->edWord, typed);
    // The box must hold all 256 characters. This shows that the limit of 255 lies in the lookup
    // and not in the box cutting the text short.
    ASSERT_EQ(view->edWord->text(), typed);
    EXPECT_EQ(view->selectedHeadword(), 0) << "the 256th byte would have chosen line 1";
    // The caret stands after the first text, so these 300 letters are appended. The first 255
    // bytes are unchanged, and so is the result.
    Commit(view->edWord, QString(300, QChar(0x0E01)));
    EXPECT_EQ(view->selectedHeadword(), 0);
}

TEST_F(SaraView, ThaiFromAnInputMethodReachesTheWordBox) {
    TfrmSara *view = open(5);
    ASSERT_NE(view, nullptr);
    // What an input method asks the focused box before it composes.
    QInputMethodQueryEvent query(Qt::ImEnabled | Qt::ImPreferredLanguage);
    // sendEvent returns after the box has handled the query, so its answers can be read from the
    // event straight away.
    QApplication::sendEvent(view->edWord, &query);
    EXPECT_TRUE(query.value(Qt::ImEnabled).toBool());
    // The answer is read back as a locale, so that a plain language name and one with a country
    // both count as Thai.
    EXPECT_EQ(QLocale(query.value(Qt::ImPreferredLanguage).toString()).language(), QLocale::Thai);
    view->edWord->setFocus();
    view->edWord->clear();
    Commit(view->edWord, QStringLiteral("ปัญ"));
    EXPECT_EQ(view->edWord->text(), QStringLiteral("ปัญ"));
    // Row 8 is the last row and the only headword that begins with ป, so neither the emptied box
    // nor the start row could give this result.
    EXPECT_EQ(view->selectedHeadword(), 8);
}

// Return completes the box to the selected headword and loads its article: กรุ becomes กรุณา. The
// key must end in the word box, because a key press that a widget ignores is passed on to its
// parents.
TEST_F(SaraView, ReturnShowsTheSelectedArticleAndTakesTheKey) {
    TfrmSara *view = open(5);
    ASSERT_NE(view, nullptr);
    int reachedView = 0;
    // Counts the key presses that reach the view itself. It returns false, so that it only watches
    // and holds nothing back.
    struct KeySpy : QObject {
        int *count;
        explicit KeySpy(int *c) : count(c) {}
        bool eventFilter(QObject *, QEvent *event) override {
            if (event->type() == QEvent::KeyPress)
                ++*count;
            return false;
        }
    } spy(&reachedView);
    // Installed before typing, so the final count of 0 covers the typed characters as well as
    // Return. The spy dies at the end of the test, and Qt then drops it from the view's filters.
    view->installEventFilter(&spy);

    view->edWord->setFocus();
    view->edWord->selectAll();
    Type(view->edWord, QStringLiteral("กรุ"));
    ASSERT_EQ(view->selectedHeadword(), 1);
    QTest::keyClick(view->edWord, Qt::Key_Return);
    EXPECT_EQ(view->edWord->text(), QStringLiteral("กรุณา"));
    EXPECT_EQ(article(view), QStringLiteral("กรุณา คือ ความสงสาร"));
    ExpectHeadwordInBoldBlue(view, 5);
    EXPECT_EQ(reachedView, 0) << "Return went on past the word box";
}

// A choice in the list puts the row's headword through the same lookup as typed text, so the view
// ends on the first headword that begins with it. Clicking row 7, กร, therefore shows row 0, กรรม,
// with its 4 letters in blue.
TEST_F(SaraView, TheUsersChoicesInTheListShowTheEarliestSameHeadword) {
    TfrmSara *view = open(5);
    ASSERT_NE(view, nullptr);
    struct Case {
        int clicked;
        int shown;
        const char *begins;
        int bold;
    };
    const Case cases[] = {
        {6, 1, "กรุณา คือ", 5}, // a repeat of line 1
        {7, 0, "กรรม คือ", 4}, // กร begins กรรม
        {3, 3, "วินัย คือ", 5},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.clicked);
        // Every case starts from row 5, which none of them clicks, so each click really changes
        // the row.
        view->selectHeadword(5);
        ClickLine(view, c.clicked);
        EXPECT_EQ(view->selectedHeadword(), c.shown);
        EXPECT_TRUE(article(view).startsWith(QString::fromUtf8(c.begins)))
            << article(view).toStdString();
        ExpectHeadwordInBoldBlue(view, c.bold);
    }

    // A line that the lookup selected shows when clicked; a key that moves the selection shows
    // the next one.
    view->edWord->selectAll();
    Type(view->edWord, QStringLiteral("ศี"));
    ASSERT_EQ(view->selectedHeadword(), 4);
    // Typing has moved the selection to row 4, but the article is still วินัย from the last case.
    // The next click falls on a row that is already selected and must load its article all the
    // same.
    ASSERT_TRUE(article(view).startsWith(QStringLiteral("วินัย")));
    ClickLine(view, 4);
    EXPECT_TRUE(article(view).startsWith(QStringLiteral("ศีล คือ")));
    EXPECT_EQ(view->edWord->text(), QStringLiteral("ศีล"));
    view->lsbWord->setFocus();
    QTest::keyClick(view->lsbWord, Qt::Key_Down);
    EXPECT_EQ(view->selectedHeadword(), 5);
    EXPECT_TRUE(article(view).startsWith(QStringLiteral("สมาธิ คือ")));
    EXPECT_EQ(view->edWord->text(), QStringLiteral("สมาธิ"));
    // Qt's item views normally jump to a row that begins with the typed text, which here would
    // leave row 5.
    Type(view->lsbWord, QStringLiteral("ก"));
    EXPECT_EQ(view->selectedHeadword(), 5) << "the list does not search as the user types";
}

TEST_F(SaraView, SwappingMovesListAndSplitterAndNamesTheNextSide) {
    TfrmSara *view = open(0);
    ASSERT_NE(view, nullptr);
    // Gives the list 300 pixels, a width other than its initial 207, and leaves 3 for the handle.
    // The list starts at the right, so it is the second size.
    view->splSara->setSizes({view->splSara->width() - 300 - 3, 300});
    auto listLeft = [&] { return view->lsbWord->mapTo(view->splSara, QPoint()).x(); };
    auto bodyLeft = [&] { return view->reBody->mapTo(view->splSara, QPoint()).x(); };
    // The mouse button comes first and last, so it is tried from both sides: the list goes left,
    // right, left and right again.
    const std::function<void()> triggers[] = {
        [&] { QTest::mouseClick(view->btnSwapAlign, Qt::LeftButton); },
        [&] { view->N4->trigger(); },
        [&] { view->imnAlign->trigger(); },
        [&] { QTest::mouseClick(view->btnSwapAlign, Qt::LeftButton); },
    };
    for (const auto &swap : triggers) {
        const bool wasRight = view->listAtRight();
        swap();
        QApplication::processEvents();
        ASSERT_NE(view->listAtRight(), wasRight);
        EXPECT_EQ(view->lsbWord->width(), 300) << "the list keeps its width";
        // The splitter stands in the 3 pixels between list and article.
        const int handle = view->splSara->handle(1)->geometry().center().x();
        if (view->listAtRight()) {
            EXPECT_EQ(listLeft() + 300, view->splSara->width());
            EXPECT_EQ(bodyLeft(), 0);
            EXPECT_EQ(bodyLeft() + view->reBody->width() + 3, listLeft());
            EXPECT_GT(handle, listLeft() - 3);
            EXPECT_LT(handle, listLeft());
            // The menu text names the edge the list would go to next, so it is the opposite of
            // where the list stands now.
            EXPECT_EQ(view->imnAlign->text(), QStringLiteral("ชิดขอบซ้าย"));
            EXPECT_EQ(view->N4->text(), QStringLiteral("ชิดขอบขวา"));
        } else {
            EXPECT_EQ(listLeft(), 0);
            EXPECT_EQ(bodyLeft(), 303);
            EXPECT_EQ(bodyLeft() + view->reBody->width(), view->splSara->width());
            EXPECT_GE(handle, 300);
            EXPECT_LT(handle, 303);
            EXPECT_EQ(view->imnAlign->text(), QStringLiteral("ชิดขอบขวา"));
            EXPECT_EQ(view->N4->text(), QStringLiteral("ชิดขอบซ้าย"));
        }
    }
}

TEST_F(SaraView, CopyingTakesTheHeadwordOrTheArticleSelection) {
    TfrmSara *view = open(5);
    ASSERT_NE(view, nullptr);
    QClipboard *clipboard = QApplication::clipboard();
    // Any other text will do here: it makes sure that the headword found below was put there by
    // Copy1.
    clipboard->setText(QStringLiteral("เดิม"));
    view->Copy1->trigger();
    EXPECT_EQ(clipboard->text(), QStringLiteral("สมาธิ"));

    // "บรรทัดที่สอง" at the start of line 2.
    const std::size_t line2 = view->reBody->lineStartByte(1);
    // The 12 is a byte count: the phrase has 12 characters, vowel and tone marks included, of one
    // byte each.
    view->reBody->selectBytes(line2, 12);
    // Selecting in the article also sets the main window's search text, and dropping the selection
    // empties it again further down.
    EXPECT_EQ(main()->searchText(), QStringLiteral("บรรทัดที่สอง"));
    EXPECT_TRUE(view->btnCopy->isEnabled());
    const std::function<void()> copies[] = {
        [&] { view->pimCopy->trigger(); },
        [&] { QTest::mouseClick(view->btnCopy, Qt::LeftButton); },
    };
    for (const auto &copy : copies) {
        // Emptied before each way of copying, so that the second cannot pass on what the first
        // left behind.
        clipboard->clear();
        copy();
        EXPECT_EQ(clipboard->text(), QStringLiteral("บรรทัดที่สอง"));
    }

    QTextCursor caret = view->reBody->textCursor();
    caret.clearSelection();
    view->reBody->setTextCursor(caret);
    EXPECT_TRUE(main()->searchText().isEmpty());
    EXPECT_FALSE(view->btnCopy->isEnabled());
}

// The states are set as the menu opens, so the test opens it three times. The last round, again
// without a selection, shows that an item enabled once does not stay enabled.
TEST_F(SaraView, TheArticleMenuOffersCopyAndPrintOnlyForASelection) {
    TfrmSara *view = open(0);
    ASSERT_NE(view, nullptr);
    for (const bool selection : {false, true, false}) {
        SCOPED_TRACE(selection);
        QTextCursor cursor(view->reBody->document());
        if (selection)
            cursor.setPosition(3, QTextCursor::KeepAnchor);
        view->reBody->setTextCursor(cursor);
        bool shown = false;
        // Both start as the opposite of what is expected, so a menu that never opens fails these
        // checks too.
        bool copy = !selection;
        bool print = !selection;
        // The results are checked right after sendEvent returns, so the menu has to run its own
        // event loop inside that call. The timer ticks in that loop, reads the items and closes
        // the menu; without it the call would never return.
        QTimer poll;
        QObject::connect(&poll, &QTimer::timeout, [&] {
            if (auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget())) {
                shown = menu == view->PopupMenu2;
                copy = view->pimCopy->isEnabled();
                print = view->pimSelPrint->isEnabled();
                menu->close();
            }
        });
        poll.start(5);
        QContextMenuEvent event(QContextMenuEvent::Keyboard, QPoint(10, 10),
                                view->reBody->mapToGlobal(QPoint(10, 10)));
        QApplication::sendEvent(view->reBody, &event);
        EXPECT_TRUE(shown);
        EXPECT_EQ(copy, selection);
        EXPECT_EQ(print, selection);
    }
}

TEST_F(SaraView, CloseLeavesOpenBooksAndClearsTheQuery) {
    shell.openBook(MakeRequest(shell::TipitakaCollection, 0));
    // A QPointer turns null when its widget is deleted, which is how the test sees that closing
    // destroys the view.
    QPointer<TfrmSara> view = open(1);
    ASSERT_FALSE(view.isNull());
    ASSERT_EQ(main()->openBooks().count(), 2);
    main()->setSearchText(QStringLiteral("กรุณา"));
    QTest::mouseClick(view->btnClose, Qt::LeftButton);
    // Widgets released with deleteLater go only when their DeferredDelete event is delivered. This
    // sends it now instead of waiting for the main event loop.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(view.isNull());
    EXPECT_EQ(main()->openBooks().count(), 1);
    EXPECT_EQ(main()->openBooks().indexOf(Key), -1);
    EXPECT_TRUE(main()->searchText().isEmpty());
    EXPECT_EQ(main()->currentBook(), 0);
}

// Everything the user can do, none of which may fail with the files as they are.
void UseEverything(TfrmSara *view) {
    view->edWord->setFocus();
    // กx matches nothing as a whole and falls back to ก; with no word list there is nothing to
    // fall back to. Return follows once with text and once with an empty box.
    Type(view->edWord, QStringLiteral("กx"));
    QTest::keyClick(view->edWord, Qt::Key_Return);
    view->edWord->clear();
    QTest::keyClick(view->edWord, Qt::Key_Return);
    view->lsbWordClick();
    view->Copy1->trigger();
    view->pimCopy->trigger();
    view->PopupMenu2Popup();
    view->imnAlign->trigger();
    // With no rows the last index would be -1, and ClickLine needs a row that exists.
    if (view->lsbWord->count() > 0)
        ClickLine(view, view->lsbWord->count() - 1);
    view->lsbWord->setFocus();
    QTest::keyClick(view->lsbWord, Qt::Key_Up);
}

TEST_F(SaraView, MissingOrDamagedFilesLeaveTheArticleAsItWas) {
    namespace fs = std::filesystem;
    // The damage is done to the folder after a good encyclopedia was written. The expected number
    // of rows depends on the word list alone: 0 without it and 9 in every other case.
    struct Case {
        const char *what;
        std::function<void(const fs::path &)> damage;
        int headwords;
    };
    auto overwrite = [](const fs::path &file, const std::string &bytes) {
        std::ofstream(file, std::ios::binary | std::ios::trunc) << bytes;
    };
    const Case cases[] = {
        // With none of its files the library lacks the encyclopedia, which is told instead of
        // opening a view (tests/shell/missingparts_test.cpp).
        {"no word list",
         [](const fs::path &others) { fs::remove(others / saraproc::WordListFile); }, 0},
        {"no articles", [](const fs::path &others) { fs::remove(others / saraproc::ArticleFile); },
         9},
        {"an index of garbage",
         [&](const fs::path &others) {
             overwrite(others / saraproc::IndexFile, std::string(72, '\xFF'));
         },
         9},
        {"an empty index",
         [&](const fs::path &others) { fs::resize_file(others / saraproc::IndexFile, 0); }, 9},
        {"articles cut short",
         [&](const fs::path &others) { fs::resize_file(others / saraproc::ArticleFile, 5); }, 9},
    };
    // A book that stays open, so that closing the encyclopedia never brings the main menu.
    shell.openBook(MakeRequest(shell::TipitakaCollection, 0));
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // Written anew for each case, so that the damage of one does not add to that of the next.
        write(Headwords());
        c.damage(others());
        // Row 7 exists in the word list as written, but lies beyond the end of the list when that
        // file is gone.
        QPointer<TfrmSara> view = open(7);
        ASSERT_FALSE(view.isNull());
        EXPECT_EQ(view->lsbWord->count(), c.headwords);
        UseEverything(view);
        EXPECT_TRUE(article(view).isEmpty()) << article(view).toStdString();
        // The view is closed and deleted before the next round. A view left open would be reused
        // for the next request, and the newly damaged files would not be tried from a fresh start.
        view->btnCloseClick();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

TEST_F(SaraView, StrangeHeadwordsAndArticlesShowWhatTheyCan) {
    // The bytes DB and FC stand for no character, yet each takes one place in the text, hence 8
    // blue characters: these two and the 6 of คำเสีย. The zero byte is added as a string of length
    // 1, because a literal would end there.
    write({Entry("กรรม", "กรรม คือ การกระทำ\r\n"),
           {"\xDB\xFC" + Tis("คำเสีย"), "\xDB\xFC" + Tis("คำเสีย คือ ไบต์ที่ไม่มีอักษร\r\n")},
           Entry("ญาณทัสสนะ", "ญา"),
           Entry("ว่าง", ""),
           {Tis("ศูนย์"), Tis("ศูนย์") + std::string(1, '\0') + Tis(" หลังไบต์ศูนย์\r\n")},
           Entry("", "ไม่มีคำศัพท์\r\n")});
    TfrmSara *view = open(1);
    ASSERT_NE(view, nullptr);
    struct Case {
        int row;
        int shown;
        int bold;
    };
    // The blue part stops where the article does: 2 characters for ญา, although its headword is
    // longer. The zero byte comes after the 5 letters of ศูนย์ and must not disturb them.
    const Case cases[] = {
        {1, 1, 8},            // no headword begins like it, so the lookup leaves it
        {2, 2, 2},            // an article shorter than its headword
        {3, 3, 0},            // an empty article
        {4, 4, 5}, {5, 0, 4}, // the empty headword empties the box, which selects the first
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.row);
        view->selectHeadword(c.row);
        EXPECT_EQ(view->selectedHeadword(), c.shown);
        ExpectHeadwordInBoldBlue(view, c.bold);
    }
}

} // namespace
} // namespace palora::views
