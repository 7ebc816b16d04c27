// The link tables between Tipitaka items and Atthakatha pages.
#include "core/data/dataerror.h"
#include "core/data/tlinkaproc.h"
#include "tests/core/data/datafixtures.h"
#include "tests/support/fixturelibrary.h"
#include "writer/librarywriter.h"

#include <gtest/gtest.h>

namespace palora::test {
namespace {

using tlinkaproc::ATLink;
using tlinkaproc::TALink;

// Record at slot k: a value whose four bytes all differ from slot to slot's neighbours.
std::uint32_t SlotValue(std::uint32_t slot) { return 0x01000000u + slot * 0x10001u; }

// The cut record is made of FF bytes, so reading it as if it were whole would give a value other
// than 0. With extraBytes below 4 it stays incomplete.
std::string LinkTable(std::uint32_t slots, std::size_t extraBytes) {
    std::string table;
    for (std::uint32_t slot = 0; slot < slots; ++slot)
        table += U32s({SlotValue(slot)});
    // A record cut short at the end of the file.
    table += U32s({0xFFFFFFFF}).substr(0, extraBytes);
    return table;
}

class LinkTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Two volumes each, and a third whose first record is cut short.
        WriteBytes(dir / "TA.LNK", LinkTable(2 * 2600, 2));
        // A volume has 1300 records in this table and 2600 in the other, so a mix-up of the two
        // sizes puts volume 2 in the wrong place.
        WriteBytes(dir / "AT.LNK", LinkTable(2 * 1300, 3));
        tlinkaproc::SetLinkPath(dir.str());
    }

    TempDir dir;
};

TEST_F(LinkTest, RecordsArePlacedByVolumeAndNumber) {
    struct Case {
        const char *table;
        std::uint32_t (*link)(int, int);
        int volume, number;
        // Counted from 0 as (volume - 1) * records per volume + number - 1. For TA, volume 2 and
        // number 2600 this is 2600 + 2599 = 5199.
        int slot; // -1: no record
    };
    // The numbers stand at both ends of each volume. Number 2601 of volume 1 must give nothing,
    // although slot 2600 exists, because that slot belongs to volume 2. Volume 3 meets the cut
    // record, and volume 9 lies wholly past the end of the file.
    const Case cases[] = {
        {"TA", TALink, 1, 1, 0},     {"TA", TALink, 1, 2, 1},       {"TA", TALink, 1, 2600, 2599},
        {"TA", TALink, 2, 1, 2600},  {"TA", TALink, 2, 2600, 5199}, {"TA", TALink, 1, 0, -1},
        {"TA", TALink, 1, 2601, -1}, {"TA", TALink, 1, -1, -1},     {"TA", TALink, 3, 1, -1},
        {"TA", TALink, 9, 1, -1},    {"AT", ATLink, 1, 1, 0},       {"AT", ATLink, 1, 1300, 1299},
        {"AT", ATLink, 2, 1, 1300},  {"AT", ATLink, 2, 1300, 2599}, {"AT", ATLink, 1, 0, -1},
        {"AT", ATLink, 1, 1301, -1}, {"AT", ATLink, 3, 1, -1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message()
                     << c.table << " volume " << c.volume << " number " << c.number);
        // A missing record is answered with 0, which no slot holds, since the slot values start at
        // 0x01000000.
        const std::uint32_t expected =
            c.slot < 0 ? 0 : SlotValue(static_cast<std::uint32_t>(c.slot));
        EXPECT_EQ(c.link(c.volume, c.number), expected);
    }
}

TEST_F(LinkTest, FolderGivenOrKeptReadsTheSameFile) {
    TempDir other;
    WriteBytes(other / "TA.LNK", U32s({0x00050003}));
    // This folder holds a different first record, so the answer shows which of the two files was
    // read.
    EXPECT_EQ(tlinkaproc::TALinkIn(other.str(), 1, 1), 0x00050003u);
    EXPECT_EQ(TALink(1, 1), SlotValue(0)) << "the kept folder is not changed by TALinkIn";
    // Volume 2 starts after the 1300 records of volume 1.
    EXPECT_EQ(tlinkaproc::ATLinkIn(dir.str(), 2, 1), SlotValue(1300));
}

TEST_F(LinkTest, MissingTableThrows) {
    std::filesystem::remove(dir / "TA.LNK");
    std::filesystem::remove(dir / "AT.LNK");
    // A missing file throws, while a record missing from an existing file gives 0.
    EXPECT_THROW(TALink(1, 1), DataError);
    EXPECT_THROW(ATLink(1, 1), DataError);
}

TEST(LinkRecord, LowHalfIsTheVolumeHighHalfTheNumber) {
    // 0x000C0002 splits into 0x0002, volume 2, and 0x000C, number 12. The last case fills the high
    // half with FFFF, which must read as 65535 and not as a negative number.
    EXPECT_EQ(tlinkaproc::LinkVolume(0x000C0002), 2);
    EXPECT_EQ(tlinkaproc::LinkNumber(0x000C0002), 12);
    EXPECT_EQ(tlinkaproc::LinkVolume(0xFFFF0058), 88);
    EXPECT_EQ(tlinkaproc::LinkNumber(0xFFFF0058), 65535);
}

TEST(LinkLibrary, ReadsBackTheLinksTheWriterWrote) {
    TempDir root;
    const writer::Library library = SmallLibrary();
    writer::WriteLibrary(root.path(), library);
    tlinkaproc::SetLinkPath((root / "link").string());
    // Asks for every number of every volume, not just the linked ones, so that a link written to a
    // wrong slot is found too.
    const auto check = [](const writer::LinkMap &links, std::uint32_t (*link)(int, int),
                          int volumes, int slots) {
        for (int volume = 1; volume <= volumes; ++volume) {
            for (int number = 1; number <= slots; ++number) {
                const std::uint32_t record = link(volume, number);
                const auto found = links.find({volume, number});
                if (found == links.end()) {
                    // Volume 0 means that there is no link; volumes count from 1, so no real link
                    // looks like it. The fatal assertion leaves only this lambda, and the other
                    // table is still checked.
                    ASSERT_EQ(tlinkaproc::LinkVolume(record), 0) << volume << ", " << number;
                } else {
                    EXPECT_EQ(tlinkaproc::LinkVolume(record), found->second.volume);
                    EXPECT_EQ(tlinkaproc::LinkNumber(record), found->second.number);
                }
            }
        }
    };
    // The volume counts come from the library's own books, so volumes without any link are covered
    // as well.
    check(library.tipitakaLinks, TALink, static_cast<int>(library.tipitaka.size()), 2600);
    check(library.atthakathaLinks, ATLink, static_cast<int>(library.atthakatha.size()), 1300);
}

} // namespace
} // namespace palora::test
