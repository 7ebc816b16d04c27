// Packed archives: finding members by name, where their streams lie, and damaged files.
#include "core/data/dataerror.h"
#include "core/data/uunpak.h"
#include "tests/core/data/datafixtures.h"
#include "tests/support/fixturelibrary.h"

#include <gtest/gtest.h>

#include <cstring>
#include <optional>
#include <vector>

namespace palora::test {
namespace {

using uunpak::UnpakMember;

struct Member {
    std::string name;
    std::string bytes;
};

// Hand-laid archive: streams stored in the given order, offsets counted from the data area.
std::string ArchiveOf(const std::vector<Member> &members) {
    std::vector<RawEntry> entries;
    std::string data;
    for (const Member &member : members) {
        const std::string stream = Packed(member.bytes);
        // The offset is the length of the data area so far, so the entry has to be added before
        // its stream is appended. With streams of 9 and 20 bytes the two entries get offsets 0 and
        // 9.
        entries.push_back({member.name, static_cast<std::uint32_t>(data.size()),
                           static_cast<std::uint32_t>(stream.size()),
                           static_cast<std::uint32_t>(member.bytes.size())});
        data += stream;
    }
    return RawArchive(entries, data);
}

class ArchiveTest : public ::testing::Test {
protected:
    std::string Write(std::string_view name, std::string_view bytes) {
        WriteBytes(dir / name, bytes);
        return (dir / name).string();
    }

