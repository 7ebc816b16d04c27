// Reopening where the user left off, on the real windows: what was open at quit opens again at
// the next start at the same lines, split as it was; a remembered state that no longer fits the
// library opens what it can, says so once, and loses nothing.
#include "shell/readermemory.h"

#include "controls/tmyrichedit.h"
#include "core/places/readerstate.h"
#include "platform/settings.h"
#include "shell/bookswitch.h"
#include "shell/mainmenu.h"
#include "shell/mainwindow.h"
#include "shell/userdata.h"
#include "tests/shell/shellfixture.h"
#include "tests/support/tempdir.h"
#include "tests/support/widgethelpers.h"
#include "views/canonview.h"
#include "views/plainview.h"

#include <QFile>
#include <QLabel>
#include <QTest>
#include <gtest/gtest.h>

#include <string>

namespace palora::shell {
namespace {

using test::ModalScript;
using test::U;

// The open window showing `book`, or nullptr.
ReadingWindow *WindowOf(TfrmMain *main, places::BookRef book) {
    for (int i = 0; i < main->openBooks().count(); ++i) {
        ReadingWindow *window = main->openBooks().windowAt(i);
        if (window != nullptr && window->place() && window->place()->book == book)
            return window;
    }
    return nullptr;
}

int TopLine(ReadingWindow *window) { return window->place()->line; }

std::string StateFile() { return FileBytes(ReaderMemory::statePath()); }

// Waits for the start-up: the greetings are off, so it ends at once.
void Started(TfrmMain *main) {
    QTest::qWait(50);
    QTRY_VERIFY_WITH_TIMEOUT(main->isVisible(), 2000);
    QTest::qWait(150);
}

TEST(ReaderMemory, TwoBooksSplitAtQuitOpenAgainAtTheirLinesSplitTheSameWay) {
    test::ShellFixture shell;
    TfrmMain *main = shell.main();
    const places::BookRef tipitaka{TipitakaCollection, 0};
    const places::BookRef atthakatha{AtthakathaCollection, 1};
    shell.openBook(MakeRequest(TipitakaCollection, 0));
    shell.openBook(MakeRequest(AtthakathaCollection, 1));
    Started(main);
    ReadingWindow *upper = WindowOf(main, atthakatha);
    ReadingWindow *lower = WindowOf(main, tipitaka);
    ASSERT_TRUE(upper != nullptr && lower != nullptr);
    ShowTogether(main, main->openBooks().indexOf(upper->BookKey),
                 main->openBooks().indexOf(lower->BookKey));
    const places::Selection selected{41, 2, 43, 5};
    ASSERT_TRUE(lower->showPlace({tipitaka, 40, selected, false}));
    ASSERT_TRUE(upper->showPlace({atthakatha, 25, std::nullopt, false}));
    QTest::qWait(50);
    main->QuitProgram();
    EXPECT_TRUE(QFile::exists(ReaderMemory::statePath())) << "saved at quit";

    ModalScript menus; // a main menu would mean that nothing opened
    shell.restart();
    main = shell.main();
    Started(main);
    ASSERT_EQ(main->openBooks().count(), 2);
    upper = WindowOf(main, atthakatha);
    lower = WindowOf(main, tipitaka);
    ASSERT_TRUE(upper != nullptr && lower != nullptr);
    EXPECT_EQ(TopLine(lower), 40);
    EXPECT_EQ(lower->place()->selection, selected);
    EXPECT_EQ(TopLine(upper), 25);
    EXPECT_FALSE(upper->place()->selection.has_value());
    // Split as they were: each the other's partner, the commentary above, in front.
    EXPECT_EQ(upper->PartnerIndex, main->openBooks().indexOf(lower->BookKey));
    EXPECT_EQ(lower->PartnerIndex, main->openBooks().indexOf(upper->BookKey));
    EXPECT_LT(upper->y(), lower->y());
    EXPECT_TRUE(upper->isVisible() && lower->isVisible());
    EXPECT_EQ(main->currentWindow(), upper);
    EXPECT_TRUE(main->lbStatus()->text().isEmpty()) << "nothing to tell";
}

// A killed reader loses at most the last second: a change is saved without any quit.
TEST(ReaderMemory, AChangeIsSavedWithinASecondAndTheBooksInFrontComeBackInFront) {
    test::ShellFixture shell;
    TfrmMain *main = shell.main();
    shell.openBook(MakeRequest(ChantCollection, 2));
    shell.openBook(MakeRequest(VisuddhimaggaCollection, 0));
    shell.openBook(MakeRequest(EncyclopediaCollection, 1));
    shell.openBook(MakeRequest(TipitakaCollection, 1));
    Started(main);
    ReadingWindow *volume = WindowOf(main, {TipitakaCollection, 1});
    ASSERT_NE(volume, nullptr);
    ASSERT_TRUE(volume->showPlace({{TipitakaCollection, 1}, 30, std::nullopt, false}));
    auto savedLine = [] {
        const places::StateRead read = places::ReadReaderState(StateFile());
        if (read.state.front < 0)
            return -1;
        return read.state.books[static_cast<std::size_t>(read.state.front)].line;
    };
    QTRY_COMPARE_WITH_TIMEOUT(savedLine(), 30, 3000);
    const places::ReaderState saved = places::ReadReaderState(StateFile()).state;
    EXPECT_EQ(saved.books.size(), 4u) << "the chant, the single book, the encyclopedia, the volume";

    ModalScript menus; // a main menu would mean that nothing opened
    shell.restart();   // no quit: the reader was killed
    main = shell.main();
    Started(main);
    EXPECT_EQ(main->openBooks().count(), 4);
    EXPECT_EQ(main->currentWindow(), WindowOf(main, {TipitakaCollection, 1}));
    EXPECT_EQ(TopLine(main->currentWindow()), 30);
    ReadingWindow *encyclopedia = WindowOf(main, {EncyclopediaCollection, 1});
    ASSERT_NE(encyclopedia, nullptr) << "the same headword";
    EXPECT_NE(WindowOf(main, {ChantCollection, 2}), nullptr);
    EXPECT_NE(WindowOf(main, {VisuddhimaggaCollection, 0}), nullptr);
}

// Each case: a state file that does not fit the library any more. What can be opened opens;
// nothing else is lost, and the user is told once, in the status line, with no message box.
TEST(ReaderMemory, AStateThatNoLongerFitsOpensWhatItCanAndSaysSoOnce) {
    const char *good = R"({"collection": 1, "volume": 1, "line": 20})";
    const struct {
        const char *what;
        std::string bytes;
        int opened;
        const char *told; // part of the status line
        bool keptAside;
    } cases[] = {
        {"a volume the library does not have",
         std::string(R"({"books": [{"collection": 0, "volume": 9, "line": 5}, )") + good +
             R"(], "front": 0})",
         1, "ไม่พบหนังสือ ๑ เล่ม", false},
        {"a chant book past the four",
         std::string(R"({"books": [{"collection": 5, "volume": 12, "line": 0}, )") + good + "]}", 1,
         "ไม่พบหนังสือ ๑ เล่ม", false},
        {"a line past the end",
         std::string(R"({"books": [{"collection": 0, "volume": 1, "line": 5000,
                                    "selection": [5000, 0, 5001, 2]}, )") +
             good + "]}",
         2, "เปิดที่ต้นเล่ม ๑ เล่ม", false},
        {"garbage", "{\"books\": [\x01\x02 not json", 0, "แฟ้มเสีย", true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        test::ShellFixture shell;
        MakeFolderOf(ReaderMemory::statePath());
        test::WriteBytes(StateFile(), c.bytes);
        ModalScript script; // closes the main menu that comes when no book opened
        shell.restart();
        TfrmMain *main = shell.main();
        Started(main);
        script.runUntil({}, 300);
        for (const QString &window : script.unscriptedClasses())
            EXPECT_EQ(window, QStringLiteral("palora::shell::TfrmMainMenu")) << "no message box";
        EXPECT_EQ(main->openBooks().count(), c.opened);
        if (c.opened > 0) {
            EXPECT_EQ(TopLine(WindowOf(main, {AtthakathaCollection, 0})), 20);
        }
        if (ReadingWindow *start = WindowOf(main, {TipitakaCollection, 0})) {
            EXPECT_EQ(TopLine(start), 0);
            EXPECT_FALSE(start->place()->selection.has_value());
        }
        EXPECT_TRUE(main->lbStatus()->text().contains(U(c.told)))
            << main->lbStatus()->text().toStdString();
        if (c.keptAside) {
            EXPECT_EQ(test::ReadBytes(StateFile() + ".damaged"), c.bytes) << "kept as it was";
            EXPECT_FALSE(QFile::exists(ReaderMemory::statePath()));
        }
    }
}

TEST(ReaderMemory, TurnedOffItNeitherReopensNorRemembers) {
    test::ShellFixture shell;
    shell.openBook(MakeRequest(TipitakaCollection, 0));
    Started(shell.main());
    shell.main()->QuitProgram();
    const std::string before = test::ReadBytes(StateFile());

    platform::ReopenBooksSetting().set(false);
    ModalScript script; // closes the main menu that comes when no book opened
    shell.restart();
    Started(shell.main());
    script.runUntil({}, 300);
    EXPECT_TRUE(shell.main()->openBooks().isEmpty());
    shell.openBook(MakeRequest(AtthakathaCollection, 0));
    QTest::qWait(1500);
    shell.main()->QuitProgram();
    EXPECT_EQ(test::ReadBytes(StateFile()), before) << "the file is left as it was";
}

} // namespace
} // namespace palora::shell
