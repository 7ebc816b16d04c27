// The lines of a volume made from its pieces, and the library source text that holds them.
#pragma once

#include "writer/cstvolumes.h"
#include "writer/library.h"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace palora::writer::cst {

// A stretch of a block's text (or of a title) that the source file will hold, in Windows-874.
struct TextRef {
    const char *text = nullptr;
    std::uint32_t begin = 0;
    std::uint32_t end = 0;
    std::string_view view() const { return std::string_view(text + begin, end - begin); }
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
};

struct LineRules {
    bool items = false;
    bool pages = true;
    const std::string *title = nullptr; // Windows-874: a first line before an item on line 1
};

// The lines of a volume, its headings and where its pages and items start. Fills each piece's
// firstLine.
VolumeLines MakeLines(VolumeBuild &build, const LineRules &rules);

// Writes the source file of one volume, in UTF-8, to `path` (whole or not at all): markers
// before the line they apply to. The name and header are UTF-8, made of the books' titles;
// the lines are converted from Windows-874. The text passes through `buffer` a megabyte at a
// time: the caller keeps it for its next file.
void WriteSourceFile(const std::filesystem::path &path, const std::string &name,
                     const std::optional<std::string> &header, const VolumeLines &volume,
                     const std::map<int, LinkTarget> &links, bool itemLinks, std::string &buffer);

// The page each line lies on.
std::vector<int> LinePages(const VolumeLines &volume);

} // namespace palora::writer::cst
