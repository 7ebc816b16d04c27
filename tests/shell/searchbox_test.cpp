// The search dialog over the small library: its parts, the volume list of each collection, the
// presets a canon view gives, what a search posts to the main window, Enter and Esc, the query
// history it reads and writes, and the progress bar that stands in for its buttons.
#include "shell/searchbox.h"

#include "controls/tmyrichedit.h"
#include "controls/trgnbtn.h"
#include "core/search/searchhistory.h"
#include "shell/mainwindow.h"
#include "tests/shell/shellfixture.h"
#include "tests/support/fixturelibrary.h"
#include "tests/support/tempdir.h"
#include "tests/support/widgethelpers.h"
#include "views/canonview.h"
#include "views/searchresults.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QInputMethodEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QProgressBar>
#include <QTest>
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

// Thai in failure messages, not code units.
namespace palora::shell {
namespace {

using test::ModalScript;
using test::Tis;
using test::TypeKey;
using Entries = std::vector<std::string>;

using test::U;

// A word every volume of the small library holds, so that the search finds it.
const QString Found = U("บรรทัด");

// The user's data and cache folders (the history, the hit tables) are temporary ones for as
// long as a test runs.
class UserFolders {
public:
    // Points each variable at a folder of its own name inside the temporary one and keeps what it
    // held. qgetenv() gives an empty value both for an unset and for an empty variable, so `had`
    // records which of the two it was.
    UserFolders() {
        for (Redirect &r : m_redirects) {
            r.had = qEnvironmentVariableIsSet(r.name);
            r.saved = qgetenv(r.name);
            qputenv(r.name, QByteArray::fromStdString((m_folder / r.name).string()));
        }
    }
    // Puts the environment back as it was: a variable that was unset is unset again and not left
    // as an empty string.
    ~UserFolders() {
        for (const Redirect &r : m_redirects) {
            if (r.had)
                qputenv(r.name, r.saved);
            else
                qunsetenv(r.name);
        }
    }

    const std::filesystem::path &root() const { return m_folder.path(); }

private:
    struct Redirect {
        const char *name;
        bool had = false;
        QByteArray saved;
    };
    // A member is destroyed after the destructor's body has run, so the variables point back to
    // their old values before this folder object goes.
    test::TempDir m_folder;
    Redirect m_redirects[2] = {{"XDG_DATA_HOME", false, {}}, {"XDG_CACHE_HOME", false, {}}};
};

// Gives each test a main window with one book open and a history file in a temporary folder. Most
// tests open the dialog without a modal run and call its slots or send it keys directly; the last
// two go through the real openers.
class SearchBox : public ::testing::Test {
protected:
    SearchBox() {
        shell.openBook(MakeRequest(TipitakaCollection, 0));
        QTest::qWait(200); // start-up passes; a book is open, so no menu opens
        // Nothing a test saves may reach the real home.
        EXPECT_EQ(historyPath().string().rfind(folders.root().string(), 0), 0u) << historyPath();
    }

    TfrmMain *main() const { return shell.main(); }
    std::filesystem::path historyPath() const {
        return QFile::encodeName(TfrmSearchBox::HistoryPath()).toStdString();
    }
    // The history's folder lies under the redirected root and may not exist yet, so it is made
    // first.
    void writeHistory(const Entries &entries) {
        std::filesystem::create_directories(historyPath().parent_path());
        searchhistory::WriteHistory(historyPath().string(), entries);
    }
    // Entries are the bytes as they stand in the file, not Unicode. That is why the tests compare
    // Thai entries with Tis() and the texts on screen with U().
    Entries history() const { return searchhistory::ReadHistory(historyPath().string()); }

    // A dialog shown as its opener shows it, but without a modal run of its own.
    std::unique_ptr<TfrmSearchBox> open(const QString &query) {
        // The main window is the parent, but the caller's unique_ptr owns the dialog. It has to go
        // before the main window does, which holds while tests keep it in a local variable.
        auto dialog = std::make_unique<TfrmSearchBox>(main());
        dialog->setQuery(query);
        dialog->show();
        return dialog;
    }

