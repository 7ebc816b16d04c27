/*
 * Goes through a library folder and gathers its findings in one report: problems for faults in the
 * files, notes for parts that are absent or left unchecked. The two canon collections come first,
 * because their page and item tables are kept in VolumeFacts and the link tables are then judged
 * against both. Single books, chant books, encyclopedia, search files and greeting files follow.
 * Reading a damaged file throws, and guarded turns the throw into a problem so that later checks
 * still run.
 */
#include "tools/palora-lib/librarycheck.h"

#include "core/data/bytefile.h"
#include "core/data/canonvolume.h"
#include "core/data/cataloglists.h"
#include "core/data/chantbooks.h"
#include "core/data/dataerror.h"
#include "core/data/libraryfolders.h"
#include "core/data/libraryparts.h"
#include "core/data/littleendian.h"
#include "core/data/saraproc.h"
#include "core/data/singlebook.h"
#include "core/data/textlines.h"
#include "core/data/tlinkaproc.h"
#include "core/data/uunpak.h"
#include "core/search/searchfiles.h"
#include "writer/demo/greetings.h"

#include <cstdlib>
#include <filesystem>
#include <map>
#include <optional>
#include <system_error>
#include <unordered_map>

namespace palora::tool {

namespace {

using canon::Collection;
using canon::Kind;
using canon::PageRange;

// Widens to long long first, so small integer types such as a 16-bit bit count are printed as
// digits when a message is put together.
std::string Number(long long value) { return std::to_string(value); }

// Holds the root, the options and the growing report for one pass. The check methods return only
// what a later check needs; their findings go into m_report.
class Checker {
public:
    Checker(std::string root, const CheckOptions &options)
        : m_root(std::move(root)), m_options(options) {}

    // Meant for one call per Checker, since the report is moved out at the end. Both collections
    // must be checked before checkLinks, which needs the facts of the source and of the target for
    // each link table.
    CheckReport run() {
        const VolumeFacts tipitaka = checkCanonPart(Collection::Tipitaka);
        const VolumeFacts atthakatha = checkCanonPart(Collection::Atthakatha);
        checkLinks(tipitaka, atthakatha);
        for (auto [book, part] :
             {std::pair{singlebook::Book::Milindapanha, parts::Part::Milindapanha},
              std::pair{singlebook::Book::Visuddhimagga, parts::Part::Visuddhimagga},
              std::pair{singlebook::Book::Buddhadhamma, parts::Part::Buddhadhamma}}) {
            if (partPresent(part, BookName(book)))
                checkSingleBook(book);
        }
        if (partPresent(parts::Part::ChantBooks, "chant books"))
            checkChantBooks();
        if (partPresent(parts::Part::Encyclopedia, "encyclopedia"))
            checkEncyclopedia();
        // One collection is enough to ask for the search files. With neither present there are no
        // texts to compare them with, so not even the note about skipping them is made.
        if (tipitaka.present || atthakatha.present)
            checkSearchFiles();
        checkGreetings();
        return std::move(m_report);
    }

private:
    // A library may hold only some parts, as one built from a single imported collection does:
    // a part none of whose files exist is noted, not a problem; a part with some of its files is
    // checked whole.
    bool partPresent(parts::Part part, const std::string &name) {
        // A false result has already left its note in the report, so callers just skip the part
        // and add nothing of their own.
        if (parts::HasPart(m_root, part))
            return true;
        m_report.notes.push_back("the library holds no " + name + " (none of its files are here)");
        return false;
    }

    static const char *BookName(singlebook::Book book) {
        switch (book) {
        case singlebook::Book::Milindapanha: return "Milindapanha";
        case singlebook::Book::Visuddhimagga: return "Visuddhimagga";
        case singlebook::Book::Buddhadhamma: return "Buddhadhamma";
        }
        return "";
    }

    // Libraries made before the greeting windows have none of their files: what is missing is
    // noted. A picture or sound that is there must be one the windows can show or play.
    void checkGreetings() {
        const std::string others = OthersFolder(m_root);
        std::string missing;
        for (const std::string &name : writer::demo::GreetingFileNames()) {
            const std::string path = JoinPath(others, name);
            std::error_code error;
            // The error_code form of exists does not throw. A path that cannot be examined gives
            // false and is listed among the missing files.
            if (!std::filesystem::exists(path, error)) {
                missing += (missing.empty() ? "" : ", ") + name;
                continue;
            }
            // Only pictures and sounds have their content examined. For a file with another
            // ending, being there is enough.
            if (name.ends_with(".bmp"))
                guarded(path, [&] { checkBitmap(path); });
            else if (name.ends_with(".wav"))
                guarded(path, [&] { checkWave(path); });
        }
        if (!missing.empty())
            m_report.notes.push_back("the library lacks greeting files: " + missing);
    }

