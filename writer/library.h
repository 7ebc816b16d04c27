// A whole library in memory, as the writer lays it out on disk. All text is Windows-874 bytes.
#pragma once

#include "core/data/canonvolume.h"
#include "writer/tablepacking.h"

#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace palora::writer {

struct CanonVolume {
    std::string name; // the catalog line
    std::string text; // lines separated by CR LF
    std::vector<std::string> contents;
    std::vector<std::uint16_t> headingLines; // one per contents line
    std::vector<canon::PageRange> pages;     // record i is page i + 1
    std::vector<std::string> pageHeaders;    // Atthakatha: one per page record
    std::vector<ItemRange> items;            // Tipitaka: entry i is item i + 1
};

struct SingleBook {
    std::string text;
    std::vector<std::string> contents;
    std::vector<std::uint16_t> headingLines;
    std::vector<canon::PageRange> pages; // not for Milindapanha
};

struct ChantBook {
    std::string listName; // its line in "readmine.lst"
    std::string text;
};

struct EncyclopediaEntry {
    std::string headword;
    std::string article;
};

// A link target: the other collection's volume and its page (from the Tipitaka) or item (from
// the Atthakatha).
struct LinkTarget {
    int volume = 0;
    int number = 0;
    bool operator==(const LinkTarget &) const = default;
};

// Key: (volume, item) for Tipitaka links, (volume, page) for Atthakatha links.
using LinkMap = std::map<std::pair<int, int>, LinkTarget>;

inline constexpr const char *GuideFolderName = "guide";
inline constexpr const char *ManualFileName = "Helptripitaka.doc";

struct Library {
    std::vector<CanonVolume> tipitaka;   // volume i + 1
    std::vector<CanonVolume> atthakatha; // volume i + 1
    std::optional<SingleBook> milindapanha;
    std::optional<SingleBook> visuddhimagga;
    std::optional<SingleBook> buddhadhamma;
    std::vector<ChantBook> chants; // at most four, in list order
    std::optional<std::vector<EncyclopediaEntry>> encyclopedia;
    LinkMap tipitakaLinks;   // written to "TA.LNK"
    LinkMap atthakathaLinks; // written to "AT.LNK"
    // Further files of the "others" folder, written as they are: plain file name → bytes.
    std::map<std::string, std::string> otherFiles;
    // The user guide's pictures and texts: plain file name under GuideFolderName → bytes.
    std::map<std::string, std::string> guideFiles;
    // The printable manual, written as ManualFileName at the data root.
    std::optional<std::string> manual;
};

} // namespace palora::writer