    // Runs what `act` starts; any message box the search brings up is answered and counted.
    int search(const std::function<void()> &act) {
        // The script must exist before `act` runs, since a message box opened by the search would
        // otherwise block with nobody to answer it.
        ModalScript script;
        act();
        script.runUntil({}, 100);
        return script.unscripted();
    }

    // Declared before the shell on purpose: the variables are redirected before the main window is
    // built, and put back only after it has been destroyed.
    UserFolders folders;
    test::ShellFixture shell;
};

// The rows in their order. The text in the edit field of an editable list is not among them unless
// it is also a row.
QStringList ListEntries(const QComboBox *list) {
    QStringList entries;
    for (int i = 0; i < list->count(); ++i)
        entries << list->itemText(i);
    return entries;
}

TEST_F(SearchBox, OpensWithItsPartsInPlaceAndTheTipitakaChosen) {
    const auto dialog = open({});
    EXPECT_EQ(dialog->size(), QSize(608, 339));
    const struct {
        QWidget *part;
        QPoint at;
        QSize size; // empty: as its text needs
    } parts[] = {
        {dialog->Label3, {202, 47}, {228, 37}},
        {dialog->RGNBtn7, {167, 50}, {32, 32}},
        {dialog->Label1, {42, 97}, {}},
        {dialog->edWordSearch, {180, 95}, {}},
        {dialog->Label2, {102, 151}, {}},
        {dialog->cbxBooks, {159, 149}, {}},
        {dialog->cbxBookNum, {322, 148}, {}},
        {dialog->ckbTogether, {181, 202}, {}},
        {dialog->pgbar1, {48, 249}, {511, 16}},
        {dialog->btnSearch, {196, 249}, {101, 32}},
        {dialog->btnClose, {306, 249}, {101, 32}},
    };
    for (const auto &p : parts) {
        SCOPED_TRACE(p.part->objectName().toStdString());
        EXPECT_EQ(p.part->pos(), p.at);
        // A size written as {} is an invalid QSize, for which isEmpty() is true, so only the
        // position of such a part is checked.
        if (!p.size.isEmpty()) {
            EXPECT_EQ(p.part->size(), p.size);
        }
    }
    // Of these three only the width is fixed by the layout, so their rows in the table leave the
    // size out.
    EXPECT_EQ(dialog->edWordSearch->width(), 381);
    EXPECT_EQ(dialog->cbxBooks->width(), 160);
    EXPECT_EQ(dialog->cbxBookNum->width(), 161);

    EXPECT_EQ(dialog->Label3->text(), U("ค้นหา"));
    EXPECT_EQ(dialog->Label3->palette().color(QPalette::Window), QColor(108, 82, 11));
    EXPECT_EQ(dialog->Label3->palette().color(QPalette::WindowText), QColor(Qt::white));
    EXPECT_EQ(dialog->RGNBtn7->Caption(), U("?"));
    EXPECT_EQ(dialog->RGNBtn7->statusTip(), U("ขอคำแนะนำการใช้งาน"));
    EXPECT_EQ(dialog->btnSearch->Caption(), U("ค้นหา"));
    EXPECT_TRUE(dialog->btnSearch->Default());
    EXPECT_EQ(dialog->btnClose->Caption(), U("ปิด"));
    EXPECT_TRUE(dialog->btnClose->Cancel());
    EXPECT_TRUE(dialog->edWordSearch->isEditable());
    EXPECT_EQ(ListEntries(dialog->cbxBooks), (QStringList{U("พระไตรปิฎก"), U("อรรถกถา")}));
    EXPECT_EQ(dialog->cbxBooks->currentIndex(), 0);
    EXPECT_EQ(dialog->cbxBookNum->currentText(), U("ทุกเล่ม"));
    EXPECT_FALSE(dialog->ckbTogether->isChecked());
    EXPECT_EQ(dialog->ckbTogether->text(), U("โดยอยู่ในข้อหรือหน้าเดียวกัน"));
    // The bar shares its top, y 249, with the two buttons and spans x 48 to 559, across the 196 to
    // 407 they take up. It therefore has to start hidden.
    EXPECT_TRUE(dialog->pgbar1->isHidden());
    EXPECT_EQ(dialog->pgbar1->maximum(), 100);
    EXPECT_FALSE(dialog->btnSearch->isEnabled());
    // An editable combo box keeps its text in a line edit of its own, so the focus may be reported
    // on either of the two.
    EXPECT_TRUE(dialog->focusWidget() == dialog->edWordSearch ||
                dialog->focusWidget() == dialog->edWordSearch->lineEdit());
    // The global pointer is how ReportSearchProgress() reaches the open dialog, so it has to name
    // this one while it lives.
    EXPECT_EQ(frmSearchBox, dialog.get());
}

TEST_F(SearchBox, TheVolumeListFollowsTheCollectionChosen) {
    const auto dialog = open({});
    QComboBox *books = dialog->cbxBooks;
    QComboBox *volumes = dialog->cbxBookNum;
    // One row for all volumes and 53 for single ones. Row and label agree at first, but numbers
    // split into parts push them apart: row 39 is volume 36.2 and row 53 is volume 45.3. The row,
    // not the label, is what a preset gives.
    ASSERT_EQ(volumes->count(), 54);
    EXPECT_EQ(volumes->itemText(1), U("เล่มที่ 1"));
    EXPECT_EQ(volumes->itemText(38), U("เล่มที่ 36.1"));
    EXPECT_EQ(volumes->itemText(39), U("เล่มที่ 36.2"));
    EXPECT_EQ(volumes->itemText(53), U("เล่มที่ 45.3"));

    // The user's choice of the Atthakatha, by the keyboard, refills the list and chooses all.
    volumes->setCurrentIndex(7);
    // Row 7 was chosen just before, so the index 0 expected below shows that the refill went back
    // to all volumes and did not keep the old row.
    books->setFocus();
    QTest::keyClick(books, Qt::Key_Down);
    ASSERT_EQ(books->currentIndex(), 1);
    // Again one row for all volumes, then 88 whose labels match their row in the rows checked
    // here.
    ASSERT_EQ(volumes->count(), 89);
    EXPECT_EQ(volumes->currentIndex(), 0);
    EXPECT_EQ(volumes->itemText(0), U("ทุกเล่ม"));
    EXPECT_EQ(volumes->itemText(12), U("เล่มที่ 12"));
    EXPECT_EQ(volumes->itemText(88), U("เล่มที่ 88"));

    QTest::keyClick(books, Qt::Key_Up);
    EXPECT_EQ(volumes->count(), 54);
    EXPECT_EQ(volumes->currentIndex(), 0);
}

// Only an empty field disables the button. Spaces alone enable it, though the search refuses them
// later, as the test of the refused query shows.
TEST_F(SearchBox, TheSearchButtonIsEnabledExactlyWhileThereIsAQuery) {
    const auto dialog = open({});
    QLineEdit *edit = dialog->edWordSearch->lineEdit();
    edit->setFocus();
    const struct {
        const char *typed;
        bool enabled;
    } cases[] = {{"", false}, {" ", true}, {"   ", true}, {"*", true}, {"a", true}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.typed);
        edit->clear();
        QTest::keyClicks(edit, U(c.typed));
        EXPECT_EQ(dialog->btnSearch->isEnabled(), c.enabled);
    }
    // The last case left a single "a" in the field, so one Backspace empties it and the button has
    // to go off again.
    QTest::keyClick(edit, Qt::Key_Backspace);
    EXPECT_FALSE(dialog->btnSearch->isEnabled());

