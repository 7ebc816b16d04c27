/*
 * Turns a library held in memory into the files below a data root. WriteLibrary is the way in: it
 * checks the free-form file names, then hands each part that is present to its own function, which
 * packs the data into strings and gives them to WriteFileAtomically. A position in a vector stands
 * for a volume or book number throughout, so the order of the vectors decides member names, table
 * rows and list lines alike. Texts are compressed, while tables, lists and link files are written
 * as they are packed.
 */
#include "writer/librarywriter.h"

#include "core/data/cataloglists.h"
#include "core/data/chantbooks.h"
#include "core/data/parallel.h"
#include "core/data/saraproc.h"
#include "core/data/singlebook.h"
#include "core/data/tlinkaproc.h"
#include "writer/archivewriter.h"
#include "writer/filewriter.h"
#include "writer/searchindexwriter.h"

#include <stdexcept>

namespace palora::writer {

namespace fs = std::filesystem;

namespace {

using canon::Collection;
using canon::Kind;

// Gives one volume's bytes for one kind of archive, so that WriteCanonCollection can run the same
// loop for each kind. A kind outside the switch gives an empty member.
std::string MemberBytes(const CanonVolume &volume, Kind kind) {
    switch (kind) {
    case Kind::Text: return volume.text;
    case Kind::Contents: return JoinCrLf(volume.contents);
    case Kind::HeadingLines: return PackHeadingLines(volume.headingLines);
    case Kind::PageRanges: return PackPageRanges(volume.pages);
    case Kind::PageHeaders: return JoinCrLf(volume.pageHeaders);
    }
    return {};
}

// The text goes into an archive of one member; contents, heading lines and pages become
// uncompressed files beside it. A book without a page table gets no page file, and its pages are
// ignored.
void WriteSingleBook(const fs::path &others, singlebook::Book book, const SingleBook &data,
                     CompressionLevel level) {
    WriteFileAtomically(others / singlebook::ArchiveFile(book),
                        PackArchive({{singlebook::TextMember(book), data.text}}, level));
    WriteFileAtomically(others / singlebook::ContentsFile(book), JoinCrLf(data.contents));
    WriteFileAtomically(others / singlebook::HeadingFile(book),
                        PackHeadingLines(data.headingLines));
    if (singlebook::HasPageTable(book))
        WriteFileAtomically(others / singlebook::PageFile(book), PackPageRanges(data.pages));
}

void WriteChantBooks(const fs::path &root, const std::vector<ChantBook> &chants,
                     CompressionLevel level) {
    // Checked before the first write, so that too long a list leaves no chant file behind, and so
    // that each index passed to ChantBookAt below stays under ChantBookCount.
    if (chants.size() > static_cast<std::size_t>(chant::ChantBookCount))
        throw std::length_error("there are at most four chant books");
    std::vector<std::string> names;
    // Position k picks the fixed archive and member names, so reordering the vector moves a text
    // to another file. With fewer books, the later archives are not written.
    for (std::size_t k = 0; k < chants.size(); ++k) {
        const chant::ChantBook *book = chant::ChantBookAt(static_cast<int>(k));
        WriteFileAtomically(root / book->archive,
                            PackArchive({{book->member, chants[k].text}}, level));
        names.push_back(chants[k].listName);
    }
    WriteFileAtomically(root / catalog::ChantList, JoinCrLf(names));
}

// Volume in the low half, number in the high half: volume 2, number 300 (0x12C) gives 0x012C0002.
// As a volume is at least 1, no record is zero, which sets it apart from an empty slot in
// PackLinkTable. The range is checked first because the casts would wrap a negative value.
std::uint32_t LinkRecord(const LinkTarget &target) {
    if (target.volume < 1 || target.volume > 0xFFFF || target.number < 0 || target.number > 0xFFFF)
        throw std::out_of_range("a link target does not fit its 16-bit fields");
    return static_cast<std::uint32_t>(target.volume) |
           (static_cast<std::uint32_t>(target.number) << 16);
}

// A plain file name, so that no file lands outside the folder.
void CheckPlainFileName(const std::string &name, const char *folder) {
    if (name.empty() || name == "." || name == ".." ||
        name.find_first_of("/\\") != std::string::npos || name.find('\0') != std::string::npos)
        throw std::invalid_argument("\"" + name + "\" is not a file name for the " + folder +
                                    " folder");
}

} // namespace

void WriteCanonCollection(const fs::path &bible, Collection collection,
                          const std::vector<CanonVolume> &volumes, CompressionLevel level) {
    std::vector<Kind> kinds = {Kind::Text, Kind::Contents, Kind::HeadingLines, Kind::PageRanges};
    if (collection == Collection::Atthakatha)
        kinds.push_back(Kind::PageHeaders);
    for (Kind kind : kinds) {
        std::vector<ArchiveMember> members;
        // A volume with no text still gets its member, so the numbers of the volumes after it do
        // not shift.
        for (std::size_t i = 0; i < volumes.size(); ++i) {
            const int volume = static_cast<int>(i + 1);
            members.push_back(
                {canon::MemberName(collection, kind, volume), MemberBytes(volumes[i], kind)});
        }
        WriteFileAtomically(bible / canon::ArchiveName(collection, kind),
                            PackArchive(members, level));
    }
    if (collection == Collection::Tipitaka) {
        // The blocks are joined in volume order and nothing is added between them to tell the
        // volumes apart.
        std::string itemTable;
        for (const CanonVolume &volume : volumes)
            itemTable += PackItemBlock(volume.items);
        WriteFileAtomically(bible / canon::ItemTableFile, itemTable);
    }
    std::vector<std::string> names;
    for (const CanonVolume &volume : volumes)
        names.push_back(volume.name);
    const char *list =
        collection == Collection::Tipitaka ? catalog::TipitakaList : catalog::AtthakathaList;
    // The list belongs in the folder above, so `bible` must come without a trailing separator: the
    // parent of "root/bible/" is "root/bible" itself.
    WriteFileAtomically(bible.parent_path() / list, JoinCrLf(names));
}

// Every volume has a full row of slots, four bytes each, and a slot without a link keeps its zero
// bytes. The order of the links does not matter, since each position is computed from the link's
// source.
std::string PackLinkTable(const LinkMap &links, int volumes, int slotsPerVolume) {
    std::string table(std::size_t(volumes) * std::size_t(slotsPerVolume) * 4, '\0');
    for (const auto &[source, target] : links) {
        const auto [volume, number] = source;
        // Without this check a number past the last slot would land in the next volume's row, and
        // a zero would wrap in the unsigned subtraction below.
        if (volume < 1 || volume > volumes || number < 1 || number > slotsPerVolume)
            throw std::out_of_range("a link starts at volume " + std::to_string(volume) + ", " +
                                    std::to_string(number) + ", which the table cannot hold");
        std::string record;
        AppendU32(record, LinkRecord(target));
        // Both parts of the source count from 1. With 1000 slots a volume, volume 2 number 3
        // starts at (1 * 1000 + 2) * 4 = 4008.
        const std::size_t at =
            (std::size_t(volume - 1) * std::size_t(slotsPerVolume) + std::size_t(number - 1)) * 4;
        table.replace(at, 4, record);
    }
    return table;
}

void WriteEncyclopedia(const fs::path &others, const std::vector<EncyclopediaEntry> &entries,
                       CompressionLevel level) {
    std::vector<std::string> packed(entries.size());
    // Each task stores only into its own element of a vector sized beforehand, so no lock is
    // needed. Joining waits for the loop below, because an offset depends on the packed sizes
    // before it.
    ParallelFor(entries.size(),
                [&](std::size_t i) { packed[i] = LzoCompress(entries[i].article, level); });
    std::vector<std::string> headwords;
    std::string index;
    std::string articles;
    for (std::size_t i = 0; i < entries.size(); ++i) {
        headwords.push_back(entries[i].headword);
        // An index record is the article's unpacked size, then its packed start, taken before the
        // article is appended. Articles of 500 and 300 bytes that pack to 200 and 150 give 500, 0,
        // 300, 200.
        AppendU32(index, static_cast<std::uint32_t>(entries[i].article.size()));
        AppendU32(index, static_cast<std::uint32_t>(articles.size()));
        articles += packed[i];
    }
    WriteFileAtomically(others / saraproc::WordListFile, JoinCrLf(headwords));
    WriteFileAtomically(others / saraproc::IndexFile, index);
    WriteFileAtomically(others / saraproc::ArticleFile, articles);
}

void WriteLibrary(const fs::path &root, const Library &library, const WriteOptions &options) {
    const fs::path bible = root / "bible";
    const fs::path others = root / "others";
    for (const auto &entry : library.otherFiles)
        CheckPlainFileName(entry.first, "others"); // before anything is written
    for (const auto &entry : library.guideFiles)
        CheckPlainFileName(entry.first, "guide");
    fs::create_directories(root);
    // An empty collection is passed over, and its files from an earlier run are not removed here.
    if (!library.tipitaka.empty())
        WriteCanonCollection(bible, Collection::Tipitaka, library.tipitaka, options.level);
    if (!library.atthakatha.empty())
        WriteCanonCollection(bible, Collection::Atthakatha, library.atthakatha, options.level);
    WriteSearchIndex(bible, library, options.level);
    // Links without any volume still come here: PackLinkTable then has no row for them and throws,
    // rather than the links being dropped unnoticed.
    if (!library.tipitaka.empty() || !library.tipitakaLinks.empty())
        WriteFileAtomically(root / "link" / tlinkaproc::TipitakaLinkFile,
                            PackLinkTable(library.tipitakaLinks,
                                          static_cast<int>(library.tipitaka.size()),
                                          tlinkaproc::TipitakaLinkSlots));
    if (!library.atthakatha.empty() || !library.atthakathaLinks.empty())
        WriteFileAtomically(root / "link" / tlinkaproc::AtthakathaLinkFile,
                            PackLinkTable(library.atthakathaLinks,
                                          static_cast<int>(library.atthakatha.size()),
                                          tlinkaproc::AtthakathaLinkSlots));
    if (library.milindapanha)
        WriteSingleBook(others, singlebook::Book::Milindapanha, *library.milindapanha,
                        options.level);
    if (library.visuddhimagga)
        WriteSingleBook(others, singlebook::Book::Visuddhimagga, *library.visuddhimagga,
                        options.level);
    if (library.buddhadhamma)
        WriteSingleBook(others, singlebook::Book::Buddhadhamma, *library.buddhadhamma,
                        options.level);
    if (!library.chants.empty())
        WriteChantBooks(root, library.chants, options.level);
    // Tests presence, not size: an encyclopedia that is present but has no entries still gets its
    // three files.
    if (library.encyclopedia)
        WriteEncyclopedia(others, *library.encyclopedia, options.level);
    // These follow the books and the encyclopedia, so an entry that shares a name with one of
    // their files is written last.
    for (const auto &[name, bytes] : library.otherFiles)
        WriteFileAtomically(others / name, bytes);
    for (const auto &[name, bytes] : library.guideFiles)
        WriteFileAtomically(root / GuideFolderName / name, bytes);
    if (library.manual)
        WriteFileAtomically(root / ManualFileName, *library.manual);
}

} // namespace palora::writer
