// The search request as the search dialog runs it, and the search-results view it fills: the
// grids, the places, the marked hits and the stepping from hit to hit, over a library written by
// the real writer.
#include "controls/tmyrichedit.h"
#include "controls/trgnbtn.h"
#include "shell/mainwindow.h"
#include "tests/shell/shellfixture.h"
#include "tests/support/fixturelibrary.h"
#include "views/canonview.h"
#include "views/searchresults.h"
#include "writer/librarywriter.h"
#include "writer/tablepacking.h"

#include <QComboBox>
#include <QMessageBox>
#include <QStandardPaths>
#include <QTableWidget>
#include <QTest>
#include <QTextBlock>
#include <cstdlib>
#include <gtest/gtest.h>

#include <set>

namespace palora::views {
namespace {

using test::ModalScript;
using test::Tis;

// A Tipitaka volume whose line i (from 1) is item i, two lines to a page, with filler after
// the given lines so that any of them can scroll to the top.
writer::CanonVolume ItemVolume(std::string_view name, const std::vector<std::string> &utf8Lines) {
    writer::CanonVolume volume;
    volume.name = Tis(name);
    std::vector<std::string> lines;
    for (const std::string &line : utf8Lines)
        lines.push_back(Tis(line));
    // Filled up to 80 lines, an even number, so that the last page is complete as well: 40 pages
    // and 79 items.
    while (lines.size() < 80)
        lines.push_back(Tis("ว่าง"));
    // Every line break takes two bytes, which counts when byte offsets into this text are compared
    // with positions in the view.
    volume.text = writer::JoinCrLf(lines);
    volume.contents = {Tis("หัวข้อ")};
    volume.headingLines = {0};
    // Gives the line pairs {0, 1}, {2, 3} and so on up to {78, 79}.
    for (std::int32_t first = 0; first < std::int32_t(lines.size()); first += 2)
        volume.pages.push_back({first, first + 1});
    for (std::size_t i = 1; i < lines.size(); ++i)
        volume.items.push_back({std::uint16_t(i), std::uint16_t(i)});
    return volume;
}

// Volume 1: "ธรรม" three times in item 1, once in item 3, twice in item 5, and "ติปัฏ" over
// the line break between items 4 and 5. Volume 2: once in item 1. Volume 3: its longer words,
// and "เมตตา" twelve times in item 3.
writer::Library SearchLibrary() {
    // Only the Tipitaka volumes are replaced. The rest of the small library stays, and the
    // commentary test at the end searches it.
    writer::Library library = test::SmallLibrary();
    library.tipitaka = {
        ItemVolume("เล่ม ๑",
                   {"ชื่อ", "ธรรม ศีล ธรรม ธรรม", "ปัญญา", "ธรรม กาย", "มหาสติ", "ปัฏฐาน ธรรม ธรรม"}),
        ItemVolume("เล่ม ๒", {"ชื่อ", "ธรรม", "วาจา"}),
        ItemVolume("เล่ม ๓",
                   {"ชื่อ", "ธรรมะ ศีล ธรรมะ", "ธรรมดา",
                    "เมตตา เมตตา เมตตา เมตตา เมตตา เมตตา เมตตา เมตตา เมตตา เมตตา เมตตา เมตตา"}),
    };
    // The links came with the small library and were made for its own volumes, which have just
    // been replaced.
    library.tipitakaLinks.clear();
    library.atthakathaLinks.clear();
    return library;
}

// Writes the library once for each test and keeps a copy in memory. Expected byte offsets are
// computed from that copy, so the tests need no offsets written out by hand.
class SearchResults : public ::testing::Test {
protected:
    SearchResults() {
        m_library = SearchLibrary();
        writer::WriteLibrary(shell.appPath().toStdString(), m_library,
                             {writer::CompressionLevel::Fast});
        // A book stays open, so that the start-up's main menu keeps away.
        shell.openBook(shell::MakeRequest(shell::TipitakaCollection, 2));
        // Lets the events and timers of opening the book run out before a test starts its search.
        QTest::qWait(100);
    }
    shell::TfrmMain *main() const { return shell.main(); }

