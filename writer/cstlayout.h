// Where each CST book goes in the library: the root books fill the Thai edition's Tipitaka
// volumes (by the Thai volume number in their page breaks), the commentaries fill the
// Atthakatha in canonical order (one volume per Myanmar volume), and which root books each
// commentary explains.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace palora::writer::cst {

inline constexpr int AnyVolume = -1;

// The pages of `book` in edition volume `editionVolume` (AnyVolume: all of them), from page
// `fromPage` on, fill library volume `volume`.
struct Placement {
    std::string_view book; // "s0101m"
    int editionVolume = AnyVolume;
    int fromPage = 1;
    int volume = 0;
};

const std::vector<Placement> &RootPlacements();       // Tipitaka volumes 1 to 53
const std::vector<Placement> &CommentaryPlacements(); // Atthakatha volumes, canonical order

// Commentary books and the root books they explain, in the order both run: the numbers of a
// commentary's paragraphs are those of the root paragraphs in these books.
struct LinkGroup {
    std::vector<std::string_view> commentaries;
    std::vector<std::string_view> roots;
};
const std::vector<LinkGroup> &LinkGroups();

inline constexpr std::string_view VisuddhimaggaBooks[] = {"e0101n", "e0102n"};
inline constexpr std::string_view MilindapanhaBook = "s0518m";

// The Nikāyas whose root books number their Thai volumes within the Nikāya, as the page breaks
// "1.0001", "2.0001", ... of the Dīgha's three books do: a book of one of them that the table
// does not know goes to the Nikāya's first Thai volume + that number - 1, up to its last.
struct Nikaya {
    std::string_view prefix; // "s02": the book codes s0201m, s0202m, ...
    std::string_view name;
    int firstVolume = 0; // library volume = Thai volume for these
    int lastVolume = 0;
};
// The Nikāya of a root book's code ("s0201m", "s0402m3"); nullptr for any other code.
const Nikaya *NikayaOf(std::string_view book);

// The placement of `book`'s pages of edition volume `editionVolume` from `page` on; nullptr when
// the table has none.
const Placement *FindPlacement(const std::vector<Placement> &placements, std::string_view book,
                               int editionVolume, int page);
bool Placed(const std::vector<Placement> &placements, std::string_view book);

} // namespace palora::writer::cst
