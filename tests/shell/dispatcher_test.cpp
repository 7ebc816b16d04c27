// RunRequest over a library: keys and their order, one window per book, headings, the
// encyclopedia and chant branches, the catalog hand-over, and errors that end one request only.
#include "controls/tmyrichedit.h"
#include "core/data/canonvolume.h"
#include "core/data/cp874.h"
#include "core/data/libraryfolders.h"
#include "shell/catalog.h"
#include "shell/mainwindow.h"
#include "tests/shell/shellfixture.h"
#include "tests/support/fixturelibrary.h"
#include "tests/support/tempdir.h"
#include "views/canonview.h"
#include "views/plainview.h"
#include "views/readingwindow.h"
#include "views/saraview.h"
#include "writer/librarywriter.h"

#include <QApplication>
#include <QMessageBox>
#include <QTest>
#include <filesystem>
#include <gtest/gtest.h>

namespace palora::shell {
namespace {

using test::ModalScript;

// GoogleTest builds a new fixture object for each TEST_F, so the request state and the open books
// of one test are not seen by the next.
class Dispatcher : public ::testing::Test {
protected:
    TfrmMain *main() const { return shell.main(); }
    // Both fields are set on each call, because RunRequest works from what the main window holds.
    // The default of -1 overwrites a heading left by an earlier call; without it, a plain request
    // could jump to the heading asked for before.
    void request(RequestCode code, int argument = -1) {
        main()->setRequest(code);
        main()->setRequestArg(argument);
        main()->RunRequest();
    }
    // Gives nullptr when the window at that index is of another class. The tests use the result
    // unchecked, so call it only for an index known to hold a book shown in this view.
    views::TfrmBodyHCNT *canon(int index) const {
        return qobject_cast<views::TfrmBodyHCNT *>(main()->openBooks().windowAt(index));
    }
    // Works out the expected line from the library's own files, so the tests need no fixed line
    // numbers. The volume counts from 1 here but from 0 in MakeRequest: request index 1 is checked
    // against volume 2.
    int headingLine(canon::Collection collection, int volume, int heading) const {
        return canon::HeadingLine(palora::BibleFolder(main()->appPathBytes()), collection, volume,
                                  heading);
    }

