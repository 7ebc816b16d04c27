// The installer wizard on real folders: a medium with its "filelist.txt" in one temporary
// folder, the installation, the desktop and menu folders and the settings files in others.
#include "launcher/filelist.h"
#include "launcher/foldertree.h"
#include "launcher/install.h"
#include "launcher/installer.h"
#include "launcher/shortcut.h"
#include "platform/settings.h"

#include "tests/launcher/scratchplaces.h"
#include "tests/support/tempdir.h"
#include "tests/support/widgethelpers.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollBar>
#include <QSettings>
#include <QSignalSpy>
#include <QStackedWidget>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

// Readable failures for texts.
namespace palora::launcher {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// Qt reads the bytes as UTF-8, so on a system with UTF-8 file names a path with Thai letters comes
// back unchanged when Utf8 turns the text into a path again.
QString Q(const fs::path &path) { return QString::fromStdString(path.string()); }

// Serves two needs: text that gtest can print in a failure message, and file names that can be
// joined to an fs::path.
std::string Utf8(const QString &text) { return text.toStdString(); }

// Answers the message boxes the wizard opens, in order, and keeps what they said.
class BoxAnswers : public QObject {
public:
    // Must exist before the click that opens a box: that click does not return until the box is
    // closed, so the answer has to come from this timer, which fires every 5 ms inside the box's
    // own event loop. When the object goes out of scope the timer goes with it and the polling
    // ends.
    explicit BoxAnswers(std::vector<QMessageBox::StandardButton> answers)
        : m_answers(std::move(answers)) {
        connect(&m_poll, &QTimer::timeout, this, &BoxAnswers::poll);
        m_poll.start(5);
    }
    // Copies of the texts, because the box itself is gone by the time a test looks at them.
    struct Box {
        QString title;
        QString text;
    };
    // One entry for each box answered. Its length also picks the next answer, so a test that
    // expects no second box checks for a size of 1.
    std::vector<Box> seen;

private:
    void poll() {
        // Modal widgets that are not message boxes, the wizard included if it were modal, give
        // null here and are left alone.
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        // A box that is still being opened or already closing is not visible; it is skipped, so
        // that it is neither answered too early nor counted twice.
        if (box == nullptr || !box->isVisible())
            return;
        // Recorded before the button is pressed, since the press closes the box.
        seen.push_back({box->windowTitle(), box->text()});
        // The box just recorded is matched with the answer at the same place: with the answers No
        // and Yes, the first box gives size 1, index 0 and No, the second gives index 1 and Yes.
        const std::size_t next = seen.size() - 1;
        // A box beyond the last answer, or one without the wanted button, is rejected instead of
        // being left open. The test then fails on its counts rather than hanging in the box's
        // event loop.
        if (next < m_answers.size() && box->button(m_answers[next]) != nullptr)
            box->button(m_answers[next])->click();
        else
            box->reject();
    }
    std::vector<QMessageBox::StandardButton> m_answers;
    QTimer m_poll;
};

// The closing texts of lbDesc: this one when the installation counts as complete, the next when a
// problem left it incomplete.
const QString Finished = QStringLiteral("สิ้นสุดการติดตั้งโปรแกรม");
const QString Incomplete = QStringLiteral("การติดตั้งไม่สมบูรณ์ (the installation is incomplete)");
// File names of the two entries, the same on the desktop and in the menu folder. The name shown to
// the user stands inside the entry as "Name=".
const QString ProgramShortcut = QStringLiteral("พระไตรปิฎก ฉบับเวฬุโมรา.desktop");
const QString ManualShortcut = QStringLiteral("คู่มือพระไตรปิฎกฉบับเวฬุโมรา.desktop");

// Gives each test a temporary folder of its own and turns everything the wizard reads or writes
// towards it: the medium, the settings files, the desktop and the menus. The settings paths and
// the wizard's hooks are process-wide, so they are set before a wizard is made.
class InstallTest : public ::testing::Test {
protected:
    void SetUp() override {
        // QSettings::setPath does not affect QSettings objects that already exist, so both scopes
        // are redirected before any wizard opens. "user" and "machine" are folders that need not
        // exist yet; tests that want a scope to be unwritable put a plain file in their place.
        QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, Q(m_dir / "user"));
        QSettings::setPath(QSettings::IniFormat, QSettings::SystemScope, Q(m_dir / "machine"));
        // 2 to the power of 40 bytes is far above the 170000000 the wizard asks for, so no test
        // meets the low-space question unless it sets its own query.
        TfrmInstall::setFreeSpaceQuery([](const QString &) { return qint64(1) << 40; });
        TfrmInstall::setFinishPause(0ms);
        // The other folders are left unmade, so that a test can check that a refused installation
        // did not create them.
        fs::create_directories(m_dir / "medium");
    }
    // The hooks are static and would otherwise carry over into the next test, along with whatever
    // a test's own query had captured.
    void TearDown() override {
        TfrmInstall::setFreeSpaceQuery({});
        TfrmInstall::setFinishPause(1000ms);
    }

    QString medium() const { return Q(m_dir / "medium"); }
    QString desktop() const { return Q(test::ScratchPlaces::desktop(m_dir.path())); }
    QString programs() const { return Q(test::ScratchPlaces::menu(m_dir.path())); }
    // The installation folder as the box shows it, with its trailing "/".
    QString target() const { return Q(m_dir / "target") + '/'; }

    // The bytes are written as given, so each test decides about line ends, backslashes and a
    // missing last line break.
    void writeMedium(std::string_view list) const {
        test::WriteBytes(m_dir / "medium" / "filelist.txt", list);
    }
    void writeMediumFile(const std::string &relative, std::string_view bytes) const {
        test::WriteBytes(m_dir / "medium" / relative, bytes);
    }
    // A medium with the launcher (a script, so that it runs) and the manual.
    void writeSmallMedium() const {
        // Two lines, so each counts for half of the progress. The manual is spelled with a small
        // "t" here, while other tests write "HelpTripitaka.doc"; an installation completes with
        // either.
        writeMedium("setulan\r\nHelptripitaka.doc\r\n");
        writeMediumFile("setulan", "#!/bin/sh\nexit 0\n");
        // The execute bit matters twice: the copy must keep it, and a shortcut to a file without
        // it opens the file with xdg-open instead of running it.
        fs::permissions(m_dir / "medium" / "setulan",
                        fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec);
        writeMediumFile("Helptripitaka.doc", "manual");
    }

