/*
 * Collects what the lookups say about one volume into a single JSON object. The number of lines
 * counted in the text sets the length of the per-line arrays, and the contents list sets that of
 * the heading lines. Tipitaka volumes get item tables, the other collection page headers, and both
 * end with their links. The string is returned only once complete, so a read that throws leaves no
 * partial JSON.
 */
#include "tools/palora-lib/volumedump.h"

#include "core/data/cataloglists.h"
#include "core/data/cp874.h"
#include "core/data/json.h"
#include "core/data/libraryfolders.h"
#include "core/data/textlines.h"
#include "core/data/tlinkaproc.h"

namespace palora::tool {

namespace {

// The item block is read once and both tables are looked up in it, which saves a file read for
// each line and item.
void WriteTipitakaTables(json::Writer &json, const std::string &bible, int volume, int lines) {
    const std::string block = canon::ReadItemBlock(bible, volume);
    json.key("line_to_item").beginArray();
    for (int line = 0; line < lines; ++line)
        json.value(canon::LineToItemIn(block, line));
    json.endArray();
    json.key("items").beginObject();
    // Items count from 1, unlike the lines above, which count from 0. A range of 0 marks an item
    // the volume does not have, and its key is left out.
    for (int item = 1; item <= canon::ItemSlots; ++item) {
        const std::uint32_t range = canon::ItemLinesIn(block, item);
        if (range == 0)
            continue;
        json.key(std::to_string(item)).beginArray();
        // Two 16-bit numbers are packed in the range and the low half is written first: 0x00140005
        // gives [5, 20].
        json.value(static_cast<int>(range & 0xFFFF)).value(static_cast<int>(range >> 16));
        json.endArray();
    }
    json.endObject();
}

void WriteLinks(json::Writer &json, const std::string &linkFolder, canon::Collection collection,
                int volume) {
    const bool tipitaka = collection == canon::Collection::Tipitaka;
    // The two directions have tables of different sizes, so the slot count must be chosen together
    // with the lookup below.
    const int slots = tipitaka ? tlinkaproc::TipitakaLinkSlots : tlinkaproc::AtthakathaLinkSlots;
    json.key("links").beginObject();
    for (int number = 1; number <= slots; ++number) {
        const std::uint32_t link = tipitaka ? tlinkaproc::TALinkIn(linkFolder, volume, number)
                                            : tlinkaproc::ATLinkIn(linkFolder, volume, number);
        // Volume 0 means that this number has no link; the object holds only numbers that have
        // one.
        if (tlinkaproc::LinkVolume(link) == 0)
            continue;
        json.key(std::to_string(number)).beginArray();
        json.value(tlinkaproc::LinkVolume(link)).value(tlinkaproc::LinkNumber(link));
        json.endArray();
    }
    json.endObject();
}

} // namespace

std::string DumpVolume(const std::string &libraryRoot, canon::Collection collection, int volume) {
    const std::string bible = BibleFolder(libraryRoot);
    const bool tipitaka = collection == canon::Collection::Tipitaka;
    json::Writer json;
    json.beginObject();
    json.key("name").value(cp874::ToUtf8(catalog::VolumeName(libraryRoot, collection, volume)));

    const std::string text = canon::ReadText(bible, collection, volume);
    const int lines = static_cast<int>(CountTextLines(text));
    json.key("line_count").value(lines);

    const std::vector<std::string> contents = canon::ReadContents(bible, collection, volume);
    json.key("contents").beginArray();
    for (const std::string &heading : contents)
        json.value(cp874::ToUtf8(heading));
    json.endArray();
    json.key("heading_lines").beginArray();
    // Headings are looked up by their index in the contents, so entry i here belongs to entry i
    // there.
    for (std::size_t i = 0; i < contents.size(); ++i)
        json.value(canon::HeadingLine(bible, collection, volume, static_cast<int>(i)));
    json.endArray();

    // These ranges serve three parts of the dump: the page list, the page of each line, and the
    // number of page headers.
    const std::vector<canon::PageRange> pages = canon::ReadPageRanges(bible, collection, volume);
    json.key("pages").beginArray();
    for (const canon::PageRange &page : pages)
        json.beginArray().value(page.first).value(page.last).endArray();
    json.endArray();
    json.key("line_to_page").beginArray();
    for (int line = 0; line < lines; ++line)
        json.value(canon::LineToPageIn(pages, line));
    json.endArray();

    if (tipitaka) {
        WriteTipitakaTables(json, bible, volume, lines);
    } else {
        const std::vector<std::string> headers = canon::ReadPageHeaders(bible, volume);
        json.key("page_headers").beginArray();
        // Runs over the pages, not the headers, to keep both arrays the same length: three pages
        // with two headers give an empty third string, and surplus headers are dropped.
        for (std::size_t i = 0; i < pages.size(); ++i)
            json.value(i < headers.size() ? cp874::ToUtf8(headers[i]) : std::string());
        json.endArray();
    }
    WriteLinks(json, LinkFolder(libraryRoot), collection, volume);
    json.endObject();
    return json.text();
}

} // namespace palora::tool
