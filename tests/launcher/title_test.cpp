// The launcher's title window and its decision: the installed copy waits eight seconds and
// starts the reader, a copy elsewhere hands over to the installed launcher, and without an
// installation (or when the installed launcher is gone) the installer runs. Programs are small
// scripts that leave a mark when they start.
#include "launcher/install.h"
#include "launcher/title.h"
#include "platform/settings.h"
#include "tests/launcher/scratchplaces.h"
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
        TfrmInstall::setFinishPause(0ms);
        TfrmInstall::setFreeSpaceQuery([](const QString &) { return qint64(1) << 40; });
        fs::create_directories(m_dir / "medium");
    }
    void TearDown() override {
        TfrmInstall::setFinishPause(1000ms);
        TfrmInstall::setFreeSpaceQuery({});
    }

    static QString titleLibrary() { return QStringLiteral(PALORA_PROGRAM_DIR "/glendor.rcc"); }

    // Shows the title from `folder` and runs until it has closed (or 15 s went by); `shown`
    // acts on the title before its decision.
    bool runLauncher(const fs::path &folder, bool *waited = nullptr,
                     const std::function<void(TfrmMain &)> &shown = {}) {
        TfrmMain title(Q(folder) + '/', titleLibrary());
        title.Timer4->setInterval(50);
        bool waiting = false;
        QObject::connect(&title, &TfrmMain::waitingToStartReader, [&] { waiting = true; });
        title.show();
        if (shown)
            shown(title);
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
    test::ScratchPlaces m_places{m_dir.path()};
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
    test::WriteBytes(m_dir / "medium" / "filelist.txt", "palora\r\n");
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
    for (const fs::path &folder :
         {test::ScratchPlaces::desktop(m_dir.path()), test::ScratchPlaces::menu(m_dir.path())})
        for (const char *name : {"พระไตรปิฎก ฉบับเวฬุโมรา.desktop", "คู่มือพระไตรปิฎกฉบับเวฬุโมรา.desktop"})
            EXPECT_TRUE(fs::exists(folder / name)) << folder << "/" << name;
    const QString recorded = platform::RecordedInstallPath();
    EXPECT_EQ(recorded, Q(fs::canonical(target)) + '/');
    // The installation carries the version of the medium it came from.
    EXPECT_EQ(VersionIn(Q(target)), QStringLiteral(PALORA_VERSION));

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

// A launcher installed beside its reader by a package or by `cmake --install` (no file list,
// nothing recorded for it) once opened the installer; it starts its own reader, even when a
// wizard has recorded another installation.
TEST_F(TitleTest, ALauncherBesideAnInstalledReaderStartsItWithoutTheInstaller) {
    const fs::path packaged = m_dir / "usr" / "lib" / "palora";
    fs::create_directories(packaged);
    WriteProgram(packaged, "setulan");
    WriteProgram(packaged, "palora");
    const fs::path other = m_dir / "opt" / "Velumora";
    fs::create_directories(other);
    WriteProgram(other, "setulan");
    WriteProgram(other, "palora");
    for (const bool otherRecorded : {false, true}) {
        const char *what = otherRecorded ? "another installation recorded" : "nothing recorded";
        if (otherRecorded) {
            ASSERT_TRUE(platform::InstallPathSetting().set(Q(other) + '/'));
        }
        bool wizard = false;
        QTimer watch;
        QObject::connect(&watch, &QTimer::timeout, [&] {
            if (auto *window = qobject_cast<TfrmInstall *>(QApplication::activeModalWidget())) {
                wizard = true;
                window->done(QDialog::Rejected);
            }
        });
        watch.start(20);
        bool waited = false;
        ASSERT_TRUE(runLauncher(packaged, &waited)) << what;
        EXPECT_TRUE(waited) << what;
        EXPECT_FALSE(wizard) << what;
        EXPECT_EQ(started(packaged), "palora\n") << what;
        EXPECT_EQ(started(other), "") << what;
        fs::remove(packaged / "started");
    }
}

// From a medium over an installation elsewhere: reinstall / update is offered when the medium
// is newer, and opened at once when asked for (--install, or Shift held while the title
// shows); otherwise the installed launcher is started as before, without a question.
TEST_F(TitleTest, AMediumOffersToReinstallWhenNewerOrAskedAndOtherwiseHandsOver) {
    enum class Ask { No, Option, Shift };
    const struct {
        const char *what;
        const char *mediumVersion;
        const char *installedVersion; // null: the installation has no version file
        Ask ask;
        QMessageBox::StandardButton answer; // to the offer, when one comes
        bool offered;
        bool wizard;
    } cases[] = {
        {"newer, take the offer", "0.2.0", "0.1.0", Ask::No, QMessageBox::Yes, true, true},
        {"newer, decline", "0.2.0", "0.1.0", Ask::No, QMessageBox::No, true, false},
        {"installation without a version", "0.1.0", nullptr, Ask::No, QMessageBox::No, true, false},
        {"same version", "0.1.0", "0.1.0", Ask::No, QMessageBox::Yes, false, false},
        {"older medium", "0.1.0", "0.10.0", Ask::No, QMessageBox::Yes, false, false},
        {"--install", "0.1.0", "0.1.0", Ask::Option, QMessageBox::Yes, false, true},
        {"Shift held", "0.1.0", "0.1.0", Ask::Shift, QMessageBox::Yes, false, true},
    };
    for (const auto &c : cases) {
        test::TempDir dir;
        const fs::path installed = dir / "installed";
        fs::create_directories(installed);
        WriteProgram(installed, "setulan");
        WriteProgram(installed, "palora");
        if (c.installedVersion != nullptr)
            test::WriteBytes(installed / "VERSION", std::string(c.installedVersion) + "\n");
        ASSERT_TRUE(platform::InstallPathSetting().set(Q(installed) + '/'));
        const fs::path medium = dir / "medium";
        WriteProgram(medium, "palora");
        test::WriteBytes(medium / "VERSION", std::string(c.mediumVersion) + "\r\n");
        test::WriteBytes(medium / "filelist.txt", "palora\r\nVERSION\r\n");

        bool offered = false;
        QString wizardFolder;
        QTimer answers;
        QObject::connect(&answers, &QTimer::timeout, [&] {
            QWidget *modal = QApplication::activeModalWidget();
            if (auto *box = qobject_cast<QMessageBox *>(modal); box != nullptr) {
                if (box->text().contains("Reinstall / update")) {
                    offered = true;
                    EXPECT_TRUE(box->text().contains(c.mediumVersion)) << c.what;
                    box->button(c.answer)->click();
                } else {
                    box->button(QMessageBox::Ok)->click(); // the wizard's cancel question
                }
            } else if (auto *wizard = qobject_cast<TfrmInstall *>(modal);
                       wizard != nullptr && wizard->isVisible() && wizardFolder.isEmpty()) {
                wizardFolder = wizard->edInstallPath->text();
                // After this poll returns: the question the cancel asks is answered by it.
                QMetaObject::invokeMethod(wizard->btnCancel, &QPushButton::click,
                                          Qt::QueuedConnection);
            }
        });
        answers.start(20);
        ASSERT_TRUE(runLauncher(medium, nullptr, [&](TfrmMain &title) {
            if (c.ask == Ask::Option)
                title.setInstallRequested(true);
            if (c.ask == Ask::Shift)
                QTest::keyPress(title.windowHandle(), Qt::Key_Shift, Qt::ShiftModifier);
        })) << c.what;
        if (c.ask == Ask::Shift) {
            QWidget any;
            any.show();
            QTest::keyRelease(any.windowHandle(), Qt::Key_Shift);
        }
        answers.stop();

        EXPECT_EQ(offered, c.offered) << c.what;
        // The wizard offers the installed folder for the new copy.
        EXPECT_EQ(wizardFolder, c.wizard ? Q(installed) + '/' : QString()) << c.what;
        // A cancelled wizard starts nothing; without one the installed launcher takes over.
        EXPECT_EQ(started(installed), c.wizard ? "" : "setulan\n") << c.what;
    }
}

TEST(LauncherVersion, AMediumIsNewerOnlyByItsDottedNumbers) {
    const struct {
        const char *medium;
        const char *installed;
        bool newer;
    } cases[] = {
        {"0.2.0", "0.1.0", true},  {"0.10.0", "0.9.0", true}, {"1.0", "0.9.9", true},
        {"0.1.0", "0.1.0", false}, {"0.1", "0.1.0", false},   {"0.1.0", "0.2.0", false},
        {"0.1.0", "", true},       {"", "0.1.0", false},      {"", "", false},
    };
    for (const auto &c : cases)
        EXPECT_EQ(IsNewerVersion(c.medium, c.installed), c.newer)
            << c.medium << " over " << c.installed;
}

} // namespace
} // namespace palora::launcher
