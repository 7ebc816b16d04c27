// The writer's readers of source text over any bytes: the library source parser as each kind of
// source file, and one line of a JSON lines import. What the parser accepts must survive the way
// the reader loads it: text lines stay lines, and names, headings, headers and headwords stay
// one line each of their string lists.
#include "core/data/textlines.h"
#include "writer/libraryimport.h"
#include "writer/librarysource.h"
#include "writer/tablepacking.h"

#include <string_view>

namespace {

using namespace palora;

constexpr std::size_t MaxSource = 64 << 10;

void CheckListLines(const std::vector<std::string> &lines) {
    if (SplitListLines(writer::JoinCrLf(lines)) != lines)
        __builtin_trap();
}

// Text joined by the writer: as many lines for the reader as the parser took.
std::size_t CheckText(std::string_view text) {
    std::size_t lines = 0;
    for (std::size_t at = text.find("\r\n"); at != std::string_view::npos;
         at = text.find("\r\n", at + 2))
        ++lines;
    if (CountTextLines(text) != lines)
        __builtin_trap();
    return lines;
}

void CheckBook(std::string_view text, const std::vector<std::string> &contents,
               const std::vector<std::uint16_t> &headingLines,
               const std::vector<canon::PageRange> &pages) {
    const std::size_t lines = CheckText(text);
    CheckListLines(contents);
    if (contents.size() != headingLines.size())
        __builtin_trap();
    for (std::uint16_t line : headingLines) {
        if (line >= lines)
            __builtin_trap();
    }
    for (const canon::PageRange &page : pages) {
        if (page.last < 0 || static_cast<std::size_t>(page.last) >= lines)
            __builtin_trap();
    }
}

template <typename Parse> void Guarded(Parse parse) {
    try {
        parse();
    } catch (const writer::SourceError &) {
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    if (size > MaxSource)
        return 0;
    const std::string_view text(reinterpret_cast<const char *>(data), size);
    for (auto collection : {canon::Collection::Tipitaka, canon::Collection::Atthakatha}) {
        Guarded([&] {
            const writer::ParsedCanonVolume parsed =
                writer::ParseCanonSource(text, "01.txt", collection);
            const writer::CanonVolume &volume = parsed.volume;
            CheckBook(volume.text, volume.contents, volume.headingLines, volume.pages);
            CheckListLines({volume.name});
            CheckListLines(volume.pageHeaders);
        });
    }
    for (auto book : {singlebook::Book::Milindapanha, singlebook::Book::Visuddhimagga}) {
        Guarded([&] {
            const writer::SingleBook single = writer::ParseSingleBookSource(text, "b.txt", book);
            CheckBook(single.text, single.contents, single.headingLines, single.pages);
        });
    }
    Guarded([&] {
        const writer::ChantBook chant = writer::ParseChantSource(text, "1.txt");
        CheckText(chant.text);
        CheckListLines({chant.listName});
    });
    Guarded([&] {
        std::vector<std::string> headwords;
        for (const writer::EncyclopediaEntry &entry :
             writer::ParseEncyclopediaSource(text, "encyclopedia.txt")) {
            CheckText(entry.article);
            headwords.push_back(entry.headword);
        }
        CheckListLines(headwords);
    });

    try {
        writer::ParseJsonObject(text);
    } catch (const std::invalid_argument &) {
    }
    const writer::MappedText mapped = writer::MapToWindows874(text);
    for (const std::string &line : mapped.lines) {
        if (line.find_first_of(std::string_view("\r\n\0", 3)) != std::string::npos)
            __builtin_trap();
    }
    return 0;
}
