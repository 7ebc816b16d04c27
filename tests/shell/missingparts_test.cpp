// The reader over a library that lacks parts: a request for a missing volume, book or part is
// told once in one sentence and opens no window, a word looked up with no encyclopedia is
// answered in the status line, the preface and the donor board asked for by their keys are told
// missing once, and a damaged file of a part that is there still names the file.
#include "shell/missingpart.h"

#include "shell/mainwindow.h"
#include "tests/shell/shellfixture.h"
#include "tests/support/fixturelibrary.h"
#include "tests/support/tempdir.h"
#include "tests/support/widgethelpers.h"
#include "views/readingwindow.h"
#include "writer/librarywriter.h"

#include <QApplication>
#include <QMessageBox>
#include <QTest>
#include <gtest/gtest.h>

#include <filesystem>

namespace palora::shell {
namespace {

namespace fs = std::filesystem;
using test::ModalScript;
using test::U;

// The small library without Milindapanha and the encyclopedia, with Tipitaka volume 2 and the
// third chant book kept in their lists without a text, and Atthakatha volume 2's text cut short.
void WriteLackingLibrary(const fs::path &root) {
    fs::remove_all(root);
    writer::Library library = test::SmallLibrary();
    library.milindapanha.reset();
    library.encyclopedia.reset();
    library.tipitaka[1].text.clear();
    library.chants[2].text.clear();
    writer::WriteLibrary(root, library, {writer::CompressionLevel::Fast});
    test::WriteBytes(root / "others/pariwad.pak", "\x01");
}

class MissingParts : public ::testing::Test {
protected:
    TfrmMain *main() const { return shell.main(); }
    // Every message box shown while `what` runs, answered.
    QStringList messagesOf(const std::function<void()> &what) {
        QStringList told;
        ModalScript script;
        for (int i = 0; i < 3; ++i)
            script.then<QMessageBox>([&](QMessageBox *box) {
                told << box->text() + box->informativeText();
                box->accept();
            });
        what();
        script.runUntil({}, 50);
        EXPECT_EQ(script.unscriptedClasses(), QStringList());
        return told;
    }

    test::ShellFixture shell{false, WriteLackingLibrary};
};

TEST_F(MissingParts, ARequestForWhatTheLibraryLacksIsToldInOneSentenceAndOpensNothing) {
    // A book stays open, so that no main menu comes up between the requests.
    shell.openBook(MakeRequest(TipitakaCollection, 0));
    ASSERT_EQ(main()->openBooks().count(), 1);
    const struct {
        const char *name;
        RequestCode request;
        QString told;
    } cases[] = {
        {"a volume without text", MakeRequest(TipitakaCollection, 1),
         MissingBookMessage(U("พระวินัยปิฎก เล่ม ๒"))},
        {"a chant book without text", MakeRequest(ChantCollection, 2),
         MissingBookMessage(U("บทสวด ปาฏิโมกข์"))},
        {"a single book", MakeRequest(MilindapanhaCollection, 0),
         MissingPartMessage(parts::Part::Milindapanha)},
        {"the encyclopedia", MakeRequest(EncyclopediaCollection, 0),
         MissingPartMessage(parts::Part::Encyclopedia)},
        {"a damaged chant archive", MakeRequest(ChantCollection, 1), U("pariwad.pak")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const QStringList told = messagesOf([&] { shell.openBook(c.request); });
        ASSERT_EQ(told.size(), 1) << told.join(U("\n")).toStdString();
        EXPECT_TRUE(told.front().contains(c.told)) << told.front().toStdString();
        EXPECT_EQ(main()->openBooks().count(), 1);
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_EQ(main()->findChildren<ReadingWindow *>().size(), 1) << "no window left behind";
    }
    EXPECT_TRUE(MissingPartMessage(parts::Part::Encyclopedia).contains(U("palora-\u2060lib")))
        << "the sentence says how a library gets the part";
}

TEST_F(MissingParts, ALookUpWithoutAnEncyclopediaIsAnsweredInTheStatusLine) {
    shell.openBook(MakeRequest(TipitakaCollection, 0));
    ReadingWindow *volume = main()->currentWindow();
    ASSERT_NE(volume, nullptr);
    const QStringList told = messagesOf([&] { main()->lookUp(U("ธรรม")); });
    EXPECT_EQ(told, QStringList());
    EXPECT_EQ(main()->lbStatus()->text(), MissingPartMessage(parts::Part::Encyclopedia));
    EXPECT_EQ(main()->openBooks().count(), 1);
    EXPECT_EQ(main()->currentWindow(), volume);
}

// The small library has no greeting files: each key tells it once, and no empty window opens.
TEST_F(MissingParts, ThePrefaceAndTheDonorBoardTheLibraryLacksAreToldOnce) {
    shell.openBook(MakeRequest(TipitakaCollection, 0));
    const struct {
        Qt::Key key;
        parts::Part part;
    } cases[] = {{Qt::Key_F11, parts::Part::Preface}, {Qt::Key_F6, parts::Part::Donors}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.key);
        const QStringList told = messagesOf([&] { test::TypeKey(main(), c.key); });
        EXPECT_EQ(told, QStringList{MissingPartMessage(c.part)});
        EXPECT_EQ(main()->openBooks().count(), 1);
    }
}

} // namespace
} // namespace palora::shell