    // The wizard is shown, not executed, so the test goes on and presses the buttons itself. It
    // keeps a pointer to m_remembered, which the fixture holds beyond the life of the wizard.
    std::unique_ptr<TfrmInstall> openWizard() {
        auto wizard = std::make_unique<TfrmInstall>(medium(), &m_remembered);
        wizard->show();
        return wizard;
    }
    // From the first page: on to the folder, type it, start.
    void install(TfrmInstall &wizard, const QString &folder) const {
        // The first press leaves the welcome page, the second starts. The second returns after the
        // copy is done or refused, which is why callers check the result straight away; if a box
        // is to be expected, a BoxAnswers must already be alive.
        wizard.btnNext->click();
        wizard.edInstallPath->setText(folder);
        wizard.btnNext->click();
    }
    static QString installPath() { return platform::RecordedInstallPath(); }

    // Declared before m_places, which is built from its path and must be destroyed before the
    // folder goes.
    test::TempDir m_dir;
    test::ScratchPlaces m_places{m_dir.path()};
    // Not empty at the start, so that a wizard that clears it can be told from one that leaves it
    // alone.
    QString m_remembered = QStringLiteral("/remembered/");
};

TEST_F(InstallTest, TheFirstPagesShowTheirTextsAndStartAtTheProgramsFolder) {
    auto wizard = openWizard();
    EXPECT_EQ(wizard->windowTitle(), QStringLiteral("โปรแกรมติดตั้งพระไตรปิฎก ฉบับเวฬุโมรา"));
    // The form has a fixed size, and the scroll bar checks below depend on it: in a larger window
    // the text would fit more easily.
    EXPECT_EQ(wizard->size(), QSize(430, 173));
    EXPECT_EQ(wizard->Notebook1->currentIndex(), 0);
    const QStringList lines = wizard->Memo1->toPlainText().split('\n');
    // An ASSERT, since the lines are then read by index up to 6.
    ASSERT_EQ(lines.size(), 7);
    EXPECT_EQ(lines[0], QStringLiteral("ขั้นตอนการติดตั้งพระไตรปิฎก ฉบับเวฬุโมรา"));
    EXPECT_EQ(lines[1], QString());
    EXPECT_EQ(lines[5],
              QStringLiteral("      ถ้าคุณต้องการติดตั้งพระไตรปิฎก ฉบับเวฬุโมราลงในเครื่องคอมพิวเตอร์ของคุณ"));
    EXPECT_EQ(lines[6], QStringLiteral("ให้คลิกที่ปุ่ม\"ทำต่อไป\" หรือถ้าไม่ต้องการติดตั้งให้คลิกที่ปุ่ม\"ยกเลิก\""));
    // All seven lines are seen whole, without scrolling.
    QApplication::processEvents();
    // A scroll bar whose maximum is 0 has nothing to scroll. The events were processed first so
    // that the layout is settled when it is read.
    EXPECT_EQ(wizard->Memo1->verticalScrollBar()->maximum(), 0);
    EXPECT_EQ(wizard->Memo1->horizontalScrollBar()->maximum(), 0);
    EXPECT_EQ(wizard->btnNext->text(), QStringLiteral("ทำต่อไป"));
    EXPECT_EQ(wizard->btnCancel->text(), QStringLiteral("ยกเลิก"));

    const QString start = TfrmInstall::ProgramFilesDir();
    // The tree and the box start in step: the box holds the tree's folder with "/Velumora/" added,
    // the same rule that applies to each later choice in the tree.
    EXPECT_EQ(wizard->FldTree->SelectedPath(), start);
    EXPECT_EQ(wizard->edInstallPath->text(), start + QStringLiteral("/Velumora/"));

    wizard->btnNext->click();
    EXPECT_EQ(wizard->Notebook1->currentIndex(), 1);
    EXPECT_EQ(wizard->btnNext->text(), QStringLiteral("เริ่มติดตั้ง"));
    EXPECT_EQ(wizard->focusWidget(), wizard->FldTree);
    // close() returns false when the wizard refuses the close event. No BoxAnswers is at work
    // here, so the refusal has to come without a question.
    EXPECT_FALSE(wizard->close()) << "only the buttons close the wizard";
    EXPECT_TRUE(wizard->isVisible());
}

TEST_F(InstallTest, TheTreesChoiceGivesTheFolderAndLeavingTheBoxAddsTheSlash) {
    fs::create_directories(m_dir / "chosen");
    auto wizard = openWizard();
    wizard->btnNext->click();
    // Selecting from code must fill the box just as a user's choice does; many tests below rely on
    // this to reach a state quickly.
    wizard->FldTree->SelectPath(Q(m_dir / "chosen"));
    EXPECT_EQ(wizard->edInstallPath->text(), Q(m_dir / "chosen") + QStringLiteral("/Velumora/"));

    wizard->edInstallPath->setFocus();
    // Typed text is taken as it stands; the slash is added when the box loses the focus, not while
    // the text is changing.
    wizard->edInstallPath->setText(QStringLiteral("/somewhere/else"));
    wizard->FldTree->setFocus();
    QApplication::processEvents();
    // Offscreen windows are not always active, so the leaving is sent as the system would.
    QFocusEvent leave(QEvent::FocusOut, Qt::TabFocusReason);
    QApplication::sendEvent(wizard->edInstallPath, &leave);
    EXPECT_EQ(wizard->edInstallPath->text(), QStringLiteral("/somewhere/else/"));
    // Leaving a second time must not add a second slash.
    QApplication::sendEvent(wizard->edInstallPath, &leave);
    EXPECT_EQ(wizard->edInstallPath->text(), QStringLiteral("/somewhere/else/"));
}

