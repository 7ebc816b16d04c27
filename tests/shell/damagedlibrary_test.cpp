// The reader over a library with one damaged file: opening every book that reads the file and
// searching its collection ends with the book shown or a message naming the file, and the
// reader stays usable.
#include "shell/mainwindow.h"
#include "tests/shell/shellfixture.h"
#include "tests/support/damagedfiles.h"
#include "tests/support/fixturelibrary.h"
#include "tests/support/tempdir.h"
#include "views/requestcode.h"
#include "writer/librarywriter.h"

#include <QMessageBox>
#include <QTest>
#include <gtest/gtest.h>

#include <filesystem>

namespace palora::shell {
namespace {

namespace fs = std::filesystem;

// The books whose windows read a file, by where it lies.
std::vector<RequestCode> BooksReading(const std::string &file) {
    const std::vector<RequestCode> tipitaka = {MakeRequest(TipitakaCollection, 0),
                                               MakeRequest(TipitakaCollection, 1)};
    const std::vector<RequestCode> atthakatha = {MakeRequest(AtthakathaCollection, 0),
                                                 MakeRequest(AtthakathaCollection, 1)};
    if (file.starts_with("others/"))
        return {MakeRequest(MilindapanhaCollection, 0), MakeRequest(VisuddhimaggaCollection, 0),
                MakeRequest(BuddhadhammaCollection, 0), MakeRequest(ChantCollection, 0),
                MakeRequest(ChantCollection, 1),        MakeRequest(ChantCollection, 2),
                MakeRequest(ChantCollection, 3),        MakeRequest(EncyclopediaCollection, 0)};
    if (file.starts_with("bible/TP") || file == "bible/tripi.lst")
        return tipitaka;
    if (file.starts_with("bible/AT") || file == "bible/atta.lst")
        return atthakatha;
    std::vector<RequestCode> both = tipitaka;
    both.insert(both.end(), atthakatha.begin(), atthakatha.end());
    return both;
}

class DamagedLibrary : public ::testing::TestWithParam<std::string> {};

TEST_P(DamagedLibrary, EveryBookOpensOrNamesTheFile) {
    const std::string relative = GetParam();
    const std::string name = fs::path(relative).filename().string();
    test::TempDir held;
    int copy = 0;
    int messages = 0;
    test::TempDir library;
    writer::WriteLibrary(library.path(), test::SmallLibrary(), {writer::CompressionLevel::Fast});
    const std::string original = test::ReadBytes(library / relative);
    const bool archive = test::IsArchive(library / relative);
    for (const test::Damage &damage : test::DamagedCopies(original, archive)) {
        // The copies that cut the file in half, empty it and break its first field are enough
        // to reach every window's error paths; the core matrix tries every copy.
        if (damage.what != "cut to 0 bytes" &&
            damage.what != "cut to " + std::to_string(original.size() / 2) + " bytes" &&
            damage.what.rfind("field at 0 := 4294967295", 0) != 0)
            continue;
        SCOPED_TRACE(relative + ": " + damage.what);
        test::ShellFixture shell;
        // A book that does not read the file stays open, so that a book that fails to open
        // leaves the reader with a book, not at its main menu.
        shell.openBook(relative.starts_with("others/") ? MakeRequest(TipitakaCollection, 0)
                                                       : MakeRequest(ChantCollection, 1));
        const fs::path root = shell.appPath().toStdString();
        test::ReplaceFile(root / relative, damage.bytes, held / std::to_string(copy++));

        std::vector<QString> told;
        auto act = [&](const std::function<void()> &what) {
            test::ModalScript script;
            for (int i = 0; i < 3; ++i)
                script.then<QMessageBox>([&](QMessageBox *box) {
                    told.push_back(box->text() + box->informativeText());
                    box->accept();
                });
            what();
            script.runUntil({}, 20);
            EXPECT_EQ(script.unscripted(), 0);
        };
        for (const RequestCode book : BooksReading(relative))
            act([&] { shell.openBook(book); });
        if (relative.starts_with("bible/") || relative.starts_with("link/")) {
            for (const int collection : {0, 1}) {
                act([&] {
                    shell.main()->setSearchText(QStringLiteral("บรรทัด"));
                    shell.main()->setSearchVolume(999);
                    shell.main()->setRequest(SearchRequest);
                    shell.main()->setRequestArg(collection);
                    shell.main()->RunRequest();
                });
            }
        }
        for (const QString &message : told) {
            const bool searchAnswer = message.contains(QStringLiteral("ไม่พบคำ")) ||
                                      message.contains(QStringLiteral("กฎการค้นหา"));
            EXPECT_TRUE(searchAnswer || message.contains(QString::fromStdString(name)))
                << message.toStdString();
        }
        messages += static_cast<int>(told.size());
        if (HasFailure())
            break;
    }
    RecordProperty("messages", messages);
}

INSTANTIATE_TEST_SUITE_P(EveryFile, DamagedLibrary, ::testing::ValuesIn(test::SmallLibraryFiles),
                         test::FileCaseName);

} // namespace
} // namespace palora::shell
