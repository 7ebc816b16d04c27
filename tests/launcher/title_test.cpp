// The launcher's title window and its decision: the installed copy waits eight seconds and
// starts the reader, a copy elsewhere hands over to the installed launcher, and without an
// installation (or when the installed launcher is gone) the installer runs. Programs are small
// scripts that leave a mark when they start.
#include "launcher/install.h"
#include "launcher/title.h"
#include "platform/settings.h"
#include "tests/support/fixturelibrary.h"
#include "tests/support/tempdir.h"
#include "tools/palora-lib/medium.h"
#include "writer/librarywriter.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QSettings>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

namespace palora::launcher {
namespace {
namespace fs = std::filesystem;
using namespace std::chrono_literals;

QString Q(const fs::path &path) { return QString::fromStdString(path.string()); }

bool WaitFor(const std::function<bool()> &done, int timeoutMs = 10000) {
    QElapsedTimer timer;
    timer.start();
    while (!done()) {
        if (timer.elapsed() > timeoutMs)
            return false;
        QApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    return true;
}

// A program that writes its name into "started" in its folder when it runs.
void WriteProgram(const fs::path &folder, const std::string &name) {
    test::WriteBytes(folder / name, "#!/bin/sh\necho " + name + " >> started\n");
    fs::permissions(folder / name, fs::perms::owner_all);
}

// Acts on the modal window of class W when it comes up, from the event loop it runs in.
template <class W> void WhenModal(std::function<void(W *)> act) {
    auto *poll = new QTimer;
    QObject::connect(poll, &QTimer::timeout, [poll, act] {
        if (auto *window = qobject_cast<W *>(QApplication::activeModalWidget())) {
            poll->stop();
            poll->deleteLater();
            act(window);
        }
    });
    poll->start(20);
}

class TitleTest : public ::testing::Test {
protected:
    void SetUp() override {
        QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, Q(m_dir / "user"));
        QSettings::setPath(QSettings::IniFormat, QSettings::SystemScope, Q(m_dir / "machine"));
        TfrmInstall::setShortcutFolders(Q(m_dir / "desktop"), Q(m_dir / "applications"));
        TfrmInstall::setFinishPause(0ms);
        TfrmInstall::setFreeSpaceQuery([](const QString &) { return qint64(1) << 40; });
        fs::create_directories(m_dir / "medium");
    }
    void TearDown() override {
        TfrmInstall::setShortcutFolders({}, {});
        TfrmInstall::setFinishPause(1000ms);
        TfrmInstall::setFreeSpaceQuery({});
    }

    static QString titleLibrary() { return QStringLiteral(PALORA_PROGRAM_DIR "/glendor.rcc"); }

    // Shows the title from `folder` and runs until it has closed (or 15 s went by).
    bool runLauncher(const fs::path &folder, bool *waited = nullptr) {
        TfrmMain title(Q(folder) + '/', titleLibrary());
        title.Timer4->setInterval(50);
        bool waiting = false;
        QObject::connect(&title, &TfrmMain::waitingToStartReader, [&] { waiting = true; });
        title.show();
        const bool closed = WaitFor([&] { return !title.isVisible(); }, 15000);
        if (waited != nullptr)
            *waited = waiting;
        return closed;
    }

    static std::string started(const fs::path &folder) {
        // The programs run detached: give them a moment to leave their mark.
        WaitFor([&] { return fs::exists(folder / "started"); }, 3000);
        QTest::qWait(100);
        return fs::exists(folder / "started") ? test::ReadBytes(folder / "started") : "";
    }

    test::TempDir m_dir;
};

TEST_F(TitleTest, TheTitleIsShapedFromItsMaskWithTheTextStripPasted) {
    TfrmMain title(Q(m_dir / "medium") + '/', titleLibrary());
    ASSERT_FALSE(title.titlePicture().isNull());
    EXPECT_EQ(title.titlePicture().size(), QSize(640, 480));
    EXPECT_FALSE(title.mask().isEmpty());
    EXPECT_TRUE(title.mask().boundingRect().intersects(QRect(0, 0, 640, 480)));
    title.show();
    EXPECT_EQ(title.size(), QSize(640, 480));
    const QRect screen = QApplication::primaryScreen()->geometry();
    EXPECT_EQ(title.pos(), QPoint((screen.width() - 640) / 2, (screen.height() - 480) / 2));
    title.Timer3->stop();
    title.Timer2->stop();
}

TEST_F(TitleTest, WithoutItsPictureLibraryTheTitleIsABlackRectangle) {
    TfrmMain title(Q(m_dir / "medium") + '/', Q(m_dir / "missing.rcc"));
    EXPECT_TRUE(title.titlePicture().isNull());
    EXPECT_TRUE(title.mask().isEmpty());
    title.show();
    title.Timer3->stop();
    const QImage shown = title.grab().toImage();
    EXPECT_EQ(shown.size(), QSize(640, 480));
    EXPECT_EQ(shown.pixelColor(320, 240), QColor(Qt::black));
}

TEST_F(TitleTest, ForItsFirstSecondTheTitleRefusesToClose) {
    TfrmMain title(Q(m_dir / "medium") + '/', titleLibrary());
    title.show();
    title.Timer3->stop();
    title.close();
    EXPECT_TRUE(title.isVisible());
    EXPECT_TRUE(WaitFor([&] { return title.mayClose(); }, 3000));
    title.close();
    EXPECT_FALSE(title.isVisible());
}

// Started from the installation folder, whatever the case of the recorded folder: it waits,
// then starts the reader there.
TEST_F(TitleTest, TheInstalledCopyWaitsThenStartsTheReader) {
    const fs::path installed = m_dir / "Velumora";
    fs::create_directories(installed);
    WriteProgram(installed, "palora");
    WriteProgram(installed, "setulan");
    ASSERT_TRUE(platform::InstallPathSetting().set(Q(m_dir / "VELUMORA") + '/'));
    bool waited = false;
    ASSERT_TRUE(runLauncher(installed, &waited));
    EXPECT_TRUE(waited);
    EXPECT_EQ(started(installed), "palora\n");
}

TEST_F(TitleTest, FromTheMediumItHandsOverToTheInstalledLauncher) {
    const fs::path installed = m_dir / "installed";
    fs::create_directories(installed);
    WriteProgram(installed, "setulan");
    WriteProgram(installed, "palora");
    ASSERT_TRUE(platform::InstallPathSetting().set(Q(installed) + '/'));
    bool waited = true;
    ASSERT_TRUE(runLauncher(m_dir / "medium", &waited));
    EXPECT_FALSE(waited);
    EXPECT_EQ(started(installed), "setulan\n");
}

// A recorded folder without its trailing separator is not the own folder: the launcher
// starts the one found there instead of waiting.
TEST_F(TitleTest, ARecordedFolderWithoutItsSeparatorIsNotTheOwnFolder) {
    const fs::path installed = m_dir / "installed";
    fs::create_directories(installed);
    WriteProgram(installed, "setulan");
    ASSERT_TRUE(platform::InstallPathSetting().set(Q(installed)));
    bool waited = true;
    ASSERT_TRUE(runLauncher(installed, &waited));
    EXPECT_FALSE(waited);
    EXPECT_EQ(started(installed), "setulan\n");
}

TEST_F(TitleTest, WithNothingRecordedTheInstallerRunsAndACancelStartsNothing) {
    WriteProgram(m_dir / "medium", "palora");
    bool asked = false;
    WhenModal<TfrmInstall>([&](TfrmInstall *wizard) {
        WhenModal<QMessageBox>([&](QMessageBox *box) {
            asked = true;
            box->button(QMessageBox::Ok)->click();
        });
        wizard->btnCancel->click();
    });
    ASSERT_TRUE(runLauncher(m_dir / "medium"));
    EXPECT_TRUE(asked);
    EXPECT_EQ(started(m_dir / "medium"), "");
    EXPECT_TRUE(platform::RecordedInstallPath().isEmpty());
}

// The whole road: a medium made as `palora-lib medium` makes it, the wizard run to its end,
// every file in place, then the installed launcher deciding to start the reader.
TEST_F(TitleTest, AMediumInstallsAndTheInstalledLauncherStartsTheReader) {
    const fs::path programs = m_dir / "programs";
    fs::create_directories(programs);
    WriteProgram(programs, "setulan");
    WriteProgram(programs, "palora");
    WriteProgram(programs, "palora-lib");
    for (const char *file : {"kestrum.rcc", "glendor.rcc", "palora.png"})
        fs::copy_file(fs::path(PALORA_PROGRAM_DIR) / file, programs / file);
    const fs::path library = m_dir / "library";
    writer::WriteLibrary(library, test::SmallLibrary());
    test::WriteBytes(library / "Helptripitaka.doc", "{\\rtf1 manual}");
    const fs::path medium = m_dir / "medium";
    const std::vector<std::string> lines = tool::MakeMedium(programs, library, medium);

    const fs::path target = m_dir / "Programs" / "Velumora";
    bool finished = false;
    WhenModal<TfrmInstall>([&](TfrmInstall *wizard) {
        wizard->btnNext->click();
        wizard->edInstallPath->setText(Q(target) + '/');
        wizard->btnNext->click();
        finished = wizard->btnNext->text() == QStringLiteral("เสร็จสมบูรณ์");
        wizard->btnNext->click();
    });
    ASSERT_TRUE(runLauncher(medium));
    ASSERT_TRUE(finished);
    // Nothing was recorded before the wizard ran, so nothing was started.
    EXPECT_FALSE(fs::exists(target / "started"));

    for (std::string line : lines) {
        std::replace(line.begin(), line.end(), '\\', '/');
        ASSERT_TRUE(fs::is_regular_file(target / line)) << line;
        EXPECT_EQ(test::ReadBytes(target / line), test::ReadBytes(medium / line)) << line;
    }
    EXPECT_EQ(fs::status(target / "palora").permissions() & fs::perms::owner_exec,
              fs::perms::owner_exec);
    EXPECT_EQ(fs::status(target / "Helptripitaka.doc").permissions() & fs::perms::owner_write,
              fs::perms::none);
    for (const char *folder : {"desktop", "applications"})
        for (const char *name : {"พระไตรปิฎก ฉบับเวฬุโมรา.desktop", "คู่มือพระไตรปิฎกฉบับเวฬุโมรา.desktop"})
            EXPECT_TRUE(fs::exists(m_dir / folder / name)) << folder << "/" << name;
    const QString recorded = platform::RecordedInstallPath();
    EXPECT_EQ(recorded, Q(fs::canonical(target)) + '/');

    bool waited = false;
    ASSERT_TRUE(runLauncher(fs::canonical(target), &waited));
    EXPECT_TRUE(waited);
    EXPECT_EQ(started(target), "palora\n");
}

// The installed folder was deleted: its launcher cannot start, so the installer runs, and
// after it the reader starts from the recorded folder.
TEST_F(TitleTest, AMissingInstalledLauncherOpensTheInstallerThenTheReaderStarts) {
    const fs::path old = m_dir / "old";
    ASSERT_TRUE(platform::InstallPathSetting().set(Q(old) + '/'));
    const fs::path medium = m_dir / "medium";
    WriteProgram(medium, "palora");
    test::WriteBytes(medium / "HelpTripitaka.doc", "manual");
    test::WriteBytes(medium / "filelist.txt", "palora\r\nHelpTripitaka.doc\r\n");
    bool installed = false;
    WhenModal<TfrmInstall>([&](TfrmInstall *wizard) {
        wizard->btnNext->click();
        wizard->edInstallPath->setText(Q(old) + '/');
        wizard->btnNext->click();
        installed = true;
        wizard->btnNext->click();
    });
    ASSERT_TRUE(runLauncher(medium));
    EXPECT_TRUE(installed);
    EXPECT_EQ(started(old), "palora\n");
}

} // namespace
} // namespace palora::launcher