// The tree once told of a mouse choice before the press had selected the row, so the box kept
// the folder chosen before (keys chose well). Each gesture as a user makes it.
TEST_F(InstallTest, AFolderChosenInTheTreeWithTheMouseOrTheKeysGoesIntoTheBox) {
    // Three neighbours in the tree, first, second, third, so that Down leads from "first" to
    // "second" and from "second" to "third".
    for (const char *name : {"first", "second", "third"})
        fs::create_directories(m_dir / "tree" / name);
    enum class Gesture { Click, DoubleClick, ClickThenDown, Down };
    const struct {
        const char *what;
        Gesture gesture;
        const char *clicked; // the row the mouse goes to
        // The folder the box must name in the end. It is never "first", which is selected before
        // each gesture, so a box that has not followed the tree fails.
        const char *chosen;
    } cases[] = {{"click", Gesture::Click, "third", "third"},
                 {"double click", Gesture::DoubleClick, "third", "third"},
                 {"click, then Down", Gesture::ClickThenDown, "second", "third"},
                 {"Down alone", Gesture::Down, nullptr, "second"}};
    for (const auto &c : cases) {
        auto wizard = openWizard();
        TFolderTree *tree = wizard->FldTree;
        QTest::mouseClick(wizard->btnNext, Qt::LeftButton);
        // The tree must have the focus on entering the page, since the case "Down alone" sends its
        // key without any click before it.
        ASSERT_EQ(wizard->focusWidget(), tree) << c.what;
        // The user has come to the folder that holds the three.
        ASSERT_NE(tree->SelectPath(Q(m_dir / "tree" / "first")), nullptr);
        // The known starting point of each gesture.
        ASSERT_EQ(wizard->edInstallPath->text(), Q(m_dir / "tree" / "first") + "/Velumora/");
        if (c.clicked != nullptr) {
            // The wanted row is a sibling of the selected one, so it is looked up by its text
            // under the same parent.
            QTreeWidgetItem *parent = tree->currentItem()->parent();
            QTreeWidgetItem *row = nullptr;
            for (int i = 0; i < parent->childCount() && row == nullptr; ++i)
                if (parent->child(i)->text(0) == QLatin1String(c.clicked))
                    row = parent->child(i);
            ASSERT_NE(row, nullptr) << c.what;
            // The rectangle of a row scrolled out of sight lies outside the viewport, and a click
            // there would not reach the row.
            tree->scrollToItem(row);
            const QPoint at = tree->visualItemRect(row).center();
            // An item view takes its mouse events on the viewport, not on the tree widget itself;
            // visualItemRect gives its place in the same coordinates.
            if (c.gesture == Gesture::DoubleClick)
                QTest::mouseDClick(tree->viewport(), Qt::LeftButton, {}, at);
            else
                QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, at);
        }
        // The key goes to whatever has the focus, as a real one would, so this also checks that
        // the click left the focus in the tree.
        if (c.gesture == Gesture::ClickThenDown || c.gesture == Gesture::Down)
            QTest::keyClick(wizard->focusWidget(), Qt::Key_Down);
        EXPECT_EQ(Utf8(tree->SelectedPath()), (m_dir / "tree" / c.chosen).string()) << c.what;
        EXPECT_EQ(Utf8(wizard->edInstallPath->text()),
                  (m_dir / "tree" / c.chosen).string() + "/Velumora/")
            << c.what;
    }
}

// A folder that cannot be made was once found out only after the copy had begun, its cause
// scrolled away and the choice lost; "เริ่มติดตั้ง" now says so on the folder page, keeping the
// folder for a new choice. Pressed with the mouse and with Enter in the box.
TEST_F(InstallTest, AFolderThatCannotBeMadeIsToldBeforeTheCopyAndTheChoiceStaysOpen) {
    writeSmallMedium();
    // A plain file where a parent folder is needed: no user, not even the administrator, can make
    // a folder beneath it.
    test::WriteBytes(m_dir / "a file", "in the way");
    fs::create_directories(m_dir / "locked");
    fs::permissions(m_dir / "locked", fs::perms::owner_read | fs::perms::owner_exec);
    // The administrator writes into any folder: only what no one can make is refused then.
    const bool administrator = QFileInfo(Q(m_dir / "locked")).isWritable();
    std::vector<QString> blocked{Q(m_dir / "a file" / "Velumora") + '/'};
    if (!administrator)
        blocked.push_back(Q(m_dir / "locked" / "Velumora") + '/');
    for (const QString &folder : blocked) {
        for (const bool enter : {false, true}) {
            const std::string what = Utf8(folder) + (enter ? ", Enter" : ", click");
            // Made anew in each round, so "seen" starts empty and its size counts the boxes of
            // this round alone.
            BoxAnswers answers({QMessageBox::Ok});
            auto wizard = openWizard();
            QTest::mouseClick(wizard->btnNext, Qt::LeftButton);
            // A click gives the box the focus, then the old text is selected so that the typed
            // folder replaces it.
            QTest::mouseClick(wizard->edInstallPath, Qt::LeftButton);
            wizard->edInstallPath->selectAll();
            QTest::keyClicks(wizard->edInstallPath, folder);
            if (enter)
                QTest::keyClick(wizard->edInstallPath, Qt::Key_Return);
            else
                QTest::mouseClick(wizard->btnNext, Qt::LeftButton);
            // The refusal must come as exactly one box; the test reads its text next, so it stops
            // here if there was none.
            ASSERT_EQ(answers.seen.size(), 1u) << what;
            EXPECT_EQ(answers.seen[0].title, QStringLiteral("แจ้งเตือน")) << what;
            EXPECT_TRUE(answers.seen[0].text.contains("cannot create the installation folder"))
                << what << ": " << Utf8(answers.seen[0].text);
            // The state after the refusal: still on the folder page, the typed folder kept, the
            // cursor in the box to correct it, and nothing recorded.
            EXPECT_EQ(wizard->Notebook1->currentIndex(), 1) << what;
            EXPECT_EQ(wizard->edInstallPath->text(), folder) << what;
            EXPECT_EQ(wizard->focusWidget(), wizard->edInstallPath) << what;
            EXPECT_TRUE(wizard->btnCancel->isVisible()) << what;
            EXPECT_TRUE(platform::RecordedInstallPath().isEmpty()) << what;

            // Another choice installs.
            wizard->edInstallPath->selectAll();
            // The same wizard is used on purpose: the refusal must not have left it in a state
            // from which it cannot install.
            QTest::keyClicks(wizard->edInstallPath, target());
            QTest::keyClick(wizard->edInstallPath, Qt::Key_Return);
            EXPECT_EQ(wizard->lbDesc->text(), Finished) << what;
            EXPECT_TRUE(fs::exists(m_dir / "target" / "setulan")) << what;
            // Undone for the next round, which checks again that no folder is recorded and that
            // "setulan" appears.
            fs::remove_all(m_dir / "target");
            platform::InstallPathSetting().clear();
        }
    }
    // Holds for the administrator too, as the locked folder was then never tried.
    EXPECT_FALSE(fs::exists(m_dir / "locked" / "Velumora"));
}

// An administrator's installation puts its menu entries where every user's menu looks; one that
// may not write there puts them in the user's own menu. The desktop entries stay the user's.
TEST_F(InstallTest, MenuEntriesGoWhereEveryUserSeesThemWhenThatFolderMayBeWritten) {
    writeSmallMedium();
    // A file that takes the place of a parent folder, so that "share" below it cannot be made,
    // even by root.
    test::WriteBytes(m_dir / "not a folder", "x");
    const struct {
        const char *what;
        fs::path shared;
        // Where both menu entries must be found: "applications" under the shared folder, or the
        // user's own menu when the shared one is refused.
        fs::path menu;
    } cases[] = {
        {"shared folder may be written", m_dir / "share", m_dir / "share" / "applications"},
        {"shared folder may not be written", m_dir / "not a folder" / "share",
         test::ScratchPlaces::userMenu(m_dir.path())},
    };
    for (const auto &c : cases) {
        // XDG_DATA_DIRS names the shared data folders of the desktop. It is set before the wizard
        // opens, so the installer sees the case's folder whenever it looks.
        qputenv("XDG_DATA_DIRS", QFile::encodeName(Q(c.shared)));
        auto wizard = openWizard();
        install(*wizard, target());
        EXPECT_EQ(wizard->lbDesc->text(), Finished)
            << c.what << Utf8(wizard->problems().join('\n'));
        for (const QString &name : {ProgramShortcut, ManualShortcut}) {
            EXPECT_TRUE(fs::exists(c.menu / Utf8(name))) << c.what;
            EXPECT_TRUE(fs::exists(test::ScratchPlaces::desktop(m_dir.path()) / Utf8(name)))
                << c.what;
        }
        fs::remove_all(c.menu);
    }
}

