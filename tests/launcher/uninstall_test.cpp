// `setulan --uninstall` through its real message boxes: it asks as the wizard asks, removes what
// the installation wrote and nothing else, and tells what it had to leave.
#include "launcher/installer.h"
#include "launcher/uninstall.h"
#include "platform/settings.h"

#include "tests/launcher/scratchplaces.h"
#include "tests/support/tempdir.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QSettings>
#include <QTimer>
#include <gtest/gtest.h>

#include <filesystem>

namespace palora::launcher {
namespace {

namespace fs = std::filesystem;

QString Q(const fs::path &path) { return QString::fromStdString(path.string()); }

// Answers each message box with the next button of the list (the last one over again), and
// keeps what the boxes said.
class Answers : public QObject {
public:
    explicit Answers(std::vector<QMessageBox::StandardButton> buttons)
        : m_buttons(std::move(buttons)) {
        connect(&m_poll, &QTimer::timeout, this, &Answers::poll);
        m_poll.start(5);
    }
    struct Box {
        QString title;
        QString text;
        QMessageBox::Icon icon;
    };
    std::vector<Box> seen;

private:
    void poll() {
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        if (box == nullptr || !box->isVisible())
            return;
        seen.push_back({box->windowTitle(), box->text(), box->icon()});
        const auto wanted = m_buttons[std::min(seen.size(), m_buttons.size()) - 1];
        if (box->button(wanted) != nullptr)
            box->button(wanted)->click();
        else
            box->reject();
    }
    std::vector<QMessageBox::StandardButton> m_buttons;
    QTimer m_poll;
};

class UninstallTest : public ::testing::Test {
protected:
    void SetUp() override {
        QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, Q(m_dir / "user"));
        QSettings::setPath(QSettings::IniFormat, QSettings::SystemScope, Q(m_dir / "machine"));
        std::string list;
        for (const char *line : {"setulan", "palora", "bible\\volume.dat", "HelpTripitaka.doc"}) {
            list += std::string(line) + "\r\n";
            std::string path = line;
            std::replace(path.begin(), path.end(), '\\', '/');
            test::WriteBytes(m_dir / "medium" / path, line);
        }
        test::WriteBytes(m_dir / "medium" / "filelist.txt", list);
        // Entries of another program stay.
        test::WriteBytes(test::ScratchPlaces::menu(m_dir.path()) / "other.desktop", "other");
        test::WriteBytes(test::ScratchPlaces::desktop(m_dir.path()) / "other.desktop", "other");
    }

    void installThere() {
        Installer installer(Q(m_dir / "medium"));
        ASSERT_EQ(installer.install(Q(target())), Installer::Outcome::Complete);
    }
    fs::path target() const { return m_dir / "Velumora"; }
    static std::size_t countFiles(const fs::path &folder) {
        return std::distance(fs::directory_iterator(folder), fs::directory_iterator());
    }

    test::TempDir m_dir;
    test::ScratchPlaces m_places{m_dir.path()};
};

TEST_F(UninstallTest, ItAsksFirstThenRemovesWhatTheInstallationWroteAndNothingElse) {
    installThere();
    const QString recorded = platform::RecordedInstallPath();
    ASSERT_FALSE(recorded.isEmpty());
    {
        Answers answers({QMessageBox::Cancel});
        EXPECT_FALSE(RunUninstall(Q(m_dir / "medium") + '/'));
        ASSERT_EQ(answers.seen.size(), 1u);
        EXPECT_EQ(answers.seen[0].title, QStringLiteral("ข้อความยืนยัน"));
        EXPECT_TRUE(answers.seen[0].text.contains(QStringLiteral("ถอนการติดตั้ง")));
        EXPECT_TRUE(answers.seen[0].text.contains(recorded));
        EXPECT_TRUE(fs::exists(target() / "bible" / "volume.dat"));
        EXPECT_EQ(platform::RecordedInstallPath(), recorded);
    }
    // Started from the medium, it finds the installation through the recorded folder.
    Answers answers({QMessageBox::Ok});
    EXPECT_TRUE(RunUninstall(Q(m_dir / "medium") + '/'));
    ASSERT_EQ(answers.seen.size(), 2u);
    EXPECT_EQ(answers.seen[1].icon, QMessageBox::Information);
    EXPECT_FALSE(fs::exists(target()));
    EXPECT_TRUE(platform::RecordedInstallPath().isEmpty());
    for (const fs::path &place :
         {test::ScratchPlaces::desktop(m_dir.path()), test::ScratchPlaces::menu(m_dir.path())}) {
        EXPECT_EQ(countFiles(place), 1u) << place;
        EXPECT_TRUE(fs::exists(place / "other.desktop")) << place;
    }
    EXPECT_TRUE(fs::exists(m_dir / "medium" / "setulan"));
}

// What the user put into the installation folder stays, with the folders that hold it, and
// the last box names them; the installed copy's own launcher finds its own record.
TEST_F(UninstallTest, FilesTheInstallationDidNotWriteStayAndAreTold) {
    installThere();
    test::WriteBytes(target() / "bible" / "notes.txt", "mine");
    Answers answers({QMessageBox::Ok});
    EXPECT_FALSE(RunUninstall(Q(target()) + '/'));
    ASSERT_EQ(answers.seen.size(), 2u);
    EXPECT_EQ(answers.seen[1].icon, QMessageBox::Warning);
    EXPECT_TRUE(answers.seen[1].text.contains(Q(target() / "bible")))
        << answers.seen[1].text.toStdString();
    EXPECT_EQ(test::ReadBytes(target() / "bible" / "notes.txt"), "mine");
    EXPECT_FALSE(fs::exists(target() / "bible" / "volume.dat"));
    EXPECT_FALSE(fs::exists(target() / "setulan"));
    EXPECT_FALSE(fs::exists(target() / "uninstall.lst"));
    EXPECT_TRUE(platform::RecordedInstallPath().isEmpty());
}

TEST_F(UninstallTest, WithoutAnInstallationItSaysSoAndRemovesNothing) {
    // A folder recorded by hand, or by a package, has no record of the installer's.
    fs::create_directories(m_dir / "packaged");
    test::WriteBytes(m_dir / "packaged" / "palora", "reader");
    ASSERT_TRUE(platform::InstallPathSetting().set(Q(m_dir / "packaged") + '/'));
    Answers answers({QMessageBox::Ok});
    EXPECT_FALSE(RunUninstall(Q(m_dir / "packaged") + '/'));
    ASSERT_EQ(answers.seen.size(), 1u);
    EXPECT_EQ(answers.seen[0].icon, QMessageBox::Warning);
    EXPECT_TRUE(answers.seen[0].text.contains("uninstall.lst"));
    EXPECT_TRUE(fs::exists(m_dir / "packaged" / "palora"));
    EXPECT_FALSE(platform::RecordedInstallPath().isEmpty());
}

} // namespace
} // namespace palora::launcher