    // Runs the search as the dialog does; returns the text of the message box it showed, if any.
    QString search(const char *utf8Query, int argument = 0, int volume = 999) {
        // Declared before the script whose handler writes to it, so it outlives the script. It
        // stays empty when no box appears, which is how a test sees a search that raised no
        // message.
        QString message;
        ModalScript script;
        script.then<QMessageBox>([&](QMessageBox *box) {
            message = box->text();
            // The box has its own event loop inside RunRequest. If nobody accepted it, the search
            // would never return.
            box->accept();
        });
        main()->setSearchText(QString::fromUtf8(utf8Query));
        // With the default volume the hits come from several volumes; with 3 they come from volume
        // 3 alone. The main window hands all of these values to the search, so they must be set
        // before RunRequest.
        main()->setSearchVolume(volume);
        main()->setRequest(shell::SearchRequest);
        // The tests pass 0 for the Tipitaka, 1 for the commentary and 0x10 for a search of phrases
        // in the same place.
        main()->setRequestArg(argument);
        main()->RunRequest();
        QApplication::processEvents();
        return message;
    }
    TfrmBodyHCNT *resultsView() const {
        // Null when no results are listed, or when the listed window is of another type. Tests use
        // this both to find the view and to show that none was made.
        const int index = main()->openBooks().indexOf(SearchResultsKey);
        return index < 0 ? nullptr
                         : qobject_cast<TfrmBodyHCNT *>(main()->openBooks().windowAt(index));
    }
    static QStringList Column(const QTableWidget *grid, int column) {
        QStringList cells;
        // A cell without an item yields an empty string and is not skipped, so the number of
        // strings always equals the number of rows.
        for (int row = 0; row < grid->rowCount(); ++row)
            cells << (grid->item(row, column) ? grid->item(row, column)->text() : QString());
        return cells;
    }
    static QStringList Places(const QComboBox *box) {
        QStringList places;
        for (int i = 0; i < box->count(); ++i)
            places << box->itemText(i);
        return places;
    }
    // Byte offset of the nth occurrence of a word in a Tipitaka volume's text.
    std::size_t at(int volume, const char *utf8, int nth = 0) const {
        // Volumes are numbered from 1 and occurrences from 0, and the occurrence asked for must
        // exist. The search goes by bytes and not by words: in volume 3 it would also find ธรรม
        // inside ธรรมะ.
        const std::string &text = m_library.tipitaka.at(std::size_t(volume - 1)).text;
        std::size_t found = text.find(Tis(utf8));
        for (int i = 0; i < nth; ++i)
            found = text.find(Tis(utf8), found + 1);
        return found;
    }
    static std::size_t selectionStart(const TfrmBodyHCNT *view) {
        // The view counts a line break as one position and the written text has two bytes for it,
        // so positions must be converted before they are compared with at().
        return view->reBody->byteOfPosition(view->reBody->textCursor().selectionStart());
    }
    // The marked pieces of one line: (start, length) in view positions.
    static std::vector<std::pair<int, int>> MarksOn(const TfrmBodyHCNT *view, int line) {
        // The marks are read from the line's layout, where they lie on top of the text's own
        // format. Looking at the document's character formats would not find them.
        std::vector<std::pair<int, int>> marks;
        const QTextBlock block = view->reBody->document()->findBlockByNumber(line);
        if (!block.isValid() || block.layout() == nullptr) {
            // The ASSERT macros work only in functions that return nothing, so a bad line is
            // reported this way and an empty list is returned.
            ADD_FAILURE() << "no line " << line;
            return marks;
        }
        for (const QTextLayout::FormatRange &range : block.layout()->formats()) {
            // Each mark must also look right: red, bold and underlined. A test that asks only for
            // positions checks the style along with them.
            EXPECT_EQ(range.format.foreground().color(), QColor(255, 0, 0));
            EXPECT_EQ(range.format.fontWeight(), QFont::Bold);
            EXPECT_TRUE(range.format.fontUnderline());
            marks.emplace_back(range.start, range.length);
        }
        return marks;
    }