    // Text committed by an input method counts as typed text.
    QInputMethodEvent composed;
    // An input method delivers finished text in an event like this one, with no key press, so a
    // dialog that listened only to keys would miss it.
    composed.setCommitString(U("ธรรม"));
    QCoreApplication::sendEvent(edit, &composed);
    EXPECT_EQ(dialog->edWordSearch->currentText(), U("ธรรม"));
    EXPECT_TRUE(dialog->btnSearch->isEnabled());
    EXPECT_TRUE(edit->testAttribute(Qt::WA_InputMethodEnabled));
    EXPECT_EQ(edit->inputMethodQuery(Qt::ImPreferredLanguage).toString(), U("th_TH"));

    // A query given by setQuery() has to set the button as typing does, for the empty query as
    // well.
    for (const QString &prefilled : {QString(), U("ธรรม")}) {
        const auto other = open(prefilled);
        EXPECT_EQ(other->edWordSearch->currentText(), prefilled);
        EXPECT_EQ(other->btnSearch->isEnabled(), !prefilled.isEmpty());
    }
}

// The search posts its fields and runs the request; a search that fails is the request's to
// tell, so the fields are checked whatever the outcome.
TEST_F(SearchBox, ASearchPostsTheCollectionVolumeAndTogetherMark) {
    // The row of the volume list is posted as it is, except that row 0, all volumes, becomes 999.
    // The request argument is the collection, plus 16 with the together mark: collection 1 with
    // the mark gives 17, collection 0 gives 16.
    const struct {
        int collection;
        int volumeIndex;
        bool together;
        int searchVolume;
        int requestArg;
    } cases[] = {
        {0, 0, false, 999, 0}, {0, 2, false, 2, 0}, {1, 0, false, 999, 1},
        {1, 1, true, 1, 17},   {0, 1, true, 1, 16},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message()
                     << c.collection << ' ' << c.volumeIndex << ' ' << c.together);
        // Two words, so that the together mark has a pair to act on.
        const auto dialog = open(Found + U(" 1"));
        dialog->applyPreset({c.collection, c.volumeIndex});
        dialog->ckbTogether->setChecked(c.together);
        // Neither 0 nor -5 is a value any case expects, so the request and the volume read below
        // must have been posted by this search and not left by the case before.
        main()->setRequest(0);
        main()->setSearchVolume(-5);
        search([&] { dialog->btnSearchClick(); });
        EXPECT_EQ(main()->request(), SearchRequest);
        EXPECT_EQ(main()->searchVolume(), c.searchVolume);
        EXPECT_EQ(main()->requestArg(), c.requestArg);
    }
}

