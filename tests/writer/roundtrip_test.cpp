// What the writer writes, the reader reads back unchanged: every table of every part.
#include "core/data/canonvolume.h"
#include "core/data/cataloglists.h"
#include "core/data/chantbooks.h"
#include "core/data/libraryfolders.h"
#include "core/data/saraproc.h"
#include "core/data/singlebook.h"
#include "core/data/tlinkaproc.h"
#include "core/data/uunpak.h"
#include "tests/support/fixturelibrary.h"
#include "tests/support/tempdir.h"
#include "writer/archivewriter.h"
#include "writer/librarywriter.h"

#include <gtest/gtest.h>

namespace palora::writer {
namespace {

using canon::Collection;

// Volume numbers start at 1 while the vectors start at 0, so volume v is checked against volumes[v
// - 1]. A failed ASSERT here leaves only this helper; the calling test goes on with its next
// check.
void ExpectCanonCollection(const std::string &root, Collection collection,
                           const std::vector<CanonVolume> &volumes) {
    const std::string bible = BibleFolder(root);
    const auto names = catalog::ReadList(catalog::ListPath(root, collection));
    ASSERT_EQ(names.size(), volumes.size());
    for (std::size_t i = 0; i < volumes.size(); ++i) {
        const int v = static_cast<int>(i + 1);
        const CanonVolume &expected = volumes[i];
        SCOPED_TRACE("volume " + std::to_string(v));
        EXPECT_EQ(names[i], expected.name);
        EXPECT_EQ(canon::ReadText(bible, collection, v), expected.text);
        EXPECT_EQ(canon::ReadContents(bible, collection, v), expected.contents);
        EXPECT_EQ(canon::ReadHeadingLines(bible, collection, v), expected.headingLines);
        EXPECT_EQ(canon::ReadPageRanges(bible, collection, v), expected.pages);
        // Atthakatha volumes are checked for page headers in place of an item table, so the item
        // loop below runs for the Tipitaka alone.
        if (collection == Collection::Atthakatha) {
            EXPECT_EQ(canon::ReadPageHeaders(bible, v), expected.pageHeaders);
            continue;
        }
        // All the slots are read, not just those the volume fills: a slot past its last item must
        // read back as a default ItemRange.
        for (int item = 1; item <= canon::ItemSlots; ++item) {
            const std::uint32_t range = canon::ItemLines(bible, v, item);
            const ItemRange want = std::size_t(item) <= expected.items.size()
                                       ? expected.items[std::size_t(item - 1)]
                                       : ItemRange{};
            ASSERT_EQ(range, want.first | (std::uint32_t(want.last) << 16)) << "item " << item;
        }
    }
}

// Goes over every slot of the given volumes rather than over the map, so a record that turns up
// where nothing was linked fails too. The tipitaka flag chooses both the slot count and the
// reader, which must match.
void ExpectLinks(const std::string &root, const LinkMap &links, int volumes, bool tipitaka) {
    const std::string folder = LinkFolder(root);
    const int slots = tipitaka ? tlinkaproc::TipitakaLinkSlots : tlinkaproc::AtthakathaLinkSlots;
    for (int v = 1; v <= volumes; ++v) {
        for (int n = 1; n <= slots; ++n) {
            const std::uint32_t record =
                tipitaka ? tlinkaproc::TALinkIn(folder, v, n) : tlinkaproc::ATLinkIn(folder, v, n);
            const auto found = links.find({v, n});
            const LinkTarget want = found == links.end() ? LinkTarget{} : found->second;
            ASSERT_EQ(tlinkaproc::LinkVolume(record), want.volume) << v << "/" << n;
            ASSERT_EQ(tlinkaproc::LinkNumber(record), want.number) << v << "/" << n;
        }
    }
}

void ExpectSingleBook(const std::string &root, singlebook::Book book, const SingleBook &want) {
    const std::string others = OthersFolder(root);
    EXPECT_EQ(singlebook::ReadText(others, book), want.text);
    EXPECT_EQ(singlebook::ReadContents(others, book), want.contents);
    EXPECT_EQ(singlebook::ReadHeadingLines(others, book), want.headingLines);
    if (singlebook::HasPageTable(book)) {
        EXPECT_EQ(singlebook::ReadPageRanges(others, book), want.pages);
    }
}

// The parameter is the compression level handed to the writer. The readers are not told it, so
// they must cope with files of either level.
class RoundTrip : public ::testing::TestWithParam<CompressionLevel> {};

TEST_P(RoundTrip, EveryPartReadsBackAsWritten) {
    const Library library = test::SmallLibrary();
    test::TempDir dir;
    WriteLibrary(dir.path(), library, {GetParam()});
    const std::string root = dir.str();

    ExpectCanonCollection(root, Collection::Tipitaka, library.tipitaka);
    ExpectCanonCollection(root, Collection::Atthakatha, library.atthakatha);
    ExpectLinks(root, library.tipitakaLinks, 2, true);
    ExpectLinks(root, library.atthakathaLinks, 2, false);
    // The three books, and the encyclopedia further down, are dereferenced directly, so
    // SmallLibrary must fill in all of them.
    ExpectSingleBook(root, singlebook::Book::Milindapanha, *library.milindapanha);
    ExpectSingleBook(root, singlebook::Book::Visuddhimagga, *library.visuddhimagga);
    ExpectSingleBook(root, singlebook::Book::Buddhadhamma, *library.buddhadhamma);

    const auto chantNames = catalog::ReadList(JoinPath(root, catalog::ChantList));
    ASSERT_EQ(chantNames.size(), 4u);
    // The chant list, the library's chants and ChantBookAt share one order, so the same k means
    // one book in all three.
    for (int k = 0; k < 4; ++k) {
        EXPECT_EQ(chantNames[std::size_t(k)], library.chants[std::size_t(k)].listName);
        EXPECT_EQ(chant::ReadChantBook(root, *chant::ChantBookAt(k)),
                  library.chants[std::size_t(k)].text);
    }

    const std::string others = OthersFolder(root);
    const auto &entries = *library.encyclopedia;
    // Entries are found by their place in the word list, counted from 0, unlike volumes and items.
    const auto headwords = saraproc::ReadWordList(others);
    ASSERT_EQ(headwords.size(), entries.size());
    for (std::size_t n = 0; n < entries.size(); ++n) {
        EXPECT_EQ(headwords[n], entries[n].headword);
        EXPECT_EQ(saraproc::ReadEntry(others, int(n)), entries[n].article);
    }
}

INSTANTIATE_TEST_SUITE_P(BothLevels, RoundTrip,
                         ::testing::Values(CompressionLevel::Fast, CompressionLevel::Best));

TEST(ArchiveWriter, LongNamesAreStoredCutToSixteenBytesAndFoundThatWay) {
    test::TempDir dir;
    // The cut to 16 bytes drops just the final t, which leaves a stored name ending in .tx.
    const std::string name = test::Tis("สวดมนต์,1-151.txt"); // 17 bytes
    test::WriteBytes(
        dir / "a.pak",
        PackArchive({{name, "chant text"}, {"", "empty name"}, {"x", ""}}, CompressionLevel::Fast));
    std::string out;
    const std::string path = (dir / "a.pak").string();
    // A name that is not stored gives 0, while a member that is found gives its unpacked size, 10
    // for the chant text.
    EXPECT_EQ(uunpak::UnpakMember(path, name, out), 0) << "the full 17-byte name is not stored";
    EXPECT_EQ(uunpak::UnpakMember(path, name.substr(0, 16), out), 10);
    EXPECT_EQ(out, "chant text");
    // out still holds the text of the member before, so the check after this one shows that an
    // empty member clears it.
    EXPECT_EQ(uunpak::UnpakMember(path, "x", out), 0) << "an empty member unpacks to nothing";
    EXPECT_EQ(out, "");
}

} // namespace
} // namespace palora::writer
