// The installation without its window, on real folders: what it copies and tells, the folder
// checks, where the menu entries go, the record of what it wrote, and the removal by that
// record, which must never reach outside the installation whatever the record says.
#include "launcher/installer.h"
#include "launcher/installrecord.h"
#include "launcher/shortcut.h"
#include "platform/settings.h"

#include "tests/launcher/scratchplaces.h"
#include "tests/support/tempdir.h"

#include <QDir>
#include <QFileInfo>
#include <QSettings>
#include <gtest/gtest.h>

#include <filesystem>

namespace palora::launcher {
namespace {

namespace fs = std::filesystem;

// Runs the installer on made-up media in a temporary folder, then compares the files on disk, the
// installation record and the stored install path with what each run should leave. A test builds a
// medium with a file list, installs it into the target folder, reads the record back and, in the
// removal tests, hands the same folder to the uninstaller, which works from the record kept there.
// The settings folders and the desktop and menu variables are process-wide state, so the fixture
// redirects them before any installer call.
QString Q(const fs::path &path) { return QString::fromStdString(path.string()); }

std::string Utf8(const QString &text) { return text.toStdString(); }

// The same file name is expected on the desktop and in the shared menu, so the tests join it to
// either folder.
const QString ProgramEntry = QStringLiteral("พระไตรปิฎก ฉบับเวฬุโมรา.desktop");

class InstallerTest : public ::testing::Test {
protected:
    // Both scopes move into the temporary folder, so no test reads or changes an install path
    // recorded on the real machine. QSettings::setPath does not affect QSettings objects that
    // already exist, so this has to come before the first settings access.
    void SetUp() override {
        QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, Q(m_dir / "user"));
        QSettings::setPath(QSettings::IniFormat, QSettings::SystemScope, Q(m_dir / "machine"));
    }

    // A medium whose list names `lines`, each file holding its own name.
    fs::path medium(const std::vector<std::string> &lines, const std::string &name = "medium") {
        std::string list;
        for (const std::string &line : lines) {
            list += line + "\r\n";
            // The list keeps the line as given, while the file on disk needs forward slashes:
            // "bible\volume.dat" is listed that way but written to bible/volume.dat, with the
            // listed spelling as its content.
            std::string path = line;
            std::replace(path.begin(), path.end(), '\\', '/');
            test::WriteBytes(m_dir / name / path, line);
        }
        test::WriteBytes(m_dir / name / "filelist.txt", list);
        return m_dir / name;
    }
    fs::path target() const { return m_dir / "target"; }
    // The installer reports and records its folder with a trailing slash, so comparisons use this
    // form and not target().
    QString targetFolder() const { return Q(target()) + '/'; }