TEST_F(SearchBox, EnterInTheQueryOrEitherListSearchesOnlyWhileTheButtonIsEnabled) {
    const struct {
        const char *where;
        // The control is looked up by a function because each round opens a new dialog, whose
        // widgets do not exist yet when the table is made.
        QWidget *(*control)(TfrmSearchBox *);
    } places[] = {
        {"query", [](TfrmSearchBox *d) -> QWidget * { return d->edWordSearch->lineEdit(); }},
        {"collection", [](TfrmSearchBox *d) -> QWidget * { return d->cbxBooks; }},
        {"volume", [](TfrmSearchBox *d) -> QWidget * { return d->cbxBookNum; }},
    };
    for (const auto &place : places) {
        // Key_Return is the main key and Key_Enter the one on the keypad. Qt tells them apart, so
        // both are tried.
        for (const Qt::Key key : {Qt::Key_Return, Qt::Key_Enter}) {
            for (const QString &query : {QString(), Found}) {
                SCOPED_TRACE(testing::Message()
                             << place.where << ' ' << key << ' ' << query.toStdString());
                const auto dialog = open(query);
                // Counted before the key is sent, because an editable combo box can take its text
                // into its list on Enter.
                const int listed = dialog->edWordSearch->count();
                main()->setRequest(0);
                place.control(dialog.get())->setFocus();
                search([&] { QTest::keyClick(place.control(dialog.get()), key); });
                // Without a query the request keeps the 0 set above, which shows that no search
                // was started.
                EXPECT_EQ(main()->request(), query.isEmpty() ? 0u : SearchRequest);
                if (query.isEmpty()) {
                    EXPECT_TRUE(dialog->isVisible());
                    EXPECT_EQ(dialog->edWordSearch->count(), listed)
                        << "Enter adds nothing to the list";
                }
            }
        }
    }
}

