// The catalog lists: line i of a list names book i.
#include "core/data/cataloglists.h"
#include "core/data/dataerror.h"
#include "tests/support/fixturelibrary.h"
#include "tests/support/tempdir.h"
#include "writer/librarywriter.h"

#include <gtest/gtest.h>

namespace palora::test {
namespace {

using canon::Collection;

// Volumes count from 1, so volume 1 is the first line of its collection's list: tripi.lst for
// Tipitaka and atta.lst for Atthakatha. A volume outside the list throws and does not give an
// empty name.
TEST(CatalogLists, VolumeNameIsTheLineOfTheVolume) {
    TempDir root;
    WriteBytes(root / "bible" / "tripi.lst", Tis("พระวินัยปิฎก เล่ม ๑\r\nเล่ม ๒\r\n"));
    WriteBytes(root / "bible" / "atta.lst", Tis("อรรถกถา เล่ม ๑\r\n"));
    // The data root may be given with or without its separator.
    for (const std::string &app : {root.str(), root.str() + "/"}) {
        SCOPED_TRACE(app);
        EXPECT_EQ(catalog::VolumeName(app, Collection::Tipitaka, 1), Tis("พระวินัยปิฎก เล่ม ๑"));
        EXPECT_EQ(catalog::VolumeName(app, Collection::Tipitaka, 2), Tis("เล่ม ๒"));
        EXPECT_EQ(catalog::VolumeName(app, Collection::Atthakatha, 1), Tis("อรรถกถา เล่ม ๑"));
        // The final CR LF starts no third line.
        EXPECT_THROW(catalog::VolumeName(app, Collection::Tipitaka, 3), DataError);
        EXPECT_THROW(catalog::VolumeName(app, Collection::Tipitaka, 0), DataError);
        EXPECT_THROW(catalog::VolumeName(app, Collection::Atthakatha, 2), DataError);
    }
}

// An empty line inside the list has to be kept: names are found by their position, and dropping it
// would move each later name up by one. An empty file gives no lines, not a single empty one.
TEST(CatalogLists, ReadList) {
    TempDir root;
    const struct {
        const char *name;
        std::string bytes;
        std::vector<std::string> lines;
    } cases[] = {
        {"empty", "", {}},
        {"trailing CR LF", "a\r\nb\r\n", {"a", "b"}},
        {"no final break", "a\r\nb", {"a", "b"}},
        {"empty line inside", "a\r\n\r\nb\r\n", {"a", "", "b"}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Each case overwrites the same file, so ReadList must read it anew at each call. The file
        // is written by its plain name and read through ChantList, which ties that constant to
        // others/readmine.lst.
        WriteBytes(root / "others" / "readmine.lst", c.bytes);
        EXPECT_EQ(catalog::ReadList((root / catalog::ChantList).string()), c.lines);
    }
    EXPECT_THROW(catalog::ReadList((root / "others" / "missing.lst").string()), DataError);
}

TEST(CatalogLists, MissingListThrows) {
    // The folder stays empty, so not even the bible folder exists.
    TempDir root;
    EXPECT_THROW(catalog::VolumeName(root.str(), Collection::Tipitaka, 1), DataError);
}

TEST(CatalogLists, ReadsBackTheListsTheWriterWrote) {
    TempDir root;
    const writer::Library library = SmallLibrary();
    writer::WriteLibrary(root.path(), library);
    // The library counts its volumes from 0 and VolumeName from 1, hence the i + 1.
    for (std::size_t i = 0; i < library.tipitaka.size(); ++i)
        EXPECT_EQ(catalog::VolumeName(root.str(), Collection::Tipitaka, static_cast<int>(i + 1)),
                  library.tipitaka[i].name);
    for (std::size_t i = 0; i < library.atthakatha.size(); ++i)
        EXPECT_EQ(catalog::VolumeName(root.str(), Collection::Atthakatha, static_cast<int>(i + 1)),
                  library.atthakatha[i].name);
    // Chant names are compared as one whole list, which checks their order and number too.
    std::vector<std::string> chantNames;
    for (const writer::ChantBook &book : library.chants)
        chantNames.push_back(book.listName);
    EXPECT_EQ(catalog::ReadList((root / catalog::ChantList).string()), chantNames);
}

} // namespace
} // namespace palora::test
