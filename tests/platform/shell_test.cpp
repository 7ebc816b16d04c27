// The shell: programs start from their folder with that folder as their working folder, and
// documents go to whatever the desktop opens them with.
#include "platform/shell.h"

#include "tests/support/tempdir.h"

#include <QDesktopServices>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QThread>
#include <QUrl>
#include <gtest/gtest.h>

#include <filesystem>

namespace palora::platform {
namespace {

QString Q(const std::filesystem::path &path) { return QString::fromStdString(path.string()); }

void WriteScript(const std::filesystem::path &path, std::string_view body) {
    test::WriteBytes(path, body);
    std::filesystem::permissions(path, std::filesystem::perms::owner_all);
}

// Waits up to five seconds for a file a started program writes.
std::string WaitForFile(const std::filesystem::path &path) {
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < 5000) {
        if (std::filesystem::exists(path)) {
            QThread::msleep(50); // let the writer finish its line
            return test::ReadBytes(path);
        }
        QThread::msleep(20);
    }
    return {};
}

TEST(Shell, AProgramStartsInItsOwnFolder) {
    test::TempDir dir;
    const auto folder = dir / "พระไตรปิฎก ฉบับ";
    WriteScript(folder / "setulan",
                "#!/bin/sh\npwd > where.txt.part\necho \"$1|$2\" >> where.txt.part\n"
                "mv where.txt.part where.txt\n");
    ASSERT_TRUE(StartProgram(Q(folder), QStringLiteral("setulan"),
                             {QStringLiteral("one two"), QStringLiteral("สาม")}));
    const std::string written = WaitForFile(folder / "where.txt");
    EXPECT_EQ(written, std::filesystem::canonical(folder).string() + "\none two|สาม\n");
}

TEST(Shell, AMissingOrUnrunnableProgramIsAFailure) {
    test::TempDir dir;
    test::WriteBytes(dir / "readme.txt", "not a program");
    std::filesystem::create_directories(dir / "folder");
    EXPECT_FALSE(StartProgram(Q(dir.path()), QStringLiteral("palora")));
    EXPECT_FALSE(StartProgram(Q(dir.path()), QStringLiteral("readme.txt")));
    EXPECT_FALSE(StartProgram(Q(dir.path()), QStringLiteral("folder")));
    EXPECT_FALSE(StartProgram(Q(dir / "gone"), QStringLiteral("setulan")));
    // Found on the search path is not found in the folder.
    EXPECT_FALSE(StartProgram(Q(dir.path()), QStringLiteral("sh")));
}

// Stands in for the desktop's handler of local files.
class FileOpener : public QObject {
    Q_OBJECT
public:
    QList<QUrl> opened;
public slots:
    void open(const QUrl &url) { opened.append(url); }
};

TEST(Shell, DocumentsGoToTheDesktopAsLocalFiles) {
    test::TempDir dir;
    const auto manual = dir / "คู่มือ" / "Helptripitaka.doc";
    test::WriteBytes(manual, "manual");
    FileOpener opener;
    QDesktopServices::setUrlHandler(QStringLiteral("file"), &opener, "open");
    const bool opened = OpenDocument(Q(manual));
    const bool missingOpened = OpenDocument(Q(dir / "missing.doc"));
    QDesktopServices::unsetUrlHandler(QStringLiteral("file"));

    EXPECT_TRUE(opened);
    EXPECT_FALSE(missingOpened);
    ASSERT_EQ(opener.opened.size(), 1);
    EXPECT_EQ(opener.opened.front(), QUrl::fromLocalFile(Q(manual)));
}

// The manual is spelled in two cases by the texts that reach it; on Linux one file must
// answer both.
TEST(Shell, FileNamesMatchWithoutRegardToCase) {
    test::TempDir dir;
    test::WriteBytes(dir / "HelpTripitaka.doc", "manual");
    const QString folder = Q(dir.path());
    struct Case {
        const char *asked;
        const char *found;
    };
    for (const Case &c :
         {Case{"Helptripitaka.doc", "HelpTripitaka.doc"},
          Case{"HELPTRIPITAKA.DOC", "HelpTripitaka.doc"},
          Case{"HelpTripitaka.doc", "HelpTripitaka.doc"}, Case{"missing.doc", "missing.doc"}})
        EXPECT_EQ(FindFileIgnoringCase(folder, QString::fromUtf8(c.asked)),
                  QDir(folder).filePath(QString::fromUtf8(c.found)))
            << c.asked;
    // An exact match wins over another spelling beside it.
    test::WriteBytes(dir / "helptripitaka.doc", "other");
    EXPECT_EQ(FindFileIgnoringCase(folder, QStringLiteral("helptripitaka.doc")),
              QDir(folder).filePath(QStringLiteral("helptripitaka.doc")));
    EXPECT_EQ(FindFileIgnoringCase(Q(dir / "gone"), QStringLiteral("a.doc")),
              QDir(Q(dir / "gone")).filePath(QStringLiteral("a.doc")));
}

} // namespace
} // namespace palora::platform

#include "shell_test.moc"
