/*
 * Finds and decodes the parts of one volume. Each pairing of collection and kind has its own
 * archive, in which the member name carries the volume number. Texts and contents are unpacked on
 * each call, while the tables come through lookupcache and single lookups decode records straight
 * from their bytes. Item records instead sit in one file for all volumes, a fixed block for each,
 * and are fetched by offset. Volumes and items count from 1; page results count from 0.
 */
#include "core/data/canonvolume.h"

#include "core/data/bytefile.h"
#include "core/data/littleendian.h"
#include "core/data/lookupcache.h"
#include "core/data/textlines.h"
#include "core/data/uunpak.h"

#include <cstdio>

namespace palora::canon {

namespace {

constexpr std::size_t PageRecordBytes = 8;

const char *KindExtension(Kind kind) {
    switch (kind) {
    case Kind::Text: return "DAT";
    case Kind::Contents: return "TOC";
    case Kind::HeadingLines: return "TDB";
    case Kind::PageRanges: return "PDB";
    case Kind::PageHeaders: return "PHD";
    }
    return "";
}

std::string MemberPath(std::string_view folder, Collection collection, Kind kind) {
    return JoinPath(folder, ArchiveName(collection, kind));
}

std::shared_ptr<const Bytes> TableMember(std::string_view folder, Collection collection, Kind kind,
                                         int volume) {
    return lookupcache::MemberBytes(MemberPath(folder, collection, kind),
                                    MemberName(collection, kind, volume));
}

std::size_t PageRecordCount(std::size_t bytes) {
    std::size_t whole = bytes / PageRecordBytes;
    const std::size_t rest = bytes % PageRecordBytes;
    if (rest > PageRecordBytes / 2 || (rest == PageRecordBytes / 2 && whole % 2 == 1))
        ++whole;
    return whole;
}

PageRange PageRecord(std::string_view table, std::size_t index) {
    const std::size_t at = index * PageRecordBytes;
    // The last record may be incomplete because the count can round up: of 21 bytes, record 2
    // starts at 16 and has only 5, so it takes the padded reads below.
    if (at + PageRecordBytes <= table.size())
        return {ReadI32(table, at), ReadI32(table, at + 4)};
    return {static_cast<std::int32_t>(ReadU32Padded(table, at)),
            static_cast<std::int32_t>(ReadU32Padded(table, at + 4))};
}

// Item records of one volume's block; slots the file does not hold in full read as (0, 0).
std::uint32_t ItemRecord(std::string_view block, int item) {
    // Items count from 1, so item 3 starts at byte 8.
    const std::size_t at = static_cast<std::size_t>(item - 1) * 4;
    return at + 4 <= block.size() ? ReadU32(block, at) : 0;
}

// Record 0 has no lower bound; a record whose last line is 0 describes no lines; a line past
// every range is on the last page.
template <typename RecordAt> int LineToPageOver(std::size_t count, RecordAt recordAt, int line) {
    // With fewer than two records the answer is page 0 whatever the line.
    if (count < 2)
        return 0;
    const PageRange first = recordAt(0);
    // Any line up to the first page's end matches, even a negative one. If this record's last line
    // is 0 it is passed over for good, as the loop starts at 1.
    if (line <= first.last && first.last != 0)
        return 0;
    for (std::size_t i = 1; i < count; ++i) {
        const PageRange page = recordAt(i);
        if (page.first <= line && line <= page.last && page.last > 0)
            return static_cast<int>(i);
    }
    return static_cast<int>(count - 1);
}

} // namespace

int VolumeCount(Collection collection) {
    return collection == Collection::Tipitaka ? TipitakaVolumes : AtthakathaVolumes;
}

// The Tipitaka's contents are in TPTOC.PAK and the Atthakatha's texts in ATDAT.PAK.
std::string ArchiveName(Collection collection, Kind kind) {
    const char *prefix = collection == Collection::Tipitaka ? "TP" : "AT";
    return std::string(prefix) + (kind == Kind::Text ? "DAT" : KindExtension(kind)) + ".PAK";
}

std::string TwoDigits(int volume) {
    char digits[16];
    // Two digits are the least, not the most: 7 gives "07" and 112 gives "112".
    std::snprintf(digits, sizeof digits, "%02d", volume);
    return digits;
}

// Volume 7 of the Tipitaka has its heading lines in TDAT07.TDB.
std::string MemberName(Collection collection, Kind kind, int volume) {
    const char *prefix = collection == Collection::Tipitaka ? "TDAT" : "ADAT";
    return prefix + TwoDigits(volume) + "." + KindExtension(kind);
}

std::string ReadText(std::string_view folder, Collection collection, int volume) {
    std::string text;
    uunpak::UnpakMember(MemberPath(folder, collection, Kind::Text),
                        MemberName(collection, Kind::Text, volume), text);
    return text;
}

std::vector<std::string> ReadContents(std::string_view folder, Collection collection, int volume) {
    std::string contents;
    uunpak::UnpakMember(MemberPath(folder, collection, Kind::Contents),
                        MemberName(collection, Kind::Contents, volume), contents);
    return SplitListLines(contents);
}

std::vector<std::uint16_t> ReadHeadingLines(std::string_view folder, Collection collection,
                                            int volume) {
    const auto table = TableMember(folder, collection, Kind::HeadingLines, volume);
    // An odd byte at the end is dropped: 7 bytes give 3 lines.
    std::vector<std::uint16_t> lines(table->size() / 2);
    for (std::size_t i = 0; i < lines.size(); ++i)
        lines[i] = ReadU16(*table, 2 * i);
    return lines;
}

std::vector<PageRange> ReadPageRanges(std::string_view folder, Collection collection, int volume) {
    const auto table = TableMember(folder, collection, Kind::PageRanges, volume);
    std::vector<PageRange> pages(PageRecordCount(table->size()));
    for (std::size_t i = 0; i < pages.size(); ++i)
        pages[i] = PageRecord(*table, i);
    return pages;
}

std::vector<std::string> ReadPageHeaders(std::string_view folder, int volume) {
    const auto table = TableMember(folder, Collection::Atthakatha, Kind::PageHeaders, volume);
    return SplitListLines(*table);
}

int HeadingLine(std::string_view folder, Collection collection, int volume, int heading) {
    const auto table = TableMember(folder, collection, Kind::HeadingLines, volume);
    // Headings count from 0. One outside the table gives 0, which a caller cannot tell from a
    // stored 0.
    if (heading < 0 || static_cast<std::size_t>(heading) >= table->size() / 2)
        return 0;
    return ReadU16(*table, 2 * static_cast<std::size_t>(heading));
}

// Runs the same search as LineToPage over records already loaded, so both give the same page for
// the same table.
int LineToPageIn(const std::vector<PageRange> &pages, int line) {
    return LineToPageOver(
        pages.size(), [&](std::size_t i) { return pages[i]; }, line);
}

int LineToPage(std::string_view folder, Collection collection, int volume, int line) {
    const auto table = TableMember(folder, collection, Kind::PageRanges, volume);
    return LineToPageOver(
        PageRecordCount(table->size()), [&](std::size_t i) { return PageRecord(*table, i); }, line);
}

// Pages count from 1 here but from 0 in LineToPage, so a result from there needs 1 added before it
// is passed in. A page outside the table gives -1.
int PageToLine(std::string_view folder, Collection collection, int volume, int page) {
    const auto table = TableMember(folder, collection, Kind::PageRanges, volume);
    if (page < 1 || static_cast<std::size_t>(page) > PageRecordCount(table->size()))
        return -1;
    return PageRecord(*table, static_cast<std::size_t>(page - 1)).first;
}

std::string PageHeader(std::string_view folder, int volume, int line) {
    // This page counts from 0 and directly picks the entry in the header list; a page without an
    // entry gives an empty string.
    const int page = LineToPage(folder, Collection::Atthakatha, volume, line);
    const auto table = TableMember(folder, Collection::Atthakatha, Kind::PageHeaders, volume);
    return std::string(NthListLine(*table, static_cast<std::size_t>(page)).value_or(""));
}

std::string ReadItemBlock(std::string_view folder, int volume) {
    // Checked before the cast below, where volume 0 would wrap round to a huge offset.
    if (volume < 1)
        return {};
    // Volume 1 starts at offset 0. A block that comes back short is still usable, since ItemRecord
    // reads the slots it lacks as 0.
    return lookupcache::FileSlice(JoinPath(folder, ItemTableFile),
                                  std::uint64_t(volume - 1) * ItemBlockBytes, ItemBlockBytes);
}

int LineToItemIn(std::string_view itemBlock, int line) {
    for (int item = 1; item <= ItemSlots; ++item) {
        const std::uint32_t record = ItemRecord(itemBlock, item);
        const int first = static_cast<int>(record & 0xFFFF);
        const int last = static_cast<int>(record >> 16);
        if (first <= line && line <= last)
            return item;
    }
    return 0;
}

int ItemNamedAtIn(std::string_view itemBlock, int line) {
    int after = 0;     // the item starting nearest after the line
    int afterLine = 0; // and its first line
    int before = 0;    // the item ending nearest before it
    // Below any 16-bit line number, so the first candidate is taken.
    int beforeLine = -1;
    for (int item = 1; item <= ItemSlots; ++item) {
        const std::uint32_t record = ItemRecord(itemBlock, item);
        if (record == 0)
            continue; // an empty slot
        const int first = static_cast<int>(record & 0xFFFF);
        const int last = static_cast<int>(record >> 16);
        if (first <= line && line <= last)
            return item;
        // The strict comparison keeps the lower-numbered item when two start on the same line.
        if (first > line && (after == 0 || first < afterLine)) {
            after = item;
            afterLine = first;
        } else if (last < line && last > beforeLine) {
            before = item;
            beforeLine = last;
        }
    }
    // Both are 0 when every slot is empty, and so is the result.
    return after != 0 ? after : before;
}

int ItemNamedAt(std::string_view folder, int volume, int line) {
    if (volume < 1)
        return 0;
    return ItemNamedAtIn(ReadItemBlock(folder, volume), line);
}

int LineToItem(std::string_view folder, int volume, int line) {
    if (volume < 1)
        return 0;
    return LineToItemIn(ReadItemBlock(folder, volume), line);
}

// Returns the record still packed, first line in the low half and last line in the high half; 0
// stands for an empty slot or an item out of range.
std::uint32_t ItemLinesIn(std::string_view itemBlock, int item) {
    if (item < 1 || item > ItemSlots)
        return 0;
    return ItemRecord(itemBlock, item);
}

std::uint32_t ItemLines(std::string_view folder, int volume, int item) {
    if (volume < 1 || item < 1 || item > ItemSlots)
        return 0;
    // Fetches just the four bytes of one record instead of the volume's block: for volume 2, item
    // 3 it skips one volume's slots and two more.
    const std::uint64_t at = (std::uint64_t(volume - 1) * ItemSlots + std::uint64_t(item - 1)) * 4;
    const std::string record = lookupcache::FileSlice(JoinPath(folder, ItemTableFile), at, 4);
    // A shorter slice means the record is not wholly in the file, and it counts as empty.
    return record.size() == 4 ? ReadU32(record, 0) : 0;
}

} // namespace palora::canon