    // The file and info headers of an uncompressed Windows bitmap, and pixels that fit the file.
    void checkBitmap(const std::string &path) {
        const ReadOnlyFile file(path);
        // 54 bytes are the 14-byte file header and the 40-byte info header that follows it. The
        // read must fill the whole buffer, because the fields below are taken from fixed places in
        // it.
        std::string header(54, '\0');
        if (file.readAt(0, header.data(), header.size()) < header.size() ||
            !header.starts_with("BM")) {
            problem(path, "is not a Windows bitmap (no \"BM\" header)");
            return;
        }
        const std::uint32_t offset = ReadU32(header, 10);
        const std::uint32_t infoBytes = ReadU32(header, 14);
        const std::int64_t width = ReadI32(header, 18);
        // Height may be negative, which in a bitmap means the rows run from top to bottom, so only
        // zero is refused. Holding it in 64 bits lets std::abs below work even for the lowest
        // 32-bit value.
        const std::int64_t height = ReadI32(header, 22);
        const std::uint16_t bits = ReadU16(header, 28);
        const std::uint32_t compression = ReadU32(header, 30);
        // A longer info header is accepted, since its first 40 bytes have the same layout. The
        // field at byte 26 is the number of colour planes, which is 1 in a valid bitmap.
        if (infoBytes < 40 || width <= 0 || height == 0 || ReadU16(header, 26) != 1) {
            problem(path, "has a bitmap header that does not describe a picture");
            return;
        }
        if (compression != 0 || (bits != 24 && bits != 32)) {
            problem(path, "holds " + Number(bits) + "-bit pixels with compression " +
                              Number(compression) + "; the windows read uncompressed 24-bit");
            return;
        }
        // Bitmap rows are padded to a multiple of four bytes. A 24-bit row of 101 pixels holds 303
        // bytes: 303 + 3 is 306, divided by 4 gives 76, and times 4 gives 304.
        const std::uint64_t rowBytes = (std::uint64_t(width) * bits / 8 + 3) / 4 * 4;
        const std::uint64_t needed = offset + rowBytes * std::uint64_t(std::abs(height));
        // Pixels that start inside the headers are refused as well as pixels that run past the end
        // of the file. Extra bytes after the pixels are accepted.
        if (offset < 14 + infoBytes || needed > file.size())
            problem(path, "has " + Number(long(file.size())) + " bytes; its " + Number(width) +
                              " x " + Number(height) + " pixels need " + Number(long(needed)));
    }

    void checkWave(const std::string &path) {
        const ReadOnlyFile file(path);
        std::string header(12, '\0');
        // Compares the tags at bytes 0 and 8 only. The size field between them and the chunks that
        // follow are not looked at, so a sound cut short after its header passes here.
        if (file.readAt(0, header.data(), header.size()) < header.size() ||
            !header.starts_with("RIFF") || header.substr(8) != "WAVE")
            problem(path, "is not a RIFF/WAVE sound");
    }

    // What the link check needs to know of each volume: its pages and its items.
    struct VolumeFacts {
        // Both vectors are indexed by volume number minus one. itemBlocks receives data only for
        // the Tipitaka, whose items are the ones links refer to; for the Atthakatha its entries
        // stay empty.
        std::vector<std::vector<PageRange>> pages;
        std::vector<std::string> itemBlocks;
        bool known = false;   // the collection could be read (or is absent: no volumes)
        bool present = false; // some of its files exist
    };

    // Sets the two flags that checkLinks relies on. An absent collection is known and has no
    // volumes, so a link into it is reported; one whose list could not be read stays unknown, so
    // links into it are not judged.
    VolumeFacts checkCanonPart(Collection collection) {
        const bool tipitaka = collection == Collection::Tipitaka;
        if (!partPresent(tipitaka ? parts::Part::Tipitaka : parts::Part::Atthakatha,
                         tipitaka ? "Tipitaka" : "Atthakatha")) {
            VolumeFacts absent;
            absent.known = true; // links into it point at volumes that do not exist
            return absent;
        }
        VolumeFacts facts = checkCanon(collection);
        facts.present = true;
        return facts;
    }

    void problem(const std::string &file, const std::string &message) {
        m_report.problems.push_back({file, message});
    }

    // Runs a check; a file that cannot be read becomes a problem instead of ending the run.
    template <typename Check> bool guarded(const std::string &file, Check check) {
        try {
            check();
            // DataError has its own handler because it can carry the path of the file that failed,
            // which may differ from the file named by the caller. That path is preferred when it
            // is not empty.
            return true;
        } catch (const DataError &error) {
            problem(error.path().empty() ? file : error.path(), error.fault());
        } catch (const std::exception &error) {
            problem(file, error.what());
        }
        return false;
    }

    // Gives nothing when the list cannot be read, and the problem is then already in the report.
    // An empty list that was read is a different result: a value with no lines.
    std::optional<std::vector<std::string>> readList(const std::string &relative) {
        std::optional<std::vector<std::string>> lines;
        const std::string path = JoinPath(m_root, relative);
        guarded(path, [&] { lines = catalog::ReadList(path); });
        return lines;
    }

