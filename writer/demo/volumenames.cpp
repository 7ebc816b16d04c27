/*
 * Expands two fixed tables into the volume lists of the demo canon. A table row can yield several
 * volumes, one for each file or part, and its group number ties Tipitaka volumes to the commentary
 * volumes with the same number. The titles are UTF-8 literals that pass through Tis, so the
 * finished names are Windows-874 bytes. Each list is made on the first call of its accessor and
 * its size is checked then, so a row lost or added by mistake ends in a std::logic_error instead
 * of shifted volume numbers.
 */
#include "writer/demo/volumenames.h"

#include "core/data/thaidigits.h"
#include "writer/demo/vocabulary.h"

#include <stdexcept>

namespace palora::writer::demo {

namespace {

// One row of the Tipitaka table. A book may have several rows or several files, but not both: the
// label has room for one number after the dot, so with both the files of a row would share a
// label.
struct Book {
    int book;
    Pitaka pitaka;
    const char *title;
    int files; // files a split book is stored in, each a "ตอน"
    // Runs from 0 to 20 in both tables. Books 1 to 8 have group 0, as have the eight commentary
    // volumes on the Vinaya.
    int group;
    int versePercent;
};

// The 45 books: books 33 and 36 have a row per file, 44 and 45 are split into parts.
const Book Books[] = {
    {1, Pitaka::Vinaya, "มหาวิภังค์ ภาค ๑", 1, 0, 2},
    {2, Pitaka::Vinaya, "มหาวิภังค์ ภาค ๒", 1, 0, 2},
    {3, Pitaka::Vinaya, "ภิกขุนีวิภังค์", 1, 0, 2},
    {4, Pitaka::Vinaya, "มหาวรรค ภาค ๑", 1, 0, 5},
    {5, Pitaka::Vinaya, "มหาวรรค ภาค ๒", 1, 0, 5},
    {6, Pitaka::Vinaya, "จุลวรรค ภาค ๑", 1, 0, 3},
    {7, Pitaka::Vinaya, "จุลวรรค ภาค ๒", 1, 0, 3},
    {8, Pitaka::Vinaya, "ปริวาร", 1, 0, 8},
    {9, Pitaka::Sutta, "ทีฆนิกาย สีลขันธวรรค", 1, 1, 6},
    {10, Pitaka::Sutta, "ทีฆนิกาย มหาวรรค", 1, 1, 10},
    {11, Pitaka::Sutta, "ทีฆนิกาย ปาฏิกวรรค", 1, 1, 10},
    {12, Pitaka::Sutta, "มัชฌิมนิกาย มูลปัณณาสก์", 1, 2, 8},
    {13, Pitaka::Sutta, "มัชฌิมนิกาย มัชฌิมปัณณาสก์", 1, 2, 8},
    {14, Pitaka::Sutta, "มัชฌิมนิกาย อุปริปัณณาสก์", 1, 2, 8},
    {15, Pitaka::Sutta, "สังยุตตนิกาย สคาถวรรค", 1, 3, 60},
    {16, Pitaka::Sutta, "สังยุตตนิกาย นิทานวรรค", 1, 3, 8},
    {17, Pitaka::Sutta, "สังยุตตนิกาย ขันธวารวรรค", 1, 3, 8},
    {18, Pitaka::Sutta, "สังยุตตนิกาย สฬายตนวรรค", 1, 3, 8},
    {19, Pitaka::Sutta, "สังยุตตนิกาย มหาวารวรรค", 1, 3, 8},
    {20, Pitaka::Sutta, "อังคุตตรนิกาย เอก-ทุก-ติกนิบาต", 1, 4, 12},
    {21, Pitaka::Sutta, "อังคุตตรนิกาย จตุกนิบาต", 1, 4, 15},
    {22, Pitaka::Sutta, "อังคุตตรนิกาย ปัญจก-ฉักกนิบาต", 1, 4, 12},
    {23, Pitaka::Sutta, "อังคุตตรนิกาย สัตตก-อัฏฐก-นวกนิบาต", 1, 4, 12},
    {24, Pitaka::Sutta, "อังคุตตรนิกาย ทสก-เอกาทสกนิบาต", 1, 4, 12},
    {25, Pitaka::Sutta, "ขุททกนิกาย ขุททกปาฐะ-ธรรมบท-อุทาน-อิติวุตตกะ-สุตตนิบาต", 1, 5, 70},
    {26, Pitaka::Sutta, "ขุททกนิกาย วิมานวัตถุ-เปตวัตถุ-เถรคาถา-เถรีคาถา", 1, 6, 90},
    {27, Pitaka::Sutta, "ขุททกนิกาย ชาดก ภาค ๑", 1, 7, 90},
    {28, Pitaka::Sutta, "ขุททกนิกาย ชาดก ภาค ๒", 1, 7, 90},
    {29, Pitaka::Sutta, "ขุททกนิกาย มหานิทเทส", 1, 8, 30},
    {30, Pitaka::Sutta, "ขุททกนิกาย จูฬนิทเทส", 1, 9, 30},
    {31, Pitaka::Sutta, "ขุททกนิกาย ปฏิสัมภิทามรรค", 1, 10, 5},
    {32, Pitaka::Sutta, "ขุททกนิกาย อปทาน ภาค ๑", 1, 11, 90},
    {33, Pitaka::Sutta, "ขุททกนิกาย อปทาน ภาค ๒", 1, 11, 90},
    {33, Pitaka::Sutta, "ขุททกนิกาย พุทธวงศ์", 1, 12, 95},
    {33, Pitaka::Sutta, "ขุททกนิกาย จริยาปิฎก", 1, 13, 95},
    {34, Pitaka::Abhidhamma, "ธัมมสังคณีปกรณ์", 1, 14, 0},
    {35, Pitaka::Abhidhamma, "วิภังคปกรณ์", 1, 15, 0},
    {36, Pitaka::Abhidhamma, "ธาตุกถา", 1, 16, 0},
    {36, Pitaka::Abhidhamma, "ปุคคลบัญญัติ", 1, 17, 0},
    {37, Pitaka::Abhidhamma, "กถาวัตถุ", 1, 18, 0},
    {38, Pitaka::Abhidhamma, "ยมก ภาค ๑", 1, 19, 0},
    {39, Pitaka::Abhidhamma, "ยมก ภาค ๒", 1, 19, 0},
    {40, Pitaka::Abhidhamma, "ปัฏฐาน ภาค ๑", 1, 20, 0},
    {41, Pitaka::Abhidhamma, "ปัฏฐาน ภาค ๒", 1, 20, 0},
    {42, Pitaka::Abhidhamma, "ปัฏฐาน ภาค ๓", 1, 20, 0},
    {43, Pitaka::Abhidhamma, "ปัฏฐาน ภาค ๔", 1, 20, 0},
    {44, Pitaka::Abhidhamma, "ปัฏฐาน ภาค ๕", 4, 20, 0},
    {45, Pitaka::Abhidhamma, "ปัฏฐาน ภาค ๖", 3, 20, 0},
};

// One row of the commentary table. The same work name stands in several rows with different
// subjects, so a volume is told apart by subject and part, not by the work alone.
struct Commentary {
    const char *work;    // the commentary's own name
    const char *subject; // what it explains
    // With 1 the names carry no part number.
    int parts;
    int group;
};

// In canonical order; parts split the longer works so that there are 88 volumes.
const Commentary Commentaries[] = {
    {"สมันตปาสาทิกา", "อรรถกถาพระวินัย", 8, 0},     {"สุมังคลวิลาสินี", "อรรถกถาทีฆนิกาย", 6, 1},
    {"ปปัญจสูทนี", "อรรถกถามัชฌิมนิกาย", 9, 2},       {"สารัตถปกาสินี", "อรรถกถาสังยุตตนิกาย", 8, 3},
    {"มโนรถปูรณี", "อรรถกถาอังคุตตรนิกาย", 10, 4},   {"ปรมัตถโชติกา", "อรรถกถาขุททกปาฐะ", 1, 5},
    {"ธัมมปทัฏฐกถา", "อรรถกถาธรรมบท", 8, 5},      {"ปรมัตถทีปนี", "อรรถกถาอุทาน", 1, 5},
    {"ปรมัตถทีปนี", "อรรถกถาอิติวุตตกะ", 1, 5},       {"ปรมัตถโชติกา", "อรรถกถาสุตตนิบาต", 3, 5},
    {"ปรมัตถทีปนี", "อรรถกถาวิมานวัตถุ", 1, 6},       {"ปรมัตถทีปนี", "อรรถกถาเปตวัตถุ", 1, 6},
    {"ปรมัตถทีปนี", "อรรถกถาเถรคาถา", 2, 6},       {"ปรมัตถทีปนี", "อรรถกถาเถรีคาถา", 1, 6},
    {"ชาตกัฏฐกถา", "อรรถกถาชาดก", 10, 7},        {"สัทธัมมปัชโชติกา", "อรรถกถามหานิทเทส", 2, 8},
    {"สัทธัมมปัชโชติกา", "อรรถกถาจูฬนิทเทส", 1, 9},   {"สัทธัมมปกาสินี", "อรรถกถาปฏิสัมภิทามรรค", 2, 10},
    {"วิสุทธชนวิลาสินี", "อรรถกถาอปทาน", 2, 11},     {"มธุรัตถวิลาสินี", "อรรถกถาพุทธวงศ์", 1, 12},
    {"ปรมัตถทีปนี", "อรรถกถาจริยาปิฎก", 1, 13},      {"อัฏฐสาลินี", "อรรถกถาธัมมสังคณี", 2, 14},
    {"สัมโมหวิโนทนี", "อรรถกถาวิภังค์", 2, 15},       {"ปัญจปกรณัฏฐกถา", "อรรถกถาธาตุกถา", 1, 16},
    {"ปัญจปกรณัฏฐกถา", "อรรถกถาปุคคลบัญญัติ", 1, 17}, {"ปัญจปกรณัฏฐกถา", "อรรถกถากถาวัตถุ", 1, 18},
    {"ปัญจปกรณัฏฐกถา", "อรรถกถายมก", 1, 19},      {"ปัญจปกรณัฏฐกถา", "อรรถกถาปัฏฐาน", 1, 20},
};

std::vector<TipitakaVolume> MakeTipitaka() {
    std::vector<TipitakaVolume> volumes;
    for (const Book &book : Books) {
        // rows counts the table rows of this book, and row is the place of the current one among
        // them, from 1. For the last of the three rows of book 33 both end at 3.
        int rows = 0;
        int row = 0;
        for (const Book &other : Books) {
            // Each comparison adds 0 or 1. Comparing the addresses is meaningful because both rows
            // lie in the same array.
            rows += other.book == book.book;
            row += other.book == book.book && &other <= &book;
        }
        for (int file = 1; file <= book.files; ++file) {
            TipitakaVolume volume;
            volume.book = book.book;
            volume.pitaka = book.pitaka;
            volume.group = book.group;
            volume.versePercent = book.versePercent;
            volume.label = std::to_string(book.book);
            // The number after the dot is the row for a book with several rows and the file for a
            // split book: 36.2 is the second row of book 36, 44.2 the second file of book 44. A
            // book with one row and one file, such as 8, keeps the bare number.
            if (rows > 1 || book.files > 1)
                volume.label += "." + std::to_string(rows > 1 ? row : file);
            volume.file = book.files > 1 ? file : 0;
            // Tis converts the literals piece by piece; the plain space needs no conversion, being
            // the same byte in Windows-874.
            volume.name = PitakaName(book.pitaka) + Tis(" เล่ม ") + ThaiDigits(book.book) + " " +
                          Tis(book.title);
            if (book.files > 1)
                volume.name += Tis(" ตอน ") + ThaiDigits(file);
            volumes.push_back(std::move(volume));
        }
    }
    // Books 1 to 32 give 32 volumes, book 33 gives 3, books 34 and 35 give 2, book 36 gives 2,
    // books 37 to 43 give 7, and the files of books 44 and 45 add 4 and 3, which makes 53.
    if (volumes.size() != 53)
        throw std::logic_error("the demo Tipitaka must have 53 volume files");
    return volumes;
}

// The parts of a work come out side by side in rising order, so the first row fills volumes 1 to 8
// and the second volumes 9 to 14.
std::vector<AtthakathaVolume> MakeAtthakatha() {
    std::vector<AtthakathaVolume> volumes;
    for (const Commentary &work : Commentaries) {
        for (int part = 1; part <= work.parts; ++part) {
            AtthakathaVolume volume;
            volume.group = work.group;
            // Holds its own leading space and is empty for a work in one part, so both titles
            // below can append it without a test.
            std::string partText = work.parts > 1 ? Tis(" ภาค ") + ThaiDigits(part) : std::string();
            volume.name = Tis(work.work) + " " + Tis(work.subject) + partText;
            volume.shortTitle = Tis(work.subject) + partText;
            volumes.push_back(std::move(volume));
        }
    }
    // The sum of the parts column. A changed part count has to be balanced in another row, or this
    // number changed with it.
    if (volumes.size() != 88)
        throw std::logic_error("the demo Atthakatha must have 88 volumes");
    return volumes;
}

} // namespace

std::string PitakaName(Pitaka pitaka) {
    switch (pitaka) {
    case Pitaka::Vinaya: return Tis("พระวินัยปิฎก");
    case Pitaka::Sutta: return Tis("พระสุตตันตปิฎก");
    case Pitaka::Abhidhamma: return Tis("พระอภิธรรมปิฎก");
    }
    // Reached only by a value outside the enumerators. The switch has no default, so a compiler
    // can warn when a new enumerator lacks its case.
    return {};
}

const std::vector<TipitakaVolume> &TipitakaVolumes() {
    // A local static is initialised once even when several threads arrive together, and later
    // calls return the same vector. If the size check throws, nothing is kept and the next call
    // tries again.
    static const std::vector<TipitakaVolume> volumes = MakeTipitaka();
    return volumes;
}

const std::vector<AtthakathaVolume> &AtthakathaVolumes() {
    static const std::vector<AtthakathaVolume> volumes = MakeAtthakatha();
    return volumes;
}

} // namespace palora::writer::demo
