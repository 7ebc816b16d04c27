// Bookmarks on the real windows: Ctrl+D marks the top line or the selection with an optional
// note; the bookmarks window lists them by book, opens, renames, edits the note and deletes;
// export and import carry them through a JSON file; a damaged file is told and kept aside.
#include "controls/trgnbtn.h"
#include "platform/settings.h"
#include "shell/addbookmark.h"
#include "shell/bookmarkfile.h"
#include "shell/bookmarkswindow.h"
#include "shell/mainwindow.h"
#include "shell/msgbox.h"
#include "shell/readermemory.h"
#include "shell/userdata.h"
#include "tests/shell/shellfixture.h"
#include "tests/support/tempdir.h"
#include "tests/support/widgethelpers.h"
#include "views/canonview.h"

#include <QCheckBox>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QTest>
#include <QTreeWidget>
#include <gtest/gtest.h>

#include <functional>

namespace palora::shell {
namespace {

using test::Click;
using test::ModalScript;
using test::TypeKey;
using test::U;

// Reads the file on disk, not what a window holds, so a check made through this shows what was
// really saved. The order is that of the file, which can differ from the order of the list.
std::vector<places::Bookmark> Saved() {
    return places::ReadBookmarks(FileBytes(BookmarkFile::path())).parsed.bookmarks;
}

// Presses `key` in the window in front and does `act` with the window it opens.
template <class W> void InWindow(TfrmMain *main, Qt::Key key, std::function<void(W *)> act) {
    ModalScript script;
    script.then<W>(std::move(act));
    // The key press is queued and goes out once runUntil turns the event loop. By then the script
    // already knows what to do with the window, which may hold the caller until it closes.
    QTimer::singleShot(0, [main, key] { TypeKey(main, key, Qt::ControlModifier); });
    EXPECT_TRUE(script.runUntil({}, 3000));
    EXPECT_EQ(script.unscripted(), 0);
}

// The lines of the list: books, and under each its bookmarks' columns joined by " | ".
QStringList Lines(const QTreeWidget *tree) {
    // Empty columns are kept, so a bookmark without a name shows as two bars with only blanks
    // between them, and one without a note ends in a bar and a blank. The two leading blanks tell
    // a bookmark from a book.
    QStringList lines;
    for (int b = 0; b < tree->topLevelItemCount(); ++b) {
        const QTreeWidgetItem *book = tree->topLevelItem(b);
        lines << book->text(0);
        for (int m = 0; m < book->childCount(); ++m) {
            QStringList columns;
            for (int c = 0; c < tree->columnCount(); ++c)
                columns << book->child(m)->text(c);
            lines << QStringLiteral("  ") + columns.join(QStringLiteral(" | "));
        }
    }
    return lines;
}

// Each test begins with the first Tipitaka volume open in a real main window, and makes its
// bookmarks by the same key a reader presses.
class Bookmarks : public ::testing::Test {
protected:
    Bookmarks() {
        shell.openBook(MakeRequest(TipitakaCollection, 0));
        QTest::qWait(200); // start-up passes; a book is open, so no menu opens
    }
    TfrmMain *main() const { return shell.main(); }
    // Goes to `line` of `book` (selecting `selection`) and marks it through Ctrl+D.
    void mark(RequestCode book, int line, std::optional<places::Selection> selection,
              std::function<void(TfrmAddBookmark *)> answer) {
        shell.openBook(book);
        ReadingWindow *window = main()->currentWindow();
        // ASSERT returns from the function it stands in, so a failure here leaves mark() but not
        // the test that called it.
        ASSERT_TRUE(window->showPlace({{}, line, selection, false}));
        window->focusText();
        InWindow<TfrmAddBookmark>(main(), Qt::Key_D, std::move(answer));
    }

