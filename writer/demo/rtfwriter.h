// Writes formatted paragraphs as RTF in code page 874, the form of the guide's texts and manual.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace palora::writer::demo {

struct RtfColour {
    std::uint8_t red = 0;
    std::uint8_t green = 0;
    std::uint8_t blue = 0;
    friend bool operator==(const RtfColour &, const RtfColour &) = default;
};

// `text` is Windows-874; a '\t' becomes a tab and a '\n' a line break inside the paragraph.
// `halfPoints` 0 leaves the size to the reader; no colour leaves the automatic colour.
struct RtfRun {
    std::string text;
    bool bold = false;
    bool italic = false;
    bool underline = false;
    int halfPoints = 0;
    std::optional<RtfColour> colour;
};

struct RtfParagraph {
    std::vector<RtfRun> runs;
    bool centred = false;
};

// A whole document in 7-bit ASCII: bytes from 0x80 are written as \'xx, the font is a Thai one
// and the colour table holds the runs' colours in order of first use.
std::string WriteRtf(const std::vector<RtfParagraph> &paragraphs);

} // namespace palora::writer::demo