    // Every member of an archive must lie inside the file and unpack to its stored size.
    std::optional<uunpak::ArchiveDirectory> checkArchive(const std::string &path) {
        std::optional<uunpak::ArchiveDirectory> result;
        guarded(path, [&] {
            const ReadOnlyFile archive(path);
            uunpak::ArchiveDirectory directory = uunpak::ReadDirectory(archive);
            // Each member is unpacked under its own guard, so one damaged member is reported and
            // the next is still tried. The unpacked bytes are thrown away.
            for (const uunpak::DirectoryEntry &entry : directory.entries)
                guarded(path, [&] { uunpak::ReadEntry(archive, directory, entry); });
            // The directory is moved out only after the loop, which still reads from it. It is
            // returned even if members were damaged; the result is empty only when the archive or
            // its directory could not be read.
            result = std::move(directory);
        });
        return result;
    }

    void checkPageTable(const std::string &where, const std::vector<PageRange> &pages, int lines,
                        bool gapsAllowed) {
        std::int64_t previousLast = -1;
        for (std::size_t i = 0; i < pages.size(); ++i) {
            const PageRange &page = pages[i];
            const std::string name = "page " + Number(long(i) + 1);
            // Records that describe no lines: last line 0 after the first record, and (0, 0)
            // anywhere, which a volume whose first pages are missing starts with.
            if (gapsAllowed && page.last == 0 && (i > 0 || page.first == 0))
                continue;
            if (page.first < 0 || page.last < page.first || page.last >= lines) {
                problem(where, name + " has lines " + Number(page.first) + " to " +
                                   Number(page.last) + ", outside the text's " + Number(lines) +
                                   " lines");
            } else if (page.first <= previousLast) {
                problem(where, "the page table is out of order: " + name + " starts at line " +
                                   Number(page.first) + ", not after line " + Number(previousLast));
            }
            previousLast = std::max<std::int64_t>(previousLast, page.last);
        }
    }

    void checkHeadings(const std::string &where, std::size_t contents,
                       const std::vector<std::uint16_t> &headingLines, int lines) {
        // A difference in number does not end the check: the lines below are tested for each entry
        // the heading table does have.
        if (contents != headingLines.size())
            problem(where, "the contents have " + Number(long(contents)) +
                               " headings but the heading table has " +
                               Number(long(headingLines.size())) + " entries");
        for (std::size_t i = 0; i < headingLines.size(); ++i) {
            // The entries are unsigned, so only the upper end needs a test. In a text of 100 lines
            // the last valid entry is 99. The order of the headings is not examined.
            if (headingLines[i] >= lines)
                problem(where, "heading " + Number(long(i) + 1) + " is at line " +
                                   Number(headingLines[i]) + ", past the text's " + Number(lines) +
                                   " lines");
        }
    }

    // The block holds four bytes per item, the first and last line as 16-bit numbers, so item 3 is
    // at bytes 8 to 11. Items must come in line order without sharing a line, though lines may be
    // left between them.
    void checkItems(const std::string &where, std::string_view block, int lines) {
        int previousLast = -1;
        for (int item = 1; item <= canon::ItemSlots; ++item) {
            const std::size_t at = std::size_t(item - 1) * 4;
            // A block cut short by a truncated item table ends the loop quietly; the wrong size of
            // the table is reported in checkCanon.
            if (at + 4 > block.size())
                break;
            const int first = ReadU16(block, at);
            const int last = ReadU16(block, at + 2);
            // Two zeros mark a number with no item. ItemExists uses the same rule, and the two
            // must stay in step.
            if (first == 0 && last == 0)
                continue;
            const std::string name = "item " + Number(item);
            if (last < first || last >= lines)
                problem(where, name + " has lines " + Number(first) + " to " + Number(last) +
                                   ", outside the text's " + Number(lines) + " lines");
            else if (first <= previousLast)
                problem(where,
                        name + " starts at line " + Number(first) + ", inside the item before it");
            previousLast = std::max(previousLast, last);
        }
    }

