// The lines of a volume made from its pieces, and the library source text that holds them.
#pragma once

#include "writer/cstvolumes.h"
#include "writer/library.h"

#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace palora::writer::cst {

// A stretch of a block's text (or of a title) that the source file will hold.
struct TextRef {
    const std::string *text = nullptr;
    std::uint32_t begin = 0;
    std::uint32_t end = 0;
    std::string_view view() const { return std::string_view(*text).substr(begin, end - begin); }
};

struct Line {
    TextRef text;
    bool verse = false;            // written after a tab
    std::uint32_t headingsEnd = 0; // the headings before it: from the line before's end to this
    int page = 0;
    int item = 0;
};

struct VolumeLines {
    std::vector<Line> lines;
    std::vector<TextRef> headings;
    std::size_t bytes = 0; // of text, to size the source file
};

struct LineRules {
    bool items = false;
    bool pages = true;
    const std::string *title = nullptr; // a first line before an item on the first line
};

// The lines of a volume, its headings and where its pages and items start. Fills each piece's
// firstLine.
VolumeLines MakeLines(VolumeBuild &build, const LineRules &rules);

// The source file of one volume: markers before the line they apply to.
std::string SourceText(const std::string &name, const std::optional<std::string> &header,
                       const VolumeLines &volume, const std::map<int, LinkTarget> &links,
                       bool itemLinks, std::map<char32_t, std::size_t> &escaped);

// The page each line lies on.
std::vector<int> LinePages(const VolumeLines &volume);

} // namespace palora::writer::cst