TEST_F(SearchBox, CloseAndEscLeaveWithoutASearch) {
    // A known entry to start from, so any write to the history on the way out would show.
    writeHistory({"older"});
    for (const bool byKey : {false, true}) {
        SCOPED_TRACE(byKey ? "Esc" : "ปิด");
        // The query is one the search would find, so the button is enabled and only the way of
        // leaving keeps the search from running.
        const auto dialog = open(Found);
        main()->setRequest(0);
        if (byKey)
            TypeKey(dialog.get(), Qt::Key_Escape);
        else
            QTest::mouseClick(dialog->btnClose, Qt::LeftButton);
        EXPECT_FALSE(dialog->isVisible());
        // A dialog's result is Rejected from the start, so this says something only together with
        // the check above that the dialog has closed.
        EXPECT_EQ(dialog->result(), QDialog::Rejected);
        EXPECT_EQ(main()->request(), 0u);
        EXPECT_EQ(history(), Entries{"older"});
    }
}

TEST_F(SearchBox, TheHistoryFillsTheListAndTheQueryAsTypedStays) {
    // The middle entry is two bytes the code page does not define. Each shows as one replacement
    // character, so the row stays in the list with two of them.
    writeHistory({Tis("ธรรม"), "\xDB\xFF", Tis("กรรม วินัย")});
    const auto dialog = open(U("ปฏิจจ*"));
    EXPECT_EQ(ListEntries(dialog->edWordSearch),
              (QStringList{U("ธรรม"), U("\uFFFD\uFFFD"), U("กรรม วินัย")}));
    // Filling an empty combo box normally selects its first row and would put that into the field.
    // The query given has to survive it.
    EXPECT_EQ(dialog->edWordSearch->currentText(), U("ปฏิจจ*"));
    EXPECT_TRUE(dialog->btnSearch->isEnabled());

    // Choosing an entry makes it the query.
    dialog->edWordSearch->setCurrentIndex(2);
    EXPECT_EQ(dialog->edWordSearch->currentText(), U("กรรม วินัย"));
}