    // Checks one collection in two rounds: first the archives and tables as whole files, then each
    // volume's tables against the lines of its text. Returns the pages and item blocks that the
    // link check needs.
    VolumeFacts checkCanon(Collection collection) {
        VolumeFacts facts;
        const bool tipitaka = collection == Collection::Tipitaka;
        const std::string bible = BibleFolder(m_root);
        const auto names = readList(tipitaka ? catalog::TipitakaList : catalog::AtthakathaList);
        std::vector<Kind> kinds = {Kind::Text, Kind::Contents, Kind::HeadingLines,
                                   Kind::PageRanges};
        // Page headers are read and counted for the Atthakatha alone, just as the item table below
        // belongs to the Tipitaka alone.
        if (!tipitaka)
            kinds.push_back(Kind::PageHeaders);
        std::map<Kind, std::optional<uunpak::ArchiveDirectory>> archives;
        // The archives are unpacked before the list is needed, so damage in them is reported even
        // if the list of volumes cannot be read.
        for (Kind kind : kinds)
            archives[kind] = checkArchive(JoinPath(bible, canon::ArchiveName(collection, kind)));
        std::optional<std::string> itemTable;
        const std::string itemPath = JoinPath(bible, canon::ItemTableFile);
        if (tipitaka)
            guarded(itemPath, [&] { itemTable = ReadWholeFile(itemPath); });
        // Without the list the number of volumes is unknown. The facts go back with known still
        // false, which turns off the link tests that depend on this collection.
        if (!names)
            return facts;

        const int volumes = static_cast<int>(names->size());
        // A different number of volumes is only a note, since a library may hold a smaller
        // collection. The sizes below are measured against the list, not against the full
        // collection.
        if (volumes != canon::VolumeCount(collection))
            m_report.notes.push_back(ListName(collection) + " names " + Number(volumes) +
                                     " volumes; the full collection has " +
                                     Number(canon::VolumeCount(collection)));
        for (Kind kind : kinds) {
            const auto &directory = archives[kind];
            // Only a surplus is reported here. Members that are lacking are found by name in the
            // volume loop, where the message can say which one it is.
            if (directory && directory->entries.size() > std::size_t(volumes))
                problem(JoinPath(bible, canon::ArchiveName(collection, kind)),
                        "holds " + Number(long(directory->entries.size())) +
                            " members but the list names " + Number(volumes) + " volumes");
        }
        if (itemTable && itemTable->size() != std::size_t(volumes) * canon::ItemBlockBytes)
            problem(itemPath, "has " + Number(long(itemTable->size())) + " bytes; " +
                                  Number(volumes) + " volumes need " +
                                  Number(long(volumes) * long(canon::ItemBlockBytes)));

        // From here the vectors have one place per listed volume, so the link check can tell a
        // volume number that is out of range. A volume whose tables are not read below keeps an
        // empty page list.
        facts.known = true;
        facts.pages.resize(std::size_t(volumes));
        facts.itemBlocks.resize(std::size_t(volumes));
        for (int volume = 1; volume <= volumes; ++volume) {
            bool complete = true;
            for (Kind kind : kinds) {
                const auto &directory = archives[kind];
                const std::string member = canon::MemberName(collection, kind, volume);
                if (directory && !uunpak::FindEntry(*directory, member)) {
                    problem(JoinPath(bible, canon::ArchiveName(collection, kind)),
                            "has no member " + member);
                    complete = false;
                }
                // An archive that could not be opened makes the volume incomplete without a
                // message for each volume, because checkArchive has already reported it once.
                complete = complete && directory.has_value();
            }
            // A problem is told at the table that holds it: the archive and its member.
            auto at = [&](Kind kind) {
                return JoinPath(bible, canon::ArchiveName(collection, kind)) + " (" +
                       canon::MemberName(collection, kind, volume) + ")";
            };
            const std::string where = at(Kind::Text);
            // Done before incomplete volumes are skipped, so item links can still be judged when a
            // text is missing. The min is needed because substr throws if it starts past the end;
            // a table that is too short gives a short or empty block instead.
            if (itemTable)
                facts.itemBlocks[std::size_t(volume - 1)] = itemTable->substr(
                    std::min(itemTable->size(), std::size_t(volume - 1) * canon::ItemBlockBytes),
                    canon::ItemBlockBytes);
            if (!complete)
                continue;
            // One guard per volume: a table that cannot be read ends the checks of this volume,
            // and the loop goes on with the next.
            guarded(where, [&] {
                const std::string text = canon::ReadText(bible, collection, volume);
                // An imported canon keeps the places its source has no book for.
                if (text.empty())
                    m_report.notes.push_back(ListName(collection) + " volume " + Number(volume) +
                                             " has no text");
                // This count is the limit for headings, pages and items alike. With an empty text,
                // an entry in those tables that names a line is out of range.
                const int lines = static_cast<int>(CountTextLines(text));
                const auto contents = canon::ReadContents(bible, collection, volume);
                checkHeadings(at(Kind::HeadingLines), contents.size(),
                              canon::ReadHeadingLines(bible, collection, volume), lines);
                const auto pages = canon::ReadPageRanges(bible, collection, volume);
                // Stored before the table is checked, so the link check sees the pages even if
                // some of them are reported as wrong.
                facts.pages[std::size_t(volume - 1)] = pages;
                checkPageTable(at(Kind::PageRanges), pages, lines, true);
                if (!tipitaka) {
                    const auto headers = canon::ReadPageHeaders(bible, volume);
                    if (headers.size() != pages.size())
                        problem(at(Kind::PageHeaders),
                                "there are " + Number(long(pages.size())) + " pages but " +
                                    Number(long(headers.size())) + " page headers");
                }
                if (tipitaka && itemTable)
                    checkItems(itemPath + " (volume " + Number(volume) + ")",
                               facts.itemBlocks[std::size_t(volume - 1)], lines);
            });
        }
        return facts;
    }

    static std::string ListName(Collection collection) {
        return collection == Collection::Tipitaka ? catalog::TipitakaList : catalog::AtthakathaList;
    }

    // The two tables run in opposite directions. The Tipitaka table leads from items to Atthakatha
    // pages, the other from Atthakatha pages to Tipitaka items, so the facts change places between
    // the calls.
    void checkLinks(const VolumeFacts &tipitaka, const VolumeFacts &atthakatha) {
        const std::string folder = LinkFolder(m_root);
        checkLinkFile(JoinPath(folder, tlinkaproc::TipitakaLinkFile), tipitaka, atthakatha,
                      tlinkaproc::TipitakaLinkSlots, true);
        checkLinkFile(JoinPath(folder, tlinkaproc::AtthakathaLinkFile), atthakatha, tipitaka,
                      tlinkaproc::AtthakathaLinkSlots, false);
    }

