/*
 * Generates the demo library: random Thai prose is written into Documents, cut into pages and
 * moved into volumes and books. MakeDemoLibrary sizes the result containers first, then runs one
 * job per book or volume, each job filling its own slot and drawing from its own random stream.
 * Linking the Tipitaka items to the commentary pages comes after the jobs, because it needs the
 * finished item and page lists. Within a job the order of the random draws is part of the result:
 * moving, adding or dropping a draw changes the text that follows it.
 */
#include "writer/demo/demolibrary.h"

#include "core/data/canonvolume.h"
#include "core/data/parallel.h"
#include "core/data/thaidigits.h"
#include "core/data/tlinkaproc.h"
#include "writer/demo/greetings.h"
#include "writer/demo/guidetexts.h"
#include "writer/demo/prose.h"
#include "writer/demo/thaiorder.h"
#include "writer/demo/vocabulary.h"
#include "writer/demo/volumenames.h"

#include <algorithm>
#include <set>
#include <stdexcept>

namespace palora::writer::demo {

namespace {

// The first four fields are target sizes in bytes for one volume or book; Vary spreads them before
// use.
struct Sizes {
    std::size_t tipitaka;
    std::size_t atthakatha;
    std::size_t singleBook;
    std::size_t chant;
    int itemBytesLow; // the average item length of a volume is drawn from this range
    int itemBytesHigh;
};

Sizes SizesFor(Scale scale) {
    if (scale == Scale::Full)
        return {1'500'000, 1'000'000, 1'200'000, 60'000, 700, 2'600};
    return {50'000, 50'000, 50'000, 15'000, 350, 1'200};
}

// Random streams: one per part, so that the parts can be built in any order.
enum Stream : std::uint64_t {
    // The volume or book index is added to these bases, so they must lie further apart than the
    // longest list: Tipitaka volumes take 1000, 1001 and so on, and must stay below 2000.
    TipitakaStream = 1000,
    AtthakathaStream = 2000,
    SingleBookStream = 3000,
    ChantStream = 4000,
    EncyclopediaStream = 5000,
};

// Between 85 and 115 percent of the size, so 1,000,000 becomes 850,000 to 1,150,000. Multiplying
// before dividing keeps the integer arithmetic from losing the percentage.
std::size_t Vary(Random &random, std::size_t bytes) {
    return bytes * static_cast<std::size_t>(random.between(85, 115)) / 100;
}

// Pages of 25 to 40 lines over the whole text; only the last may be shorter.
std::vector<canon::PageRange> CutPages(int lines, Random &random) {
    // Ranges count lines from 0 and include both ends, each starting right after the one before. A
    // text without lines gives no pages.
    std::vector<canon::PageRange> pages;
    int first = 0;
    while (first < lines) {
        const int rest = lines - first;
        int length = rest <= 40 ? rest : random.between(25, 40);
        // Shortens a page that would leave too little for the next. With 50 lines left, a draw of
        // 40 would leave 10, so the page gets 25 and the last one 25. With 41 left the page still
        // gets 25, and the last one has 16.
        if (rest > 40 && rest - length < 25)
            length = std::max(25, rest - 25);
        const int last = first + length - 1;
        pages.push_back({first, last});
        first = last + 1;
    }
    return pages;
}

void CheckLineCount(const Document &document) {
    if (document.lines() > 0xFFFF)
        throw std::logic_error("a demo text has more lines than the tables can hold");
}

void VerseBlock(Document &document, Prose &prose, Genre genre, Random &random) {
    if (random.percent(70))
        document.wrap(prose.verseIntroduction(), random);
    const int lines = random.percent(60) ? 2 : 4;
    for (int i = 0; i < lines; ++i)
        document.line("\t" + prose.verse(genre));
}

// The return after the switch covers a value outside the three cases.
Genre GenreOf(Pitaka pitaka) {
    switch (pitaka) {
    case Pitaka::Vinaya: return Genre::Vinaya;
    case Pitaka::Sutta: return Genre::Sutta;
    case Pitaka::Abhidhamma: return Genre::Abhidhamma;
    }
    return Genre::Sutta;
}

// Items are numbered through the whole volume and do not restart at a heading. The byte target and
// the number of item slots are tested in all three loops, so the text can end in the middle of a
// chapter as soon as either is reached.
CanonVolume MakeTipitakaVolume(const TipitakaVolume &info, std::uint64_t seed, int index,
                               const Sizes &sizes) {
    Random random(seed, TipitakaStream + std::uint64_t(index));
    Prose prose(random);
    const Genre genre = GenreOf(info.pitaka);
    const std::size_t target = Vary(random, sizes.tipitaka);
    const int averageItem = random.between(sizes.itemBytesLow, sizes.itemBytesHigh);
    // Books that are at least half verse open their items with a shorter prose paragraph.
    const bool verseBook = info.versePercent >= 50;

    CanonVolume volume;
    volume.name = info.name;
    Document document;
    document.line(info.name);
    document.blank();
    int item = 0;
    for (int major = 1; document.bytes() < target && item < canon::ItemSlots; ++major) {
        if (!document.lastLineBlank())
            document.blank();
        document.heading(prose.majorHeading(genre, major));
        const int minors = random.between(2, 10);
        for (int minor = 1; minor <= minors && document.bytes() < target && item < canon::ItemSlots;
             ++minor) {
            document.heading(prose.minorHeading(genre, minor));
            const int itemsHere = random.between(1, 6);
            for (int k = 0; k < itemsHere && document.bytes() < target && item < canon::ItemSlots;
                 ++k) {
                // Counted before use: the number printed in brackets starts at 1, and item n ends
                // up at volume.items[n - 1].
                ++item;
                const int first = document.lines();
                // Items grow when the volume would otherwise run out of item numbers.
                const std::size_t remaining = target - document.bytes();
                // The larger of a random size around the volume's average and an even share of
                // what is left. The + 1 counts the current item, already added to item: with
                // 200,000 bytes and 100 slots left, the share is 2,000 bytes. The loop condition
                // has just found bytes() below target, so remaining cannot wrap below zero.
                const std::size_t itemBytes = std::max<std::size_t>(
                    std::size_t(averageItem) * std::size_t(random.between(50, 150)) / 100,
                    remaining / std::size_t(canon::ItemSlots - item + 1));
                const std::size_t start = document.bytes();
                std::string opening = "[" + ThaiDigits(item) + "] ";
                document.wrap(opening + prose.paragraph(genre, verseBook
                                                                   ? random.between(60, 160)
                                                                   : random.between(200, 700)),
                              random);
                // The item may run past itemBytes by the last block added, since the size is
                // tested between blocks.
                while (document.bytes() - start < itemBytes) {
                    if (random.percent(info.versePercent))
                        VerseBlock(document, prose, genre, random);
                    else
                        document.wrap(prose.paragraph(genre, random.between(200, 700)), random);
                }
                // First and last line of the item, both included and counted from 0; lines() - 1
                // is the line just written.
                volume.items.push_back({static_cast<std::uint16_t>(first),
                                        static_cast<std::uint16_t>(document.lines() - 1)});
                // Checked after each item, so a line number cut to 16 bits ends in an exception
                // instead of a finished volume.
                CheckLineCount(document);
            }
        }
    }
    CheckLineCount(document);
    // The pages are cut while the document is still whole; the moves below take its contents away.
    volume.pages = CutPages(document.lines(), random);
    volume.text = std::move(document.text());
    volume.contents = std::move(document.contents());
    volume.headingLines = std::move(document.headingLines());
    return volume;
}

// Follows the same plan as the Tipitaka volumes, but without items: the links address its pages
// instead. The paragraph loop does not test the target, so a started section is finished even when
// that runs past it.
CanonVolume MakeAtthakathaVolume(const AtthakathaVolume &info, std::uint64_t seed, int index,
                                 const Sizes &sizes) {
    Random random(seed, AtthakathaStream + std::uint64_t(index));
    Prose prose(random);
    const std::size_t target = Vary(random, sizes.atthakatha);

    CanonVolume volume;
    volume.name = info.name;
    Document document;
    document.line(info.name);
    document.blank();
    for (int major = 1; document.bytes() < target; ++major) {
        if (!document.lastLineBlank())
            document.blank();
        document.heading(prose.majorHeading(Genre::Commentary, major));
        const int minors = random.between(2, 8);
        for (int minor = 1; minor <= minors && document.bytes() < target; ++minor) {
            document.heading(prose.minorHeading(Genre::Commentary, minor));
            const int paragraphs = random.between(2, 6);
            for (int p = 0; p < paragraphs; ++p) {
                if (p > 0 && random.percent(15))
                    VerseBlock(document, prose, Genre::Commentary, random);
                document.wrap(prose.paragraph(Genre::Commentary, random.between(200, 900)), random);
            }
        }
    }
    CheckLineCount(document);
    volume.pages = CutPages(document.lines(), random);
    // Odd pages carry the volume's short title, even pages the section they start in.
    const auto &headingLines = document.headingLines();
    const auto &contents = document.contents();
    std::size_t section = 0;
    for (std::size_t p = 0; p < volume.pages.size(); ++p) {
        while (section < headingLines.size() && headingLines[section] <= volume.pages[p].first)
            ++section;
        // p counts from 0, so an even p is an odd page number. A page before the first heading has
        // no section to name and falls back to the short title.
        volume.pageHeaders.push_back(p % 2 == 0 || section == 0 ? info.shortTitle
                                                                : contents[section - 1]);
    }
    // The headers above read contents and headingLines through references into the document, so
    // these moves must come after that loop.
    volume.text = std::move(document.text());
    volume.contents = std::move(document.contents());
    volume.headingLines = std::move(document.headingLines());
    return volume;
}

// The values serve as indexes: MakeDemoLibrary casts job numbers to them, stores the books in this
// order and moves them out by position. They also select the random stream, so reordering them
// changes the texts.
enum class Single { Milindapanha, Visuddhimagga, Buddhadhamma };

SingleBook MakeSingleBook(Single which, std::uint64_t seed, const Sizes &sizes) {
    Random random(seed, SingleBookStream + std::uint64_t(which));
    Prose prose(random);
    const std::size_t target = Vary(random, sizes.singleBook);
    const Genre genre = which == Single::Milindapanha    ? Genre::Dialogue
                        : which == Single::Visuddhimagga ? Genre::Treatise
                                                         : Genre::Modern;
    const char *title = which == Single::Milindapanha ? "มิลินทปัญหา"
                        : which == Single::Visuddhimagga ? "คัมภีร์วิสุทธิมรรค"
                                                         : "พุทธธรรม";
    const std::vector<std::string> &chapters = Words(Group::Treatise);

    Document document;
    document.line(Tis(title));
    document.blank();
    // The Visuddhimagga has one chapter per word of the Treatise group, which keeps the
    // chapters[major - 1] lookup below in range.
    const int majors =
        which == Single::Visuddhimagga ? static_cast<int>(chapters.size()) : random.between(8, 14);
    for (int major = 1; major <= majors; ++major) {
        if (!document.lastLineBlank())
            document.blank();
        if (which == Single::Visuddhimagga)
            document.heading(Tis("ปริจเฉทที่ ") + ThaiDigits(major) + " " +
                             chapters[std::size_t(major - 1)]);
        else
            document.heading(prose.majorHeading(genre, major));
        // Chapter ends are measured from the start of the book, so one chapter's overrun is taken
        // from the next instead of adding up. With a target of 1,200,000 and 12 chapters, chapter
        // 3 ends near 300,000 bytes.
        const std::size_t chapterEnd = target * std::size_t(major) / std::size_t(majors);
        for (int minor = 1; document.bytes() < chapterEnd; ++minor) {
            document.heading(prose.minorHeading(genre, minor));
            const int paragraphs = random.between(2, 6);
            for (int p = 0; p < paragraphs; ++p) {
                if (p > 0 && random.percent(8))
                    VerseBlock(document, prose, genre, random);
                document.wrap(prose.paragraph(genre, random.between(200, 800)), random);
            }
        }
    }
    CheckLineCount(document);
    SingleBook book;
    // The Milindapanha is left without pages.
    if (which != Single::Milindapanha)
        book.pages = CutPages(document.lines(), random);
    book.text = std::move(document.text());
    book.contents = std::move(document.contents());
    book.headingLines = std::move(document.headingLines());
    return book;
}

// The index picks the title as well as the random stream, so names needs an entry for every slot
// in library.chants.
ChantBook MakeChantBook(int index, std::uint64_t seed, const Sizes &sizes) {
    static const char *const names[] = {"สวดมนต์ ๑๒ ตำนาน", "ปริวาสกรรมและบทสวด", "ปาฏิโมกข์",
                                        "วิธีอุปสมบทแบบเดิม"};
    Random random(seed, ChantStream + std::uint64_t(index));
    Prose prose(random);
    const std::size_t target = Vary(random, sizes.chant);
    Document document;
    document.line(Tis(names[index]));
    document.blank();
    for (int section = 1; document.bytes() < target; ++section) {
        if (!document.lastLineBlank())
            document.blank();
        // Section titles are written with line(), not heading(), since a chant book keeps just its
        // name and text and has no contents list.
        document.line(prose.majorHeading(Genre::Chant, section));
        if (random.percent(40))
            document.wrap(prose.paragraph(Genre::Modern, random.between(100, 300)), random);
        const int lines = random.between(4, 16);
        for (int i = 0; i < lines; ++i)
            document.line("\t" + prose.verse(Genre::Chant));
    }
    return {Tis(names[index]), std::move(document.text())};
}

// Headwords come from seven vocabulary groups. The set drops duplicates, including those that
// appear once the honorific is cut off, and its byte order gives the sort below a fixed starting
// point.
std::vector<EncyclopediaEntry> MakeEncyclopedia(std::uint64_t seed) {
    Random random(seed, EncyclopediaStream);
    Prose prose(random);
    const std::string honorific = Tis("ท่าน");
    std::set<std::string> headwords;
    for (Group group : {Group::Dhamma, Group::Elder, Group::Layman, Group::Place, Group::Topic,
                        Group::Treatise, Group::Question}) {
        for (const std::string &word : Words(group))
            headwords.insert(word.starts_with(honorific) ? word.substr(honorific.size()) : word);
    }
    std::vector<std::string> sorted(headwords.begin(), headwords.end());
    // Reorders from byte order to ThaiLess order. Being stable, it leaves words that ThaiLess
    // holds equal in the set's order, so the result is the same on every run.
    std::stable_sort(sorted.begin(), sorted.end(),
                     [](const std::string &a, const std::string &b) { return ThaiLess(a, b); });

    std::vector<EncyclopediaEntry> entries;
    for (const std::string &headword : sorted) {
        std::string article = prose.definition(headword);
        const int more = random.between(1, 4);
        for (int i = 0; i < more; ++i)
            article += " " + prose.sentence(random.percent(50) ? Genre::Commentary : Genre::Modern);
        // The cross-reference is picked from the headword list, so it names an entry that exists.
        if (random.percent(30))
            article += Tis(" ดู ") + random.pick(sorted);
        Document document;
        document.wrap(article, random);
        entries.push_back({headword, std::move(document.text())});
    }
    return entries;
}

// Within a group, Tipitaka items and commentary pages are spread over each other in
// proportion: item k of n goes to page k * p / n, page j of p to item j * n / p.
void LinkGroups(Library &library) {
    const auto &tipitaka = TipitakaVolumes();
    const auto &atthakatha = AtthakathaVolumes();
    int groups = 0;
    // Groups count from 0, so the highest number plus one is how many to visit. The Tipitaka list
    // alone sets the limit.
    for (const TipitakaVolume &volume : tipitaka)
        groups = std::max(groups, volume.group + 1);
    for (int group = 0; group < groups; ++group) {
        std::vector<std::pair<int, int>> items; // (volume, item)
        std::vector<std::pair<int, int>> pages; // (volume, page)
        for (std::size_t v = 0; v < tipitaka.size(); ++v) {
            if (tipitaka[v].group != group)
                continue;
            // Volumes and items are numbered from 1 in the links, hence the + 1 on both indexes.
            for (std::size_t i = 0; i < library.tipitaka[v].items.size(); ++i)
                items.emplace_back(int(v + 1), int(i + 1));
        }
        for (std::size_t v = 0; v < atthakatha.size(); ++v) {
            if (atthakatha[v].group != group)
                continue;
            // Pages beyond the link slots of a volume stay out of the list, so they neither get a
            // link nor serve as a target.
            const std::size_t count = std::min<std::size_t>(library.atthakatha[v].pages.size(),
                                                            tlinkaproc::AtthakathaLinkSlots);
            for (std::size_t p = 0; p < count; ++p)
                pages.emplace_back(int(v + 1), int(p + 1));
        }
        // With one side empty the other has nothing to point to, and index 0 below would be out of
        // range.
        if (items.empty() || pages.empty())
            continue;
        for (std::size_t k = 0; k < items.size(); ++k) {
            // As k is below items.size(), the quotient stays below pages.size(). Six items over
            // three pages go to pages 0, 0, 1, 1, 2, 2, and the three pages go back to items 0, 2
            // and 4.
            const auto &[volume, page] = pages[k * pages.size() / items.size()];
            library.tipitakaLinks[items[k]] = {volume, page};
        }
        for (std::size_t j = 0; j < pages.size(); ++j) {
            const auto &[volume, item] = items[j * items.size() / pages.size()];
            library.atthakathaLinks[pages[j]] = {volume, item};
        }
    }
}

} // namespace

Library MakeDemoLibrary(const DemoOptions &options) {
    const Sizes sizes = SizesFor(options.scale);
    const auto &tipitakaVolumes = TipitakaVolumes();
    const auto &atthakathaVolumes = AtthakathaVolumes();
    Words(Group::Dhamma); // the vocabulary is ready before the threads start

    Library library;
    // Sized before the jobs start, so that each thread assigns to its own element and no vector
    // grows while others write to it.
    library.tipitaka.resize(tipitakaVolumes.size());
    library.atthakatha.resize(atthakathaVolumes.size());
    library.chants.resize(4);
    std::vector<SingleBook> singles(3);
    std::vector<EncyclopediaEntry> encyclopedia;

    // Jobs: the encyclopedia, the single and chant books, then every canon volume.
    const std::size_t books = 1 + singles.size() + library.chants.size();
    const std::size_t jobs = books + tipitakaVolumes.size() + atthakathaVolumes.size();
    // Job 0 is the encyclopedia, 1 to 3 the single books, 4 to 7 the chant books. With 53 and 88
    // volumes, 8 to 60 are the Tipitaka and 61 to 148 the Atthakatha.
    ParallelFor(jobs, [&](std::size_t job) {
        if (job == 0) {
            encyclopedia = MakeEncyclopedia(options.seed);
        } else if (job < 1 + singles.size()) {
            singles[job - 1] = MakeSingleBook(static_cast<Single>(job - 1), options.seed, sizes);
        } else if (job < books) {
            const std::size_t k = job - 1 - singles.size();
            library.chants[k] = MakeChantBook(static_cast<int>(k), options.seed, sizes);
        } else if (job < books + tipitakaVolumes.size()) {
            const std::size_t v = job - books;
            library.tipitaka[v] =
                MakeTipitakaVolume(tipitakaVolumes[v], options.seed, static_cast<int>(v), sizes);
        } else {
            const std::size_t v = job - books - tipitakaVolumes.size();
            library.atthakatha[v] = MakeAtthakathaVolume(atthakathaVolumes[v], options.seed,
                                                         static_cast<int>(v), sizes);
        }
    });
    library.milindapanha = std::move(singles[0]);
    library.visuddhimagga = std::move(singles[1]);
    library.buddhadhamma = std::move(singles[2]);
    library.encyclopedia = std::move(encyclopedia);
    // Reads the items and pages of all volumes, so it has to wait until the jobs are done.
    LinkGroups(library);
    library.otherFiles = GreetingFiles();
    library.guideFiles = GuideTexts();
    library.manual = ManualDocument();
    return library;
}

} // namespace palora::writer::demo
