// Which parts a library holds: a part none of whose files are there, or a volume or chant book
// whose place holds no text, is absent; a file of a held part that is damaged or missing still
// counts as holding its volumes, so that opening one names the file.
#include "core/data/libraryparts.h"

#include "tests/support/fixturelibrary.h"
#include "tests/support/tempdir.h"
#include "writer/librarywriter.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace palora::parts {
namespace {

namespace fs = std::filesystem;
using canon::Collection;

const Part AllParts[] = {Part::Tipitaka,      Part::Atthakatha,   Part::Milindapanha,
                         Part::Visuddhimagga, Part::Buddhadhamma, Part::ChantBooks,
                         Part::Encyclopedia,  Part::Preface,      Part::Introduction,
                         Part::Donors};

class LibraryParts : public ::testing::Test {
protected:
    void write(const writer::Library &library) {
        writer::WriteLibrary(m_root.path(), library, {writer::CompressionLevel::Fast});
    }
    void remove(const std::string &relative) { fs::remove(m_root / relative); }
    std::string root() const { return m_root.str() + "/"; }
    const test::TempDir &folder() const { return m_root; }

private:
    test::TempDir m_root;
};

TEST_F(LibraryParts, APartIsHeldWhileAnyOfItsFilesIsThere) {
    writer::Library library = test::SmallLibrary();
    library.otherFiles = {{"preface.txt", "x"},
                          {"somdej1024.bmp", "x"},
                          {"intro.txt", "x"},
                          {"donataterlist.bmp", "x"}};
    write(library);
    for (const Part part : AllParts) {
        SCOPED_TRACE(static_cast<int>(part));
        EXPECT_TRUE(HasPart(root(), part));
        const std::vector<std::string> files = PartFiles(part);
        // Every file but the last gone: the part is there, damaged.
        for (std::size_t i = 0; i + 1 < files.size(); ++i)
            remove(files[i]);
        EXPECT_TRUE(HasPart(root(), part)) << files.back();
        remove(files.back().ends_with('*') ? "others/somdej1024.bmp" : files.back());
        EXPECT_FALSE(HasPart(root(), part));
    }
}

TEST_F(LibraryParts, AnEmptyLibraryHoldsNoPart) {
    for (const Part part : AllParts)
        EXPECT_FALSE(HasPart(folder().str() + "/missing/", part));
}

TEST_F(LibraryParts, AVolumeWithoutTextIsAbsentWhileAnArchiveThatCannotBeReadHoldsEveryVolume) {
    writer::Library library = test::SmallLibrary();
    library.tipitaka.push_back(test::MakeVolume("พระวินัยปิฎก เล่ม ๓", 30, 30, 10, true));
    library.tipitaka[1].text.clear(); // a place kept in the catalog without a text
    library.chants[2].text.clear();
    write(library);

    EXPECT_EQ(VolumesWithText(root(), Collection::Tipitaka, 4),
              (std::vector<bool>{true, false, true, false}))
        << "volume 4 is past the archive's members";
    EXPECT_TRUE(HasVolumeText(root(), Collection::Tipitaka, 3));
    EXPECT_FALSE(HasVolumeText(root(), Collection::Tipitaka, 2));
    EXPECT_FALSE(HasVolumeText(root(), Collection::Tipitaka, 0));
    EXPECT_EQ(VolumesWithText(root(), Collection::Atthakatha, 2), (std::vector<bool>{true, true}));
    EXPECT_EQ((std::vector<bool>{HasChantText(root(), 0), HasChantText(root(), 1),
                                 HasChantText(root(), 2), HasChantText(root(), 3),
                                 HasChantText(root(), 4)}),
              (std::vector<bool>{true, true, false, true, false}));

    // Damaged (cut short inside its header) or missing while the rest of its part is there: the
    // volumes are taken as held, and opening one names the file.
    for (const char *damaged : {"\x03", ""}) {
        test::WriteBytes(folder() / "bible/TPDAT.PAK", damaged);
        test::WriteBytes(folder() / "others/patimok.pak", damaged);
        EXPECT_EQ(VolumesWithText(root(), Collection::Tipitaka, 3),
                  (std::vector<bool>{true, true, true}));
        EXPECT_TRUE(HasChantText(root(), 2));
    }
    remove("bible/TPDAT.PAK");
    remove("others/patimok.pak");
    EXPECT_EQ(VolumesWithText(root(), Collection::Tipitaka, 2), (std::vector<bool>{true, true}));
    EXPECT_TRUE(HasChantText(root(), 2));
}

} // namespace
} // namespace palora::parts