    static bool ItemExists(const VolumeFacts &tipitaka, int volume, int item) {
        if (volume < 1 || std::size_t(volume) > tipitaka.itemBlocks.size() || item < 1 ||
            item > canon::ItemSlots)
            return false;
        const std::string &block = tipitaka.itemBlocks[std::size_t(volume - 1)];
        const std::size_t at = std::size_t(item - 1) * 4;
        return at + 4 <= block.size() && ReadU32(block, at) != 0;
    }

    static bool PageExists(const VolumeFacts &atthakatha, int volume, int page) {
        if (volume < 1 || std::size_t(volume) > atthakatha.pages.size() || page < 1)
            return false;
        const auto &pages = atthakatha.pages[std::size_t(volume - 1)];
        return std::size_t(page) <= pages.size() &&
               (page == 1 || pages[std::size_t(page - 1)].last != 0);
    }

    void checkLinkFile(const std::string &path, const VolumeFacts &from, const VolumeFacts &to,
                       int slots, bool fromTipitaka) {
        std::error_code error;
        // A table that exists without its collection is still checked. The source then has no
        // volumes, so a table with any bytes is reported for its size and each link in it for its
        // source.
        if (!from.present && !std::filesystem::exists(path, error))
            return; // no collection, no links from it
        std::string table;
        if (!guarded(path, [&] { table = ReadWholeFile(path); }))
            return;
        const std::size_t volumeBytes = std::size_t(slots) * 4;
        // The expected size comes from the number of volumes in the list, so it is compared only
        // if that list was read.
        if (from.known && table.size() != from.pages.size() * volumeBytes)
            problem(path, "has " + Number(long(table.size())) + " bytes; " +
                              Number(long(from.pages.size())) + " volumes need " +
                              Number(long(from.pages.size() * volumeBytes)));
        // Whole four-byte records only; up to three bytes left at the end are not read. Records
        // with target volume 0 hold no link and are passed over.
        for (std::size_t at = 0; at + 4 <= table.size(); at += 4) {
            const std::uint32_t record = ReadU32(table, at);
            const int targetVolume = tlinkaproc::LinkVolume(record);
            if (targetVolume == 0)
                continue;
            // The position in the table gives the source. If a volume had 100 slots, it would take
            // 400 bytes, and the record at byte 812 would belong to volume 3 (812 / 400 + 1) and
            // number 4 (12 / 4 + 1).
            const int volume = int(at / volumeBytes) + 1;
            const int number = int(at % volumeBytes / 4) + 1;
            const int targetNumber = tlinkaproc::LinkNumber(record);
            const std::string source = (fromTipitaka ? "item " : "page ") + Number(number) +
                                       " of volume " + Number(volume);
            if (fromTipitaka && from.known && !ItemExists(from, volume, number))
                problem(path, "links from " + source + ", which does not exist");
            if (!fromTipitaka && from.known && !PageExists(from, volume, number))
                problem(path, "links from " + source + ", which does not exist");
            // Source and target are judged apart, so one record can give two problems. An unknown
            // target collection turns off only the second test.
            if (!to.known)
                continue;
            const bool exists = fromTipitaka ? PageExists(to, targetVolume, targetNumber)
                                             : ItemExists(to, targetVolume, targetNumber);
            if (!exists)
                problem(path, source + " links to " +
                                  (fromTipitaka ? "Atthakatha volume " : "Tipitaka volume ") +
                                  Number(targetVolume) + (fromTipitaka ? " page " : " item ") +
                                  Number(targetNumber) + ", which does not exist");
        }
    }

    void checkSingleBook(singlebook::Book book) {
        const std::string others = OthersFolder(m_root);
        const std::string archive = JoinPath(others, singlebook::ArchiveFile(book));
        const auto directory = checkArchive(archive);
        // Here the archive is tested on its own, so damage or a missing text member is reported
        // even if the reading below stops early.
        if (directory && !uunpak::FindEntry(*directory, singlebook::TextMember(book)))
            problem(archive, "has no member " + singlebook::TextMember(book));
        // The contents file is only the name to fall back on; an error that carries its own path
        // is reported under that one. The first failed read ends the remaining checks of this
        // book.
        guarded(JoinPath(others, singlebook::ContentsFile(book)), [&] {
            const std::string text = singlebook::ReadText(others, book);
            const int lines = static_cast<int>(CountTextLines(text));
            const auto contents = singlebook::ReadContents(others, book);
            checkHeadings(JoinPath(others, singlebook::HeadingFile(book)), contents.size(),
                          singlebook::ReadHeadingLines(others, book), lines);
            if (singlebook::HasPageTable(book)) {
                const std::string pageFile = JoinPath(others, singlebook::PageFile(book));
                const auto pages = singlebook::ReadPageRanges(others, book);
                // An empty table would pass checkPageTable, whose loop would have nothing to test,
                // so it is caught here unless the text is empty too.
                if (pages.empty() && lines > 0)
                    problem(pageFile, "the page table holds no pages");
                // Gaps are not allowed in these books: each record must name lines of the text, so
                // a later page of (0, 0) is reported.
                checkPageTable(pageFile, pages, lines, false);
            }
        });
    }