TEST_F(InstallTest, TheFreeSpaceLabelTellsInRedHowManyBytesAreMissing) {
    // The wizard needs 170000000 bytes. With 169999999 free one byte is missing; with 170000000 it
    // is exactly enough and the label stays hidden; with nothing free the whole amount is missing.
    // A query without an answer shows "Error!" and counts as low space.
    const struct {
        std::optional<qint64> free;
        const char *label; // null: hidden
    } cases[] = {{169999999, "ขาดอีก 1 ไบต์"},
                 {170000000, nullptr},
                 {0, "ขาดอีก 170000000 ไบต์"},
                 {qint64(1) << 40, nullptr},
                 {std::nullopt, "Error!"}};
    auto wizard = openWizard();
    // The label lies on the folder page, and isVisible is false for a widget on a page that is not
    // shown.
    wizard->btnNext->click();
    for (const auto &c : cases) {
        TfrmInstall::setFreeSpaceQuery([&](const QString &) { return c.free; });
        // The free space is asked again when the text changes, and setting an equal text sends no
        // signal. One more "x" in each round makes the wizard call the new query.
        wizard->edInstallPath->setText(wizard->edInstallPath->text() + 'x');
        const std::string what = c.label == nullptr ? "hidden" : c.label;
        EXPECT_EQ(wizard->lbFreeSpace->isVisible(), c.label != nullptr) << what;
        EXPECT_EQ(wizard->lowSpace(), c.label != nullptr) << what;
        if (c.label != nullptr) {
            EXPECT_EQ(wizard->lbFreeSpace->text(), QString::fromUtf8(c.label));
            EXPECT_EQ(wizard->lbFreeSpace->palette().color(QPalette::WindowText), Qt::red);
        }
    }
}

TEST_F(InstallTest, TheRealFreeSpaceQueryAsksTheNearestExistingFolder) {
    const std::optional<qint64> existing = Installer::FreeBytes(Q(m_dir.path()));
    ASSERT_TRUE(existing.has_value());
    EXPECT_GT(*existing, 0);
    // None of the three folders exists, so the answer has to come from the nearest parent that
    // does, here the temporary folder.
    EXPECT_TRUE(Installer::FreeBytes(Q(m_dir / "not" / "yet" / "there") + '/').has_value());
    // An empty or relative folder has no place on a disk to ask about, so there is no number
    // rather than a guess from the current folder.
    EXPECT_FALSE(Installer::FreeBytes(QString()).has_value());
    EXPECT_FALSE(Installer::FreeBytes(QStringLiteral("relative/folder/")).has_value());
}

TEST_F(InstallTest, ChoosingAFolderWithEnoughSpaceAfterOneWithoutInstallsWithoutAsking) {
    writeSmallMedium();
    fs::create_directories(m_dir / "small");
    fs::create_directories(m_dir / "large");
    const QString small = Q(m_dir / "small");
    // The folder is captured by value because the hook stays set until TearDown, when the test's
    // locals are gone.
    TfrmInstall::setFreeSpaceQuery([small](const QString &folder) {
        return folder.startsWith(small) ? qint64(100) : qint64(1) << 40;
    });
    // Without answers, a box would be rejected and still be recorded, so an unwanted question
    // shows in "seen" and does not hang the test.
    BoxAnswers answers({});
    auto wizard = openWizard();
    wizard->btnNext->click();
    // 100 bytes are free here, so the label appears; the next choice has plenty and must take it
    // away, along with the question on starting.
    wizard->FldTree->SelectPath(small);
    EXPECT_TRUE(wizard->lbFreeSpace->isVisible());
    wizard->FldTree->SelectPath(Q(m_dir / "large"));
    EXPECT_FALSE(wizard->lbFreeSpace->isVisible());
    wizard->btnNext->click();
    EXPECT_TRUE(answers.seen.empty());
    EXPECT_EQ(wizard->lbDesc->text(), Finished);
    // A choice in the tree adds "Velumora" to the folder, so the files lie one level deeper than
    // the selected one.
    EXPECT_TRUE(fs::exists(m_dir / "large" / "Velumora" / "setulan"));
}

TEST_F(InstallTest, LowSpaceAsksFirstAndOnlyYesInstalls) {
    writeSmallMedium();
    TfrmInstall::setFreeSpaceQuery([](const QString &) { return qint64(5); });
    // No for the first press, Yes for the second.
    BoxAnswers answers({QMessageBox::No, QMessageBox::Yes});
    auto wizard = openWizard();
    install(*wizard, target());
    ASSERT_EQ(answers.seen.size(), 1u);
    EXPECT_EQ(answers.seen[0].title, QStringLiteral("แจ้งเตือน"));
    EXPECT_EQ(answers.seen[0].text,
              QStringLiteral("มีพื้นที่เหลือไม่พอสำหรับการติดตั้ง\nจะดำเนินการติดตั้งต่อไปอีกหรือไม่?"));
    // After No the wizard stays on the folder page, with the focus back in the tree for another
    // choice and no folder made yet.
    EXPECT_EQ(wizard->Notebook1->currentIndex(), 1);
    EXPECT_EQ(wizard->focusWidget(), wizard->FldTree);
    EXPECT_FALSE(fs::exists(m_dir / "target"));

    // The same folder is still low on space, so the question comes again; an earlier No is not
    // remembered, nor is it taken as an answer.
    wizard->btnNext->click();
    EXPECT_EQ(answers.seen.size(), 2u);
    EXPECT_EQ(wizard->Notebook1->currentIndex(), 2);
    EXPECT_FALSE(wizard->lbFreeSpace->isVisible());
    EXPECT_EQ(wizard->lbDesc->text(), Finished);
}

