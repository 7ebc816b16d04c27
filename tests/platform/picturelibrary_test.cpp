// Picture libraries: named pictures from a resource file, available only while the library
// object lives; JPEG pictures decoded through libjpeg.
#include "platform/picturelibrary.h"

#include "tests/support/tempdir.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

#include <filesystem>

namespace palora::platform {
namespace {

QString Built(const char *file) {
    return QStringLiteral(PALORA_PROGRAM_DIR "/") + QString::fromLatin1(file);
}

// A copy of a built library in a temporary folder, so no test depends on another's state.
class PictureLibraryTest : public ::testing::Test {
protected:
    QString copy(const char *file) {
        const QString target = QString::fromStdString((m_dir / file).string());
        EXPECT_TRUE(QFile::copy(Built(file), target)) << file;
        return target;
    }
    QStringList resourceRoots() const { return QDir(QStringLiteral(":/")).entryList(); }

    test::TempDir m_dir;
};

TEST_F(PictureLibraryTest, AMissingOrDamagedFileOpensNothing) {
    test::WriteBytes(m_dir / "kestrum.rcc", "not a resource file");
    for (const auto &path : {m_dir / "missing.rcc", m_dir / "kestrum.rcc", m_dir.path()}) {
        const PictureLibrary library(QString::fromStdString(path.string()));
        EXPECT_FALSE(library.isOpen()) << path;
        EXPECT_TRUE(library.picture(QStringLiteral("t0")).isNull()) << path;
    }
}

TEST_F(PictureLibraryTest, PicturesAreFoundByTheirNamesOnly) {
    const PictureLibrary library(copy("kestrum.rcc"));
    ASSERT_TRUE(library.isOpen());
    EXPECT_FALSE(library.picture(QStringLiteral("t0")).isNull());
    EXPECT_FALSE(library.picture(QStringLiteral("laythai")).isNull());
    for (const char *name : {"missing", "", "T0", "t0.png", "kestrum/t0", "../t0", "/t0"})
        EXPECT_TRUE(library.picture(QString::fromLatin1(name)).isNull()) << '"' << name << '"';
}

TEST_F(PictureLibraryTest, ThePicturesLeaveWithTheLibrary) {
    const QString path = copy("kestrum.rcc");
    const QStringList before = resourceRoots();
    {
        const PictureLibrary first(path);
        {
            const PictureLibrary second(path);
            ASSERT_TRUE(second.isOpen());
            EXPECT_EQ(resourceRoots().size(), before.size() + 2);
        }
        // The other library keeps its pictures.
        EXPECT_EQ(resourceRoots().size(), before.size() + 1);
        EXPECT_FALSE(first.picture(QStringLiteral("t1")).isNull());
    }
    EXPECT_EQ(resourceRoots(), before);
    // And the file is free again: it can be replaced, as an installer would.
    EXPECT_TRUE(QFile::remove(path));
}

TEST_F(PictureLibraryTest, JpegPicturesAreDecodedByLibjpeg) {
    const PictureLibrary library(copy("glendor.rcc"));
    ASSERT_TRUE(library.isOpen());
    const QImage title = library.picture(QStringLiteral("titleorg"));
    ASSERT_FALSE(title.isNull());
    // Qt's own reader would give 32-bit pixels; libjpeg's path gives RGB888.
    EXPECT_EQ(title.format(), QImage::Format_RGB888);
    EXPECT_EQ(library.picture(QStringLiteral("titlemask")).format(), QImage::Format_Grayscale8);
}

TEST(PictureLibraryPaths, BesideTheProgram) {
    EXPECT_EQ(ReaderPictureLibraryPath(), ProgramFolder() + QStringLiteral("/kestrum.rcc"));
    EXPECT_EQ(LauncherPictureLibraryPath(), ProgramFolder() + QStringLiteral("/glendor.rcc"));
}

} // namespace
} // namespace palora::platform
