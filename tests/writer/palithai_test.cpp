// Pali in Roman script to Thai script and back: the rules of Thai Pali editions, and the round
// trip over every text of the CST archive when this machine has it.
#include "writer/linebreaking.h"
#include "writer/palithai.h"

#include "core/data/cp874.h"

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <gtest/gtest.h>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace palora::writer::pali {
namespace {

namespace fs = std::filesystem;

// Under the sanitizers the whole archive would take minutes: they check the first part of it.
#if defined(__SANITIZE_ADDRESS__)
constexpr std::size_t CheckedBytes = 8'000'000;
#else
constexpr std::size_t CheckedBytes = std::size_t(-1);
#endif

struct WordCase {
    const char *roman;
    const char *thai;
};

const WordCase WordCases[] = {
    {"bhikkhu", "ภิกฺขุ"},             // aspirates, phinthu inside a cluster
    {"bhikkhave", "ภิกฺขเว"},         // e before the last consonant of a cluster inside a word
    {"dve", "เทฺว"},                 // ... before the whole cluster at a word's start
    {"brahmā", "พฺรหฺมา"},            // no vowel between consonants: phinthu
    {"evaṃ me sutaṃ", "เอวํ เม สุตํ"}, // initial vowels on อ, niggahita
    {"Ānando", "อานนฺโท"},           // a capital reads as its small letter
    {"saddhiṃ", "สทฺธิํ"},             // niggahita after a vowel sign
    {"ñāṇaṃ ṭhānaṃ ḍeti ḷa", "ญาณํ ฐานํ เฑติ ฬ"}, // letters with dots and the tilde
    {"aiu", "ออิอุ"},                            // vowels in hiatus each stand on อ
    {"natthi.", "นตฺถิ."},                       // a final consonant cluster before punctuation
    {"sakkaccaṃ", "สกฺกจฺจํ"},
    {"12. 2-3", "๑๒. ๒-๓"},              // Thai digits; punctuation passes
    {"‘‘iti’’ – …pe…", "‘‘อิติ’’ – …เป…"}, // quotation marks and dashes pass
    {"§ x", "๏ x"},                      // Windows-874 has no §; letters outside Pali pass
};

TEST(PaliThai, WordsFollowTheThaiEditionsRules) {
    for (const WordCase &word : WordCases) {
        SCOPED_TRACE(word.roman);
        EXPECT_EQ(RomanToThai(word.roman), word.thai);
        EXPECT_EQ(ThaiToRoman(word.thai), LowerRoman(word.roman));
    }
    // Text already in Thai script stays as it is.
    EXPECT_EQ(RomanToThai("ภิกฺขุ"), "ภิกฺขุ");
}

TEST(PaliThai, AnchorsFollowTheirText) {
    // Offsets of "me" and of the end.
    const std::string roman = "evaṃ me";
    std::vector<std::size_t> anchors = {roman.find("me"), roman.size()};
    const std::string thai = RomanToThai(roman, &anchors);
    EXPECT_EQ(thai.substr(anchors[0]), "เม");
    EXPECT_EQ(anchors[1], thai.size());
}

TEST(LineBreaking, LinesEndWithTheirSpaceAndStayWithinTheBounds) {
    // The import breaks its Windows-874 text: a byte a character.
    std::string text;
    std::map<char32_t, std::size_t> escaped;
    for (int i = 0; i < 60; ++i)
        AppendWindows874(text, i % 7 == 0 ? "anupubbenānupubbaṃ " : "bhikkhu ", nullptr, escaped);
    for (int i = 0; i < 50; ++i)
        AppendWindows874(text, "dīgha", nullptr, escaped); // one word longer than a line
    AppendWindows874(text, " end", nullptr, escaped);
    const std::vector<std::size_t> starts = BreakLines(text, 0, text.size());
    ASSERT_GT(starts.size(), 3u);
    std::string joined;
    for (std::size_t i = 0; i < starts.size(); ++i) {
        const std::size_t end = i + 1 < starts.size() ? starts[i + 1] : text.size();
        const std::string line = text.substr(starts[i], end - starts[i]);
        joined += line;
        if (i + 1 < starts.size()) {
            EXPECT_EQ(line.back(), ' ') << i;
            // The space at the end does not count; only a word longer than a line may make a
            // line longer.
            if (line.find(' ') + 1 != line.size()) {
                EXPECT_LE(line.size() - 1, LongestLine) << i;
            }
            EXPECT_GE(line.size(), ShortestLine) << i;
        }
    }
    EXPECT_EQ(joined, text);
}

// Lines found from the end of the longest line agree with taking words one by one, over texts
// of every word length (longer than a line too) and runs of spaces.
TEST(LineBreaking, AgreesWithTakingWordByWord) {
    auto wordByWord = [](std::string_view text, std::size_t from, std::size_t to) {
        std::vector<std::size_t> starts = {from};
        std::size_t lineStart = from;
        for (std::size_t at = from; at < to;) {
            const std::size_t space = text.find(' ', at);
            const std::size_t wordEnd = space < to ? space : to;
            if (at - lineStart >= ShortestLine && wordEnd - lineStart > LongestLine) {
                starts.push_back(at);
                lineStart = at;
            }
            at = wordEnd + 1;
        }
        return starts;
    };
    std::uint32_t seed = 12345;
    auto random = [&seed](std::uint32_t below) {
        seed = seed * 1103515245u + 12345u;
        return (seed >> 16) % below;
    };
    for (int round = 0; round < 300; ++round) {
        std::string text;
        const std::uint32_t longest = round % 3 == 0 ? 160 : 14;
        while (text.size() < 600) {
            text.append(random(longest), 'k');
            text.append(random(5) == 0 ? 2 : 1, ' ');
        }
        const std::size_t from = random(20);
        const std::size_t to = text.size() - random(20);
        SCOPED_TRACE(round);
        EXPECT_EQ(BreakLines(text, from, to), wordByWord(text, from, to));
    }
}

// The Windows-874 form: what the code page cannot hold is escaped and counted, and the anchors
// follow their text.
TEST(PaliThai, Windows874FormMatchesTheUtf8Form) {
    const std::string roman = "evaṃ me sutaṃ ‘‘bhikkhave’’ – x ऽ ऽ. § 12";
    std::vector<std::size_t> anchors = {roman.find("me"), roman.find("x"), roman.size()};
    std::string text = "@"; // appended to what is there
    std::map<char32_t, std::size_t> escaped;
    AppendWindows874(text, roman, &anchors, escaped);
    EXPECT_EQ(cp874::ToUtf8(text), "@เอวํ เม สุตํ ‘‘ภิกฺขเว’’ – x {U+093D} {U+093D}. ๏ ๑๒");
    EXPECT_EQ((std::map<char32_t, std::size_t>{{0x093D, 2}}), escaped);
    EXPECT_EQ(text.substr(anchors[0], 2), cp874::FromUtf8("เม").bytes);
    EXPECT_EQ(text.substr(anchors[1], 1), "x");
    EXPECT_EQ(anchors[2], text.size());
}

// The stream the XML reader writes a paragraph through: the text comes in pieces cut anywhere
// between characters (a page break, a note, a line of the file), and comes out as the whole
// text with its white space folded would.
TEST(PaliThai, StreamedPiecesGiveTheWholeText) {
    struct Case {
        const char *roman;
        const char *folded; // the whole text, white space folded
    };
    const Case cases[] = {
        {"  evaṃ me\n  sutaṃ  ", "evaṃ me sutaṃ"},
        {"bhikkhave dve brahmā", "bhikkhave dve brahmā"}, // k|h, a cluster's e, clusters
        {"tat\t‘‘iti’’ – …pe… 12. § ऽ", "tat ‘‘iti’’ – …pe… 12. § ऽ"},
        {"Ānando  ṭhānaṃ", "Ānando ṭhānaṃ"},
        // Longer pieces are written in two halves cut at a space: a cluster's e, white space
        // and characters written the long way where the second half starts.
        {"bhikkhusaṅghassa sāvatthiyaṃ   dve brāhmaṇā tveva ṭhānaṃ",
         "bhikkhusaṅghassa sāvatthiyaṃ dve brāhmaṇā tveva ṭhānaṃ"},
        {"sāvatthiyaṃ viharati bhagavā tve jetavane § ऽ dve",
         "sāvatthiyaṃ viharati bhagavā tve jetavane § ऽ dve"},
        {"bhikkhusaṅghassa sāvatthiyaṃ\n\t dve  brahmā", "bhikkhusaṅghassa sāvatthiyaṃ dve brahmā"},
        {"sāvatthiyaṃ viharati   dve bhagavā tveva", "sāvatthiyaṃ viharati dve bhagavā tveva"},
    };
    for (const Case &c : cases) {
        const std::string_view roman = c.roman;
        std::string whole;
        std::map<char32_t, std::size_t> escaped;
        AppendWindows874(whole, c.folded, nullptr, escaped);
        for (std::size_t cut = 0; cut <= roman.size(); ++cut) {
            if (cut < roman.size() && (static_cast<unsigned char>(roman[cut]) & 0xC0) == 0x80)
                continue; // inside a character: a parser never cuts there
            SCOPED_TRACE(std::string(c.roman) + " cut at " + std::to_string(cut));
            std::map<char32_t, std::size_t> streamEscaped;
            Windows874Stream stream(streamEscaped);
            stream.begin();
            stream.write(roman.substr(0, cut));
            stream.write(roman.substr(cut));
            EXPECT_EQ(stream.finish({}), whole);
            EXPECT_EQ(streamEscaped, escaped);
        }
    }
}

// A mark (a page break's place) taken between pieces points at the text written after it; one
// taken after the last letter, among the spaces that end the text, points at its end.
TEST(PaliThai, StreamMarksPointAtTheTextAfterThem) {
    struct Case {
        std::vector<const char *> pieces; // a mark between each two
        std::vector<const char *> after;  // the text from each mark on
    };
    const Case cases[] = {
        {{"evaṃ ", "me"}, {"เม"}},
        {{"tat", " x"}, {"ตฺ x"}}, // the consonant waiting when the mark
                                  // came follows it
        {{"tat", " "}, {""}},
        {{"evaṃ", " ", "  "}, {"", ""}},
        {{"", "  evaṃ"}, {"เอวํ"}},
    };
    for (const Case &c : cases) {
        std::map<char32_t, std::size_t> escaped;
        Windows874Stream stream(escaped);
        stream.begin();
        std::vector<std::size_t> marks;
        for (std::size_t i = 0; i < c.pieces.size(); ++i) {
            if (i > 0)
                marks.push_back(stream.mark());
            stream.write(c.pieces[i]);
        }
        const std::string text(stream.finish(marks));
        ASSERT_EQ(marks.size(), c.after.size());
        for (std::size_t i = 0; i < marks.size(); ++i) {
            SCOPED_TRACE(std::string(c.pieces[0]) + " mark " + std::to_string(i));
            ASSERT_LE(marks[i], text.size());
            EXPECT_EQ(cp874::ToUtf8(text.substr(marks[i])), c.after[i]);
        }
    }
}

// The space written last is taken back for punctuation that closes the word before it, the
// consonant it wrote bare staying; with no space there, nothing is.
TEST(PaliThai, StreamTakesBackTheSpaceBeforePunctuation) {
    struct Case {
        std::vector<const char *> pieces; // the space taken back before each but the first
        std::vector<bool> dropped;
        const char *thai;
    };
    const Case cases[] = {
        {{"bhikkhave ", ", pare"}, {true}, "ภิกฺขเว, ปเร"},
        {{"bhikkhave  \n", "\t, pare"}, {true}, "ภิกฺขเว, ปเร"},
        {{"sut ", "…pe…"}, {true}, "สุตฺ…เป…"},
        {{"bhikkhave", ", pare"}, {false}, "ภิกฺขเว, ปเร"},
        {{"  ", ", pare"}, {false}, ", ปเร"},
        {{"iti [", ", x"}, {false}, "อิติ [, x"},
        {{"evaṃ ", ". ", "; me"}, {true, true}, "เอวํ.; เม"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.thai);
        std::map<char32_t, std::size_t> escaped;
        Windows874Stream stream(escaped);
        stream.begin();
        for (std::size_t i = 0; i < c.pieces.size(); ++i) {
            if (i > 0) {
                EXPECT_EQ(stream.dropSpace(), c.dropped[i - 1]);
                stream.write(std::string_view(c.pieces[i])
                                 .substr(std::string_view(c.pieces[i]).find_first_not_of(" \t\n")));
            } else {
                stream.write(c.pieces[i]);
            }
        }
        EXPECT_EQ(cp874::ToUtf8(stream.finish({})), c.thai);
    }
}

// Every text of the archive (tags taken out, so words split by a page break are whole, as the
// import reads them) comes back exactly from its Thai form.
TEST(PaliThai, WholeArchiveRoundTrip) {
    const fs::path archive = "/work/shared/corpus/cst/cst-mula-atthakatha.tar.xz";
    if (!fs::is_regular_file(archive))
        GTEST_SKIP() << archive << " is not on this machine";
    const std::string command = "tar -xJOf '" + archive.string() + "'";
    std::unique_ptr<FILE, int (*)(FILE *)> pipe(popen(command.c_str(), "r"), &pclose);
    ASSERT_TRUE(pipe);
    std::string bytes;
    char buffer[1 << 16];
    for (std::size_t read; (read = std::fread(buffer, 1, sizeof buffer, pipe.get())) > 0;)
        bytes.append(buffer, read);
    ASSERT_EQ(pclose(pipe.release()), 0) << command;
    ASSERT_GT(bytes.size(), 80'000'000u);

    std::size_t lines = 0;
    int failures = 0;
    std::string text;
    auto check = [&] {
        if (text.find_first_not_of(" \t\r") == std::string::npos) {
            text.clear();
            return;
        }
        ++lines;
        const std::string thai = RomanToThai(text);
        const std::string back = ThaiToRoman(thai);
        if (back != LowerRoman(text) && ++failures <= 10)
            ADD_FAILURE() << text << "\n  became " << thai << "\n  and back " << back;
        text.clear();
    };
    bool inTag = false;
    for (const char c : std::string_view(bytes).substr(0, CheckedBytes)) {
        if (inTag) {
            inTag = c != '>';
        } else if (c == '<') {
            inTag = true;
        } else if (c == '\n') {
            check();
        } else {
            text += c;
        }
    }
    check();
    EXPECT_EQ(failures, 0) << "of " << lines << " lines";
    EXPECT_GT(lines, CheckedBytes < bytes.size() ? 10'000u : 250'000u);
}

} // namespace
} // namespace palora::writer::pali