TEST_F(InstallTest, EveryLineIsCopiedTheShortcutsMadeAndTheFolderRecorded) {
    writeSmallMedium();
    // Replaces the list of the small medium. The last line has no line break and must still count,
    // and the two lines with "$" check that it belongs to the name on the medium but not to the
    // copy's name.
    writeMedium("setulan\r\nHelptripitaka.doc\r\nbible\\volume.dat$\r\nplain.txt$");
    writeMediumFile("bible/volume.dat$", "the one with the dollar");
    // A decoy: it would be the source if the "$" were dropped before the file is looked up on the
    // medium.
    writeMediumFile("bible/volume.dat", "not this one");
    writeMediumFile("plain.txt$", "top");
    auto wizard = openWizard();
    // Connected before the start, so that each step of the bar is caught.
    QList<int> progress;
    QObject::connect(wizard->ProgressBar1, &QProgressBar::valueChanged,
                     [&](int value) { progress << value; });
    install(*wizard, target());

    EXPECT_EQ(wizard->lbDesc->text(), Finished);
    EXPECT_EQ(wizard->btnNext->text(), QStringLiteral("เสร็จสมบูรณ์"));
    EXPECT_TRUE(wizard->btnNext->isVisible());
    EXPECT_FALSE(wizard->btnCancel->isVisible());
    EXPECT_FALSE(wizard->memoProblems->isVisible()) << Utf8(wizard->problems().join('\n'));
    // Four lines give 25, 50, 75 and 100, one step for each line, with no step left out or
    // repeated.
    EXPECT_EQ(progress, (QList<int>{25, 50, 75, 100}));
    EXPECT_EQ(wizard->lbPercent->text(), QStringLiteral("100%"));

    const fs::path folder = m_dir / "target";
    // The content shows which of the two sources was copied; the name has lost its "$".
    EXPECT_EQ(test::ReadBytes(folder / "bible" / "volume.dat"), "the one with the dollar");
    EXPECT_FALSE(fs::exists(folder / "bible" / "volume.dat$"));
    EXPECT_EQ(test::ReadBytes(folder / "plain.txt"), "top");
    EXPECT_EQ(test::ReadBytes(folder / "setulan"), "#!/bin/sh\nexit 0\n");
    EXPECT_NE(fs::status(folder / "setulan").permissions() & fs::perms::owner_exec,
              fs::perms::none);
    // The manual keeps its medium spelling and is read-only for everyone.
    const fs::perms manual = fs::status(folder / "Helptripitaka.doc").permissions();
    // The three write bits are masked out together and must all be off, while the owner can still
    // read the file.
    EXPECT_EQ(manual & (fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write),
              fs::perms::none);
    EXPECT_NE(manual & fs::perms::owner_read, fs::perms::none);

    // The recorded folder ends in "/", as target() does, so file names can be added to it
    // directly, as in the "Exec" lines below.
    EXPECT_EQ(installPath(), target());
    // The entries on the desktop and in the menu must have the same content, so each place gets
    // the same checks.
    for (const QString &place : {desktop(), programs()}) {
        const QString program = place + '/' + ProgramShortcut;
        const QString manualLink = place + '/' + ManualShortcut;
        const std::string programEntry = test::ReadBytes(Utf8(program));
        const std::string manualEntry = test::ReadBytes(Utf8(manualLink));
        // The copied program is executable, so it is run directly, its path in quotes. "Path="
        // holds the bare folder without quotes.
        EXPECT_NE(programEntry.find(Utf8("Exec=\"" + target() + "setulan\"\n")), std::string::npos)
            << programEntry;
        EXPECT_NE(programEntry.find(Utf8("Path=" + target() + '\n')), std::string::npos);
        // Menus file both under Education and tell what each is.
        for (const std::string &entry : {programEntry, manualEntry})
            EXPECT_NE(entry.find("Categories=Education;Literature;\n"), std::string::npos) << entry;
        EXPECT_NE(programEntry.find("Comment=โปรแกรมอ่านและค้นพระไตรปิฎก"), std::string::npos)
            << programEntry;
        EXPECT_NE(manualEntry.find("Comment=คู่มือการใช้โปรแกรมพระไตรปิฎก"), std::string::npos)
            << manualEntry;
        EXPECT_NE(programEntry.find(Utf8(QStringLiteral("Name=พระไตรปิฎก ฉบับเวฬุโมรา\n"))),
                  std::string::npos);
        // The manual has no execute bit, so its entry hands it to xdg-open.
        EXPECT_NE(manualEntry.find(Utf8("Exec=xdg-open \"" + target() + "Helptripitaka.doc\"\n")),
                  std::string::npos)
            << manualEntry;
        // The entry files themselves must be executable, as some desktops refuse to start one that
        // is not.
        for (const QString &entry : {program, manualLink})
            EXPECT_NE(fs::status(Utf8(entry)).permissions() & fs::perms::owner_exec,
                      fs::perms::none);
    }

    // After the copy Esc presses the finish button, which leaves the remembered folder.
    QTest::keyClick(wizard.get(), Qt::Key_Escape);
    EXPECT_FALSE(wizard->isVisible());
    // Finishing accepts the dialog, while cancelling rejects it and empties the remembered folder.
    EXPECT_EQ(wizard->result(), QDialog::Accepted);
    EXPECT_EQ(m_remembered, QStringLiteral("/remembered/"));
}

TEST_F(InstallTest, ThreeLinesReadThirtyThreeSixtySevenAndAHundred) {
    // 1 of 3 is 33.3 and rounds to 33, 2 of 3 is 66.7 and rounds to 67.
    writeMedium("a\r\nb\r\nc\r\n");
    for (const char *name : {"a", "b", "c"})
        writeMediumFile(name, name);
    auto wizard = openWizard();
    QStringList shown;
    QObject::connect(wizard->ProgressBar1, &QProgressBar::valueChanged, [&] {
        // The label is set right after the bar; read it once the bar has moved on.
        QTimer::singleShot(0, [&] { shown << wizard->lbPercent->text(); });
    });
    install(*wizard, target());
    EXPECT_EQ(shown, (QStringList{"33%", "67%", "100%"}));
}

TEST_F(InstallTest, AFolderTypedWithoutItsSlashAndEnterInstallsThere) {
    writeSmallMedium();
    auto wizard = openWizard();
    wizard->btnNext->click();
    const QString typed = Q(m_dir / "typed folder");
    wizard->edInstallPath->setFocus();
    wizard->edInstallPath->setText(typed);
    // Enter in the box does two things in order: it completes the folder with its slash, then
    // starts the installation, so the recorded path has the slash as well.
    QTest::keyClick(wizard->edInstallPath, Qt::Key_Return);
    EXPECT_EQ(wizard->edInstallPath->text(), typed + '/');
    EXPECT_EQ(wizard->lbDesc->text(), Finished);
    EXPECT_EQ(installPath(), typed + '/');
    EXPECT_TRUE(fs::exists(m_dir / "typed folder" / "setulan"));
}

TEST_F(InstallTest, ARelativeFolderIsNotInstalledInto) {
    writeSmallMedium();
    BoxAnswers answers({QMessageBox::Ok});
    auto wizard = openWizard();
    // A relative folder would depend on the directory the wizard was started from; it is refused
    // with one box, and the cursor goes back to the text.
    install(*wizard, QStringLiteral("relative/folder"));
    ASSERT_EQ(answers.seen.size(), 1u);
    EXPECT_EQ(wizard->Notebook1->currentIndex(), 1);
    EXPECT_EQ(wizard->focusWidget(), wizard->edInstallPath);
}