    test::TempDir m_dir;
    // Declared after m_dir because its initialiser uses m_dir.path(); members are built in
    // declaration order and destroyed in reverse, so the variables are restored before the folder
    // object goes.
    test::ScratchPlaces m_places{m_dir.path()};
};

TEST_F(InstallerTest, ItCopiesMakesTheEntriesRecordsAndTellsItsProgress) {
    Installer installer(Q(medium({"setulan", "bible\\volume.dat", "HelpTripitaka.doc"})));
    QStringList started;
    QList<int> percents;
    QObject::connect(&installer, &Installer::fileStarted,
                     [&](const QString &line) { started << line; });
    QObject::connect(&installer, &Installer::fileDone,
                     [&](int done, int total) { percents << done * 100 / total; });
    ASSERT_EQ(installer.install(Q(target())), Installer::Outcome::Complete)
        << Utf8(installer.problems().join('\n'));
    EXPECT_EQ(started, (QStringList{"setulan", "bible\\volume.dat", "HelpTripitaka.doc"}));
    // Integer division rounds down: with three files the steps are 100/3 = 33, 200/3 = 66 and
    // 300/3 = 100.
    EXPECT_EQ(percents, (QList<int>{33, 66, 100}));
    EXPECT_EQ(test::ReadBytes(target() / "bible" / "volume.dat"), "bible\\volume.dat");
    EXPECT_EQ(installer.installedFolder(), targetFolder());
    EXPECT_EQ(platform::RecordedInstallPath(), targetFolder());

    const std::optional<InstallRecord> record = InstallRecord::Read(Q(target()));
    ASSERT_TRUE(record.has_value());
    EXPECT_TRUE(record->madeFolder);
    EXPECT_EQ(record->folders, QStringList{"bible"});
    // The record holds paths relative to the installation with forward slashes, whatever separator
    // the file list used.
    EXPECT_EQ(record->files, (QStringList{"setulan", "bible/volume.dat", "HelpTripitaka.doc"}));
    const QString desktop = Q(test::ScratchPlaces::desktop(m_dir.path()));
    const QString menu = Q(test::ScratchPlaces::menu(m_dir.path()));
    // Two entries on the desktop and two in the shared menu.
    EXPECT_EQ(record->entries.size(), 4);
    EXPECT_TRUE(record->entries.contains(desktop + '/' + ProgramEntry));
    EXPECT_TRUE(record->entries.contains(menu + '/' + ProgramEntry));
    EXPECT_EQ(record->pathScope, InstallRecord::Scope::Machine);
    EXPECT_EQ(record->installPath, targetFolder());
    EXPECT_EQ(ShortcutWorkingFolder(menu + '/' + ProgramEntry), targetFolder());
}

TEST_F(InstallerTest, WithoutAFileListNothingIsWritten) {
    fs::create_directories(m_dir / "empty medium");
    Installer installer(Q(m_dir / "empty medium"));
    EXPECT_EQ(installer.install(Q(target())), Installer::Outcome::NoFileList);
    // The list is looked for before the target is made, so a failed start leaves neither a folder
    // nor a recorded path.
    EXPECT_FALSE(fs::exists(target()));
    EXPECT_TRUE(platform::RecordedInstallPath().isEmpty());
}

TEST_F(InstallerTest, AFolderIsRefusedWhenItCannotBeMadeOrWrittenAndAskingLeavesNothing) {
    test::WriteBytes(m_dir / "a file", "x");
    fs::create_directories(m_dir / "existing");
    fs::create_directories(m_dir / "locked");
    fs::permissions(m_dir / "locked", fs::perms::owner_read | fs::perms::owner_exec);
    fs::create_directory_symlink(m_dir / "nowhere", m_dir / "dangling");
    // An administrator may write despite the permission bits, so the read-only case expects a
    // refusal only when the folder really is not writable for this user.
    const bool administrator = QFileInfo(Q(m_dir / "locked")).isWritable();
    const struct {
        const char *what;
        QString folder;
        bool refused;
    } cases[] = {
        {"an existing folder", Q(m_dir / "existing") + '/', false},
        {"missing levels under one that may be written", Q(m_dir / "new" / "deeper" / "Velumora"),
         false},
        {"under a file", Q(m_dir / "a file" / "Velumora") + '/', true},
        {"a file itself", Q(m_dir / "a file"), true},
        {"through a dangling link", Q(m_dir / "dangling" / "Velumora"), true},
        {"a relative path", QStringLiteral("relative/Velumora"), true},
        {"under a read-only folder", Q(m_dir / "locked" / "Velumora"), !administrator},
    };
    // Sorted because directory iteration has no fixed order; without it two equal trees could
    // compare as different.
    const auto listing = [&] {
        QStringList names;
        for (const auto &entry : fs::recursive_directory_iterator(m_dir.path()))
            names << Q(entry.path());
        names.sort();
        return names;
    };
    const QStringList before = listing();
    for (const auto &c : cases) {
        const QString problem = Installer::FolderProblem(c.folder);
        EXPECT_EQ(!problem.isEmpty(), c.refused) << c.what << ": " << Utf8(problem);
        if (c.refused) {
            EXPECT_TRUE(problem.contains("cannot create the installation folder")) << c.what;
        }
    }
    // Even the accepted case with missing levels, new/deeper/Velumora, must leave none of them
    // behind after the question.
    EXPECT_EQ(listing(), before);
}

TEST_F(InstallerTest, TheSharedMenuFolderFollowsTheDataFoldersOfEveryUser) {
    // /usr/share wins wherever it stands in the list; otherwise the first absolute folder is
    // taken. "relative/share:/srv/shared/" skips the relative one, and the trailing slash does not
    // double up in the result.
    const struct {
        const char *dataDirs; // null: unset
        const char *menu;
    } cases[] = {
        {nullptr, "/usr/share/applications"},
        {"", "/usr/share/applications"},
        {"/opt/kde/share:/usr/share/:/usr/local/share", "/usr/share/applications"},
        {"/srv/shared:/usr/local/share", "/srv/shared/applications"},
        {"relative/share:/srv/shared/", "/srv/shared/applications"},
    };
    for (const auto &c : cases) {
        if (c.dataDirs == nullptr)
            qunsetenv("XDG_DATA_DIRS");
        else
            qputenv("XDG_DATA_DIRS", c.dataDirs);
        EXPECT_EQ(Installer::SystemMenuFolder(), QString::fromLatin1(c.menu))
            << (c.dataDirs == nullptr ? "unset" : c.dataDirs);
    }
    // The fixture saved this variable and XDG_DATA_DIRS when it was built and puts both back, so
    // the changes do not reach later tests.
    qputenv("XDG_DESKTOP_DIR", "/srv/desk");
    EXPECT_EQ(Installer::DefaultDesktopFolder(), QStringLiteral("/srv/desk"));
}

// Installing twice into one folder, from two media: one uninstall removes what both wrote.
TEST_F(InstallerTest, ARecordKeepsWhatEarlierInstallationsIntoTheFolderWrote) {
    Installer first(Q(medium({"HelpTripitaka.doc", "old.dat", "old\\x.dat"}, "first")));
    ASSERT_EQ(first.install(Q(target())), Installer::Outcome::Complete);
    // Shares one file with the first medium and brings a file and a subfolder of its own, so the
    // merged record has both a duplicate and new lines to handle.
    Installer second(Q(medium({"HelpTripitaka.doc", "new.dat", "new\\y.dat"}, "second")));
    ASSERT_EQ(second.install(Q(target())), Installer::Outcome::Complete)
        << Utf8(second.problems().join('\n'));
    const std::optional<InstallRecord> record = InstallRecord::Read(Q(target()));
    ASSERT_TRUE(record.has_value());
    EXPECT_TRUE(record->madeFolder) << "the first installation made it";
    for (const char *file : {"HelpTripitaka.doc", "old.dat", "old/x.dat", "new.dat", "new/y.dat"})
        EXPECT_TRUE(record->files.contains(file)) << file;
    EXPECT_EQ(record->files.count("HelpTripitaka.doc"), 1);
    // Both installations write the same four entry paths, which are recorded once each.
    EXPECT_EQ(record->entries.size(), 4);

    const Installer::Removal removal = Installer::Uninstall(Q(target()));
    EXPECT_TRUE(removal.found);
    EXPECT_TRUE(removal.problems.isEmpty()) << Utf8(removal.problems.join('\n'));
    EXPECT_FALSE(fs::exists(target()));
    // The entries go but their folders stay: fs::is_empty throws for a path that does not exist.
    EXPECT_TRUE(fs::is_empty(test::ScratchPlaces::desktop(m_dir.path())));
    EXPECT_TRUE(fs::is_empty(test::ScratchPlaces::menu(m_dir.path())));
    EXPECT_TRUE(platform::RecordedInstallPath().isEmpty());
}

// A record is a file anyone who may write the folder can change: what it names outside the
// installation stays where it is.
TEST_F(InstallerTest, AHostileRecordRemovesNothingOutsideTheInstallation) {
    const fs::path outside = m_dir / "outside";
    test::WriteBytes(outside / "keep.txt", "keep");
    test::WriteBytes(outside / "sub" / "keep.txt", "keep");
    // A well-formed entry whose Path is not the target folder, so being a desktop file named in
    // the record is not enough to have it removed.
    test::WriteBytes(outside / "foreign.desktop",
                     "[Desktop Entry]\nType=Application\nName=x\nExec=x\nPath=/elsewhere/\n");
    fs::create_directories(target());
    fs::create_directory_symlink(outside / "sub", target() / "linked");
    fs::create_symlink(outside / "keep.txt", target() / "link.txt");
    fs::create_symlink(outside / "foreign.desktop", outside / "linked.desktop");
    // Each line is tried alone: climbing out with "..", absolute paths, paths through a link, a
    // path that does not exist, entries belonging elsewhere and an install path that is not this
    // folder.
    const std::string lines[] = {
        "file\t../outside/keep.txt",
        "file\t" + (outside / "keep.txt").string(),
        "file\tlinked/keep.txt",
        "file\tlink.txt",
        "file\tone/two/three",
        "folder\t..",
        "folder\tlinked",
        "entry\t" + (outside / "foreign.desktop").string(),
        "entry\t" + (outside / "linked.desktop").string(),
        "entry\t" + (outside / "keep.txt").string(),
        "install-path-machine\t/elsewhere/",
    };
    // The stored path equals the one the last record line names, so a match between the two alone
    // must not clear it; it does not point at the target.
    ASSERT_TRUE(platform::InstallPathSetting().set(QStringLiteral("/elsewhere/")));
    for (const std::string &line : lines) {
        // The record is rewritten on every pass, so a line is judged without depending on what the
        // previous removal did to the file.
        test::WriteBytes(target() / "uninstall.lst",
                         "palora installation record 1\n" + line + "\n");
        const Installer::Removal removal = Installer::Uninstall(Q(target()));
        // The first line marks the file as a record, so it counts as found even when its only
        // entry is refused.
        EXPECT_TRUE(removal.found) << line;
        EXPECT_EQ(test::ReadBytes(outside / "keep.txt"), "keep") << line;
        EXPECT_EQ(test::ReadBytes(outside / "sub" / "keep.txt"), "keep") << line;
        EXPECT_TRUE(fs::exists(outside / "foreign.desktop")) << line;
        EXPECT_TRUE(fs::is_symlink(outside / "linked.desktop")) << line;
        EXPECT_TRUE(fs::is_symlink(target() / "linked")) << line;
        EXPECT_EQ(platform::InstallPathSetting().get(), QStringLiteral("/elsewhere/")) << line;
    }
    // The link the record names is removed itself; what it led to stays.
    EXPECT_FALSE(fs::is_symlink(target() / "link.txt"));

    // Without the expected first line the file is not taken for a record at all, and the removal
    // reports a single problem.
    test::WriteBytes(target() / "uninstall.lst", "something else\nfile\tkeep.txt\n");
    const Installer::Removal foreign = Installer::Uninstall(Q(target()));
    EXPECT_FALSE(foreign.found);
    ASSERT_EQ(foreign.problems.size(), 1);
    EXPECT_TRUE(foreign.problems[0].contains("cannot read the installation record"));
}

} // namespace
} // namespace palora::launcher