    void checkChantBooks() {
        const auto names = readList(catalog::ChantList);
        if (!names)
            return;
        // The list is only counted. The loop below goes by the fixed table of chant books, so it
        // looks at the same archives whatever the list says.
        if (names->size() != std::size_t(chant::ChantBookCount))
            problem(JoinPath(m_root, catalog::ChantList),
                    "names " + Number(long(names->size())) + " chant books; there are 4");
        for (int k = 0; k < chant::ChantBookCount; ++k) {
            const chant::ChantBook *book = chant::ChantBookAt(k);
            const std::string path = JoinPath(m_root, book->archive);
            const auto directory = checkArchive(path);
            if (directory && !uunpak::FindEntry(*directory, book->member))
                problem(path, "has no member for chant book " + Number(k + 1));
        }
    }

    void checkEncyclopedia() {
        const std::string others = OthersFolder(m_root);
        std::vector<std::string> headwords;
        int articles = 0;
        // Both files are read before either result is tested, so if both are damaged both are
        // reported.
        const bool listRead = guarded(JoinPath(others, saraproc::WordListFile),
                                      [&] { headwords = saraproc::ReadWordList(others); });
        const bool indexRead = guarded(JoinPath(others, saraproc::IndexFile),
                                       [&] { articles = saraproc::ArticleCount(others); });
        if (!listRead || !indexRead)
            return;
        const std::string index = JoinPath(others, saraproc::IndexFile);
        if (headwords.size() != std::size_t(articles))
            problem(index, "holds " + Number(articles) + " articles but " + saraproc::WordListFile +
                               " has " + Number(long(headwords.size())) + " headwords");
        for (int n = 0; n < articles; ++n) {
            guarded(JoinPath(others, saraproc::ArticleFile), [&] {
                const std::string article = saraproc::ReadEntry(others, n);
                // When the numbers differ, only articles that have a headword at the same position
                // are compared. The others are still read, which shows whether they can be
                // unpacked.
                if (std::size_t(n) < headwords.size() &&
                    !article.starts_with(headwords[std::size_t(n)]))
                    problem(JoinPath(others, saraproc::ArticleFile),
                            "article " + Number(n + 1) + " does not begin with its headword");
            });
        }
    }

    // The search files: the word list, and per collection the word index with its hit store,
    // the character counts and the place tables, each against the volume texts it describes.
    void checkSearchFiles() {
        // The check is optional, and skipping it leaves a note, so a report without search
        // problems cannot be taken for a search check that passed.
        if (!m_options.search) {
            m_report.notes.push_back("the search files were not checked (ask with --search)");
            return;
        }
        const std::string bible = BibleFolder(m_root);
        // Unlike an absent part of the library, an absent search file is a problem once this check
        // has been asked for.
        auto present = [&](const std::string &file) {
            const std::string path = JoinPath(bible, file);
            std::error_code error;
            if (std::filesystem::exists(path, error))
                return true;
            problem(path, "is missing");
            return false;
        };
        // Stays empty if the word list is missing or cannot be read; the size of the word index is
        // then not compared with it.
        std::optional<std::size_t> words;
        if (present(searchproc::WordListFile))
            words = checkWordList(JoinPath(bible, searchproc::WordListFile));
        for (Collection collection : {Collection::Tipitaka, Collection::Atthakatha}) {
            const bool index = present(searchproc::WordIndexFile(collection));
            const bool store = present(searchproc::HitStoreFile(collection));
            const bool counts = present(searchproc::CharacterCountsFile(collection));
            const bool places = present(searchproc::PlaceArchiveFile(collection));
            const auto texts = textSizes(collection);
            // The index tells where each word's hits lie in the store, so neither can be checked
            // without the other.
            if (index && store)
                checkWordIndex(collection, words, texts);
            if (counts)
                checkCharacterCounts(collection, texts);
            if (places)
                checkPlaceTables(collection, texts);
        }
    }

    // A damaged index or table could name a fault on every record; the first few say enough.
    static constexpr int MaxFaultsPerFile = 20;

    // The byte size of each volume text as the text archive's directory gives it, -1 where it
    // cannot say; nothing when the list of volumes cannot be read. checkCanon reports why.
    std::optional<std::vector<std::int64_t>> textSizes(Collection collection) {
        std::optional<std::vector<std::int64_t>> sizes;
        try {
            // Filled with -1 before the archive is opened. If the archive then fails, the number
            // of volumes is still known and only the sizes are not.
            sizes.emplace(catalog::ReadList(JoinPath(m_root, ListName(collection))).size(), -1);
            const ReadOnlyFile archive(
                JoinPath(BibleFolder(m_root), canon::ArchiveName(collection, Kind::Text)));
            const uunpak::ArchiveDirectory directory = uunpak::ReadDirectory(archive);
            for (std::size_t v = 0; v < sizes->size(); ++v) {
                const auto *entry = uunpak::FindEntry(
                    directory, canon::MemberName(collection, Kind::Text, static_cast<int>(v + 1)));
                if (entry)
                    (*sizes)[v] = entry->unpackedSize;
            }
        } catch (const DataError &) {
        }
        return sizes;
    }

