// The stored settings: per-user and machine-wide INI files of the organisation "Velumora",
// redirected to a temporary folder.
#include "platform/settings.h"

#include "tests/support/tempdir.h"

#include <QFile>
#include <QSettings>
#include <gtest/gtest.h>

#include <csignal>
#include <random>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace palora::platform {
namespace {

// Points both QSettings scopes at subfolders of a temporary folder before each test, so the tests
// neither read nor change the real settings. Tests then set values through the typed settings and
// read the raw text back with ReadSetting, or store raw text and check how the typed getter
// understands it. QSettings::setPath is process-wide and affects only QSettings objects created
// afterwards, so the redirection has to come before any setting is touched.
class SettingsTest : public ::testing::Test {
protected:
    void SetUp() override {
        QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, userFolder());
        QSettings::setPath(QSettings::IniFormat, QSettings::SystemScope, machineFolder());
    }
    QString userFolder() const { return QString::fromStdString((m_dir / "user").string()); }
    QString machineFolder() const { return QString::fromStdString((m_dir / "machine").string()); }
    // QSettings puts the file of an organisation without an application name directly in the
    // folder, as Organisation.ini.
    QString userFile() const { return userFolder() + QStringLiteral("/Velumora.ini"); }
    QString machineFile() const { return machineFolder() + QStringLiteral("/Velumora.ini"); }

    test::TempDir m_dir;
};

TEST_F(SettingsTest, AFirstStartShowsBothWindowsAndKnowsNoInstallation) {
    EXPECT_TRUE(ShowPrefaceSetting().get());
    EXPECT_TRUE(ShowIntroSetting().get());
    EXPECT_TRUE(ReopenBooksSetting().get());
    EXPECT_EQ(TextSizeSetting().get(), 0);
    EXPECT_EQ(InstallPathSetting().get(), QString());
    EXPECT_EQ(ReadSetting(SettingScope::User, QStringLiteral("Show Preface")), QString());
    // Comes last so that it covers all the reads above.
    EXPECT_FALSE(QFile::exists(userFile())) << "reading must not create the file";
}

TEST_F(SettingsTest, FlagsAreWrittenAsOneAndZeroInTheUsersFile) {
    ASSERT_TRUE(ShowPrefaceSetting().set(false));
    ASSERT_TRUE(ShowIntroSetting().set(true));
    EXPECT_FALSE(ShowPrefaceSetting().get());
    EXPECT_TRUE(ShowIntroSetting().get());
    EXPECT_EQ(ReadSetting(SettingScope::User, QStringLiteral("Show Preface")), QStringLiteral("0"));
    EXPECT_EQ(ReadSetting(SettingScope::User, QStringLiteral("Show Intro")), QStringLiteral("1"));
    EXPECT_TRUE(QFile::exists(userFile()));
    EXPECT_FALSE(QFile::exists(machineFile()));

    ASSERT_TRUE(ShowPrefaceSetting().set(true));
    EXPECT_TRUE(ShowPrefaceSetting().get());
}

// A number written by hand with spaces still reads; anything else is the normal size.
TEST_F(SettingsTest, TheTextSizeReadsAsAWholeNumber) {
    ASSERT_TRUE(TextSizeSetting().set(-2));
    EXPECT_EQ(ReadSetting(SettingScope::User, QStringLiteral("Text Size")), QStringLiteral("-2"));
    EXPECT_EQ(TextSizeSetting().get(), -2);
    // " 4 " is trimmed to 4, but "2.5" is not rounded: it falls back to 0 like any other text that
    // is no whole number.
    const struct {
        const char *stored;
        int size;
    } cases[] = {{"3", 3}, {" 4 ", 4}, {"", 0}, {"big", 0}, {"2.5", 0}};
    for (const auto &c : cases) {
        WriteSetting(SettingScope::User, QStringLiteral("Text Size"), QString::fromUtf8(c.stored));
        EXPECT_EQ(TextSizeSetting().get(), c.size) << c.stored;
    }
}

TEST_F(SettingsTest, OnlyExactlyZeroHidesAWindow) {
    const struct {
        const char *stored;
        bool shown;
    } cases[] = {{"0", false}, {"1", true}, {"", true}, {"00", true}, {" 0", true}, {"no", true}};
    for (const auto &c : cases) {
        ASSERT_TRUE(WriteSetting(SettingScope::User, QStringLiteral("Show Intro"),
                                 QString::fromLatin1(c.stored)));
        EXPECT_EQ(ShowIntroSetting().get(), c.shown) << "stored \"" << c.stored << '"';
    }
}

