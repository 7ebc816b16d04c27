// Handing the text of the CST books to library volumes: each block, or the part of one where a
// volume begins inside it, becomes a piece of its volume with the pages that start in it and the
// item its paragraph number opens.
#pragma once

#include "writer/cstlayout.h"
#include "writer/cstxml.h"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <map>
#include <span>
#include <string>
#include <utility>
#include <vector>

namespace palora::writer::cst {

// A book: a ".toc.xml" with its parts in reading order, or one file.
struct Book {
    std::string key;  // "s0101m"
    std::string kind; // "mul" root text, "att" commentary, "tik" sub-commentary, "nrf" other
    std::vector<std::filesystem::path> parts;
    std::vector<ParsedFile> files;
    std::string title; // Thai script
};

// A block, or the part of one that falls in a volume when a volume begins inside it.
struct Piece {
    const Block *block = nullptr;
    std::uint32_t begin = 0;
    std::uint32_t end = 0;
    // The pages that start in it: [pagesBegin, pagesEnd) of its volume's pages.
    std::uint32_t pagesBegin = 0;
    std::uint32_t pagesEnd = 0;
    int first = 0;          // the paragraph number, or 0
    int last = 0;           // the end of a numbered range
    int item = 0;           // Tipitaka item, 0 when none starts here
    int firstLine = -1;     // filled when the lines are made
    bool continues = false; // the block began in the volume before: its number stays there
};

// Where a page starts: an offset into its piece's block's text.
struct PageStart {
    std::uint32_t offset = 0;
    int page = 0;
};

struct VolumeBuild {
    std::vector<Piece> pieces;
    std::vector<PageStart> pages; // of every piece, in their order
    std::vector<int> books;       // indexes into the book list, in the order their text comes
    int lastPage = 0;
    int lastNumber = 0;
    int lastItem = 0;
    int itemOffset = 0;
    bool full = false; // an item past the last slot came: no more items in this volume

    std::span<const PageStart> pagesOf(const Piece &piece) const {
        return std::span(pages).subspan(piece.pagesBegin, piece.pagesEnd - piece.pagesBegin);
    }
};

// Where a numbered paragraph stands, for the links.
struct NumberedPlace {
    int first = 0;
    int last = 0;
    int volume = 0;
    std::size_t piece = 0;
};

// What PlaceBook found amiss in a book and kept, counted for the summary.
struct PlacingCounts {
    std::size_t pageErrors = 0;
    std::size_t strays = 0;
    std::size_t unplaced = 0;
    std::size_t numberErrors = 0;
    std::size_t pastSlots = 0;
    std::size_t malformed = 0;
};

// Walks one book's blocks and page breaks of `edition`, handing each piece to its volume. A new
// edition volume starts at its page 1; a break whose volume number leaves its run elsewhere is
// a slip of that number. Page numbers that repeat, go back or leap ahead by a slip are kept in
// text order on the page before, and counted.
void PlaceBook(int bookIndex, const Book &book, char edition,
               const std::vector<Placement> &placements, std::map<int, VolumeBuild> &volumes,
               bool items, bool consecutivePages, PlacingCounts &counts,
               std::map<int, std::vector<NumberedPlace>> &numbered);

} // namespace palora::writer::cst