    // One word a line, in byte order, each once. Gives the number of lines.
    std::optional<std::size_t> checkWordList(const std::string &path) {
        std::optional<std::size_t> count;
        guarded(path, [&] {
            const std::vector<std::string> words = SplitListLines(ReadWholeFile(path));
            // The keys are views into words, which must stay alive and unchanged while the map is
            // in use. The map finds repeats that are far apart, as happens in a list that is out
            // of order.
            std::unordered_map<std::string_view, std::size_t> seen;
            // Each kind of fault is reported once, at its first place, because one shift in the
            // list could otherwise give a message for a great many lines.
            bool orderReported = false;
            bool twiceReported = false;
            bool emptyReported = false;
            for (std::size_t i = 0; i < words.size(); ++i) {
                const auto line = [i] { return "line " + Number(long(i) + 1); };
                if (words[i].empty() && !emptyReported) {
                    problem(path, line() + " is empty");
                    emptyReported = true;
                }
                if (i > 0 && words[i - 1] > words[i] && !orderReported) {
                    problem(path, "is not in byte order: " + line() + " comes before line " +
                                      Number(long(i)));
                    orderReported = true;
                }
                // If the word is already in the map, emplace changes nothing and gives back the
                // earlier entry, whose value is the line the message refers to.
                const auto [first, added] = seen.emplace(words[i], i);
                if (!added && !twiceReported) {
                    problem(path, "holds a word twice: " + line() + " repeats line " +
                                      Number(long(first->second) + 1));
                    twiceReported = true;
                }
            }
            // Empty and repeated lines are counted too, because the word index is expected to have
            // one entry per line.
            count = words.size();
        });
        return count;
    }

    void checkWordIndex(Collection collection, std::optional<std::size_t> words,
                        const std::optional<std::vector<std::int64_t>> &texts) {
        const std::string bible = BibleFolder(m_root);
        const std::string indexPath = JoinPath(bible, searchproc::WordIndexFile(collection));
        const std::string storePath = JoinPath(bible, searchproc::HitStoreFile(collection));
        guarded(indexPath, [&] {
            const std::uint64_t indexSize = ReadOnlyFile(indexPath).size();
            if (words && indexSize != *words * searchproc::WordIndexEntryBytes)
                problem(indexPath, "has " + Number(long(indexSize)) + " bytes; the " +
                                       Number(long(*words)) + " words of " +
                                       searchproc::WordListFile + " need " +
                                       Number(long(*words * searchproc::WordIndexEntryBytes)));
            const searchproc::WordIndex index(bible, collection);
            int faults = 0;
            // Taken from the size of the index itself and rounded down, so the loop stays inside
            // the file even if it does not match the word list.
            const std::uint64_t entries = indexSize / searchproc::WordIndexEntryBytes;
            for (std::uint64_t word = 0; word < entries && faults < MaxFaultsPerFile; ++word) {
                const searchproc::WordIndexEntry entry = index.entry(word);
                if (entry.hitCount <= 0)
                    continue;
                const std::string which = "word " + Number(long(word) + 1);
                std::string fault;
                // Caught here and not by the outer guard, so a hit list that cannot be read counts
                // as one fault of its word and the next word is still checked.
                try {
                    fault = HitListFault(index.hits(entry), texts);
                } catch (const DataError &error) {
                    fault = error.fault() + " (" + Number(entry.hitCount) + " hits, " +
                            Number(entry.packedSize) + " bytes at " + Number(entry.offset) + ")";
                }
                if (!fault.empty()) {
                    // Reported under the hit store, although the position came from the index: the
                    // entry alone cannot show which of the two files is wrong.
                    problem(storePath, which + ": " + fault);
                    ++faults;
                }
            }
            if (faults >= MaxFaultsPerFile)
                problem(storePath, "the remaining hit lists were not checked after " +
                                       Number(faults) + " faults");
        });
    }

    // Hits ordered by volume, then offset, each inside a volume text of the collection.
    static std::string HitListFault(const std::vector<searchproc::HitRecord> &hits,
                                    const std::optional<std::vector<std::int64_t>> &texts) {
        for (std::size_t i = 0; i < hits.size(); ++i) {
            const searchproc::HitRecord &hit = hits[i];
            const std::string which = "hit " + Number(long(i) + 1) + " (volume " +
                                      Number(hit.volume) + ", offset " + Number(hit.offset) + ")";
            // Pairs compare by volume first, so (1, 900) before (2, 10) is in order. The test uses
            // >=, so the same place listed twice is a fault as well.
            if (i > 0 && std::pair(hits[i - 1].volume, hits[i - 1].offset) >=
                             std::pair(hit.volume, hit.offset))
                return which + " is out of order";
            if (!texts)
                continue;
            if (hit.volume < 1 || hit.volume > texts->size())
                return which + " names a volume outside the collection's " +
                       Number(long(texts->size()));
            const std::int64_t size = (*texts)[hit.volume - 1U];
            // A size of -1 means that the text's size is not known, and the offset is then not
            // judged. In a text of 500 bytes the last valid offset is 499.
            if (size >= 0 && (hit.offset < 0 || hit.offset >= size))
                return which + " lies outside the volume's text of " + Number(size) + " bytes";
        }
        return {};
    }

