// The canon volume files shared by the Tipitaka and the Atthakatha: texts, contents, heading,
// page, page-header and item tables. Functions take the folder explicitly; the units
// tipiproc and attaproc keep a folder and call these.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace palora::canon {

enum class Collection { Tipitaka, Atthakatha };
enum class Kind { Text, Contents, HeadingLines, PageRanges, PageHeaders };

inline constexpr int TipitakaVolumes = 53;
inline constexpr int AtthakathaVolumes = 88;
inline constexpr int ItemSlots = 2600; // items 1..2600 per Tipitaka volume
inline constexpr std::size_t ItemBlockBytes = ItemSlots * 4;
inline constexpr const char *ItemTableFile = "TPNDB.PAK";

int VolumeCount(Collection collection);

// "TPDAT.PAK", "ATPHD.PAK", ...
std::string ArchiveName(Collection collection, Kind kind);
// "TDAT07.DAT", "ADAT88.PHD", ...
std::string MemberName(Collection collection, Kind kind, int volume);
// Volume number with at least two digits, as the file names hold it.
std::string TwoDigits(int volume);

struct PageRange {
    std::int32_t first = 0;
    std::int32_t last = 0;
    bool operator==(const PageRange &) const = default;
};

// Whole members. A missing member gives an empty result; an archive that cannot be read throws.
std::string ReadText(std::string_view folder, Collection collection, int volume);
std::vector<std::string> ReadContents(std::string_view folder, Collection collection, int volume);
std::vector<std::uint16_t> ReadHeadingLines(std::string_view folder, Collection collection,
                                            int volume);
// The page records: the member's size divided by 8, rounded half to even; the bytes of a last,
// partial record that are missing read as zero.
std::vector<PageRange> ReadPageRanges(std::string_view folder, Collection collection, int volume);
std::vector<std::string> ReadPageHeaders(std::string_view folder, int volume);

// Lookups, with the results the views rely on for every line and number.
int HeadingLine(std::string_view folder, Collection collection, int volume, int heading);
int LineToPage(std::string_view folder, Collection collection, int volume, int line);
int PageToLine(std::string_view folder, Collection collection, int volume, int page);
std::string PageHeader(std::string_view folder, int volume, int line);
int LineToItem(std::string_view folder, int volume, int line);
std::uint32_t ItemLines(std::string_view folder, int volume, int item);
// The item a reader is told of at `line`: the one holding it; for a title or heading outside
// every item, the first item after it; past the last item, the last. 0 when there is none.
int ItemNamedAt(std::string_view folder, int volume, int line);

// The same rules over tables already read, for callers that ask about every line.
int LineToPageIn(const std::vector<PageRange> &pages, int line);
std::string ReadItemBlock(std::string_view folder, int volume); // up to 10400 bytes
int LineToItemIn(std::string_view itemBlock, int line);
int ItemNamedAtIn(std::string_view itemBlock, int line);
std::uint32_t ItemLinesIn(std::string_view itemBlock, int item);

} // namespace palora::canon