    test::ShellFixture shell;
    writer::Library m_library;
};

// The first search takes whole words, so ธรรมะ and ธรรมดา in volume 3 do not count: 3 + 1 + 2 hits
// in volume 1 and 1 in volume 2 make 7. With the asterisk they count as words of their own, 2 hits
// and 1 hit more, which makes 3 words and 10 hits.
TEST_F(SearchResults, AFoundSearchOpensTheOneResultsViewAndALaterSearchRefillsIt) {
    EXPECT_EQ(search("ธรรม"), QString());
    TfrmBodyHCNT *view = resultsView();
    ASSERT_NE(view, nullptr);
    SearchResultsPanel *panel = view->pnSearchResult;
    ASSERT_NE(panel, nullptr);
    EXPECT_FALSE(main()->searchFailed());
    // A search that succeeds empties the search text; the tests set it anew before every run.
    EXPECT_TRUE(main()->searchText().isEmpty());
    EXPECT_EQ(main()->currentWindow(), view);
    EXPECT_EQ(view->BookCode, shell::SearchRequest);
    EXPECT_TRUE(view->isVisible());
    EXPECT_TRUE(view->searchResultsShown());
    EXPECT_EQ(panel->Label1->text(), QStringLiteral("พบ ๑ คำ โดยมีจำนวนทั้งหมด ๗ ตำแหน่ง"));
    EXPECT_EQ(Column(panel->stgWordFound, 0), QStringList{QStringLiteral("ธรรม")});
    EXPECT_EQ(Column(panel->stgWhereFound, 0), (QStringList{"๑", "๒"}));
    EXPECT_EQ(Column(panel->stgWhereFound, 1), (QStringList{"๖", "๑"}));
    // The places are the items of the first volume that have hits, and PlaceCountList holds the
    // number of hits of each in the same order.
    EXPECT_EQ(Places(panel->cbxWords), (QStringList{"๑", "๓", "๕"}));
    EXPECT_EQ(panel->PlaceCountList, (std::vector<std::int64_t>{3, 1, 2}));
    EXPECT_EQ(panel->stSP->text(), QStringLiteral("ในข้อ"));
    EXPECT_EQ(view->lbBookName->text(), QStringLiteral("เล่ม ๑")) << "the first volume's name";
    // The first volume opens at its first place, its hits marked and the first one chosen.
    EXPECT_EQ(panel->cbxWords->currentIndex(), 0);
    EXPECT_EQ(panel->stAllFound->text(), QStringLiteral("มีจำนวน ๓ ตำแหน่ง"));
    EXPECT_EQ(selectionStart(view), at(1, "ธรรม"));
    EXPECT_FALSE(panel->btnPrev->isEnabled());
    EXPECT_TRUE(panel->btnNext->isEnabled());
    EXPECT_TRUE(view->stPage->isEnabled());
    EXPECT_TRUE(view->stNum->isEnabled());

    EXPECT_EQ(search("ธรรม*"), QString());
    EXPECT_EQ(resultsView(), view) << "reused, not made again";
    int listed = 0;
    // Counts the entries by key, since finding the view again would not show whether it had been
    // listed twice.
    for (int i = 0; i < main()->openBooks().count(); ++i)
        listed += main()->openBooks().at(i).key == SearchResultsKey ? 1 : 0;
    EXPECT_EQ(listed, 1);
    EXPECT_EQ(panel->Label1->text(), QStringLiteral("พบ ๓ คำ โดยมีจำนวนทั้งหมด ๑๐ ตำแหน่ง"));
    EXPECT_EQ(panel->stgWordFound->rowCount(), 3);

    // ศีล also stands in volume 1, so a result from volume 3 alone shows that the chosen volume is
    // respected.
    EXPECT_EQ(search("ศีล", 0, 3), QString());
    EXPECT_EQ(Column(panel->stgWordFound, 0), QStringList{QStringLiteral("ศีล")});
    EXPECT_EQ(Column(panel->stgWhereFound, 0), QStringList{"๓"});
    EXPECT_EQ(Places(panel->cbxWords), QStringList{"๑"}) << "nothing kept from the first search";
    // The first search left three counts. A list that was added to, and not replaced, would be
    // longer here.
    EXPECT_EQ(panel->PlaceCountList, std::vector<std::int64_t>{1});
}

TEST_F(SearchResults, NothingFoundTellsTheQueryAndMakesNoView) {
    const int before = main()->openBooks().count();
    EXPECT_EQ(search("ไม่มีเลย"), QStringLiteral("ไม่พบคำ \"ไม่มีเลย\""));
    EXPECT_TRUE(main()->searchFailed());
    EXPECT_EQ(resultsView(), nullptr);
    EXPECT_EQ(main()->openBooks().count(), before);
    // A hidden view with a results panel is allowed, and so is a visible one without a panel, such
    // as the open book. Only visible results would be wrong.
    for (TfrmBodyHCNT *view : main()->findChildren<TfrmBodyHCNT *>())
        EXPECT_TRUE(view->pnSearchResult == nullptr || !view->isVisible());
}

// A later search that finds nothing or is refused is told, and the results on screen stay
// whole: their grids, their text with its hit, and the stepping through them.
TEST_F(SearchResults, AFailedSearchLeavesTheShownResultsWhole) {
    // The first two queries are valid and find nothing, each in its own collection. The third is
    // refused because the asterisk stands in the middle of the word.
    const struct {
        const char *query;
        int argument;
        const char *told;
    } cases[] = {
        {"ไม่มีเลย", 0, "ไม่พบคำ \"ไม่มีเลย\""},
        {"ไม่มีเลย", 1, "ไม่พบคำ \"ไม่มีเลย\""}, // in the other collection
        {"ธร*รม", 0, "ใช้กฎการค้นหาไม่ถูกต้อง."},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.query);
        // Each round starts from a successful search, so that every failure is tried on fresh
        // results.
        search("ธรรม");
        TfrmBodyHCNT *view = resultsView();
        ASSERT_NE(view, nullptr);
        SearchResultsPanel *panel = view->pnSearchResult;
        panel->showFirstPlace();
        const QString text = view->reBody->toPlainText();
        // The text alone would not show a moved selection, so the byte where the chosen hit starts
        // is kept as well.
        const std::size_t hit = selectionStart(view);
        ASSERT_FALSE(text.isEmpty());

        EXPECT_EQ(search(c.query, c.argument), QString::fromUtf8(c.told));
        EXPECT_TRUE(main()->searchFailed());
        EXPECT_EQ(resultsView(), view);
        EXPECT_EQ(Column(panel->stgWordFound, 0), QStringList{QStringLiteral("ธรรม")});
        EXPECT_EQ(Column(panel->stgWhereFound, 0), (QStringList{"๑", "๒"}));
        EXPECT_EQ(view->reBody->toPlainText(), text);
        EXPECT_EQ(selectionStart(view), hit);
        EXPECT_EQ(panel->stSP->text(), QStringLiteral("ในข้อ"));
        // Stepping needs more than the text on screen: the hit list and the current position in it
        // must also have survived. From the first hit this must reach the second.
        panel->NextClick();
        EXPECT_EQ(selectionStart(view), at(1, "ธรรม", 1)) << "the next hit of the same results";
    }
}

// A later search that finds something shows nothing of the earlier one: the title, the text,
// the place count and the numbers are the new results' own.
TEST_F(SearchResults, ALaterSearchShowsNothingOfTheEarlierOne) {
    // Both words have one hit, and both hits stand in item 2 of their volumes. Count and item
    // number therefore read the same for both searches, and the book name, the text and the
    // selection tell the results apart.
    search("วาจา"); // only in volume 2
    TfrmBodyHCNT *view = resultsView();
    ASSERT_NE(view, nullptr);
    SearchResultsPanel *panel = view->pnSearchResult;
    panel->showFirstPlace();
    ASSERT_EQ(view->lbBookName->text(), QStringLiteral("เล่ม ๒"));
    ASSERT_EQ(panel->stAllFound->text(), QStringLiteral("มีจำนวน ๑ ตำแหน่ง"));
    ASSERT_EQ(view->stNum->text(), QStringLiteral("๒"));

    search("ปัญญา"); // only in volume 1, item 2
    EXPECT_EQ(resultsView(), view);
    EXPECT_EQ(view->lbBookName->text(), QStringLiteral("เล่ม ๑"));
    EXPECT_EQ(panel->stAllFound->text(), QStringLiteral("มีจำนวน ๑ ตำแหน่ง"));
    // Here showFirstPlace is not called: the new search has to load its own first hit by itself.
    EXPECT_TRUE(view->reBody->toPlainText().startsWith(QStringLiteral("ชื่อ"))) << "volume 1";
    EXPECT_EQ(selectionStart(view), at(1, "ปัญญา")) << "the new results' first hit";
    EXPECT_EQ(view->stNum->text(), QStringLiteral("๒")) << "the shown text's own item";
    // With a single hit there is nowhere to step, so both arrows are disabled.
    EXPECT_FALSE(panel->btnPrev->isEnabled());
    EXPECT_FALSE(panel->btnNext->isEnabled());
}

// The keyboard alone reaches every part of the results: the hit keys work as soon as the results
// show, Return in the volume list shows the first hit again, Ctrl+Down and Ctrl+Up step through
// the hits, Tab visits the lists and the text, Ctrl+G opens the item box.
TEST_F(SearchResults, TheKeyboardAloneReachesEveryPartOfTheResults) {
    search("ธรรม");
    TfrmBodyHCNT *view = resultsView();
    ASSERT_NE(view, nullptr);
    SearchResultsPanel *panel = view->pnSearchResult;
    QTest::qWait(50);
    // The volume list gets the focus when the results appear, so the keys below work without a
    // mouse click.
    EXPECT_EQ(main()->focusWidget(), panel->stgWhereFound);
    test::PressKey(main(), Qt::Key_Down, Qt::ControlModifier);
    EXPECT_EQ(selectionStart(view), at(1, "ธรรม", 1)) << "no row was double-clicked first";
    panel->stgWhereFound->setFocus();
    test::PressKey(main(), Qt::Key_Return);
    // Return comes while the second hit is chosen, so landing on the first one shows that it
    // starts the volume over.
    EXPECT_EQ(selectionStart(view), at(1, "ธรรม"));
    test::PressKey(main(), Qt::Key_Down, Qt::ControlModifier);
    EXPECT_EQ(selectionStart(view), at(1, "ธรรม", 1));
    test::PressKey(main(), Qt::Key_Down, Qt::ControlModifier);
    EXPECT_EQ(selectionStart(view), at(1, "ธรรม", 2));
    test::PressKey(main(), Qt::Key_Up, Qt::ControlModifier);
    EXPECT_EQ(selectionStart(view), at(1, "ธรรม", 1));

    // A set is enough, since the test asks only whether Tab gets to each part and not in which
    // order. Twelve presses leave room for the other controls on the way.
    std::set<QWidget *> visited;
    for (int i = 0; i < 12; ++i) {
        test::PressKey(main(), Qt::Key_Tab);
        visited.insert(main()->focusWidget());
    }
    for (QWidget *part : std::initializer_list<QWidget *>{view->reBody, panel->stgWordFound,
                                                          panel->stgWhereFound, panel->cbxWords})
        EXPECT_TRUE(visited.contains(part)) << part->metaObject()->className();

    // The focus is moved into the text first, because the shortcut must work while the reader is
    // in it. The item box has to appear and take the focus.
    view->reBody->setFocus();
    test::PressKey(main(), Qt::Key_G, Qt::ControlModifier);
    EXPECT_TRUE(view->edNum->isVisible());
    EXPECT_EQ(main()->focusWidget(), view->edNum);
}

TEST_F(SearchResults, TheGridWithTheFocusShowsItsRowAsSelectedAndTheOtherQuietly) {
    search("ธรรม");
    TfrmBodyHCNT *view = resultsView();
    ASSERT_NE(view, nullptr);
    QTableWidget *words = view->pnSearchResult->stgWordFound;
    QTableWidget *where = view->pnSearchResult->stgWhereFound;
    QTest::qWait(50);
    ASSERT_EQ(main()->focusWidget(), where);
    // The colour behind the current row's first cell, left of its text.
    auto rowColour = [](QTableWidget *grid) {
        // The colour is read from a picture of the grid, because style and palette decide it
        // together while painting. Two pixels from the cell's left edge there is only background.
        const QRect cell = grid->visualRect(grid->model()->index(grid->currentRow(), 0));
        return grid->viewport()->grab().toImage().pixelColor(cell.left() + 2, cell.center().y());
    };
    const QColor focused = rowColour(where);
    const QColor quiet = rowColour(words);
    // Told apart at a glance, not by a shade.
    const int apart = std::abs(focused.red() - quiet.red()) +
                      std::abs(focused.green() - quiet.green()) +
                      std::abs(focused.blue() - quiet.blue());
    EXPECT_GT(apart, 120) << focused.name().toStdString() << " " << quiet.name().toStdString();
    EXPECT_NE(quiet, words->palette().color(QPalette::Base)) << "the row must still show";
    words->setFocus();
    QApplication::processEvents();
    // Moving the focus must exchange the two colours exactly, so neither grid may have a selection
    // colour of its own.
    EXPECT_EQ(rowColour(words), focused);
    EXPECT_EQ(rowColour(where), quiet);

    // The row the keyboard moves to is the selected one, whatever moved it.
    where->setFocus();
    where->selectionModel()->setCurrentIndex(where->model()->index(1, 0),
                                             QItemSelectionModel::NoUpdate);
    // NoUpdate moves the current cell without touching the selection. That the row is selected
    // anyway must be the grid's own doing.
    EXPECT_TRUE(where->selectionModel()->isRowSelected(1));
    EXPECT_FALSE(where->selectionModel()->isRowSelected(0));
}

// Volume 1 has places with 3, 1 and 2 hits, six in all. The steps go through them forwards to the
// end and then back over both borders between places. Stepping back from the only hit of the
// second place must land on the third hit of the first, not on its first one.
TEST_F(SearchResults, TheArrowsStepThroughEveryHitOfTheVolumeAcrossPlaces) {
    search("ธรรม");
    TfrmBodyHCNT *view = resultsView();
    ASSERT_NE(view, nullptr);
    SearchResultsPanel *panel = view->pnSearchResult;
    panel->stgWhereFound->setFocus();
    QTest::keyClick(panel->stgWhereFound, Qt::Key_Return);
    // Return in the volume list shows the first hit and passes the focus on to the list of places.
    EXPECT_EQ(QApplication::focusWidget(), panel->cbxWords);

    struct Step {
        // Start presses no arrow; it checks the state that Return has just produced.
        enum { Start, Next, Prev } op;
        int place; // entry of cbxWords
        // Counted from 1 within the place, whereas `occurrence` counts from 0 over the whole
        // volume. The first hit of the third place is thus 1 here and 4 there.
        int hitInPlace;
        int occurrence;    // which "ธรรม" of the volume is selected
        const char *shown; // stAllFound
        // Only the very first hit of the volume disables the back arrow and only the very last the
        // forward arrow. The ends of a place do not count.
        bool prev, next;
        const char *item; // stNum: the hit's line is at the top
    };
    const Step steps[] = {
        {Step::Start, 0, 1, 0, "มีจำนวน ๓ ตำแหน่ง", false, true, "๑"},
        {Step::Next, 0, 2, 1, "มีจำนวน ๓ ตำแหน่ง", true, true, "๑"},
        {Step::Next, 0, 3, 2, "มีจำนวน ๓ ตำแหน่ง", true, true, "๑"},
        {Step::Next, 1, 1, 3, "มีจำนวน ๑ ตำแหน่ง", true, true, "๓"},
        {Step::Next, 2, 1, 4, "มีจำนวน ๒ ตำแหน่ง", true, true, "๕"},
        {Step::Next, 2, 2, 5, "มีจำนวน ๒ ตำแหน่ง", true, false, "๕"},
        {Step::Prev, 2, 1, 4, "มีจำนวน ๒ ตำแหน่ง", true, true, "๕"},
        {Step::Prev, 1, 1, 3, "มีจำนวน ๑ ตำแหน่ง", true, true, "๓"},
        {Step::Prev, 0, 3, 2, "มีจำนวน ๓ ตำแหน่ง", true, true, "๑"},
    };
    for (std::size_t i = 0; i < std::size(steps); ++i) {
        const Step &s = steps[i];
        SCOPED_TRACE(i);
        if (s.op == Step::Next)
            panel->btnNext->click();
        else if (s.op == Step::Prev)
            panel->btnPrev->click();
        QApplication::processEvents();
        EXPECT_EQ(panel->cbxWords->currentIndex(), s.place);
        EXPECT_EQ(panel->HitInPlace, s.hitInPlace);
        EXPECT_EQ(selectionStart(view), at(1, "ธรรม", s.occurrence));
        EXPECT_EQ(view->reBody->selectedBytes(), Tis("ธรรม"));
        EXPECT_EQ(panel->stAllFound->text(), QString::fromUtf8(s.shown));
        EXPECT_EQ(panel->btnPrev->isEnabled(), s.prev);
        EXPECT_EQ(panel->btnNext->isEnabled(), s.next);
        // The hit's line must be the top line of the view. For hits near the end of the real text,
        // only the filler lines of the volume make that possible.
        EXPECT_EQ(view->reBody->FirstRow(), view->reBody->lineOfByte(selectionStart(view)));
        // Has the view report its position now, so that the item number read next belongs to the
        // line just scrolled to.
        view->reBody->NotifyPosition();
        EXPECT_EQ(view->stNum->text(), QString::fromUtf8(s.item));
    }
    EXPECT_TRUE(view->stPage->isEnabled());
    EXPECT_EQ(main()->searchText(), QStringLiteral("ธรรม"))
        << "the selection feeds the next search";
}

TEST_F(SearchResults, EveryHitOfTheVolumeIsMarkedAndAHitOverALineBreakWhole) {
    search("ธรรม");
    TfrmBodyHCNT *view = resultsView();
    ASSERT_NE(view, nullptr);
    QTest::qWait(50); // marked as the results show, before any list is touched
    using Marks = std::vector<std::pair<int, int>>;
    // Counted in characters of the line: ธรรม takes 0 to 3, ศีล 5 to 7, and the other two ธรรม
    // begin at 9 and 14.
    EXPECT_EQ(MarksOn(view, 1), (Marks{{0, 4}, {9, 4}, {14, 4}}));
    EXPECT_EQ(MarksOn(view, 3), (Marks{{0, 4}}));
    EXPECT_TRUE(MarksOn(view, 2).empty());

    EXPECT_EQ(search("ติปัฏ"), QString());
    view->pnSearchResult->showFirstPlace();
    QTest::qWait(50);
    // The single hit ติปัฏ is cut at the line break into two marks: the last 2 characters of one
    // line and the first 3 of the next. The selection starts with the first piece.
    EXPECT_EQ(MarksOn(view, 4), (Marks{{4, 2}})) << "the end of มหาสติ";
    EXPECT_EQ(MarksOn(view, 5), (Marks{{0, 3}})) << "and the start of ปัฏฐาน";
    EXPECT_EQ(selectionStart(view), at(1, "ติ"));
}

TEST_F(SearchResults, ASamePlaceSearchCountsPlacesAndMarksEveryPhrase) {
    // The argument 0x10 asks for the phrases in one place, here ธรรม and ศีล in the same item. The
    // grid joins them in one row, and the count is of places and not of single words.
    EXPECT_EQ(search("ธรรม ศีล", 0x10), QString());
    TfrmBodyHCNT *view = resultsView();
    ASSERT_NE(view, nullptr);
    SearchResultsPanel *panel = view->pnSearchResult;
    EXPECT_EQ(Column(panel->stgWordFound, 0), QStringList{QStringLiteral("ธรรม ศีล")});
    // first() must not be called on an empty list, so an empty result stops the test here.
    ASSERT_FALSE(Column(panel->stgWhereFound, 0).isEmpty());
    EXPECT_EQ(Column(panel->stgWhereFound, 0).first(), QStringLiteral("๑"));
    EXPECT_EQ(Column(panel->stgWhereFound, 1).first(), QStringLiteral("๑"))
        << "one place, however often the phrases stand in it";
    panel->showFirstPlace();
    QTest::qWait(50);
    using Marks = std::vector<std::pair<int, int>>;
    // ธรรม stands three times in this item, but only its first occurrence is marked, together with
    // the one ศีล.
    EXPECT_EQ(MarksOn(view, 1), (Marks{{0, 4}, {5, 3}})) << "each phrase of the place";
    EXPECT_EQ(selectionStart(view), at(1, "ธรรม"));
    EXPECT_EQ(view->reBody->textCursor().selectedText(), QStringLiteral("ธรรม"))
        << "the first phrase, not a cut-off piece as long as the joined row";
    EXPECT_EQ(view->stNum->text(), QStringLiteral("๑"));
}

TEST_F(SearchResults, ChoosingAnotherWordEmptiesThePlacesAndTheText) {
    search("ธรรม*");
    TfrmBodyHCNT *view = resultsView();
    ASSERT_NE(view, nullptr);
    SearchResultsPanel *panel = view->pnSearchResult;
    panel->showFirstPlace();
    ASSERT_FALSE(view->reBody->document()->isEmpty());
    // The row is looked up by its text, so the test does not depend on the order in which the
    // words are listed.
    const int row = Column(panel->stgWordFound, 0).indexOf(QStringLiteral("ธรรมะ"));
    ASSERT_GE(row, 0);
    panel->stgWordFound->setCurrentCell(row, 0);
    EXPECT_EQ(Column(panel->stgWhereFound, 0), QStringList{"๓"});
    EXPECT_EQ(Column(panel->stgWhereFound, 1), QStringList{"๒"});
    // The old places and the old text belong to ธรรม in volume 1. They must go as soon as another
    // word is chosen, before any volume of the new word is.
    EXPECT_EQ(panel->cbxWords->count(), 0);
    EXPECT_TRUE(view->reBody->document()->isEmpty());

    panel->stgWhereFound->setCurrentCell(0, 0);
    // Choosing the volume row fills the list of places again, now with the item of volume 3 that
    // holds ธรรมะ twice.
    EXPECT_EQ(Places(panel->cbxWords), QStringList{"๑"});
    panel->showFirstPlace();
    EXPECT_EQ(view->lbBookName->text(), QStringLiteral("เล่ม ๓"));
    EXPECT_EQ(selectionStart(view), at(3, "ธรรมะ"));
    EXPECT_EQ(panel->btnNext->isEnabled(), true) << "a second hit in the place";
}

TEST_F(SearchResults, HidingTheGridsAndShowingThemAgainKeepsTheDraggedHeight) {
    search("ธรรม");
    TfrmBodyHCNT *view = resultsView();
    ASSERT_NE(view, nullptr);
    SearchResultsPanel *panel = view->pnSearchResult;
    EXPECT_EQ(panel->height(), 213);
    EXPECT_EQ(panel->btnShowSearchResult->toolTip(), QStringLiteral("ซ่อนผลการค้นหา"));
    // Drag the splitter 50 pixels down.
    QWidget *bar = view->splSearch;
    // The press is on the middle of the bar, and the pointer then goes straight down, so the panel
    // must grow by exactly the distance dragged.
    const QPoint from = bar->rect().center();
    auto send = [&](QEvent::Type type, QPoint at, Qt::MouseButtons buttons) {
        QMouseEvent event(type, at, bar->mapToGlobal(at), Qt::LeftButton, buttons, Qt::NoModifier);
        QApplication::sendEvent(bar, &event);
    };
    send(QEvent::MouseButtonPress, from, Qt::LeftButton);
    send(QEvent::MouseMove, from + QPoint(0, 50), Qt::LeftButton);
    // No button is held in a release event: Qt leaves the released one out of the pressed buttons.
    send(QEvent::MouseButtonRelease, from + QPoint(0, 50), Qt::NoButton);
    QApplication::processEvents();
    // 213 pixels at the start and 50 dragged.
    EXPECT_EQ(panel->height(), 263);

    view->btnShowSearchResultClick();
    QApplication::processEvents();
    EXPECT_TRUE(panel->stgWordFound->isHidden());
    EXPECT_TRUE(panel->stgWhereFound->isHidden());
    EXPECT_EQ(panel->height(), 29 + 44) << "the summary line and the arrows remain";
    // While the grids are hidden there is nothing to resize, so the splitter must not take a drag.
    EXPECT_FALSE(view->splSearch->isEnabled());
    EXPECT_EQ(panel->btnShowSearchResult->toolTip(), QStringLiteral("แสดงผลการค้นหา"));

    view->btnShowSearchResultClick();
    QApplication::processEvents();
    EXPECT_FALSE(panel->stgWordFound->isHidden());
    // The dragged 263 must come back, not the initial 213, so the height has to be remembered
    // while the grids are hidden.
    EXPECT_EQ(panel->height(), 263);
    EXPECT_TRUE(view->splSearch->isEnabled());
}

// Half of a split page: the panel gives way so that the title and a few lines of text stay
// whole; given room again, it takes its dragged height back.
TEST_F(SearchResults, AShortViewKeepsItsTitleAndSomeTextBelowThePanel) {
    search("ธรรม");
    TfrmBodyHCNT *view = resultsView();
    ASSERT_NE(view, nullptr);
    SearchResultsPanel *panel = view->pnSearchResult;
    const QWidget *title = view->lbBookName->parentWidget();
    // At both heights the full panel of 213 pixels would leave too little for the title and the
    // text, so it has to shrink, but never below the summary line and the arrows.
    for (const int height : {334, 380}) {
        SCOPED_TRACE(height);
        view->resize(view->width(), height);
        QApplication::processEvents();
        // bottom() is the last row inside a rectangle, so a part that touches the next one ends
        // one less than where that one begins. Panel, splitter, title and text must follow each
        // other without overlapping.
        EXPECT_LE(panel->geometry().bottom(), view->splSearch->y());
        EXPECT_LE(view->splSearch->geometry().bottom(), title->y());
        EXPECT_EQ(title->height(), title->minimumHeight()) << "not squeezed";
        EXPECT_LE(title->geometry().bottom(), view->reBody->y());
        // The text must have room for at least three lines in its own font, whatever that font's
        // size.
        EXPECT_GE(view->reBody->viewport()->height(),
                  3 * view->reBody->fontMetrics().lineSpacing());
        EXPECT_GE(panel->height(), 29 + 44) << "the summary line and the arrows remain";
    }
    view->resize(view->width(), 700);
    QApplication::processEvents();
    // The splitter was not dragged in this test, so the height that comes back is the initial one.
    EXPECT_EQ(panel->height(), 213);
}

TEST_F(SearchResults, GridColumnsTakeWholeHundredthsOfTheirWidth) {
    search("ธรรม");
    TfrmBodyHCNT *view = resultsView();
    ASSERT_NE(view, nullptr);
    SearchResultsPanel *panel = view->pnSearchResult;
    // A width that leaves the word grid exactly 250 pixels. This does not divide evenly by 100, so
    // the rounding shows.
    view->resize(250 + 258, view->height());
    QApplication::processEvents();
    ASSERT_EQ(panel->stgWordFound->width(), 250);
    // A hundredth of 250 is cut down to 2 pixels, and the columns take 80 and 20 of them: 160 and
    // 40. Without the cut they would be 200 and 50. The volume grid's columns are 60 and 40 times
    // the same 2 pixels.
    EXPECT_EQ(panel->stgWordFound->columnWidth(0), 160);
    EXPECT_EQ(panel->stgWordFound->columnWidth(1), 40);
    EXPECT_EQ(panel->stgWhereFound->columnWidth(0), 120);
    EXPECT_EQ(panel->stgWhereFound->columnWidth(1), 80);
    // One pixel of difference is allowed, because halving an odd remainder has to round.
    EXPECT_NEAR(panel->pnNavSearch->x(),
                (panel->pnBottom->width() - panel->pnNavSearch->width()) / 2, 1)
        << "centred";
}

// Counts of two digits and more are shown whole, in Thai digits as the rest of the reader
// writes them, at every width the results view takes; the place's number is read from the
// list's data, not from its Thai text.
TEST_F(SearchResults, TheBarShowsLargeCountsWholeInThaiDigits) {
    // The twelve hits all stand in item 3 of volume 3. That makes a count of two digits, and a
    // place whose number, 3, differs from its index in the list, 0.
    search("เมตตา");
    TfrmBodyHCNT *view = resultsView();
    ASSERT_NE(view, nullptr);
    SearchResultsPanel *panel = view->pnSearchResult;
    EXPECT_EQ(panel->Label1->text(), QStringLiteral("พบ ๑ คำ โดยมีจำนวนทั้งหมด ๑๒ ตำแหน่ง"));
    EXPECT_EQ(Column(panel->stgWordFound, 1), QStringList{"๑๒"});
    EXPECT_EQ(Column(panel->stgWhereFound, 1), QStringList{"๑๒"});
    panel->showFirstPlace();
    ASSERT_EQ(Places(panel->cbxWords), QStringList{"๓"});
    EXPECT_EQ(panel->stAllFound->text(), QStringLiteral("มีจำนวน ๑๒ ตำแหน่ง"));
    EXPECT_EQ(selectionStart(view), at(3, "เมตตา")) << "the first hit of item 3";
    for (const int width : {480, 683, 1024, 1366}) {
        SCOPED_TRACE(width);
        view->resize(width, 600);
        QApplication::processEvents();
        const QLabel *found = panel->stAllFound;
        // The label must be at least as wide as its text in its own font, or the count would be
        // cut off.
        EXPECT_GE(found->width(), found->fontMetrics().horizontalAdvance(found->text()));
        // A label can be wide enough and still stick out of the bar, so its rectangle is mapped
        // into the bar and must lie wholly inside.
        const QRect inBar(found->mapTo(panel->pnBottom, QPoint(0, 0)), found->size());
        EXPECT_TRUE(panel->pnBottom->rect().contains(inBar))
            << inBar.x() << "+" << inBar.width() << " in " << panel->pnBottom->width();
    }
}

TEST_F(SearchResults, AnAtthakathaSearchCountsPagesAndShowsThePageHeader) {
    // The argument 1 searches the commentary, here volume 1 only. Its places are pages and not
    // items, so the label reads "in page" and the item number is hidden.
    search("บรรทัด", 1, 1);
    TfrmBodyHCNT *view = resultsView();
    ASSERT_NE(view, nullptr);
    SearchResultsPanel *panel = view->pnSearchResult;
    EXPECT_EQ(main()->searchCollection(), 1);
    EXPECT_EQ(panel->stSP->text(), QStringLiteral("ในหน้า"));
    EXPECT_TRUE(view->stNum->isHidden());
    EXPECT_EQ(Places(panel->cbxWords), (QStringList{"๑", "๒", "๓", "๔"}));
    panel->cbxWords->setCurrentIndex(1);
    // Choosing an entry from code is followed by an explicit call that shows the hit; None says
    // that no control asked for it.
    panel->ShowHit(SearchResultsPanel::Sender::None);
    view->reBody->NotifyPosition();
    EXPECT_EQ(view->reBody->FirstRow(), 25);
    EXPECT_EQ(view->stPage->text(), QStringLiteral("๒"));
    EXPECT_EQ(view->statusPanelText(2), QStringLiteral("หัวหน้า 2"));
    EXPECT_EQ(view->lbBookName->text(), QStringLiteral("อรรถกถา เล่ม ๑"));
}

} // namespace
} // namespace palora::views