TEST_F(SearchBox, ASuccessfulSearchPutsANewQueryFirstAndCloses) {
    const struct {
        const char *what;
        Entries before;
        // A new query goes to the front. One that is listed already changes nothing: with "a",
        // "b", the query and "c", it stays third and is not moved up.
        Entries after;
    } cases[] = {
        {"no history yet", {}, {Tis("บรรทัด")}},
        {"new query", {"older", "oldest"}, {Tis("บรรทัด"), "older", "oldest"}},
        {"already the third line", {"a", "b", Tis("บรรทัด"), "c"}, {"a", "b", Tis("บรรทัด"), "c"}},
        // Bytes the code page cannot show are saved as they were read.
        {"undefined bytes kept", {"\xDB\xFF", "x"}, {Tis("บรรทัด"), "\xDB\xFF", "x"}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        // The cases share one file, so what the case before saved is removed. Removing a file that
        // is not there is no error.
        std::filesystem::remove(historyPath());
        // An empty `before` means no history file at all, not a file without entries.
        if (!c.before.empty())
            writeHistory(c.before);
        const auto dialog = open(Found);
        search([&] { dialog->btnSearchClick(); });
        EXPECT_EQ(dialog->result(), QDialog::Accepted);
        EXPECT_FALSE(dialog->isVisible());
        EXPECT_EQ(history(), c.after);
    }
}

// The search has succeeded: the dialog closes all the same, and the older history stays whole.
TEST_F(SearchBox, AHistoryThatCannotBeSavedIsToldAndKeptAsItWas) {
    writeHistory({"older"});
    // A folder with the name of the history's .part file stands in the way of saving, so the save
    // fails while the history itself can still be read.
    std::filesystem::create_directory(historyPath().string() + ".part");
    const auto dialog = open(Found);
    QString told;
    ModalScript script;
    // The box is scripted here and not left to search(), because its text is wanted: it has to
    // name the file that could not be saved.
    script.then<QMessageBox>([&](QMessageBox *box) {
        told = box->text();
        box->accept();
    });
    dialog->btnSearchClick();
    ASSERT_TRUE(script.runUntil());
    EXPECT_TRUE(told.contains(QString::fromStdString(historyPath().string())))
        << told.toStdString();
    EXPECT_EQ(dialog->result(), QDialog::Accepted);
    EXPECT_EQ(history(), Entries{"older"});
}

TEST_F(SearchBox, ARefusedQueryKeepsTheDialogOpenWithItsButtonsAndTheHistoryUnchanged) {
    writeHistory({"older"});
    // Three spaces are enough to enable the button but are no valid query, so the refusal comes
    // from the search and not from the dialog.
    const auto dialog = open(U("   "));
    QString message;
    bool barInstead = false;
    ModalScript script;
    script.then<QMessageBox>([&](QMessageBox *box) {
        message = box->text();
        // This has to be read while the message box is up, in the middle of the search. Once
        // btnSearchClick() has returned, the buttons are back and the bar is hidden.
        barInstead = dialog->pgbar1->isVisible() && !dialog->btnSearch->isVisible() &&
                     !dialog->btnClose->isVisible();
        box->accept();
    });
    dialog->btnSearchClick();
    ASSERT_TRUE(script.runUntil());
    EXPECT_EQ(message, U("ใช้กฎการค้นหาไม่ถูกต้อง."));
    EXPECT_TRUE(barInstead) << "the bar stands in for the buttons while the search runs";
    EXPECT_TRUE(main()->searchFailed());
    // Nothing is taken from the user: the dialog stays, the buttons return, and the query keeps
    // the text and the focus so that it can be corrected.
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_TRUE(dialog->btnSearch->isVisible());
    EXPECT_TRUE(dialog->btnClose->isVisible());
    EXPECT_TRUE(dialog->pgbar1->isHidden());
    EXPECT_EQ(dialog->edWordSearch->currentText(), U("   "));
    EXPECT_TRUE(dialog->focusWidget() == dialog->edWordSearch ||
                dialog->focusWidget() == dialog->edWordSearch->lineEdit());
    EXPECT_EQ(history(), Entries{"older"});
}

TEST_F(SearchBox, ProgressMovesTheBarOfTheOpenDialogOnly) {
    ReportSearchProgress(40); // no dialog: nothing to move
    {
        const auto dialog = open(Found);
        dialog->pgbar1->show();
        // Values from 0 to 100 are shown as they come; others are held at the nearer end, so -3
        // shows 0 and 140 shows 100.
        for (const auto &[reported, shown] :
             {std::pair{0, 0}, {2, 2}, {80, 80}, {100, 100}, {-3, 0}, {140, 100}}) {
            ReportSearchProgress(reported);
            EXPECT_EQ(dialog->pgbar1->value(), shown) << reported;
        }
    }
    // The dialog went with the block above. The pointer has to be null by now, or the report that
    // follows would reach a destroyed dialog.
    EXPECT_EQ(frmSearchBox, nullptr);
    ReportSearchProgress(50);
}

// A scan of every volume: each step the search reports is painted at once, while the search
// still runs, so the bar is seen to move.
TEST_F(SearchBox, ASearchOverEveryVolumePaintsTheBarAtEachStep) {
    // Notes the bar's value each time it is about to be painted, which is what the user gets to
    // see; values set between two paints leave no trace. It is declared before the dialog and so
    // outlives the bar it watches.
    struct PaintedValues : QObject {
        std::vector<int> values;
        bool eventFilter(QObject *watched, QEvent *event) override {
            if (event->type() == QEvent::Paint)
                values.push_back(static_cast<QProgressBar *>(watched)->value());
            // Returning false lets the event go on to the bar, which is then painted as usual.
            return false;
        }
    } painted;
    // Part of a word: the word index has no row for it, so every volume text is scanned.
    const auto dialog = open(U("รรทั"));
    // A window that is not yet exposed is not painted, and the filter would then record nothing.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(dialog.get()));
    dialog->pgbar1->installEventFilter(&painted);
    search([&] { dialog->btnSearchClick(); });
    EXPECT_EQ(dialog->result(), QDialog::Accepted);
    ASSERT_FALSE(painted.values.empty());
    // The bar may be painted twice at one value but must not go back.
    EXPECT_TRUE(std::is_sorted(painted.values.begin(), painted.values.end()));
    EXPECT_EQ(painted.values.back(), 100);
    // 0 and 100 are left out, because a bar that only jumped from empty to full would show those
    // two as well.
    const auto between = std::count_if(painted.values.begin(), painted.values.end(),
                                       [](int v) { return v > 0 && v < 100; });
    EXPECT_GE(between, 10) << "the bar moves in steps, one a volume";
}

// A search the word index answers paints the bar as it passes the word list and reads each
// word's hits: it moves, and it ends full, though no volume is scanned.
TEST_F(SearchBox, ASearchTheWordIndexAnswersMovesTheBarToTheEnd) {
    struct PaintedValues : QObject {
        std::vector<int> values;
        bool eventFilter(QObject *watched, QEvent *event) override {
            if (event->type() == QEvent::Paint)
                values.push_back(static_cast<QProgressBar *>(watched)->value());
            return false;
        }
    };
    // `wordsFound` is how many words of the index the query matches: for "11*" the word 11 itself
    // and the ten from 110 to 119, eleven in all.
    const struct {
        QString query;
        int wordsFound;
        long stepsBetween; // values painted above 0 and below 100, at least
    } cases[] = {
        {Found, 1, 1},      // one word, one hit list
        {U("11*"), 11, 10}, // 11 and 110 to 119: a step a word
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.query.toStdString());
        // A new recorder for each case. Values left from the first search, which ends at 100,
        // would break the ascending order in the second.
        PaintedValues painted;
        const auto dialog = open(c.query);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(dialog.get()));
        dialog->pgbar1->installEventFilter(&painted);
        search([&] { dialog->btnSearchClick(); });
        EXPECT_EQ(dialog->result(), QDialog::Accepted);
        // The results are in a reading window of their own, found by its key among the open books.
        // The cast gives null for any other kind of window, which the assertion below catches.
        const auto *results = qobject_cast<views::TfrmBodyHCNT *>(
            main()->openBooks().windowAt(main()->openBooks().indexOf(views::SearchResultsKey)));
        ASSERT_NE(results, nullptr);
        const auto &browser = results->pnSearchResult->browser();
        ASSERT_TRUE(browser.has_value());
        // One row is added for each word matched, so this proves that the query reached the words
        // the steps are counted for.
        EXPECT_EQ(browser->outcome().rowsAdded.size(), std::size_t(c.wordsFound));
        ASSERT_FALSE(painted.values.empty());
        EXPECT_TRUE(std::is_sorted(painted.values.begin(), painted.values.end()));
        EXPECT_EQ(painted.values.back(), 100);
        EXPECT_GE(std::count_if(painted.values.begin(), painted.values.end(),
                                [](int v) { return v > 0 && v < 100; }),
                  c.stepsBetween);
    }
}