TEST_F(InstallTest, CancelAsksAndOnlyOkLeavesAndForgetsTheRememberedFolder) {
    // Both ways of cancelling on both pages before the copy.
    const struct {
        int page;
        bool escape;
    } cases[] = {{0, false}, {0, true}, {1, false}, {1, true}};
    for (const auto &c : cases) {
        const std::string what = "page " + std::to_string(c.page) + (c.escape ? " Esc" : " button");
        // Set again for each case, since the case before ended by emptying it.
        m_remembered = QStringLiteral("/remembered/");
        // The first question is answered with Cancel and must change nothing; the second with OK
        // and must close the wizard.
        BoxAnswers answers({QMessageBox::Cancel, QMessageBox::Ok});
        auto wizard = openWizard();
        if (c.page == 1)
            wizard->btnNext->click();
        const auto cancel = [&] {
            // Sent to the focused widget, as a real key would be, so the page's own controls must
            // let Esc through. Without a focused widget it goes to the wizard.
            if (c.escape)
                QTest::keyClick(wizard->focusWidget() != nullptr
                                    ? wizard->focusWidget()
                                    : static_cast<QWidget *>(wizard.get()),
                                Qt::Key_Escape);
            else
                wizard->btnCancel->click();
        };
        cancel();
        ASSERT_EQ(answers.seen.size(), 1u) << what;
        EXPECT_EQ(answers.seen[0].title, QStringLiteral("ข้อความยืนยัน"));
        EXPECT_EQ(answers.seen[0].text,
                  QStringLiteral("คุณตกลงจะออกจากขั้นตอนการติดตั้งโปรแกรมใช่หรือไม่?"));
        EXPECT_TRUE(wizard->isVisible()) << what;
        EXPECT_EQ(m_remembered, QStringLiteral("/remembered/")) << what;
        cancel();
        EXPECT_EQ(answers.seen.size(), 2u) << what;
        EXPECT_FALSE(wizard->isVisible()) << what;
        EXPECT_EQ(wizard->result(), QDialog::Rejected) << what;
        // Emptied through the pointer handed to the wizard, so whoever opened it can see that the
        // user gave up.
        EXPECT_EQ(m_remembered, QString()) << what;
    }
}

TEST_F(InstallTest, AMissingFileListCopiesAndRecordsNothing) {
    // The medium's folder exists but is empty: no list has been written to it.
    auto wizard = openWizard();
    install(*wizard, target());
    EXPECT_EQ(wizard->lbDesc->text(), QStringLiteral("Error! filelist.txt not found."));
    // The one button left reads as cancel, yet it closes without a question and keeps the
    // remembered folder, as the last checks show.
    EXPECT_EQ(wizard->btnNext->text(), QStringLiteral("ยกเลิก"));
    EXPECT_FALSE(fs::exists(m_dir / "target"));
    EXPECT_FALSE(fs::exists(m_dir / "desktop"));
    EXPECT_FALSE(platform::HasSetting(platform::SettingScope::Machine, "Install Path"));
    wizard->btnNext->click();
    EXPECT_FALSE(wizard->isVisible());
    EXPECT_EQ(m_remembered, QStringLiteral("/remembered/"));
}

// Each fault is told on the last page; the lines around it are still copied; a missing file
// leaves the installation unrecorded so that the medium offers to install again.
TEST_F(InstallTest, EveryFailureIsReportedAndTheWizardStaysClosable) {
    const struct {
        const char *name;
        const char *line;
        // Puts the obstacle in place before the wizard runs; an empty function means that the line
        // alone causes the fault.
        std::function<void(const fs::path &dir)> prepare;
        const char *reported; // a part of the report
        // A complete installation is recorded and shows the finishing text. An empty line is
        // reported but does not count against it.
        bool complete;
        // Kept apart from "complete": when the folder cannot be recorded, the files are all there
        // and the shortcuts are made, though the installation counts as incomplete.
        bool shortcuts;
    } cases[] = {
        {"missing source", "ghost.dat", {}, "ghost.dat", false, false},
        {"target is a folder", "blocked.dat",
         [](const fs::path &dir) {
             test::WriteBytes(dir / "medium" / "blocked.dat", "x");
             // A folder already bears the name of the copy, so the file cannot be put there.
             fs::create_directories(dir / "target" / "blocked.dat");
         },
         "cannot write", false, false},
        {"two sub-folder levels",
         "one\\two\\deep.dat",
         {},
         "more than one sub-folder",
         false,
         false},
        {"absolute", "/outside/abs.dat", {}, "absolute", false, false},
        {"backslash absolute", "\\outside\\abs.dat", {}, "absolute", false, false},
        {"parent folder", "..\\outside.dat", {}, "\"..\"", false, false},
        {"sub-folder linked outside", "linked\\escape.dat",
         [](const fs::path &dir) {
             test::WriteBytes(dir / "medium" / "linked" / "escape.dat", "x");
             fs::create_directories(dir / "outside");
             fs::create_directories(dir / "target");
             // By its text the path stays inside the installation folder; it leads outside through
             // the link. It is therefore not enough to look for ".." in the line, the real folder
             // has to be compared.
             fs::create_directory_symlink(dir / "outside", dir / "target" / "linked");
         },
         "outside the installation folder", false, false},
        {"empty line", "", {}, "line 2 is empty", true, true},
        {"Install Path not writable", "extra.dat",
         [](const fs::path &dir) {
             test::WriteBytes(dir / "medium" / "extra.dat", "x");
             // Plain files in place of both settings folders, so neither the machine's nor the
             // user's file can be written. With one of them writable the folder would still be
             // recorded.
             test::WriteBytes(dir / "machine", "in the way");
             test::WriteBytes(dir / "user", "in the way");
         },
         "Install Path", false, true},
    };
    for (const auto &c : cases) {
        // A folder of its own for each case, as the obstacles and copies of one would disturb the
        // next. The settings paths, the desktop and the menus are moved along with it.
        test::TempDir dir;
        QSettings::setPath(QSettings::IniFormat, QSettings::SystemScope, Q(dir / "machine"));
        QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, Q(dir / "user"));
        m_places.point(dir.path());
        test::WriteBytes(dir / "medium" / "filelist.txt",
                         std::string("first.dat\r\n") + c.line +
                             "\r\nlast.dat\r\nHelpTripitaka.doc\r\n");
        test::WriteBytes(dir / "medium" / "first.dat", "1");
        test::WriteBytes(dir / "medium" / "last.dat", "2");
        test::WriteBytes(dir / "medium" / "HelpTripitaka.doc", "manual");
        if (c.prepare)
            c.prepare(dir.path());
        QString remembered;
        // Built here and not by openWizard, which would use the fixture's medium.
        TfrmInstall wizard(Q(dir / "medium"), &remembered);
        wizard.show();
        install(wizard, Q(dir / "target"));

        const QString report = wizard.memoProblems->toPlainText();
        EXPECT_TRUE(wizard.memoProblems->isVisible()) << c.name;
        // The cause comes first and stays in view instead of being scrolled away by the
        // problems it leads to.
        ASSERT_FALSE(wizard.problems().isEmpty()) << c.name;
        // The first problem must be the cause itself, not something that followed from it.
        EXPECT_TRUE(wizard.problems().first().contains(QString::fromUtf8(c.reported)))
            << c.name << ": " << Utf8(report);
        QApplication::processEvents();
        EXPECT_EQ(wizard.memoProblems->verticalScrollBar()->value(), 0) << c.name;
        EXPECT_EQ(test::ReadBytes(dir / "target" / "first.dat"), "1") << c.name;
        EXPECT_EQ(test::ReadBytes(dir / "target" / "last.dat"), "2") << c.name;
        // Lines that fail count as done, so the bar reaches its end in each case.
        EXPECT_EQ(wizard.lbPercent->text(), QStringLiteral("100%")) << c.name;
        EXPECT_EQ(wizard.lbDesc->text(), c.complete ? Finished : Incomplete) << c.name;
        EXPECT_EQ(wizard.btnNext->text(), c.complete ? "เสร็จสมบูรณ์" : "ปิด") << c.name;
        EXPECT_EQ(fs::exists(dir / "desktop" / Utf8(ProgramShortcut)), c.shortcuts) << c.name;
        // The path is recorded exactly when the installation is complete; otherwise it stays
        // empty.
        EXPECT_EQ(installPath().isEmpty(), !c.complete) << c.name;
        // Nothing lands outside the installation folder.
        EXPECT_FALSE(fs::exists(dir / "outside" / "abs.dat")) << c.name;
        EXPECT_FALSE(fs::exists(dir / "outside" / "escape.dat")) << c.name;
        EXPECT_FALSE(fs::exists(dir / "outside.dat")) << c.name;
        EXPECT_FALSE(fs::exists("/outside/abs.dat")) << c.name;

        // Closes at once: no BoxAnswers is there to answer a question.
        wizard.btnNext->click();
        EXPECT_FALSE(wizard.isVisible()) << c.name;
    }
}

