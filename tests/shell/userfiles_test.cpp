// The data root is read-only to the reader: a session that opens every kind of book, searches,
// saves the query history, changes a setting and the text size, adds a bookmark and quits
// (remembering its books) writes its files elsewhere and leaves every file of the library as it
// was.
#include "platform/settings.h"
#include "shell/addbookmark.h"
#include "shell/bookmarkfile.h"
#include "shell/mainwindow.h"
#include "shell/readermemory.h"
#include "shell/searchbox.h"
#include "tests/shell/shellfixture.h"
#include "views/requestcode.h"

#include <QDir>
#include <QFile>
#include <QMessageBox>
#include <QStandardPaths>
#include <QTest>
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <sys/stat.h>

namespace palora::shell {
namespace {

namespace fs = std::filesystem;

struct FileState {
    std::uintmax_t size = 0;
    long long modified = 0; // nanoseconds
    bool operator==(const FileState &) const = default;
};

// Every file and folder under `root`, with its size and modification time.
std::map<std::string, FileState> Snapshot(const fs::path &root) {
    std::map<std::string, FileState> files;
    for (const auto &entry : fs::recursive_directory_iterator(root)) {
        struct stat status {};
        ::stat(entry.path().c_str(), &status);
        files[fs::relative(entry.path(), root).generic_string()] = {
            entry.is_regular_file() ? entry.file_size() : 0,
            status.st_mtim.tv_sec * 1'000'000'000LL + status.st_mtim.tv_nsec};
    }
    return files;
}

TEST(UserFiles, ASessionWritesNothingInsideTheDataRoot) {
    test::ShellFixture shell;
    const fs::path root = shell.appPath().toStdString();
    const auto before = Snapshot(root);

    for (const RequestCode book :
         {MakeRequest(TipitakaCollection, 0), MakeRequest(AtthakathaCollection, 1),
          MakeRequest(MilindapanhaCollection, 0), MakeRequest(VisuddhimaggaCollection, 0),
          MakeRequest(BuddhadhammaCollection, 0), MakeRequest(ChantCollection, 0),
          MakeRequest(EncyclopediaCollection, 0)}) {
        test::ModalScript script;
        shell.openBook(book);
        script.runUntil({}, 50);
    }
    EXPECT_EQ(shell.main()->openBooks().count(), 7) << "every book opened";
    {
        TfrmSearchBox dialog(shell.main());
        dialog.setQuery(QStringLiteral("บรรทัด"));
        dialog.show();
        test::ModalScript script;
        dialog.btnSearchClick();
        script.runUntil({}, 100);
        EXPECT_EQ(dialog.result(), QDialog::Accepted) << "the search found its word";
    }
    EXPECT_TRUE(platform::ShowPrefaceSetting().set(false));
    shell.main()->setTextSize(2);
    {
        test::ModalScript script;
        script.then<TfrmAddBookmark>([](TfrmAddBookmark *dialog) { dialog->accept(); });
        shell.main()->addBookmark(shell.main()->currentWindow());
        script.runUntil({}, 1000);
    }
    shell.main()->QuitProgram();

    for (const QString &file :
         {TfrmSearchBox::HistoryPath(), ReaderMemory::statePath(), BookmarkFile::path()}) {
        EXPECT_TRUE(QFile::exists(file)) << "saved: " << file.toStdString();
        EXPECT_FALSE(file.startsWith(shell.appPath()));
    }
    EXPECT_EQ(Snapshot(root), before);
}

} // namespace
} // namespace palora::shell