    test::ShellFixture shell;
};

TEST_F(Dispatcher, AnOpenBookIsBroughtForwardAndMovedToTheHeading) {
    request(MakeRequest(TipitakaCollection, 1));
    request(MakeRequest(AtthakathaCollection, 0));
    ASSERT_EQ(main()->openBooks().count(), 2);
    // Kept so that the later comparison can tell the same window brought forward from one that was
    // closed and built again, which the count alone would not show.
    const auto *first = canon(0);
    request(MakeRequest(TipitakaCollection, 1), 1);
    EXPECT_EQ(main()->openBooks().count(), 2) << "no second window";
    EXPECT_EQ(canon(0), first);
    EXPECT_EQ(main()->currentBook(), 0);
    EXPECT_EQ(canon(0)->reBody->textCursor().blockNumber(),
              headingLine(canon::Collection::Tipitaka, 2, 1));
}

TEST_F(Dispatcher, KeysAreTheRequestThenTheVolumesNameAndSortAsText) {
    // Opened in reverse, so that volume ๑ can stand at index 0 only through the sorting of the
    // keys, not through the order of opening.
    request(MakeRequest(TipitakaCollection, 1));
    request(MakeRequest(TipitakaCollection, 0));
    ASSERT_EQ(main()->openBooks().count(), 2);
    EXPECT_EQ(main()->openBooks().at(0).key, QStringLiteral("0|พระวินัยปิฎก เล่ม ๑"));
    EXPECT_EQ(main()->openBooks().at(1).key, QStringLiteral("1|พระวินัยปิฎก เล่ม ๒"));
    // The volume opened last is the current one, and it was inserted before the other. The current
    // index must therefore follow the insertion: 0 here, not the 1 of a list that appends.
    EXPECT_EQ(main()->currentBook(), 0);
    EXPECT_EQ(canon(0)->lbBookName->text(), QStringLiteral("พระวินัยปิฎก เล่ม ๑"));
}

TEST(DispatcherOrder, VolumeTenSortsBeforeVolumeNine) {
    // Eleven Tipitaka volumes: index 10's key begins with the digits 10.
    writer::Library library = test::SmallLibrary();
    // The loop adds nine volumes, v from 2 to 10, to the two already there, named by v + 1: 3 up
    // to 11. Index 10 is then the last one.
    for (int v = 2; v < 11; ++v)
        library.tipitaka.push_back(
            test::MakeVolume("เล่ม " + std::to_string(v + 1), 40, 20, 10, true));
    library.tipitakaLinks.clear();
    library.atthakathaLinks.clear();
    // The fixture comes first because its appPath is where the larger library is written, and the
    // writing must be done before the first openBook needs the lists.
    test::ShellFixture shell;
    writer::WriteLibrary(shell.appPath().toStdString(), library, {writer::CompressionLevel::Fast});
    shell.openBook(MakeRequest(TipitakaCollection, 9));
    shell.openBook(MakeRequest(TipitakaCollection, 10));
    ASSERT_EQ(shell.main()->openBooks().count(), 2);
    // Keys are compared as text, and the character 1 comes before 9, so "10|" precedes "9|"
    // although the volume was opened second. A numeric sort would swap the two.
    EXPECT_TRUE(shell.main()->openBooks().at(0).key.startsWith(QStringLiteral("10|")));
    EXPECT_TRUE(shell.main()->openBooks().at(1).key.startsWith(QStringLiteral("9|")));
    EXPECT_EQ(shell.main()->currentBook(), 0);
}

TEST_F(Dispatcher, CanonRequestsSetTheSearchCollection) {
    // Starting from 1 makes the first check mean something: the Tipitaka request has to change the
    // value to 0, and the Atthakatha request has to change it back.
    main()->setSearchCollection(1);
    request(MakeRequest(TipitakaCollection, 0));
    EXPECT_EQ(main()->searchCollection(), 0);
    request(MakeRequest(AtthakathaCollection, 1));
    EXPECT_EQ(main()->searchCollection(), 1);
}

TEST_F(Dispatcher, SingleBooksOpenAtTheTopOrAtAHeading) {
    request(MakeRequest(VisuddhimaggaCollection, 0));
    ASSERT_EQ(main()->openBooks().count(), 1);
    // A single book's key is its bare title, without the number and bar that a volume's key begins
    // with.
    EXPECT_EQ(main()->openBooks().at(0).key, QStringLiteral("วิสุทธิมรรค"));
    EXPECT_EQ(canon(0)->reBody->FirstRow(), 0);
    request(MakeRequest(BuddhadhammaCollection, 3), 1);
    // Found by key, because the place of the second book depends on how the two titles sort. The
    // next line stops the test on -1, before the index is used to fetch a window.
    const int open = main()->openBooks().indexOf(QStringLiteral("พุทธธรรม"));
    ASSERT_GE(open, 0);
    EXPECT_EQ(main()->currentBook(), open);
    EXPECT_EQ(canon(open)->reBody->textCursor().blockNumber(), 5) << "heading 1 is at line 5";
}

TEST_F(Dispatcher, TheEncyclopediaSelectsTheHeadwordAskedFor) {
    {
        // Events run before the view is listed: a slow build's start-up menu is closed.
        ModalScript startupMenu;
        // The headword is given by the request's own index, with the argument left at -1: index 1
        // selects row 1, and index 2 below selects row 2 in the same window.
        request(MakeRequest(EncyclopediaCollection, 1));
    }
    ASSERT_EQ(main()->openBooks().count(), 1);
    EXPECT_EQ(main()->openBooks().at(0).key, QStringLiteral("สารานุกรมพระไตรปิฎก"));
    auto *sara = qobject_cast<views::TfrmSara *>(main()->openBooks().windowAt(0));
    ASSERT_NE(sara, nullptr);
    EXPECT_EQ(sara->lsbWord->currentRow(), 1);
    request(MakeRequest(EncyclopediaCollection, 2));
    EXPECT_EQ(main()->openBooks().count(), 1);
    EXPECT_EQ(sara->lsbWord->currentRow(), 2);
    EXPECT_TRUE(sara->reBody->toPlainText().startsWith(QStringLiteral("วินัย")));
}

TEST_F(Dispatcher, ChantBooksOpenUnderTheirTitlesAndAFifthOpensNothing) {
    request(MakeRequest(ChantCollection, 2));
    ASSERT_EQ(main()->openBooks().count(), 1);
    EXPECT_EQ(main()->openBooks().at(0).key,
              QString::number(0x50002) + QStringLiteral("|บทสวด : ปาฏิโมกข์"));
    // The cast also proves which view was built: chant books open in TfrmBodyHNCNT, not in the
    // TfrmBodyHCNT that canon() expects.
    auto *plain = qobject_cast<views::TfrmBodyHNCNT *>(main()->openBooks().windowAt(0));
    ASSERT_NE(plain, nullptr);
    EXPECT_EQ(plain->lbBookName->text(), QStringLiteral("บทสวด : ปาฏิโมกข์"));
    request(MakeRequest(ChantCollection, 2));
    EXPECT_EQ(main()->openBooks().count(), 1);
    // Indexes count from 0, so 4 asks for a fifth book. The count of 1 is the window opened above.
    request(MakeRequest(ChantCollection, 4));
    EXPECT_EQ(main()->openBooks().count(), 1) << "there are four chant books";
}

TEST_F(Dispatcher, ACatalogClosedWithoutAChoiceLeavesTheRequest) {
    bool catalogSeen = false;
    ModalScript script;
    // Queued before the request is made, so that the answer is ready when the catalog opens.
    script.then<TfrmCntBook>([&](TfrmCntBook *catalog) {
        catalogSeen = true;
        catalog->reject();
    });
    shell.openBook(MakeRequest(TipitakaCollection, 0)); // so that no main menu interferes
    request(CatalogRequest);
    EXPECT_TRUE(script.runUntil([&] { return catalogSeen; }));
    // Rejecting the catalog puts no book request in place of the old one, so the code set before
    // RunRequest is still there.
    EXPECT_EQ(main()->request(), CatalogRequest);
    EXPECT_EQ(main()->openBooks().count(), 1);
}

TEST_F(Dispatcher, FileErrorsEndTheRequestWithAMessageNamingTheFile) {
    struct Case {
        const char *name;
        RequestCode request;
        const char *removed; // a file of the library, or nullptr
        QString shown;       // in the message
    };
    const Case cases[] = {
        {"volume past the list", MakeRequest(TipitakaCollection, 7), nullptr,
         QStringLiteral("tripi.lst")},
        {"list missing", MakeRequest(AtthakathaCollection, 0), "bible/atta.lst",
         QStringLiteral("atta.lst")},
        {"chant archive missing", MakeRequest(ChantCollection, 0), "others/12legend.pak",
         QStringLiteral("12legend.pak")},
        {"volume texts missing", MakeRequest(TipitakaCollection, 0), "bible/TPDAT.PAK",
         QStringLiteral("TPDAT.PAK")},
        {"single book missing", MakeRequest(MilindapanhaCollection, 0), "others/MILIN.PAK",
         QStringLiteral("MILIN.PAK")},
    };
    // The cases share one library and the removals add up, so their order matters. The first needs
    // the Tipitaka list intact, and TPDAT.PAK goes only after the last case that depends on it
    // being present.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The path is joined by plain concatenation, which relies on appPath ending with a
        // separator.
        if (c.removed != nullptr)
            std::filesystem::remove(shell.appPath().toStdString() + c.removed);
        QString message;
        ModalScript script;
        script.then<QMessageBox>([&](QMessageBox *box) {
            message = box->text();
            box->accept();
        });
        const int before = main()->openBooks().count();
        // The request runs from a timer, so it starts only when runUntil turns the event loop,
        // with the script's answer already queued.
        QTimer::singleShot(0, [&] { request(c.request); });
        EXPECT_TRUE(script.runUntil([&] { return !message.isEmpty(); }));
        EXPECT_TRUE(message.contains(c.shown)) << message.toStdString();
        EXPECT_EQ(main()->openBooks().count(), before);
        // A window given to deleteLater lives until its DeferredDelete event is delivered.
        // Delivering these events here keeps a window that is already on its way out from being
        // counted below.
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_EQ(main()->findChildren<ReadingWindow *>().size(), before)
            << "no window is left behind, not even a hidden one";
        EXPECT_EQ(QApplication::topLevelWidgets().contains(main()), true);
    }
}

} // namespace
} // namespace palora::shell