    void checkCharacterCounts(Collection collection,
                              const std::optional<std::vector<std::int64_t>> &texts) {
        const std::string bible = BibleFolder(m_root);
        const std::string path = JoinPath(bible, searchproc::CharacterCountsFile(collection));
        guarded(path, [&] {
            const std::uint64_t size = ReadOnlyFile(path).size();
            // The size is settled before the counts are read, and a wrong size ends the check,
            // since a sum over such a table would say nothing.
            if (size != 1024) {
                problem(path,
                        "has " + Number(long(size)) + " bytes; the character counts need 1024");
                return;
            }
            const auto counts = searchproc::ReadCharacterCounts(bible, collection);
            // The sum can be compared only when the size of each text is known. A -1 left in the
            // list would also be added as if it were a size.
            if (!texts || std::find(texts->begin(), texts->end(), -1) != texts->end())
                return;
            // The sums are 64-bit because the counts are 32-bit numbers and a whole collection's
            // total may not fit in one.
            std::int64_t counted = 0;
            for (std::int32_t count : counts)
                counted += count;
            std::int64_t bytes = 0;
            for (std::int64_t text : *texts)
                bytes += text;
            if (counted != bytes)
                problem(path, "the counts add up to " + Number(counted) +
                                  " bytes but the volume texts hold " + Number(bytes));
        });
    }

    // One member per volume; its places in order of their bytes, apart and inside the text.
    void checkPlaceTables(Collection collection,
                          const std::optional<std::vector<std::int64_t>> &texts) {
        const std::string bible = BibleFolder(m_root);
        const std::string path = JoinPath(bible, searchproc::PlaceArchiveFile(collection));
        // The archive is tested in full even when the volume sizes are not known; only the
        // comparison with the texts is then dropped.
        const auto directory = checkArchive(path);
        if (!directory || !texts)
            return;
        for (std::size_t v = 0; v < texts->size(); ++v) {
            const int volume = static_cast<int>(v + 1);
            const std::string member = searchproc::PlaceMemberName(collection, volume);
            const uunpak::DirectoryEntry *entry = uunpak::FindEntry(*directory, member);
            if (!entry) {
                problem(path, "has no member " + member);
                continue;
            }
            // With 10-byte records, a member of 25 bytes leaves 5 over and is reported. The table
            // is read all the same, under a guard in case the reader refuses it.
            if (entry->unpackedSize % searchproc::PlaceRecordBytes != 0)
                problem(path, member + " has " + Number(entry->unpackedSize) +
                                  " bytes, not whole 10-byte records");
            guarded(path, [&] {
                checkPlaces(path, member, searchproc::ReadPlaceTable(bible, collection, volume),
                            (*texts)[v]);
            });
        }
    }

    void checkPlaces(const std::string &path, const std::string &member,
                     const std::vector<searchproc::PlaceRecord> &places, std::int64_t textSize) {
        std::int64_t previousStart = -1;
        std::int64_t previousEnd = -1;
        int faults = 0;
        for (std::size_t i = 0; i < places.size() && faults < MaxFaultsPerFile; ++i) {
            const searchproc::PlaceRecord &place = places[i];
            std::string fault;
            // The first test that applies names the fault, so a record gets one message. A start
            // before the previous start would often overlap too, which is why order is tested
            // before overlap.
            if (place.start > place.end)
                fault = "starts after it ends";
            else if (place.start < 0)
                fault = "starts before the text";
            else if (textSize >= 0 && place.end >= textSize)
                fault = "lies outside the volume's text of " + Number(textSize) + " bytes";
            else if (place.start < previousStart)
                fault = "is out of order";
            else if (place.start <= previousEnd)
                fault = "overlaps the place before it";
            if (!fault.empty()) {
                problem(path, member + " record " + Number(long(i) + 1) + " " + fault + " (place " +
                                  Number(place.number) + ", bytes " + Number(place.start) + " to " +
                                  Number(place.end) + ")");
                ++faults;
            }
            // The marks keep the largest values so far, including those of faulty records. After
            // bytes 0 to 9 and 10 to 14, a place at 5 to 7 is out of order and leaves the marks at
            // 10 and 14, so a place starting at 12 overlaps.
            previousStart = std::max<std::int64_t>(previousStart, place.start);
            previousEnd = std::max<std::int64_t>(previousEnd, place.end);
        }
    }

    std::string m_root;
    CheckOptions m_options;
    CheckReport m_report;
};

} // namespace

// Makes a new Checker for each call, so no findings carry over from one library to the next.
CheckReport CheckLibrary(const std::string &libraryRoot, const CheckOptions &options) {
    return Checker(libraryRoot, options).run();
}

} // namespace palora::tool