// An ordinary user cannot write the machine-wide file: the launcher must still find the folder.
TEST_F(InstallTest, WithoutTheMachineFileTheFolderIsRecordedForTheUser) {
    writeMedium("HelpTripitaka.doc\r\n");
    writeMediumFile("HelpTripitaka.doc", "manual");
    // A file where the settings folder should be keeps the machine-wide file from being made,
    // whatever rights the test runs with.
    test::WriteBytes(m_dir / "machine", "in the way");
    auto wizard = openWizard();
    install(*wizard, target());
    EXPECT_EQ(wizard->lbDesc->text(), Finished) << Utf8(wizard->problems().join('\n'));
    EXPECT_FALSE(platform::HasSetting(platform::SettingScope::Machine, "Install Path"));
    // The lookup finds nothing for the machine and falls back to the user's setting, so both must
    // give the same folder.
    EXPECT_EQ(platform::UserInstallPathSetting().get(), installPath());
    EXPECT_TRUE(installPath().endsWith('/'));
}

TEST_F(InstallTest, ACopyReplacesALinkInsteadOfWritingThroughIt) {
    writeMedium("victim.txt\r\nHelpTripitaka.doc\r\n");
    writeMediumFile("victim.txt", "new");
    writeMediumFile("HelpTripitaka.doc", "manual");
    test::WriteBytes(m_dir / "elsewhere.txt", "keep");
    fs::create_directories(m_dir / "target");
    // Opening this name for writing would follow the link and overwrite "elsewhere.txt". The copy
    // has to put a new file in place of the link.
    fs::create_symlink(m_dir / "elsewhere.txt", m_dir / "target" / "victim.txt");
    auto wizard = openWizard();
    install(*wizard, target());
    EXPECT_EQ(wizard->lbDesc->text(), Finished) << Utf8(wizard->problems().join('\n'));
    EXPECT_EQ(test::ReadBytes(m_dir / "elsewhere.txt"), "keep");
    EXPECT_FALSE(fs::is_symlink(m_dir / "target" / "victim.txt"));
    EXPECT_EQ(test::ReadBytes(m_dir / "target" / "victim.txt"), "new");
}

TEST_F(InstallTest, InstallingAgainReplacesTheReadOnlyManual) {
    writeSmallMedium();
    // The first round leaves a manual without write permission, which an ordinary user cannot open
    // for writing; the second has to replace the file. The contents differ, so an old copy left in
    // place would be noticed.
    for (const char *manual : {"manual one", "manual two"}) {
        writeMediumFile("Helptripitaka.doc", manual);
        auto wizard = openWizard();
        install(*wizard, target());
        EXPECT_EQ(wizard->lbDesc->text(), Finished) << Utf8(wizard->problems().join('\n'));
        EXPECT_EQ(test::ReadBytes(m_dir / "target" / "Helptripitaka.doc"), manual);
    }
}

TEST(InstallFileList, LinesAreReadIntoTheirSubFolderSourceAndCopyName) {
    using Kind = FileListEntry::Kind;
    // Backslash and slash both separate, and one sub-folder at most is taken. A "$" at the end
    // stays in the source and is dropped from the copy: "bible\tipi01.dat$" is read from
    // "bible/tipi01.dat$" and written to "bible/tipi01.dat". The checks apply to the name without
    // it, so "$" is refused as an empty name and "..$" as a parent folder. Dots inside a name, as
    // in "a..b", do no harm. Blanks alone make an empty line, not a refused one.
    const struct {
        const char *line;
        Kind kind;
        const char *source; // relative source path when usable
        const char *target;
    } cases[] = {
        {"palora", Kind::File, "palora", "palora"},
        {"bible\\tipi01.dat$", Kind::File, "bible/tipi01.dat$", "bible/tipi01.dat"},
        {"bible/tipi01.dat", Kind::File, "bible/tipi01.dat", "bible/tipi01.dat"},
        {"name with spaces.txt", Kind::File, "name with spaces.txt", "name with spaces.txt"},
        {"a..b", Kind::File, "a..b", "a..b"},
        {"", Kind::Empty, "", ""},
        {"   ", Kind::Empty, "", ""},
        {"one\\two\\three", Kind::Refused, "", ""},
        {"/etc/passwd", Kind::Refused, "", ""},
        {"\\windows\\x", Kind::Refused, "", ""},
        {"C:\\x", Kind::Refused, "", ""},
        {"..\\x", Kind::Refused, "", ""},
        {"x\\..", Kind::Refused, "", ""},
        {"..", Kind::Refused, "", ""},
        {"./x", Kind::Refused, "", ""},
        {"x\\", Kind::Refused, "", ""},
        {"x\\\\y", Kind::Refused, "", ""},
        {"$", Kind::Refused, "", ""},
        {"x\\$", Kind::Refused, "", ""},
        {"..$", Kind::Refused, "", ""},
        {"tab\there", Kind::Refused, "", ""},
    };
    for (const auto &c : cases) {
        const FileListEntry entry = ReadFileListLine(QString::fromUtf8(c.line));
        EXPECT_EQ(entry.kind, c.kind) << c.line;
        // A fault text is given exactly for refused lines; an empty line has none.
        EXPECT_EQ(entry.fault.isEmpty(), c.kind != Kind::Refused) << c.line;
        if (c.kind == Kind::File) {
            EXPECT_EQ(entry.sourcePath(), QString::fromUtf8(c.source)) << c.line;
            EXPECT_EQ(entry.targetPath(), QString::fromUtf8(c.target)) << c.line;
        }
    }
}