    TempDir dir;
};

// BIG is listed first but stored second, at offset smallStream.size(). Offsets counted from the
// start of the file, or streams taken in directory order, would give the wrong bytes. The UNUSED
// entry makes the directory longer than the two members that are read.
TEST_F(ArchiveTest, StreamOffsetsCountFromTheEndOfTheDirectory) {
    const std::string big = NoiseBytes(5000, 1);
    const std::string small = Tis("นะโม ตัสสะ ภะคะวะโต\r\n");
    const std::string bigStream = Packed(big);
    const std::string smallStream = Packed(small);
    // The data area holds the small stream first, so the entry listed first is not at offset 0.
    const std::string path =
        Write("A.PAK", RawArchive({{"BIG", static_cast<std::uint32_t>(smallStream.size()),
                                    static_cast<std::uint32_t>(bigStream.size()), 5000},
                                   {"UNUSED", 0, 0, 0},
                                   {"SMALL", 0, static_cast<std::uint32_t>(smallStream.size()),
                                    static_cast<std::uint32_t>(small.size())}},
                                  smallStream + bigStream));

    std::string out;
    EXPECT_EQ(UnpakMember(path, "BIG", out), 5000);
    EXPECT_EQ(out, big);
    // The same string receives both members, so the second call has to replace the 5000 bytes of
    // the first, not append to them.
    EXPECT_EQ(UnpakMember(path, "SMALL", out), static_cast<std::int32_t>(small.size()));
    EXPECT_EQ(out, small);
}

// A name ends at its first zero byte or at the end of its 16-byte field, in the directory and in
// the query alike. Of two entries with the same name the first one listed wins.
TEST_F(ArchiveTest, NamesCompareAsNulTerminatedCaseSensitiveStrings) {
    const std::string path =
        Write("N.PAK", ArchiveOf({{"TDAT07.DAT", "seven"},
                                  {"ABCDEFGHIJKLMNOP", "sixteen bytes of name"},
                                  {"DUP.DAT", "first"},
                                  {"DUP.DAT", "second copy"},
                                  {std::string("AB\0CD", 5), "cut at the zero"}}));
    struct Case {
        std::string query;
        std::optional<std::string> found;
    };
    // The queries with a zero inside are built with an explicit length, because a plain C string
    // would stop at the zero. The 13 bytes of the last such query are 10 of name, the zero, and 2
    // more that must not count. The query of 17 letters must not match the name of 16 that it
    // starts with.
    const Case cases[] = {
        {"TDAT07.DAT", "seven"},
        {"TDAT07.DA", std::nullopt},   // last character removed
        {"TDAT07.DATX", std::nullopt}, // one character more
        {"tdat07.dat", std::nullopt},
        {"ABCDEFGHIJKLMNOP", "sixteen bytes of name"}, // fills the field, no terminator
        {"ABCDEFGHIJKLMNO", std::nullopt},
        {"ABCDEFGHIJKLMNOPQ", std::nullopt},
        {"DUP.DAT", "first"},
        {"AB", "cut at the zero"},
        {std::string("AB\0CD", 5), "cut at the zero"},
        {std::string("TDAT07.DAT\0XY", 13), "seven"},
        {"", std::nullopt},
    };
    for (const Case &c : cases) {
        // PrintToString quotes the query and escapes the zero byte, so the empty query and the
        // ones with a zero inside can be told apart in a failure.
        SCOPED_TRACE(testing::PrintToString(c.query));
        // A name that is not found gives 0 and leaves the output alone. The return value cannot
        // tell that from an empty member, which gives 0 too but clears the output, so the old text
        // has to be checked as well.
        std::string out = "untouched";
        const std::int32_t size = UnpakMember(path, c.query, out);
        if (c.found) {
            EXPECT_EQ(out, *c.found);
            EXPECT_EQ(size, static_cast<std::int32_t>(c.found->size()));
        } else {
            EXPECT_EQ(out, "untouched");
            EXPECT_EQ(size, 0);
        }
    }
}

TEST_F(ArchiveTest, EmptyDirectoryFindsNothing) {
    // The first word of the header is the number of entries. With 0 there, neither the second word
    // nor the 100 bytes that follow may be taken for a directory entry.
    for (const std::string &bytes : {U32s({0, 0}), U32s({0, 7}) + NoiseBytes(100, 2)}) {
        const std::string path = Write("EMPTY.PAK", bytes);
        std::string out = "untouched";
        EXPECT_EQ(UnpakMember(path, "TDAT01.DAT", out), 0);
        EXPECT_EQ(out, "untouched");
    }
}

TEST_F(ArchiveTest, EmptyMemberIsFoundAndClearsTheOutput) {
    // Stored with no stream at all, and as the writer stores it: a bare end marker.
    const std::string path =
        Write("E.PAK", RawArchive({{"NONE", 0, 0, 0}, {"MARKER", 0, 3, 0}}, Packed("")));
    for (const char *name : {"NONE", "MARKER"}) {
        SCOPED_TRACE(name);
        std::string out = "untouched";
        EXPECT_EQ(UnpakMember(path, name, out), 0);
        EXPECT_EQ(out, "");
    }
}

TEST_F(ArchiveTest, ReadsWhatTheWriterPacks) {
    const std::vector<writer::ArchiveMember> members = {
        {"TDAT01.DAT", NoiseBytes(200000, 3)},
        {"TDAT02.DAT", Tis("พระวินัยปิฎก\r\n")},
        {"TDAT03.DAT", ""},
        {"TDAT04.DAT", std::string(70000, 'a')}, // packs to far fewer bytes than it unpacks to
        {"TDAT05.DAT", NoiseBytes(3u << 20, 6)}, // unpacks into huge pages
    };
    WriteArchive(dir / "W.PAK", members);
    for (const writer::ArchiveMember &member : members) {
        SCOPED_TRACE(member.name);
        std::string out;
        EXPECT_EQ(UnpakMember((dir / "W.PAK").string(), member.name, out),
                  static_cast<std::int32_t>(member.bytes.size()));
        EXPECT_EQ(out, member.bytes);
        // The overload that fills a Bytes block must give the same size and content as the one
        // that fills a string.
        Bytes block;
        EXPECT_EQ(UnpakMember((dir / "W.PAK").string(), member.name, block),
                  static_cast<std::int32_t>(member.bytes.size()));
        EXPECT_EQ(block.view(), member.bytes);
    }
    // A missing name leaves a Bytes block alone too. The block holds exactly the three letters
    // without a terminator, since view() is compared over its whole length.
    Bytes untouched(3);
    std::memcpy(untouched.data(), "old", 3);
    EXPECT_EQ(UnpakMember((dir / "W.PAK").string(), "TDAT06.DAT", untouched), 0);
    EXPECT_EQ(untouched.view(), "old");
}

TEST_F(ArchiveTest, ArchiveThatCannotBeOpenedNamesItsPath) {
    std::filesystem::create_directories(dir / "FOLDER.PAK");
    // The folder is a case of its own because on POSIX systems a directory can be opened for
    // reading and fails only when it is read. Both errors have to arrive as a DataError with the
    // path.
    for (const char *name : {"MISSING.PAK", "FOLDER.PAK"}) {
        SCOPED_TRACE(name);
        const std::string path = (dir / name).string();
        std::string out = "untouched";
        try {
            UnpakMember(path, "TDAT01.DAT", out);
            ADD_FAILURE() << "no DataError";
        } catch (const DataError &error) {
            EXPECT_EQ(error.path(), path);
            EXPECT_NE(std::string(error.what()).find(path), std::string::npos);
        }
        EXPECT_EQ(out, "untouched");
    }
}

TEST_F(ArchiveTest, DamagedArchivesThrowInsteadOfReadingOutOfBounds) {
    const std::string text = Tis("ธรรมะ ") + std::string(300, 'x');
    const std::string stream = Packed(text);
    const auto packed = static_cast<std::uint32_t>(stream.size());
    const auto unpacked = static_cast<std::uint32_t>(text.size());
    // The header and one entry with no data area behind them. The cases below cut its last byte
    // off, or take it from byte 8 on to put the same entry behind a header with another count.
    const std::string directory = RawArchive({{"M", 0, packed, unpacked}}, "");
    struct Case {
        const char *fault;
        std::string bytes;
    };
    // Each case breaks one thing about the archive. The offset near 4 GB checks the sum of offset
    // and length: 0xFFFFFFF0 + 0x20 is 0x10 when kept in 32 bits, which no longer looks like a
    // position far past the end. The size 0x80000000 is the first that does not fit the signed
    // 32-bit return value, and 0xFFFFFFFF would come out as -1.
    const Case cases[] = {
        {"empty file", ""},
        {"header of 4 bytes", U32s({0})},
        {"header of 7 bytes", std::string(7, '\0')},
        {"directory missing", U32s({1, 0})},
        {"directory one byte short", directory.substr(0, directory.size() - 1)},
        {"count far past the file", U32s({0xFFFFFFFF, 0}) + directory.substr(8)},
        {"stream starts past the end", RawArchive({{"M", packed + 1, 1, 1}}, stream)},
        {"stream runs one byte past the end", RawArchive({{"M", 0, packed + 1, unpacked}}, stream)},
        {"offset near 4 GB", RawArchive({{"M", 0xFFFFFFF0u, 0x20, 1}}, stream)},
        {"stream unpacks to less than stored",
         RawArchive({{"M", 0, packed, unpacked + 1}}, stream)},
        {"stream unpacks to more than stored",
         RawArchive({{"M", 0, packed, unpacked - 1}}, stream)},
        {"stream cut before its end marker",
         RawArchive({{"M", 0, packed - 3, unpacked}}, stream.substr(0, stream.size() - 3))},
        {"stream of noise", RawArchive({{"M", 0, 512, 4000}}, NoiseBytes(512, 4))},
        {"no stream for a non-empty member", RawArchive({{"M", 0, 0, 5}}, stream)},
        {"impossible size", RawArchive({{"M", 0, packed, 0xFFFFFFFFu}}, stream)},
        {"size past 2 GB", RawArchive({{"M", 0, packed, 0x80000000u}}, stream)},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.fault);
        // The cases share one file name, so each write must replace the whole file of the case
        // before. The text in the output after a throw is not checked here, unlike for an archive
        // that cannot be opened.
        const std::string path = Write("BAD.PAK", c.bytes);
        std::string out = "untouched";
        try {
            UnpakMember(path, "M", out);
            ADD_FAILURE() << "no DataError";
        } catch (const DataError &error) {
            EXPECT_EQ(error.path(), path);
        }
    }
}

TEST(LzoDecompress, RefusesOutputThatWouldNotFit) {
    const std::string text(1000, 'k');
    const std::string stream = Packed(text);
    // One byte less than the text needs. The refusal is nullopt and not a shortened size, while a
    // buffer of exactly 1000 bytes is enough, so no spare room is asked of the caller.
    std::vector<char> room(999);
    EXPECT_EQ(uunpak::LzoDecompress(stream, room.data(), room.size()), std::nullopt);
    room.resize(1000);
    EXPECT_EQ(uunpak::LzoDecompress(stream, room.data(), room.size()), 1000u);
    EXPECT_EQ(std::string(room.begin(), room.end()), text);
}

TEST(LzoDecompress, AcceptsBytesAfterTheEndMarker) {
    const std::string text = Tis("อรรถกถา ") + "abcabcabc";
    std::vector<char> room(text.size());
    // Decoding stops at the end marker, so the 40 bytes behind it neither count as damage nor
    // reach the output. The result is the size of the text alone.
    EXPECT_EQ(uunpak::LzoDecompress(Packed(text) + NoiseBytes(40, 5), room.data(), room.size()),
              text.size());
    EXPECT_EQ(std::string(room.begin(), room.end()), text);
}

} // namespace
} // namespace palora::test
