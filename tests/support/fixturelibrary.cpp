/*
 * Builds writer input in memory, so a test can write a whole data root and know beforehand which
 * pages, items and links it holds. SmallLibrary assembles it from MakeVolume's canon volumes and a
 * local helper for the single books, passing Thai text through Tis because the library's strings
 * hold Windows-874 bytes. RawArchive stands apart: it lays out archive bytes by hand, so a test
 * can state offsets and sizes that are untrue.
 */
#include "tests/support/fixturelibrary.h"

#include "core/data/cp874.h"
#include "writer/tablepacking.h"

#include <gtest/gtest.h>

namespace palora::test {

std::string Tis(std::string_view utf8) {
    const cp874::Utf8Decoded decoded = cp874::FromUtf8(utf8);
    EXPECT_TRUE(decoded.ok()) << "no Windows-874 byte for a character of \"" << utf8 << '"';
    return decoded.bytes;
}

std::string RawArchive(const std::vector<RawEntry> &entries, std::string_view dataArea) {
    std::string bytes;
    writer::AppendU32(bytes, static_cast<std::uint32_t>(entries.size()));
    writer::AppendU32(bytes, 0xDEADBEEF); // reserved: the reader must not care
    for (const RawEntry &entry : entries) {
        // A name fills exactly 16 bytes: a longer one is cut, a shorter one padded with NULs. With
        // its three numbers an entry takes 28 bytes, so for two entries the data area begins at 8
        // + 2 * 28 = 64.
        std::string name = entry.name.substr(0, 16);
        name.resize(16, '\0');
        bytes += name;
        writer::AppendU32(bytes, entry.offset);
        writer::AppendU32(bytes, entry.packedSize);
        writer::AppendU32(bytes, entry.unpackedSize);
    }
    bytes += dataArea;
    return bytes;
}

writer::CanonVolume MakeVolume(std::string_view name, int lines, int linesPerPage, int linesPerItem,
                               bool tipitaka) {
    writer::CanonVolume volume;
    volume.name = Tis(name);
    std::vector<std::string> text;
    for (int line = 0; line < lines; ++line)
        text.push_back(Tis("บรรทัด ") + std::to_string(line));
    volume.text = writer::JoinCrLf(text);
    volume.contents = {Tis("หัวข้อแรก"), Tis("หัวข้อสอง")};
    // One line for each of the two contents entries; 120 lines give headings at 0 and 60.
    volume.headingLines = {0, static_cast<std::uint16_t>(lines / 2)};
    // Page ends are inclusive and the last page is clipped to the text: 100 lines at 25 give 0-24
    // up to 75-99. A step of 0 would never end.
    for (int first = 0; first < lines; first += linesPerPage) {
        volume.pages.push_back({first, std::min(lines, first + linesPerPage) - 1});
        if (!tipitaka)
            volume.pageHeaders.push_back(Tis("หัวหน้า ") + std::to_string(volume.pages.size()));
    }
    if (tipitaka) {
        for (int first = 0; first < lines; first += linesPerItem)
            volume.items.push_back(
                {static_cast<std::uint16_t>(first),
                 static_cast<std::uint16_t>(std::min(lines, first + linesPerItem) - 1)});
    }
    return volume;
}

writer::Library SmallLibrary() {
    writer::Library library;
    library.tipitaka = {MakeVolume("พระวินัยปิฎก เล่ม ๑", 120, 30, 10, true),
                        MakeVolume("พระวินัยปิฎก เล่ม ๒", 90, 30, 15, true)};
    library.atthakatha = {MakeVolume("อรรถกถา เล่ม ๑", 100, 25, 0, false),
                          MakeVolume("อรรถกถา เล่ม ๒", 80, 40, 0, false)};
    // Keys are volume and item, values volume and page. Item 12 of volume 1 (120 lines / 10) and
    // page 2 of volume 2 (80 / 40) are the last ones there, and the table below holds the same
    // pairs reversed.
    library.tipitakaLinks = {{{1, 1}, {1, 1}}, {{1, 12}, {2, 2}}, {{2, 6}, {1, 4}}};
    library.atthakathaLinks = {{{1, 1}, {1, 1}}, {{2, 2}, {1, 12}}, {{1, 4}, {2, 6}}};

    auto single = [](int lines, bool pages) {
        writer::SingleBook book;
        std::vector<std::string> text;
        for (int line = 0; line < lines; ++line)
            text.push_back(Tis("ข้อความ ") + std::to_string(line));
        book.text = writer::JoinCrLf(text);
        book.contents = {Tis("บทนำ"), Tis("บทที่ ๑")};
        book.headingLines = {0, 5};
        if (pages) {
            for (int first = 0; first < lines; first += 20)
                book.pages.push_back({first, std::min(lines, first + 20) - 1});
        }
        return book;
    };
    library.milindapanha = single(60, false);
    library.visuddhimagga = single(70, true);
    library.buddhadhamma = single(50, true);
    for (const char *name : {"๑๒ ตำนาน", "ปริวาสกรรม", "ปาฏิโมกข์", "วิธีอุปสมบทแบบเดิม"})
        library.chants.push_back({Tis(name), Tis("นะโม ตัสสะ\r\n") + Tis(name) + "\r\n"});
    library.encyclopedia = std::vector<writer::EncyclopediaEntry>{
        {Tis("กรรม"), Tis("กรรม คือ การกระทำ\r\n")},
        {Tis("ธรรม"), Tis("ธรรม คือ สภาพที่ทรงไว้\r\nบรรทัดที่สอง\r\n")},
        {Tis("วินัย"), Tis("วินัย คือ ระเบียบ\r\n")}};
    return library;
}

} // namespace palora::test
