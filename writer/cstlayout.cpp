#include "writer/cstlayout.h"

namespace palora::writer::cst {

namespace {

// CST names its books by pitaka and place: vin01m = Vinaya root book 1, s0101a = the first
// commentary of the first nikāya (Dīgha), abh03m4 = the fourth part of the third Abhidhamma
// book. The Thai volume number in a root book's "T" page breaks counts the book's own volumes,
// so one CST book can fill the end of one Thai volume and the start of the next. The Majjhima
// Nikāya (s0201m to s0203m, Thai volumes 12 to 14) has no rows: a sutta book the table does not
// know is placed by its Nikāya and the volume numbers of its Thai page breaks (NikayaOf).
const std::vector<Placement> Roots = {
    // Vinaya: Mahāvibhaṅga 1 and 2, Bhikkhunīvibhaṅga, Mahāvagga 1 and 2, Cūḷavagga 1 and 2,
    // Parivāra.
    {"vin01m", 1, 1, 1},
    {"vin01m", 2, 1, 2},
    {"vin02m1", 2, 1, 2},
    {"vin02m1", 0, 1, 3},
    {"vin02m2", 1, 1, 4},
    {"vin02m2", 2, 1, 5},
    {"vin02m3", 1, 1, 6},
    {"vin02m3", 2, 1, 7},
    {"vin02m4", AnyVolume, 1, 8},
    // Dīgha Nikāya.
    {"s0101m", AnyVolume, 1, 9},
    {"s0102m", AnyVolume, 1, 10},
    {"s0103m", AnyVolume, 1, 11},
    // Saṃyutta Nikāya, one Thai volume per vagga.
    {"s0301m", AnyVolume, 1, 15},
    {"s0302m", AnyVolume, 1, 16},
    {"s0303m", AnyVolume, 1, 17},
    {"s0304m", AnyVolume, 1, 18},
    {"s0305m", AnyVolume, 1, 19},
    // Aṅguttara Nikāya: the nipātas as the Thai volumes gather them.
    {"s0401m", AnyVolume, 1, 20},
    {"s0402m1", AnyVolume, 1, 20},
    {"s0402m2", AnyVolume, 1, 20},
    {"s0402m3", AnyVolume, 1, 21},
    {"s0403m1", AnyVolume, 1, 22},
    {"s0403m2", AnyVolume, 1, 22},
    {"s0403m3", AnyVolume, 1, 23},
    {"s0404m1", AnyVolume, 1, 23},
    {"s0404m2", AnyVolume, 1, 23},
    {"s0404m3", AnyVolume, 1, 24},
    {"s0404m4", AnyVolume, 1, 24},
    // Khuddaka Nikāya, in the Thai edition's order.
    {"s0501m", AnyVolume, 1, 25},
    {"s0502m", AnyVolume, 1, 25},
    {"s0503m", AnyVolume, 1, 25},
    {"s0504m", AnyVolume, 1, 25},
    {"s0505m", AnyVolume, 1, 25},
    {"s0506m", AnyVolume, 1, 26},
    {"s0507m", AnyVolume, 1, 26},
    {"s0508m", AnyVolume, 1, 26},
    {"s0509m", AnyVolume, 1, 26},
    {"s0513m", AnyVolume, 1, 27},
    {"s0514m", 1, 1, 27},
    {"s0514m", 2, 1, 28},
    {"s0515m", AnyVolume, 1, 29},
    {"s0516m", AnyVolume, 1, 30},
    {"s0517m", AnyVolume, 1, 31},
    {"s0510m1", 1, 1, 32},
    {"s0510m1", 2, 1, 33},
    {"s0510m2", AnyVolume, 1, 33},
    {"s0511m", AnyVolume, 1, 34},
    {"s0512m", AnyVolume, 1, 35},
    // Abhidhamma. The Paṭṭhāna's last two Thai volumes are stored in four and three files,
    // split where a part of the CST book begins.
    {"abh01m", AnyVolume, 1, 36},
    {"abh02m", AnyVolume, 1, 37},
    {"abh03m1", AnyVolume, 1, 38},
    {"abh03m2", AnyVolume, 1, 39},
    {"abh03m3", AnyVolume, 1, 40},
    {"abh03m4", AnyVolume, 1, 41},
    {"abh03m5", 1, 1, 41},
    {"abh03m5", 2, 1, 42},
    {"abh03m6", AnyVolume, 1, 42},
    {"abh03m7", AnyVolume, 1, 43},
    {"abh03m8", AnyVolume, 1, 44},
    {"abh03m9", 3, 1, 45},
    {"abh03m9", 4, 1, 46},
    {"abh03m10", 4, 1, 46},
    {"abh03m10", 5, 1, 47},
    {"abh03m10", 5, 147, 48},
    {"abh03m10", 5, 291, 49},
    {"abh03m10", 5, 449, 50},
    {"abh03m11", 5, 1, 50},
    {"abh03m11", 6, 1, 51},
    {"abh03m11", 6, 168, 52},
    {"abh03m11", 6, 367, 53},
};

// One Atthakatha volume per Myanmar volume; books that share one continue its pages.
const std::vector<Placement> Commentaries = {
    {"vin01a", 1, 1, 1},
    {"vin01a", 2, 1, 2},
    {"vin02a1", AnyVolume, 1, 3},
    {"vin02a2", AnyVolume, 1, 3},
    {"vin02a3", AnyVolume, 1, 4},
    {"vin02a4", AnyVolume, 1, 4},
    {"s0101a", AnyVolume, 1, 5},
    {"s0102a", AnyVolume, 1, 6},
    {"s0103a", AnyVolume, 1, 7},
    // Majjhima Nikāya: the Papañcasūdanī, its Mūlapaṇṇāsa commentary in two Myanmar volumes.
    {"s0201a", AnyVolume, 1, 8},
    {"s0201a", 2, 1, 9},
    {"s0202a", AnyVolume, 1, 10},
    {"s0203a", AnyVolume, 1, 11},
    {"s0301a", AnyVolume, 1, 12},
    {"s0302a", AnyVolume, 1, 13},
    {"s0303a", AnyVolume, 1, 13},
    {"s0304a", AnyVolume, 1, 14},
    {"s0305a", AnyVolume, 1, 14},
    {"s0401a", AnyVolume, 1, 15},
    {"s0402a", AnyVolume, 1, 16},
    {"s0403a", AnyVolume, 1, 17},
    {"s0404a", AnyVolume, 1, 17},
    {"s0501a", AnyVolume, 1, 18},
    {"s0502a", 1, 1, 19},
    {"s0502a", 2, 1, 20},
    {"s0503a", AnyVolume, 1, 21},
    {"s0504a", AnyVolume, 1, 22},
    {"s0505a", 1, 1, 23},
    {"s0505a", 2, 1, 24},
    {"s0506a", AnyVolume, 1, 25},
    {"s0507a", AnyVolume, 1, 26},
    {"s0508a1", AnyVolume, 1, 27},
    {"s0508a2", AnyVolume, 1, 28},
    {"s0509a", AnyVolume, 1, 29},
    {"s0513a1", AnyVolume, 1, 30},
    {"s0513a2", AnyVolume, 1, 31},
    {"s0513a3", AnyVolume, 1, 32},
    {"s0513a4", 4, 1, 33},
    {"s0513a4", 5, 1, 34},
    {"s0514a1", AnyVolume, 1, 34},
    {"s0514a2", AnyVolume, 1, 35},
    {"s0514a3", AnyVolume, 1, 36},
    {"s0515a", AnyVolume, 1, 37},
    {"s0516a", AnyVolume, 1, 38},
    {"s0517a", 1, 1, 39},
    {"s0517a", 2, 1, 40},
    {"s0510a", 1, 1, 41},
    {"s0510a", 2, 1, 42},
    {"s0511a", AnyVolume, 1, 43},
    {"s0512a", AnyVolume, 1, 44},
    {"abh01a", AnyVolume, 1, 45},
    {"abh02a", AnyVolume, 1, 46},
    {"abh03a", AnyVolume, 1, 47},
    // Outside the Thai Tipitaka: the Nettippakaraṇa's commentary and the Visuddhimagga's
    // great sub-commentary, after the canon's commentaries.
    {"s0519a", AnyVolume, 1, 48},
    {"e0103n", AnyVolume, 1, 49},
    {"e0104n", AnyVolume, 1, 50},
};

const std::vector<LinkGroup> Groups = {
    {{"vin01a"}, {"vin01m"}},
    {{"vin02a1"}, {"vin02m1"}},
    {{"vin02a2"}, {"vin02m2"}},
    {{"vin02a3"}, {"vin02m3"}},
    {{"vin02a4"}, {"vin02m4"}},
    {{"s0101a"}, {"s0101m"}},
    {{"s0102a"}, {"s0102m"}},
    {{"s0103a"}, {"s0103m"}},
    {{"s0201a"}, {"s0201m"}},
    {{"s0202a"}, {"s0202m"}},
    {{"s0203a"}, {"s0203m"}},
    {{"s0301a"}, {"s0301m"}},
    {{"s0302a"}, {"s0302m"}},
    {{"s0303a"}, {"s0303m"}},
    {{"s0304a"}, {"s0304m"}},
    {{"s0305a"}, {"s0305m"}},
    {{"s0401a"}, {"s0401m"}},
    {{"s0402a"}, {"s0402m1", "s0402m2", "s0402m3"}},
    {{"s0403a"}, {"s0403m1", "s0403m2", "s0403m3"}},
    {{"s0404a"}, {"s0404m1", "s0404m2", "s0404m3", "s0404m4"}},
    {{"s0501a"}, {"s0501m"}},
    {{"s0502a"}, {"s0502m"}},
    {{"s0503a"}, {"s0503m"}},
    {{"s0504a"}, {"s0504m"}},
    {{"s0505a"}, {"s0505m"}},
    {{"s0506a"}, {"s0506m"}},
    {{"s0507a"}, {"s0507m"}},
    {{"s0508a1", "s0508a2"}, {"s0508m"}},
    {{"s0509a"}, {"s0509m"}},
    {{"s0510a"}, {"s0510m1", "s0510m2"}},
    {{"s0511a"}, {"s0511m"}},
    {{"s0512a"}, {"s0512m"}},
    {{"s0513a1", "s0513a2", "s0513a3", "s0513a4", "s0514a1", "s0514a2", "s0514a3"},
     {"s0513m", "s0514m"}},
    {{"s0515a"}, {"s0515m"}},
    {{"s0516a"}, {"s0516m"}},
    {{"s0517a"}, {"s0517m"}},
    {{"abh01a"}, {"abh01m"}},
    {{"abh02a"}, {"abh02m"}},
    {{"abh03a"},
     {"abh03m1", "abh03m2", "abh03m3", "abh03m4", "abh03m5", "abh03m6", "abh03m7", "abh03m8",
      "abh03m9", "abh03m10", "abh03m11"}},
};

const Nikaya Nikayas[] = {
    {"s01", "Dīgha", 9, 11},
    {"s02", "Majjhima", 12, 14},
    {"s03", "Saṃyutta", 15, 19},
    {"s04", "Aṅguttara", 20, 24},
};

} // namespace

const Nikaya *NikayaOf(std::string_view book) {
    // "s" + Nikāya + book + "m", then the number of a part: s0201m, s0402m3.
    if (book.size() < 6 || book[5] != 'm' || book.find_first_not_of("0123456789", 1) != 5 ||
        book.find_first_not_of("0123456789", 6) != std::string_view::npos)
        return nullptr;
    for (const Nikaya &nikaya : Nikayas) {
        if (book.starts_with(nikaya.prefix))
            return &nikaya;
    }
    return nullptr;
}

const std::vector<Placement> &RootPlacements() { return Roots; }
const std::vector<Placement> &CommentaryPlacements() { return Commentaries; }
const std::vector<LinkGroup> &LinkGroups() { return Groups; }

const Placement *FindPlacement(const std::vector<Placement> &placements, std::string_view book,
                               int editionVolume, int page) {
    const Placement *found = nullptr;
    for (const Placement &placement : placements) {
        if (placement.book != book)
            continue;
        if (placement.editionVolume != AnyVolume && placement.editionVolume != editionVolume)
            continue;
        if (placement.fromPage <= page && (!found || placement.fromPage >= found->fromPage))
            found = &placement;
    }
    return found;
}

bool Placed(const std::vector<Placement> &placements, std::string_view book) {
    for (const Placement &placement : placements) {
        if (placement.book == book)
            return true;
    }
    return false;
}

} // namespace palora::writer::cst