TEST(InstallFileList, TheListSplitsAtLineBreaksAndReadsThaiEitherWay) {
    // A break at the very end closes the last line and opens no new one, so "a\r\n\r\n" gives "a"
    // and one empty line. A byte order mark is not part of the first name. The bytes 0xA1 0xA2
    // cannot begin a character in UTF-8, so that list is read as Windows-874. Empty lines are
    // kept, which keeps the line numbers in reports right.
    const struct {
        QByteArray bytes;
        QStringList lines;
    } cases[] = {
        {"a\r\nb\r\nc", {"a", "b", "c"}},
        {"a\r\nb\r\n", {"a", "b"}},
        {"a\nb\n", {"a", "b"}},
        {"a\r\n\r\nb", {"a", "", "b"}},
        {"a\r\n\r\n", {"a", ""}},
        {"", {}},
        {"\xef\xbb\xbf"
         "a",
         {"a"}},
        {QStringLiteral("คู่มือ.doc").toUtf8(), {QStringLiteral("คู่มือ.doc")}},
        // Windows-874: ก (0xA1) and ข (0xA2).
        {"\xa1\xa2.txt\r\n", {QStringLiteral("กข.txt")}},
    };
    for (const auto &c : cases)
        EXPECT_EQ(SplitFileList(c.bytes), c.lines) << c.bytes.toStdString();
}

TEST(InstallFileList, ProgressRoundsHalvesToEven) {
    // The halves show the rule: 1 of 8 is 12.5 and gives 12, 3 of 8 is 37.5 and gives 38, 1 of 200
    // is 0.5 and gives 0, 3 of 200 is 1.5 and gives 2. Rounding halves up would give 13 and 1 for
    // the first and third.
    const struct {
        int done, total, percent;
    } cases[] = {{1, 3, 33}, {2, 3, 67}, {3, 3, 100}, {1, 8, 12},  {3, 8, 38},
                 {5, 8, 62}, {7, 8, 88}, {1, 200, 0}, {3, 200, 2}, {0, 5, 0}};
    for (const auto &c : cases)
        EXPECT_EQ(ProgressPercent(c.done, c.total), c.percent) << c.done << "/" << c.total;
}

TEST(InstallShortcut, ExecArgumentsAreQuotedAndEscapedForTheEntryFile) {
    // Two layers of escaping, shown as the bytes in the file. Inside the quotes a quote, "$",
    // backtick or backslash gets a backslash before it; then each backslash is doubled, as the
    // entry file has escapes of its own. A quote thus ends up with two backslashes before it, and
    // one backslash becomes four. "%" is doubled because it starts a field code.
    const struct {
        const char *value;
        const char *written;
    } cases[] = {
        {"/opt/Velumora/setulan", R"("/opt/Velumora/setulan")"},
        {"/opt/with space/x", R"("/opt/with space/x")"},
        {"/a\"b", R"("/a\\"b")"},
        {"/a$b`c", R"("/a\\$b\\`c")"},
        {"/a\\b", R"("/a\\\\b")"},
        {"/100%", R"("/100%%")"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(Utf8(QuoteExecArgument(QString::fromUtf8(c.value))), c.written) << c.value;
}

TEST(InstallShortcut, ProgramsAreRunDocumentsOpenedAndAnImageBesideIsTheIcon) {
    test::TempDir dir;
    test::WriteBytes(dir / "setulan", "#!/bin/sh\n");
    // This bit is what separates the two targets: both files begin with the same "#!" line, but
    // the one without it is opened as a document.
    fs::permissions(dir / "setulan", fs::perms::owner_all);
    // Lies beside the file named as the icon, with ".png" added to its name; the entry must point
    // to this picture.
    test::WriteBytes(dir / "setulan.png", "png");
    test::WriteBytes(dir / "not a program", "#!/bin/sh\n");
    const QString folder = Q(dir.path()) + '/';
    const struct {
        const char *target;
        // %1 stands for the temporary folder. The argument "-x" is passed on to the program but
        // left out for a document.
        const char *exec;
    } cases[] = {{"setulan", "Exec=\"%1setulan\" \"-x\"\n"},
                 {"not a program", "Exec=xdg-open \"%1not a program\"\n"}};
    for (const auto &c : cases) {
        // The folder "links" does not exist yet, so making the entry has to create it.
        const QString entry = folder + "links/entry.desktop";
        ASSERT_TRUE(CreateShortcut(folder + c.target, "-x", folder, folder + "setulan", 0,
                                   QStringLiteral("โปรแกรมไตเติ้ล"), entry));
        const std::string text = test::ReadBytes(Utf8(entry));
        // rfind from position 0 can match at the very start alone, so the group header must be the
        // first thing in the file.
        EXPECT_EQ(text.rfind("[Desktop Entry]\n", 0), 0u) << text;
        EXPECT_NE(text.find(Utf8(QString::fromUtf8(c.exec).arg(folder))), std::string::npos)
            << text;
        EXPECT_NE(text.find("Type=Application\n"), std::string::npos);
        // The name comes from the entry's file name without its ending, not from the title passed
        // in.
        EXPECT_NE(text.find("Name=entry\n"), std::string::npos);
        EXPECT_NE(text.find(Utf8("Icon=" + folder + "setulan.png\n")), std::string::npos) << text;
        EXPECT_NE(fs::status(Utf8(entry)).permissions() & fs::perms::owner_exec, fs::perms::none);
    }
    // A folder that cannot be made is told.
    test::WriteBytes(dir / "file", "x");
    // "file" is a plain file, so the folder for the entry cannot be made, and the call reports
    // this by returning false.
    EXPECT_FALSE(CreateShortcut(folder + "setulan", {}, folder, folder + "setulan", 0, {},
                                folder + "file/entry.desktop"));
}

} // namespace
} // namespace palora::launcher