    test::ShellFixture shell;
};

TEST_F(Bookmarks, CtrlDMarksTheTopLineOrTheSelectionAndTheWindowListsThemByBook) {
    QString shownPlace;
    // The dialog has been answered by the time mark() returns, so the captured text can be
    // compared below.
    mark(MakeRequest(TipitakaCollection, 0), 40, std::nullopt, [&](TfrmAddBookmark *dialog) {
        shownPlace = dialog->lbPlace->text();
        EXPECT_EQ(dialog->edName->placeholderText(), U("บรรทัด 40"));
        dialog->edNote->setText(U("อ่านต่อ"));
        QTest::keyClick(dialog->edNote, Qt::Key_Return);
    });
    EXPECT_EQ(shownPlace, U("พระวินัยปิฎก เล่ม ๑  หน้า ๒ ข้อ ๕"));
    mark(MakeRequest(AtthakathaCollection, 0), 20, places::Selection{32, 3, 31, 0},
         [](TfrmAddBookmark *dialog) {
             dialog->edName->setText(U("ที่มา"));
             Click(dialog->btnAdd);
         });
    mark(MakeRequest(TipitakaCollection, 0), 5, std::nullopt,
         [](TfrmAddBookmark *dialog) { QTest::keyClick(dialog, Qt::Key_Escape); });
    mark(MakeRequest(TipitakaCollection, 1), 0, std::nullopt,
         [](TfrmAddBookmark *dialog) { Click(dialog->btnAdd); });

    const std::vector<places::Bookmark> saved = Saved();
    // Four marks were begun and one was cancelled. This has to be an ASSERT, since the lines below
    // index into the vector.
    ASSERT_EQ(saved.size(), 3u) << "Esc added nothing";
    EXPECT_EQ(saved[0].place, (places::Place{{TipitakaCollection, 0}, 40, std::nullopt, false}));
    EXPECT_EQ(saved[0].note, "อ่านต่อ");
    EXPECT_EQ(saved[1].place.line, 31) << "the selection's first line";
    EXPECT_EQ(saved[1].page, 2);
    EXPECT_EQ(saved[1].name, "ที่มา");

    // By book in the catalog's order, within a book by line; Return opens.
    InWindow<TfrmBookmarks>(main(), Qt::Key_B, [](TfrmBookmarks *window) {
        // The file keeps the Atthakatha mark second, as it was made, but the list puts it last,
        // after both Tipitaka volumes.
        EXPECT_EQ(Lines(window->tvBookmarks),
                  (QStringList{U("พระวินัยปิฎก เล่ม ๑"), U("  หน้า ๒ ข้อ ๕ |  | บรรทัด 40 | อ่านต่อ"),
                               U("พระวินัยปิฎก เล่ม ๒"), U("  หน้า ๑ ข้อ ๑ |  | บรรทัด 0 | "),
                               U("อรรถกถา เล่ม ๑"), U("  หน้า ๒ | ที่มา | บรรทัด 31 | ")}));
        // The third book is the Atthakatha volume, and its only child is the mark with a
        // selection.
        window->tvBookmarks->setCurrentItem(window->tvBookmarks->topLevelItem(2)->child(0));
        QTest::keyClick(window->tvBookmarks, Qt::Key_Return);
    });
    ReadingWindow *opened = main()->currentWindow();
    ASSERT_TRUE(opened->place().has_value());
    EXPECT_EQ(opened->place()->book, (places::BookRef{AtthakathaCollection, 0}));
    EXPECT_EQ(opened->place()->line, 31);
    // The ends come back in the order they were given, still backwards: the saved line is the
    // smaller one, but the selection itself is not turned round.
    EXPECT_EQ(opened->place()->selection, (places::Selection{32, 3, 31, 0}));
    EXPECT_TRUE(main()->jumps().canGoBack()) << "opening a bookmark is a jump";
}

TEST_F(Bookmarks, TheWindowRenamesEditsTheNoteAndDeletesAskingFirstWhenThereIsANote) {
    // Both start without a note. The test gives one to the second only, so that one deletion goes
    // unasked and the other asks.
    for (int line : {10, 50})
        mark(MakeRequest(TipitakaCollection, 0), line, std::nullopt,
             [](TfrmAddBookmark *dialog) { Click(dialog->btnAdd); });
    QStringList asked;
    ModalScript script;
    // The steps are taken in the order the windows appear: the bookmarks window, then the two
    // questions its deletions raise. The questions come up while this first step is still running.
    script.then<TfrmBookmarks>([](TfrmBookmarks *window) {
        QTreeWidget *tree = window->tvBookmarks;
        tree->setCurrentItem(tree->topLevelItem(0)->child(1));
        window->edName->setText(U("ชื่อใหม่"));
        QTest::keyClick(window->edName, Qt::Key_Return);
        window->edNote->setText(U("บันทึกใหม่"));
        QTest::keyClick(window->edNote, Qt::Key_Return);
        EXPECT_EQ(Saved()[1].name, "ชื่อใหม่") << "saved at once";
        EXPECT_EQ(Saved()[1].note, "บันทึกใหม่");
        EXPECT_EQ(tree->currentItem()->text(1), U("ชื่อใหม่"));
        tree->setCurrentItem(tree->topLevelItem(0)->child(0));
        tree->setFocus();
        QTest::keyClick(tree, Qt::Key_Delete);
        ASSERT_EQ(Saved().size(), 1u) << "no note, no question";
        EXPECT_EQ(Saved()[0].name, "ชื่อใหม่");
        EXPECT_EQ(window->currentBookmark(), 0) << "the next line is chosen";
        // The one with a note: "ไม่" keeps it, "ใช่" deletes it.
        Click(window->btnDelete);
        // The question was answered with Escape, so the bookmark is still in the file and its book
        // still in the list.
        EXPECT_EQ(Saved().size(), 1u);
        EXPECT_EQ(tree->topLevelItemCount(), 1);
        tree->setFocus();
        QTest::keyClick(tree, Qt::Key_Delete);
        EXPECT_TRUE(Saved().empty());
        // A book with no bookmarks left goes from the list too, and with nothing chosen there is
        // nothing to open.
        EXPECT_EQ(tree->topLevelItemCount(), 0);
        EXPECT_FALSE(window->btnOpen->isEnabled());
        window->reject();
    });
    script.then<TfrmMsgBox>([&](TfrmMsgBox *box) {
        asked << box->Label1->text() << box->Label2->text();
        TypeKey(box, Qt::Key_Escape);
    });
    script.then<TfrmMsgBox>([](TfrmMsgBox *box) { Click(box->btnOK); });
    QTimer::singleShot(0, [this] { TypeKey(main(), Qt::Key_B, Qt::ControlModifier); });
    EXPECT_TRUE(script.runUntil({}, 5000));
    EXPECT_EQ(script.unscripted(), 0);
    // Only the first question's texts are recorded; the second is answered without being noted, so
    // exactly two strings are expected.
    EXPECT_EQ(asked, (QStringList{U("คำยืนยัน"), U("ต้องการลบที่คั่นหน้าที่มีบันทึกหรือไม่?")}));
}

// Runs `act`, typing `path` into the file dialog it opens.
void ThroughFileDialog(const QString &path, const std::function<void()> &act) {
    ModalScript script;
    script.then<QFileDialog>([&](QFileDialog *dialog) {
        // This is the object name of the name field in Qt's own file dialog. A native dialog of
        // the platform has no such child, and the check below would fail.
        auto *name = dialog->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
        ASSERT_NE(name, nullptr);
        name->setText(path);
        QTest::keyClick(name, Qt::Key_Return);
    });
    // Runs only after the script has its step, because the dialog may open and close inside this
    // call. runUntil then confirms that the step was taken.
    act();
    EXPECT_TRUE(script.runUntil({}, 3000));
    EXPECT_EQ(script.unscripted(), 0);
}

TEST_F(Bookmarks, ExportAndImportCarryThemThroughAJsonFile) {
    // Both marks get a note, so the round trip carries more than places, and each deletion later
    // asks a question.
    for (int line : {10, 50})
        mark(MakeRequest(TipitakaCollection, 0), line, std::nullopt, [](TfrmAddBookmark *dialog) {
            dialog->edNote->setText(U("บันทึก"));
            Click(dialog->btnAdd);
        });
    const std::vector<places::Bookmark> before = Saved();
    test::TempDir elsewhere;
    const QString exported = QString::fromStdString((elsewhere / "mine.json").string());
    TfrmBookmarks window(main());
    ThroughFileDialog(exported, [&] { window.btnExportClick(); });
    // The exported file is read by the same parser as the user's own bookmarks and must hold equal
    // entries in the same order.
    EXPECT_EQ(places::ReadBookmarks(FileBytes(exported)).parsed.bookmarks, before);
    EXPECT_EQ(window.lbMessage->text(), U("ส่งออก ๒ รายการแล้ว"));
    {
        // Each has a note: each is asked about.
        ModalScript answered;
        // One answer for each deletion: two bookmarks with notes need two, or a question would be
        // left open.
        for (std::size_t i = 0; i < before.size(); ++i)
            answered.then<TfrmMsgBox>([](TfrmMsgBox *box) { Click(box->btnOK); });
        QTimer::singleShot(0, [&] {
            for (std::size_t i = 0; i < before.size(); ++i)
                window.btnDeleteClick();
        });
        EXPECT_TRUE(answered.runUntil({}, 3000));
    }
    // The file must be empty before the import; otherwise the comparison after it could pass on
    // bookmarks that had never been deleted.
    ASSERT_TRUE(Saved().empty());

    ThroughFileDialog(exported, [&] { window.btnImportClick(); });
    EXPECT_EQ(Saved(), before);
    EXPECT_EQ(window.lbMessage->text(), U("นำเข้า ๒ รายการ"));
    // Importing the same file again still succeeds. The return value tells that the file could be
    // read, not that anything was added; the message gives the count, now zero.
    EXPECT_TRUE(window.importFrom(exported));
    EXPECT_EQ(window.lbMessage->text(), U("นำเข้า ๐ รายการ")) << "nothing twice";
    EXPECT_EQ(Saved(), before);

    // A file that holds no bookmarks is told, and changes nothing.
    const std::string broken = (elsewhere / "broken.json").string();
    // Cut off in the middle of a list, so it is not valid JSON.
    test::WriteBytes(broken, "{\"bookmarks\": [1, ");
    ModalScript told;
    QString message;
    told.then<QMessageBox>([&](QMessageBox *box) {
        message = box->text();
        box->accept();
    });
    EXPECT_FALSE(window.importFrom(QString::fromStdString(broken)));
    told.runUntil({}, 1000);
    EXPECT_TRUE(message.contains(U("นำเข้าที่คั่นหน้าไม่ได้"))) << message.toStdString();
    EXPECT_EQ(Saved(), before);
}

TEST_F(Bookmarks, ADamagedFileIsToldAndKeptAsideNotWrittenOver) {
    // The file is planted by hand before any bookmark has been saved, so its folder may not exist
    // yet.
    MakeFolderOf(BookmarkFile::path());
    // The first entry is valid and the second names a collection that does not exist. One bad
    // entry makes the file count as damaged, yet the good one is still loaded.
    const std::string damaged = R"({"bookmarks": [{"collection": 0, "volume": 2, "line": 7},
                                                  {"collection": 77}]})";
    test::WriteBytes(FileBytes(BookmarkFile::path()), damaged);
    QString message;
    {
        ModalScript script;
        // The message has to come before the bookmarks window, so its step is given first.
        script.then<QMessageBox>([&](QMessageBox *box) {
            message = box->text();
            box->accept();
        });
        // The bookmarks window that follows the message.
        script.then<TfrmBookmarks>([](TfrmBookmarks *window) {
            EXPECT_EQ(window->tvBookmarks->topLevelItemCount(), 1) << "the good one stays";
            window->reject();
        });
        main()->currentWindow()->focusText();
        QTimer::singleShot(0, [this] { TypeKey(main(), Qt::Key_B, Qt::ControlModifier); });
        EXPECT_TRUE(script.runUntil({}, 3000));
        EXPECT_EQ(script.unscripted(), 0);
    }
    const std::string aside = FileBytes(BookmarkFile::path()) + ".damaged";
    EXPECT_TRUE(message.contains(QString::fromStdString(aside))) << message.toStdString();
    EXPECT_EQ(test::ReadBytes(aside), damaged);
    mark(MakeRequest(TipitakaCollection, 0), 10, std::nullopt,
         [](TfrmAddBookmark *dialog) { Click(dialog->btnAdd); });
    // The good entry that was rescued and the new mark make two: saving goes on in the usual file,
    // while the copy set aside stays byte for byte the same.
    EXPECT_EQ(Saved().size(), 2u);
    EXPECT_EQ(test::ReadBytes(aside), damaged) << "kept as it was";
}

// The window holds the setting that reopens the last session's books.
TEST_F(Bookmarks, TheWindowTurnsReopeningOffAndOn) {
    InWindow<TfrmBookmarks>(main(), Qt::Key_B, [this](TfrmBookmarks *window) {
        EXPECT_TRUE(window->ckbReopen->isChecked());
        Click(window->ckbReopen);
        // The change holds at once, while the window is still open.
        EXPECT_FALSE(main()->memory().enabled());
        window->reject();
    });
    // Closing with reject() does not take the change back: the stored setting is off as well.
    EXPECT_FALSE(platform::ReopenBooksSetting().get());
}

} // namespace
} // namespace palora::shell
