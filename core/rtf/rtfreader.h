// Reads the small part of RTF the guide's page texts use into paragraphs of formatted runs.
// Plain C++ so it can be fuzzed: any bytes give some document, never a crash or a read out of
// bounds.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace palora::rtf {

struct Colour {
    std::uint8_t red = 0;
    std::uint8_t green = 0;
    std::uint8_t blue = 0;
    friend bool operator==(const Colour &, const Colour &) = default;
};

enum class Alignment { Left, Centre, Right, Justify };

// A stretch of text with one format. `halfPoints` 0 means the reader's default size; no colour
// means the default (automatic) colour.
struct Run {
    std::u16string text;
    bool bold = false;
    bool italic = false;
    bool underline = false;
    int halfPoints = 0;
    std::optional<Colour> colour;
    friend bool operator==(const Run &, const Run &) = default;
};

struct Paragraph {
    std::vector<Run> runs;
    Alignment alignment = Alignment::Left;
    std::u16string Text() const; // the runs' texts joined
};

struct Document {
    std::vector<Paragraph> paragraphs;
};

// True when the bytes open like an RTF document ("{\rtf").
bool LooksLikeRtf(std::string_view bytes);

// Text outside a \u escape is Windows-874 (the guide's code page), whether written as \'xx or as
// raw bytes. A final paragraph without \par is kept when it holds text.
Document Read(std::string_view bytes);

} // namespace palora::rtf
