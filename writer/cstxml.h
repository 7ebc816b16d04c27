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

// The canon has half a million blocks: each holds where its text, number and page breaks are in
// its file, in as few bytes as that takes.
class Block {
public:
    Block() = default;
    // `rend` is 0 for a value this reader does not know, else 1 + its place in the known ones.
    Block(BlockKind kind, std::uint8_t rend, std::string_view text, std::string_view number,
          std::span<const PageBreak> breaks)
        : m_text(text.data()), m_number(number.data()), m_breaks(breaks.data()),
          m_textSize(static_cast<std::uint32_t>(text.size())),
          m_numberSize(static_cast<std::uint32_t>(number.size())),
          m_breakCount(static_cast<std::uint32_t>(breaks.size())), m_rend(rend), m_kind(kind) {}

    BlockKind kind() const { return m_kind; }
    // Thai script, Windows-874, spaces collapsed.
    std::string_view text() const { return {m_text, m_textSize}; }
    // The "n" attribute as written: "12", "2-3", or empty.
    std::string_view number() const { return {m_number, m_numberSize}; }
    std::span<const PageBreak> breaks() const { return {m_breaks, m_breakCount}; }
    // The "rend" attribute as written when this reader knows it ("book", "gatha1", ...); empty
    // for one it does not know, or none.
    std::string_view rend() const;

private:
    // Sizes in 32 bits: expat reads no file of 2 GB or more.
    const char *m_text = nullptr;
    const char *m_number = nullptr;
    const PageBreak *m_breaks = nullptr;
    std::uint32_t m_textSize = 0;
    std::uint32_t m_numberSize = 0;
    std::uint32_t m_breakCount = 0;
    std::uint8_t m_rend = 0;
    BlockKind m_kind = BlockKind::Body;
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
