// palora-lib check: a consistent library passes; each kind of damage is listed with its file.
#include "core/data/canonvolume.h"
#include "core/data/libraryfolders.h"
#include "core/data/littleendian.h"
#include "core/data/uunpak.h"
#include "core/search/searchfiles.h"
#include "tests/support/fixturelibrary.h"
#include "tests/support/tempdir.h"
#include "tools/palora-lib/commandline.h"
#include "tools/palora-lib/librarycheck.h"
#include "writer/archivewriter.h"
#include "writer/demo/bmpwriter.h"
#include "writer/librarywriter.h"
#include "writer/lzocompress.h"
#include "writer/tablepacking.h"

#include <algorithm>
#include <functional>
#include <gtest/gtest.h>
#include <span>
#include <sstream>

namespace palora::tool {
namespace {

namespace fs = std::filesystem;
using writer::Library;

// One line per problem, for failure messages; a clean report gives an empty string.
std::string Describe(const CheckReport &report) {
    std::string text;
    for (const Problem &problem : report.problems)
        text += problem.file + ": " + problem.message + "\n";
    return text;
}

TEST(Check, SmallLibraryIsCompleteAndConsistent) {
    test::TempDir dir;
    writer::WriteLibrary(dir.path(), test::SmallLibrary());
    const CheckReport report = CheckLibrary(dir.str(), {});
    EXPECT_TRUE(report.problems.empty()) << Describe(report);
    // A library from before the greeting windows passes; what it lacks is only noted.
    const auto greetings =
        std::find_if(report.notes.begin(), report.notes.end(), [](const std::string &note) {
            // The missing files are gathered in a single note, so the loop below looks for all
            // five names in the same string.
            return note.find("greeting") != std::string::npos;
        });
    // Must be fatal: the loop below dereferences the iterator.
    ASSERT_NE(greetings, report.notes.end());
    for (const char *file :
         {"preface.txt", "intro.txt", "somdej1024.bmp", "donataterlist.bmp", "sound.wav"})
        EXPECT_NE(greetings->find(file), std::string::npos) << *greetings;
    // The option set here turns on the search-file checks, as --search does on the command line.
    const CheckReport searched = CheckLibrary(dir.str(), {true});
    EXPECT_TRUE(searched.problems.empty()) << Describe(searched);

    std::ostringstream out, err;
    EXPECT_EQ(RunCommandLine({"check", dir.str()}, out, err), 0) << out.str() << err.str();
    EXPECT_EQ(RunCommandLine({"check", dir.str(), "--search"}, out, err), 0)
        << out.str() << err.str();

    // Takes away the search files of both collections and leaves the rest. The same folder must
    // then pass a plain check and fail one with --search.
    for (const char *file : {"DIC.SDB", "TPSDB.IDX", "ATSDB.IDX", "TPSDB.PAK", "ATSDB.PAK",
                             "TP.SDM", "AT.SDM", "TPSNDB.PAK", "ATSPDB.PAK"})
        fs::remove(dir / "bible" / file);
    EXPECT_EQ(RunCommandLine({"check", dir.str()}, out, err), 0) << out.str() << err.str();
    EXPECT_EQ(RunCommandLine({"check", dir.str(), "--search"}, out, err), 1)
        << "search files are required only when asked for";
}

// One row of a damage table. A row spoils the library in one of two places: in memory, so that the
// writer itself writes inconsistent files, or on disk, after a consistent library was written. The
// row passes when a single reported problem matches both its file and its message.
struct Damage {
    const char *name;
    // Changes the description before it is written; nullptr leaves it as SmallLibrary made it.
    std::function<void(Library &)> beforeWriting;
    // Gets the data root once the files exist; nullptr leaves them as written.
    std::function<void(const fs::path &)> afterWriting;
    const char *file;    // the problem's file ends with this
    const char *message; // and its message holds this
};

// Loads the whole file, lets the callback edit the bytes in place and writes them back, so a
// change may also alter the length. The file must exist: a missing one would read as empty and be
// created.
void Rewrite(const fs::path &path, const std::function<void(std::string &)> &change) {
    std::string bytes = test::ReadBytes(path);
    change(bytes);
    test::WriteBytes(path, bytes);
}

// A 3 x 2 picture: rows of 9 pixel bytes and 3 bytes of padding.
std::string Bitmap() {
    // The 54 header bytes and two rows of 12 make 78 bytes. The rows below that spoil a picture
    // rely on this: cutting it to 54 + 8 + 3 = 65 ends it inside the first row, while the edits at
    // bytes 18 and 30 change the width and the compression and keep the length.
    return writer::demo::EncodeBmp(writer::demo::Picture(3, 2, {249, 233, 193}));
}

// Writes the library with each damage done and checks that check lists it with its file.
void ExpectEachListed(std::span<const Damage> damages, bool search) {
    // Each damage starts from a new library in a new folder, so damages cannot add up and one
    // row's problem cannot satisfy another.
    for (const Damage &damage : damages) {
        SCOPED_TRACE(damage.name);
        Library library = test::SmallLibrary();
        // A nullptr in the table becomes an empty std::function, and calling that would throw.
        if (damage.beforeWriting)
            damage.beforeWriting(library);
        test::TempDir dir;
        writer::WriteLibrary(dir.path(), library, {writer::CompressionLevel::Fast});
        if (damage.afterWriting)
            damage.afterWriting(dir.path());

        const CheckReport report = CheckLibrary(dir.str(), {search});
        // Extra problems are allowed, because one damage can break several rules. File and message
        // must match within the same problem, though, or two unrelated ones could pass together.
        bool found = false;
        for (const Problem &problem : report.problems) {
            found = found || (problem.file.ends_with(damage.file) &&
                              problem.message.find(damage.message) != std::string::npos);
        }
        EXPECT_TRUE(found) << "expected " << damage.file << ": " << damage.message << "\ngot:\n"
                           << Describe(report);

        // The command line must agree with the report: exit code 1, and the same message in its
        // standard output.
        std::ostringstream out, err;
        std::vector<std::string> arguments = {"check", dir.str()};
        if (search)
            arguments.push_back("--search");
        EXPECT_EQ(RunCommandLine(arguments, out, err), 1);
        EXPECT_NE(out.str().find(damage.message), std::string::npos) << out.str();
    }
}

TEST(Check, EachDamageIsListedWithItsFile) {
    const Damage damages[] = {
        {"link to a missing page",
         [](Library &l) {
             // Adds a link where SmallLibrary has none. Item 3 of volume 1 exists, so the target
             // alone is wrong: Atthakatha volume 2 has 80 / 40 = 2 pages.
             l.tipitakaLinks[{1, 3}] = {2, 9};
         },
         nullptr, "link/TA.LNK", "links to Atthakatha volume 2 page 9, which does not exist"},
        {"link to a missing item",
         [](Library &l) {
             // The other direction, from a page to an item: Tipitaka volume 2 has 90 / 15 = 6
             // items.
             l.atthakathaLinks[{1, 2}] = {2, 40};
         },
         nullptr, "link/AT.LNK", "links to Tipitaka volume 2 item 40, which does not exist"},
        {"link to a missing volume",
         [](Library &l) {
             // The library has two Atthakatha volumes, so here the volume is missing, not the
             // page.
             l.tipitakaLinks[{1, 3}] = {3, 1};
         },
         nullptr, "link/TA.LNK", "Atthakatha volume 3 page 1, which does not exist"},
        {"heading past the text", [](Library &l) { l.tipitaka[1].headingLines[1] = 90; }, nullptr,
         "TPTDB.PAK (TDAT02.TDB)", "heading 2 is at line 90, past the text's 90 lines"},
        {"contents and heading table disagree",
         [](Library &l) { l.atthakatha[0].contents.push_back("x"); }, nullptr,
         "ATTDB.PAK (ADAT01.TDB)",
         "the contents have 3 headings but the heading table has 2 entries"},
        {"page table out of order",
         [](Library &l) { std::swap(l.tipitaka[0].pages[1], l.tipitaka[0].pages[2]); }, nullptr,
         "TPPDB.PAK (TDAT01.PDB)", "the page table is out of order: page 3"},
        {"page past the text", [](Library &l) { l.atthakatha[1].pages[1].last = 80; }, nullptr,
         "ATPDB.PAK (ADAT02.PDB)", "page 2 has lines 40 to 80, outside the text's 80 lines"},
        {"page headers missing", [](Library &l) { l.atthakatha[1].pageHeaders.pop_back(); },
         nullptr, "ATPHD.PAK (ADAT02.PHD)", "there are 2 pages but 1 page headers"},
        {"item past the text", [](Library &l) { l.tipitaka[1].items[5].last = 95; }, nullptr,
         "TPNDB.PAK (volume 2)", "item 6 has lines 75 to 95"},
        {"single book heading past its text",
         [](Library &l) { l.buddhadhamma->headingLines[1] = 50; }, nullptr, "PUTTA.TDB",
         "heading 2 is at line 50"},
        {"article without its headword", [](Library &l) { (*l.encyclopedia)[1].article = "x\r\n"; },
         nullptr, "SARA.DAT", "article 2 does not begin with its headword"},
        {"missing member", nullptr,
         [](const fs::path &root) {
             // Replaces the archive by a valid one that holds volume 1 alone. Its two lines match
             // that volume's two headings, so the contents still agree with the heading table.
             test::WriteBytes(root / "bible/TPTOC.PAK",
                              writer::PackArchive({{"TDAT01.TOC", "a\r\nb\r\n"}},
                                                  writer::CompressionLevel::Fast));
         },
         "bible/TPTOC.PAK", "has no member TDAT02.TOC"},
        {"archive cut short", nullptr,
         [](const fs::path &root) {
             // The last member's data runs to the end of the archive, so losing a single byte is
             // enough to put its end outside.
             Rewrite(root / "bible/ATDAT.PAK", [](std::string &b) { b.resize(b.size() - 1); });
         },
         "bible/ATDAT.PAK", "member \"ADAT02.DAT\" lies past the end of the archive"},
        {"damaged stream", nullptr,
         [](const fs::path &root) {
             // After the 8-byte header and one 28-byte directory entry, byte 36 is the first of
             // the packed data. The directory and its sizes stay intact, so the damage shows when
             // the member is unpacked. XOR with a nonzero value changes the byte whatever it was.
             Rewrite(root / "others/WISUT.PAK", [](std::string &b) { b[8 + 28] ^= 0x55; });
         },
         "others/WISUT.PAK", "does not unpack to its stored size"},
        {"item table short", nullptr,
         [](const fs::path &root) {
             // This table has a fixed size for each volume, 10400 bytes, so the expected length
             // follows from the number of volumes: 2 * 10400 = 20800, of which 20796 are left.
             Rewrite(root / "bible/TPNDB.PAK", [](std::string &b) { b.resize(b.size() - 4); });
         },
         "bible/TPNDB.PAK", "has 20796 bytes; 2 volumes need 20800"},
        {"missing list", nullptr, [](const fs::path &root) { fs::remove(root / "bible/atta.lst"); },
         "bible/atta.lst", "cannot open the file"},
        {"missing encyclopedia articles", nullptr,
         [](const fs::path &root) { fs::remove(root / "others/SARA.DAT"); }, "others/SARA.DAT",
         "cannot open the file"},
        {"chant archive missing", nullptr,
         [](const fs::path &root) { fs::remove(root / "others/auppa.pak"); }, "others/auppa.pak",
         "cannot open the file"},
        {"greeting picture in another format",
         [](Library &l) { l.otherFiles["somdej800.bmp"] = "GIF89a" + std::string(60, '\0'); },
         nullptr, "others/somdej800.bmp", "is not a Windows bitmap"},
        {"greeting picture cut short",
         [](Library &l) { l.otherFiles["donataterlist.bmp"] = Bitmap().substr(0, 54 + 8 + 3); },
         nullptr, "others/donataterlist.bmp", "its 3 x 2 pixels need 78"},
        {"greeting picture without width",
         [](Library &l) { l.otherFiles["somdej1920.bmp"] = Bitmap().replace(18, 4, 4, '\0'); },
         nullptr, "others/somdej1920.bmp", "does not describe a picture"},
        {"greeting picture compressed",
         [](Library &l) { l.otherFiles["somdej1366.bmp"] = Bitmap().replace(30, 1, 1, '\1'); },
         nullptr, "others/somdej1366.bmp", "compression 1"},
        {"greeting sound in another format",
         [](Library &l) { l.otherFiles["sound.wav"] = "RIFF\x04\0\0\0AVI "; }, nullptr,
         "others/sound.wav", "is not a RIFF/WAVE sound"},
    };
    // Without the search option, since none of these rows touches a search file.
    ExpectEachListed(damages, false);
}

// Gives word `word` (a line of DIC.SDB, from 0) these hits, packed at the end of the hit store;
// the index claims `extra` hits more than there are.
void PlantHits(const fs::path &root, canon::Collection collection, std::size_t word,
               const std::vector<searchproc::HitRecord> &hits, int extra = 0) {
    // Builds the hit list as the store keeps it, records in the order given and then packed, so
    // that a caller can plant an order or a volume that check must refuse.
    std::string list;
    for (const searchproc::HitRecord &hit : hits)
        searchproc::AppendHitRecord(list, hit);
    const std::string packed = writer::LzoCompress(list, writer::CompressionLevel::Fast);
    const fs::path store = root / "bible" / searchproc::HitStoreFile(collection);
    // An index entry is 12 bytes: the number of hits, the offset of the packed list in the store
    // and its packed size. A nonzero extra makes the first disagree with what the list unpacks to.
    std::string entry;
    writer::AppendI32(entry, static_cast<std::int32_t>(hits.size()) + extra);
    // The store's size before the append is the offset of the new list, so this must be read
    // before the store is rewritten below.
    writer::AppendI32(entry, static_cast<std::int32_t>(fs::file_size(store)));
    writer::AppendI32(entry, static_cast<std::int32_t>(packed.size()));
    // Appending leaves the lists of the other words where they were, so their index entries stay
    // right.
    Rewrite(store, [&](std::string &b) { b += packed; });
    // Entries stand in the order of the words, so word 3 owns bytes 36 to 47. The length does not
    // change, and the word's old list stays in the store with no entry for this word pointing to
    // it.
    Rewrite(root / "bible" / searchproc::WordIndexFile(collection),
            [&](std::string &b) { b.replace(word * 12, 12, entry); });
}

// Read straight from the archive: the reader's cached copy could outlive a rewrite that keeps
// the file's size within one clock tick.
std::vector<searchproc::PlaceRecord> ReadPlaces(const fs::path &root, canon::Collection collection,
                                                int volume) {
    std::string bytes;
    uunpak::UnpakMember((root / "bible" / searchproc::PlaceArchiveFile(collection)).string(),
                        searchproc::PlaceMemberName(collection, volume), bytes);
    std::vector<searchproc::PlaceRecord> places;
    // A record is 10 bytes: a 16-bit place number, then 32-bit start and end offsets at 2 and 6.
    // The bound stops before a partial record at the end.
    for (std::size_t at = 0; at + 10 <= bytes.size(); at += 10)
        places.push_back({ReadU16(bytes, at), ReadI32(bytes, at + 2), ReadI32(bytes, at + 6)});
    return places;
}

// The inverse of ReadPlaces; field order and widths must stay the same in both, or the tables
// would be damaged in ways the test did not intend.
std::string PackPlaces(const std::vector<searchproc::PlaceRecord> &places) {
    std::string bytes;
    for (const searchproc::PlaceRecord &place : places) {
        writer::AppendU16(bytes, place.number);
        writer::AppendI32(bytes, place.start);
        writer::AppendI32(bytes, place.end);
    }
    return bytes;
}

// Rewrites the place table of volume 1; volume 2 keeps its own.
void ChangePlaces(const fs::path &root, canon::Collection collection,
                  const std::function<void(std::vector<searchproc::PlaceRecord> &)> &change) {
    // The archive is replaced as a whole, so volume 2 is read and packed again too. Without it,
    // check would also have a missing member to report.
    std::vector<writer::ArchiveMember> members;
    for (int volume = 1; volume <= 2; ++volume) {
        auto places = ReadPlaces(root, collection, volume);
        if (volume == 1)
            change(places);
        members.push_back({searchproc::PlaceMemberName(collection, volume), PackPlaces(places)});
    }
    test::WriteBytes(root / "bible" / searchproc::PlaceArchiveFile(collection),
                     writer::PackArchive(members, writer::CompressionLevel::Fast));
}

// The size in bytes, which is also the first offset outside the text: valid offsets run from 0 to
// size - 1.
std::int32_t TextSize(const fs::path &root, canon::Collection collection, int volume) {
    return static_cast<std::int32_t>(
        canon::ReadText(BibleFolder(root.string()), collection, volume).size());
}

TEST(Check, EachSearchFileDamageIsListedWithItsFile) {
    using canon::Collection;
    const Damage damages[] = {
        {"word list missing", nullptr,
         [](const fs::path &root) { fs::remove(root / "bible/DIC.SDB"); }, "bible/DIC.SDB",
         "is missing"},
        {"hit store missing", nullptr,
         [](const fs::path &root) { fs::remove(root / "bible/ATSDB.PAK"); }, "bible/ATSDB.PAK",
         "is missing"},
        {"counts unreadable", nullptr,
         [](const fs::path &root) {
             // The name still exists but is now a folder, which separates this case from a missing
             // file.
             fs::remove(root / "bible/TP.SDM");
             fs::create_directory(root / "bible/TP.SDM");
         },
         "bible/TP.SDM", "is a folder, not a file"},
        {"word list out of order", nullptr,
         [](const fs::path &root) {
             // Swaps the first two lines, each with its line end. For "a", "b", "c" the second
             // line starts at 3 and the third at 6, and the result is "b", "a", "c".
             Rewrite(root / "bible/DIC.SDB", [](std::string &b) {
                 const std::size_t second = b.find("\r\n") + 2;
                 const std::size_t third = b.find("\r\n", second) + 2;
                 b = b.substr(second, third - second) + b.substr(0, second) + b.substr(third);
             });
         },
         "bible/DIC.SDB", "is not in byte order: line 2 comes before line 1"},
        {"word list repeats a word", nullptr,
         [](const fs::path &root) {
             // Appends a copy of the first line, line end included. The copy is out of order there
             // as well, but this row looks for the message about the repeated word.
             Rewrite(root / "bible/DIC.SDB",
                     [](std::string &b) { b += b.substr(0, b.find('\n') + 1); });
         },
         "bible/DIC.SDB", "holds a word twice"},
        {"word list with an empty line", nullptr,
         [](const fs::path &root) {
             Rewrite(root / "bible/DIC.SDB", [](std::string &b) { b = "\r\n" + b; });
         },
         "bible/DIC.SDB", "line 1 is empty"},
        {"word index short", nullptr,
         [](const fs::path &root) {
             // One entry is 12 bytes, so the last word is left without one.
             Rewrite(root / "bible/TPSDB.IDX", [](std::string &b) { b.resize(b.size() - 12); });
         },
         "bible/TPSDB.IDX", "words of DIC.SDB need"},
        {"hit list past the store", nullptr,
         [](const fs::path &root) {
             std::string offset;
             // Bytes 4 to 7 of the index are the offset in the first word's entry. Set to the
             // store's size, it makes the list begin where the file ends; the hit count and packed
             // size stay as written.
             writer::AppendI32(offset, std::int32_t(fs::file_size(root / "bible/TPSDB.PAK")));
             Rewrite(root / "bible/TPSDB.IDX", [&](std::string &b) { b.replace(4, 4, offset); });
         },
         "bible/TPSDB.PAK", "word 1: a word's hit list lies outside the file"},
        {"more hits claimed than packed", nullptr,
         [](const fs::path &root) {
             // One hit is packed and two are claimed. Words count from 0 here and from 1 in the
             // message, so index 2 is word 3.
             PlantHits(root, Collection::Atthakatha, 2, {{1, 0}}, 1);
         },
         "bible/ATSDB.PAK", "word 3: a word's hit list is damaged"},
        {"hits out of order", nullptr,
         [](const fs::path &root) {
             // Hits are ordered by volume first and by offset within it, so the larger offset 20
             // does not make up for going back to volume 1.
             PlantHits(root, Collection::Tipitaka, 3, {{2, 10}, {1, 20}});
         },
         "bible/TPSDB.PAK", "word 4: hit 2 (volume 1, offset 20) is out of order"},
        {"a hit twice", nullptr,
         [](const fs::path &root) {
             // The order is strict: a hit equal to the one before it is refused too.
             PlantHits(root, Collection::Tipitaka, 3, {{1, 10}, {2, 4}, {2, 4}});
         },
         "bible/TPSDB.PAK", "word 4: hit 3 (volume 2, offset 4) is out of order"},
        {"hit in volume 3 of 2", nullptr,
         [](const fs::path &root) {
             // The first hit is valid, so the message must single out the second.
             PlantHits(root, Collection::Tipitaka, 0, {{1, 0}, {3, 0}});
         },
         "bible/TPSDB.PAK", "word 1: hit 2 (volume 3, offset 0) names a volume outside"},
        {"hit in volume 0", nullptr,
         [](const fs::path &root) {
             // Volumes count from 1, so 0 is as wrong as a number past the last volume.
             PlantHits(root, Collection::Atthakatha, 0, {{0, 0}});
         },
         "bible/ATSDB.PAK", "word 1: hit 1 (volume 0, offset 0) names a volume outside"},
        {"hit just past its text", nullptr,
         [](const fs::path &root) {
             // An offset equal to the text's size is the smallest one past the end, which tests
             // the exact bound.
             PlantHits(root, Collection::Tipitaka, 0,
                       {{2, TextSize(root, Collection::Tipitaka, 2)}});
         },
         "bible/TPSDB.PAK", "lies outside the volume's text"},
        {"hit before its text", nullptr,
         [](const fs::path &root) {
             // Offsets are signed 32-bit numbers, so the lower bound needs a check of its own.
             PlantHits(root, Collection::Atthakatha, 0, {{1, -1}});
         },
         "bible/ATSDB.PAK", "hit 1 (volume 1, offset -1) lies outside the volume's text"},
        {"counts too long", nullptr,
         [](const fs::path &root) {
             // The length must match exactly; 1024 + 1 = 1025 bytes is refused although every
             // count is still there.
             Rewrite(root / "bible/AT.SDM", [](std::string &b) { b += 'x'; });
         },
         "bible/AT.SDM", "has 1025 bytes; the character counts need 1024"},
        {"counts disagree with the texts", nullptr,
         [](const fs::path &root) {
             // The file keeps its 1024 bytes, so its length gives nothing away. One count changes,
             // and with it the sum that is compared with the texts.
             Rewrite(root / "bible/TP.SDM", [](std::string &b) { ++b[0]; });
         },
         "bible/TP.SDM", "the counts add up to"},
        {"place member missing", nullptr,
         [](const fs::path &root) {
             // Packs volume 1's real table again, so the missing member of volume 2 is the one
             // fault.
             const auto places = ReadPlaces(root, Collection::Tipitaka, 1);
             test::WriteBytes(root / "bible/TPSNDB.PAK",
                              writer::PackArchive({{"TPNUM01.SDB", PackPlaces(places)}},
                                                  writer::CompressionLevel::Fast));
         },
         "bible/TPSNDB.PAK", "has no member TPNUM02.SDB"},
        {"places out of order", nullptr,
         [](const fs::path &root) {
             // After the swap place 2 comes first, so record 2, now holding place 1, is the one
             // that goes backwards.
             ChangePlaces(root, Collection::Atthakatha, [](auto &p) { std::swap(p[0], p[1]); });
         },
         "bible/ATSPDB.PAK", "ADAT01.SPD record 2 is out of order (place 1, bytes 0 to"},
        {"places overlap", nullptr,
         [](const fs::path &root) {
             // A place's end is its last byte, not the one after it, so starting at the previous
             // end shares one byte and already counts as an overlap.
             ChangePlaces(root, Collection::Tipitaka, [](auto &p) { p[2].start = p[1].end; });
         },
         "bible/TPSNDB.PAK", "TPNUM01.SDB record 3 overlaps the place before it (place 3"},
        {"place starts after it ends", nullptr,
         [](const fs::path &root) {
             // The smallest wrong step: a start equal to the end would still be a place of one
             // byte.
             ChangePlaces(root, Collection::Atthakatha, [](auto &p) { p[1].start = p[1].end + 1; });
         },
         "bible/ATSPDB.PAK", "ADAT01.SPD record 2 starts after it ends"},
        {"place past its text", nullptr,
         [](const fs::path &root) {
             // The end is inclusive, so size - 1 is the last valid value and size lies one byte
             // outside.
             const std::int32_t size = TextSize(root, Collection::Tipitaka, 1);
             ChangePlaces(root, Collection::Tipitaka, [&](auto &p) { p.back().end = size; });
         },
         "bible/TPSNDB.PAK", "lies outside the volume's text of"},
    };
    // With the search option on, because a plain check does not require these files.
    ExpectEachListed(damages, true);
}

} // namespace
} // namespace palora::tool