TEST_F(SearchBox, ACanonViewPresetsItsCollectionAndVolume) {
    // Book codes count volumes from 0, presets from 1 with 0 for all: index 11 gives 12, and index
    // 38 gives row 39, labelled 36.2. For a results view the last search's collection and the
    // volume shown are used instead. In the two canon cases the last search's collection differs
    // from the view's, so using it there would fail.
    const struct {
        const char *what;
        RequestCode bookCode;
        int lastSearchCollection;
        int resultsVolume;
        std::optional<SearchBoxPreset> preset;
        const char *books;
        const char *volume;
    } cases[] = {
        {"Atthakatha 12", MakeRequest(AtthakathaCollection, 11), 0, 0, SearchBoxPreset{1, 12},
         "อรรถกถา", "เล่มที่ 12"},
        {"Tipitaka 39", MakeRequest(TipitakaCollection, 38), 1, 0, SearchBoxPreset{0, 39},
         "พระไตรปิฎก", "เล่มที่ 36.2"},
        {"results of an Atthakatha search", SearchRequest, 1, 5, SearchBoxPreset{1, 5}, "อรรถกถา",
         "เล่มที่ 5"},
        {"results, no volume shown", SearchRequest, 0, 0, SearchBoxPreset{0, 0}, "พระไตรปิฎก",
         "ทุกเล่ม"},
        {"Milindapanha", MakeRequest(MilindapanhaCollection, 0), 1, 3, std::nullopt, "พระไตรปิฎก",
         "ทุกเล่ม"},
        {"encyclopedia", MakeRequest(EncyclopediaCollection, 2), 1, 3, std::nullopt, "พระไตรปิฎก",
         "ทุกเล่ม"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        const std::optional<SearchBoxPreset> preset =
            PresetForView(c.bookCode, c.lastSearchCollection, c.resultsVolume);
        EXPECT_EQ(preset, c.preset);
        const auto dialog = open(Found);
        // Without a preset the dialog is left as it opens, on the Tipitaka and all volumes, which
        // is what the last two cases expect.
        if (preset)
            dialog->applyPreset(*preset);
        EXPECT_EQ(dialog->cbxBooks->currentText(), U(c.books));
        EXPECT_EQ(dialog->cbxBookNum->currentText(), U(c.volume));
    }
}

// The way the view's button will open it: the selection is the query, the view's volume chosen.
TEST_F(SearchBox, FromAViewTheSelectionIsTheQuery) {
    shell.openBook(MakeRequest(TipitakaCollection, 1));
    auto *view = qobject_cast<views::TfrmBodyHCNT *>(main()->currentWindow());
    ASSERT_NE(view, nullptr);
    QTextCursor cursor = view->reBody->textCursor();
    cursor.setPosition(0);
    // Selects as many characters from the start of the text as the word has. The assertion below
    // confirms that the selection is that word and has become the main window's search text.
    cursor.setPosition(static_cast<int>(Found.size()), QTextCursor::KeepAnchor);
    view->reBody->setTextCursor(cursor);
    ASSERT_EQ(main()->searchText(), Found);

    bool shown = false;
    ModalScript script;
    // The opener runs the dialog modally, so the checks have to happen inside the script, and
    // reject() is what lets the call below return.
    script.then<TfrmSearchBox>([&](TfrmSearchBox *dialog) {
        shown = true;
        EXPECT_EQ(dialog->edWordSearch->currentText(), Found);
        EXPECT_TRUE(dialog->btnSearch->isEnabled());
        EXPECT_EQ(dialog->cbxBooks->currentIndex(), 0);
        EXPECT_EQ(dialog->cbxBookNum->currentText(), U("เล่มที่ 2"));
        dialog->reject();
    });
    // Set to true first, so that the false expected afterwards proves that opening the dialog
    // cleared it.
    main()->setSearchFailed(true);
    ShowSearchBoxFromView(main(), main()->searchText(), view->BookCode, 0, TipitakaCollection);
    // Had the dialog not come up, the checks in the script would have been skipped without a word.
    // This makes that a failure.
    EXPECT_TRUE(shown);
    EXPECT_FALSE(main()->searchFailed());
    EXPECT_TRUE(main()->imgMainPage()->isVisible());
}

TEST_F(SearchBox, TheMainWindowOpensItWithTheCurrentQuery) {
    writeHistory({"older"});
    for (const QString &text : {QString(), U("ธรรม")}) {
        SCOPED_TRACE(text.toStdString());
        main()->setSearchText(text);
        // Both marks are set beforehand so that clearing them can be seen. The failure mark has to
        // be gone while the dialog is still up, the closed mark once the call has returned.
        main()->setSearchFailed(true);
        main()->setBookClosed(true);
        bool shown = false;
        ModalScript script;
        script.then<TfrmSearchBox>([&](TfrmSearchBox *dialog) {
            shown = true;
            EXPECT_FALSE(main()->searchFailed());
            EXPECT_EQ(dialog->edWordSearch->currentText(), text);
            EXPECT_EQ(dialog->btnSearch->isEnabled(), !text.isEmpty());
            EXPECT_EQ(ListEntries(dialog->edWordSearch), QStringList{U("older")});
            dialog->reject();
        });
        main()->ShowSearchBox();
        EXPECT_TRUE(shown);
        EXPECT_FALSE(main()->bookClosed());
        // The main window's opener has to leave no dialog behind, so a late progress report finds
        // nothing to move.
        EXPECT_EQ(frmSearchBox, nullptr) << "freed when closed";
    }
}

} // namespace
} // namespace palora::shell
