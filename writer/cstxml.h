// Reading the CST XML of the Vipassana Research Institute with expat: a book's parts (or a
// single-file book) become a flat list of blocks, headings, paragraphs and verse lines, in Thai
// script and in Windows-874 (the whole canon held in a third of the memory UTF-8 takes), with
// the page breaks of every edition at their places in the text.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace palora::writer::cst {

// A file that is not well-formed XML, or whose encoding expat cannot read.
class XmlError : public std::runtime_error {
public:
    XmlError(const std::string &file, long line, long column, const std::string &message)
        : std::runtime_error(file + ":" + std::to_string(line) + ":" + std::to_string(column) +
                             ": " + message) {}
};

enum class BlockKind : std::uint8_t { Heading, Centre, Body, Verse, Number };

struct PageBreak {
    std::size_t offset = 0; // into the block's text
    char edition = 0;       // 'T' Thai, 'M' Myanmar, 'V', 'P', ...
    int volume = 0;
    int page = 0;
};

// The canon has half a million blocks: what they hold is kept in their file, not in each.
struct Block {
    BlockKind kind = BlockKind::Body;
    std::string_view rend;   // as written ("book", "gatha1", ...)
    std::string_view number; // the "n" attribute as written: "12", "2-3", or empty
    std::string_view text;   // Thai script, Windows-874, spaces collapsed
    std::span<const PageBreak> breaks;
};

struct ParsedFile {
    std::unique_ptr<char[]> text;  // the blocks' texts one after the other, then their numbers
    std::vector<PageBreak> breaks; // the blocks' page breaks one after the other
    std::vector<Block> blocks;
    std::map<std::string, std::size_t> unknownRends; // read as body text
    std::size_t notes = 0;                           // kept or left out
    std::size_t badPageBreaks = 0;                   // a "pb" whose n is not volume.page
    std::map<char32_t, std::size_t> escaped;         // characters written as "{U+XXXX}"
};

struct ReadOptions {
    bool keepNotes = true; // variant readings in brackets after their word
};

// One XML file of the text. Throws XmlError naming file, line and column.
ParsedFile ReadTextFile(const std::string &path, const ReadOptions &options);
ParsedFile ParseText(std::string_view bytes, const std::string &name, const ReadOptions &options);

// A book's ".toc.xml": the file names of its parts in reading order.
std::vector<std::string> ReadTocFile(const std::string &path);

} // namespace palora::writer::cst