TEST_F(SettingsTest, InstallPathLivesInTheMachineFileAlone) {
    const QString folder = QStringLiteral("/opt/พระไตรปิฎก ฉบับเวฬุโมรา/");
    ASSERT_TRUE(InstallPathSetting().set(folder));
    EXPECT_EQ(InstallPathSetting().get(), folder);
    EXPECT_TRUE(QFile::exists(machineFile()));
    EXPECT_FALSE(HasSetting(SettingScope::User, QStringLiteral("Install Path")));
}

// By default a user-scope QSettings falls back to the system-scope file, which would return the
// machine's "0" here. The getter must give its own default, true, instead.
TEST_F(SettingsTest, MachineValuesNeverAnswerForTheUser) {
    ASSERT_TRUE(
        WriteSetting(SettingScope::Machine, QStringLiteral("Show Preface"), QStringLiteral("0")));
    EXPECT_TRUE(ShowPrefaceSetting().get());
    EXPECT_FALSE(HasSetting(SettingScope::User, QStringLiteral("Show Preface")));
}

TEST_F(SettingsTest, AHandWrittenPathWithACommaReadsWhole) {
    // The INI reader of QSettings splits an unquoted value at commas into a list, so the path has
    // to be put together again, with the space after the comma. %20 is how the format writes the
    // space in the key.
    test::WriteBytes(machineFile().toStdString(), "[General]\nInstall%20Path=/opt/a, b/\n");
    EXPECT_EQ(InstallPathSetting().get(), QStringLiteral("/opt/a, b/"));
}

TEST_F(SettingsTest, AMachineFileThatCannotBeWrittenIsReported) {
    // A folder below a plain file cannot be made, not even by an administrator.
    test::WriteBytes(m_dir / "blocked", "not a folder");
    // Replaces the machine path chosen in SetUp, for this test only: the next SetUp sets it again.
    QSettings::setPath(QSettings::IniFormat, QSettings::SystemScope,
                       QString::fromStdString((m_dir / "blocked" / "machine").string()));
    EXPECT_FALSE(InstallPathSetting().set(QStringLiteral("/opt/velumora/")));
    // The refused value must not linger in memory and be read back as if it had been stored.
    EXPECT_EQ(InstallPathSetting().get(), QString());
}

// The settings file is replaced whole: a writer killed at any moment leaves every value readable
// as one of the texts written, never a cut file or a missing value.
TEST_F(SettingsTest, AWriterKilledAtAnyMomentLeavesEveryValueWhole) {
    const QString filler(20000, QLatin1Char('x')); // a file that takes a while to write
    WriteSetting(SettingScope::User, QStringLiteral("Filler"), filler);
    // Both flags need a stored value before the first round, since a writer may be killed before
    // it has written anything.
    ShowPrefaceSetting().set(false);
    ShowIntroSetting().set(true);
    // The fixed seed repeats the same delays on each run, though where the kill lands still
    // depends on scheduling.
    std::mt19937 random(1215);
    for (int round = 0; round < 30; ++round) {
        SCOPED_TRACE(round);
        const pid_t writer = ::fork();
        if (writer == 0) {
            // The child never leaves this loop, so it cannot return into the test runner and carry
            // on with the remaining tests; only the kill ends it.
            for (int i = 0;; ++i) {
                ShowPrefaceSetting().set(i % 2 == 0);
                ShowIntroSetting().set(i % 2 != 0);
            }
        }
        // A failed fork returns -1, and kill(-1, SIGKILL) would go to every process this user may
        // signal, so the test must stop here.
        ASSERT_GT(writer, 0);
        // Waits between 0 and 29,999 microseconds, so kills fall at different points of the write
        // cycle.
        std::this_thread::sleep_for(std::chrono::microseconds(random() % 30000));
        ::kill(writer, SIGKILL);
        // Waiting for the child makes sure it is gone before the file is read, and leaves no
        // zombie behind.
        int status = 0;
        ::waitpid(writer, &status, 0);
        // Each value is checked alone because the two flags are written by separate calls. Round i
        // = 1 leaves "0" and "1"; a kill halfway through i = 2 leaves "1" and "1", which is
        // legitimate.
        for (const QString &name : {QStringLiteral("Show Preface"), QStringLiteral("Show Intro")}) {
            const QString value = ReadSetting(SettingScope::User, name);
            EXPECT_TRUE(value == QStringLiteral("0") || value == QStringLiteral("1"))
                << name.toStdString() << " = \"" << value.toStdString() << '"';
        }
        // The writer never sets this value, but each replacement of the file has to carry all
        // 20,000 characters over, so a cut file would show here.
        EXPECT_EQ(ReadSetting(SettingScope::User, QStringLiteral("Filler")), filler);
    }
}

} // namespace
} // namespace palora::platform
