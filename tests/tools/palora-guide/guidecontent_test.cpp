// The demo library's guide against the guide window: every picture and text a page or frame
// asks for is there, photographed by palora-guide from the real reader.
#include "guide/guidefiles.h"
#include "platform/jpeg.h"
#include "platform/shell.h"
#include "tests/support/tempdir.h"
#include "writer/demo/demolibrary.h"
#include "writer/librarywriter.h"

#include <QFile>
#include <QImage>
#include <QProcess>
#include <QSet>
#include <gtest/gtest.h>

namespace palora::guide {
namespace {

QString Q(const std::filesystem::path &path) { return QString::fromStdString(path.string()); }

// Every file name the window reads, over every topic, page and demonstration it offers.
QSet<QString> FilesTheGuideReads() {
    // The pointer has two pictures, one for each value of the flag, and both must exist.
    QSet<QString> names{HotkeyFile(), PointerPicture(false), PointerPicture(true)};
    for (int key = 1; key <= KeyCount; ++key)
        names << KeyPicture(key);
    for (int topic : {0, 1, 2, 4, 6, 100, 200, 300, 400, 500, 600})
        for (int page = FirstPage(topic); page <= LastPage(topic); ++page)
            if (const auto files = PageFilesOf(topic, page))
                names << files->picture << files->text;
    const auto &search = SearchDemonstrations();
    for (int item = 0; item < int(search.size()); ++item) {
        std::vector<int> frames;
        for (const Frame &frame : search[std::size_t(item)].frames)
            frames.push_back(frame.number);
        // The results item also shows numbered pages that are not among its frames, so they are
        // added before the names are made.
        if (item == SearchResultsItem)
            for (int page = FirstResultsPage; page <= LastResultsPage; ++page)
                frames.push_back(page);
        for (int frame : frames) {
            const SearchFrameFiles files = SearchFrame(item, frame);
            names << files.picture << files.text;
        }
    }
    const auto &book = BookDemonstrations();
    // Topic 500 is left out because its frames come from the encyclopedia demonstrations below.
    // BodyItemShown drops the items a topic does not offer, whose pictures need not exist.
    for (int topic : {100, 200, 300, 400, 600})
        for (int item = 0; item < int(book.size()); ++item)
            if (BodyItemShown(item, topic))
                for (const Frame &frame : book[std::size_t(item)].frames)
                    names << BookFramePicture(topic, frame.number);
    for (const Demonstration &demo : EncyclopediaDemonstrations())
        for (const Frame &frame : demo.frames)
            names << BookFramePicture(500, frame.number);
    // A null QString equals an empty one, so this removes the name of a page or frame that has no
    // picture or no text. Otherwise it would be looked up as a file.
    names.remove(QString());
    return names;
}

TEST(GuideContent, TheDemoLibraryHoldsEveryFileTheGuideReads) {
    test::TempDir library;
    writer::WriteLibrary(library.path(), writer::demo::MakeDemoLibrary({}));
    QProcess photographer;
    // With both channels merged, the failure message below also carries what the program wrote to
    // its error output.
    photographer.setProcessChannelMode(QProcess::MergedChannels);
    photographer.start(QStringLiteral(PALORA_PROGRAM_DIR "/palora-guide"), {Q(library.path())});
    // The limit is in milliseconds, five minutes in all. The wait also fails when the program
    // could not be started.
    ASSERT_TRUE(photographer.waitForFinished(300000));
    ASSERT_EQ(photographer.exitCode(), 0) << photographer.readAll().toStdString();

    const QString guide = Q(library / "guide");
    for (const QString &name : FilesTheGuideReads()) {
        // Names may differ in case from the files on disk, which matters on a case-sensitive file
        // system.
        QFile file(platform::FindFileIgnoringCase(guide, name));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << name.toStdString();
        const QByteArray bytes = file.readAll();
        if (name.endsWith(QStringLiteral(".jpg"))) {
            const QImage picture = platform::DecodeJpeg(bytes);
            ASSERT_FALSE(picture.isNull()) << name.toStdString();
            // Pictures whose names start with hkf need only decode; the others must have the exact
            // size of the window's picture area.
            if (!name.startsWith(QStringLiteral("hkf"))) {
                EXPECT_EQ(picture.size(), QSize(PictureWidth, PictureHeight)) << name.toStdString();
            }
        } else {
            EXPECT_FALSE(bytes.isEmpty()) << name.toStdString();
        }
    }
    // This document lies in the root of the library, not in its guide folder.
    EXPECT_TRUE(QFile::exists(Q(library / "Helptripitaka.doc")));
}

} // namespace
} // namespace palora::guide
