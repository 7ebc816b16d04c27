// The guide's RTF reader: formatting, code page 874, Unicode escapes, skipped destinations and
// damaged input.
#include "core/data/utf8.h"
#include "core/rtf/rtfreader.h"

#include <gtest/gtest.h>

#include <cstdio>

namespace palora::rtf {
namespace {

// "¶" between paragraphs; a run's format in brackets before its text (b, i, u, s<half points>,
// #rrggbb); "=c ", "=r ", "=j " before a paragraph that is not left aligned.
std::string Describe(const Document &document) {
    std::string out;
    // A flag and not a test for empty output: when the first paragraph is empty, nothing has been
    // written yet, but the second still needs its mark in front.
    bool first = true;
    for (const Paragraph &paragraph : document.paragraphs) {
        if (!first)
            out += "¶";
        first = false;
        if (paragraph.alignment == Alignment::Centre)
            out += "=c ";
        else if (paragraph.alignment == Alignment::Right)
            out += "=r ";
        else if (paragraph.alignment == Alignment::Justify)
            out += "=j ";
        for (const Run &run : paragraph.runs) {
            std::string format;
            // Adds one part, with a comma in front unless it is the first. The parts come in the
            // fixed order b, i, u, size, colour, which the expected strings have to follow.
            auto add = [&format](const std::string &part) {
                format += (format.empty() ? "" : ",") + part;
            };
            if (run.bold)
                add("b");
            if (run.italic)
                add("i");
            if (run.underline)
                add("u");
            // Zero half points means that no size was set, so nothing is shown for it.
            if (run.halfPoints)
                add("s" + std::to_string(run.halfPoints));
            if (run.colour) {
                // Room for exactly the hash sign, six hex digits and the terminating zero.
                char hex[8];
                std::snprintf(hex, sizeof hex, "#%02x%02x%02x", run.colour->red, run.colour->green,
                              run.colour->blue);
                add(hex);
            }
            // A run without any format gets no bracket. The text "a", a bold "b" and a plain "c"
            // therefore come out as "a[b]bc".
            if (!format.empty())
                out += "[" + format + "]";
            for (std::size_t i = 0; i < run.text.size(); ++i) {
                char32_t c = run.text[i];
                // Pairs of surrogates are shown as their character.
                if (c >= 0xD800 && c < 0xDC00 && i + 1 < run.text.size() &&
                    run.text[i + 1] >= 0xDC00 && run.text[i + 1] < 0xE000) {
                    // Joins the ten low bits of each half: 0xD83D and 0xDE00 give 0x10000 + 0xF400
                    // + 0x200 = 0x1F600. The index then moves past the second half so that it is
                    // not written again. A half without its partner goes to Append unchanged.
                    c = 0x10000 + ((c - 0xD800) << 10) + (run.text[i + 1] - 0xDC00);
                    ++i;
                }
                utf8::Append(out, c);
            }
        }
    }
    return out;
}

std::string Described(std::string_view rtf) { return Describe(Read(rtf)); }

struct Case {
    const char *name;
    std::string rtf;
    std::string expected;
};

TEST(RtfReader, ReadsFormattedParagraphs) {
    // Colour indexes count the semicolons of the table, and the empty entry before the first one
    // is 0, the automatic colour. \cf9 names no entry and is automatic as well. A component above
    // 255 is capped, so \green300 gives 00ff00.
    const Case cases[] = {
        {"paragraphs", "{\\rtf1 Hello\\par World}", "Hello¶World"},
        {"a final \\par starts nothing", "{\\rtf1 a\\par}", "a"},
        {"empty paragraphs stay", "{\\rtf1 a\\par\\par b}", "a¶¶b"},
        {"line breaks in the source are not text", "{\\rtf1 a\r\nb\\par\r\n}", "ab"},
        {"bold on and off", "{\\rtf1 a\\b b\\b0 c}", "a[b]bc"},
        {"a group restores the format", "{\\rtf1 {\\b\\i x}y}", "[b,i]xy"},
        {"underline ends with \\ulnone or \\ul0", "{\\rtf1 \\ul u\\ulnone n\\ul v\\ul0 w}",
         "[u]un[u]vw"},
        {"\\plain resets the characters", "{\\rtf1 \\b\\i\\fs30 x\\plain y}", "[b,i,s30]xy"},
        {"size in half points", "{\\rtf1 \\fs32 big\\fs0 plain}", "[s32]bigplain"},
        {"colours by index; 0 and missing entries are automatic",
         "{\\rtf1{\\colortbl;\\red255\\green0\\blue0;\\red0\\green0\\blue128;}"
         "\\cf1 r\\cf2 n\\cf0 a\\cf9 z}",
         "[#ff0000]r[#000080]naz"},
        {"a colour's missing components are 0", "{\\rtf1{\\colortbl;\\green300;}\\cf1 g}",
         "[#00ff00]g"},
        {"alignment until \\pard", "{\\rtf1\\qc c\\par\\qr r\\par\\pard l\\par\\qj j\\par\\ql x}",
         "=c c¶=r r¶l¶=j j¶x"},
        {"tab, line break, non-breaking space", "{\\rtf1 a\\tab b\\line c\\~d}",
         "a\tb\u2028c\u00A0d"},
        {"escaped symbols", "{\\rtf1 \\\\\\{\\}}", "\\{}"},
        {"unknown control words are dropped", "{\\rtf1 \\foo12 a\\bar b\\x-3 c}", "abc"},
        {"typographic words", "{\\rtf1 \\ldblquote x\\rdblquote\\emdash\\bullet}",
         "\u201Cx\u201D\u2014\u2022"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(Described(c.rtf), c.expected) << c.name;
}

TEST(RtfReader, TextIsCodePage874) {
    // The bytes a1 to da map to U+0E01 onwards, so a1 gives the first Thai letter. Bytes the code
    // page leaves undefined become one U+FFFD each and are not dropped.
    const Case cases[] = {
        {"hex escapes", "{\\rtf1 \\'a1\\'e0\\'f0\\'FB}", "กเ๐๛"},
        {"raw bytes", "{\\rtf1 \xa1\xd2\xc3}", "การ"},
        {"the code page's other characters",
         "{\\rtf1 \\'80\\'85\\'91\\'92\\'93\\'94\\'95\\'96\\'97\\'a0}", "€…‘’“”•–—\u00A0"},
        {"undefined bytes", "{\\rtf1 \\'81\\'db\\'de\\'fc\xff}", "\uFFFD\uFFFD\uFFFD\uFFFD\uFFFD"},
        {"Thai survives formatting", "{\\rtf1 {\\b \\'b8\\'c3\\'c3\\'c1}\\par \\'a1}", "[b]ธรรม¶ก"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(Described(c.rtf), c.expected) << c.name;
}

TEST(RtfReader, UnicodeEscapesSkipTheirFallback) {
    const Case cases[] = {
        {"one fallback character by default", "{\\rtf1 \\u3585?x}", "กx"},
        {"a hex escape is one character", "{\\rtf1 \\u3585\\'a1x}", "กx"},
        {"\\uc sets the count", "{\\rtf1 \\uc2\\u3585\\'a1\\'a1x}", "กx"},
        {"\\uc0 skips nothing", "{\\rtf1 \\uc0\\u3585 x}", "กx"},
        {"negative values wrap; surrogate pairs pass", "{\\rtf1 \\u-10179?\\u-8704?}",
         "\U0001F600"},
        {"the fallback ends with the group", "{\\rtf1 {\\u3585}x}", "กx"},
        {"\\uc is kept per group", "{\\rtf1 {\\uc3 a}\\u3585?b}", "aกb"},
        {"a huge \\uc ends at the paragraph", "{\\rtf1 \\uc99999999999\\u3585 abc\\par d}", "ก¶d"},
        {"values past 16 bits", "{\\rtf1 \\u99999999999?c}", "\uFFFDc"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(Described(c.rtf), c.expected) << c.name;
}

TEST(RtfReader, SkipsDestinationsThatAreNotText) {
    // In the binary case the space ends the control word and the next three bytes, two braces and
    // a backslash, are skipped as data. What remains is a plain letter b, not the bold command,
    // hence "ab".
    const Case cases[] = {
        {"font table and style sheet",
         "{\\rtf1{\\fonttbl{\\f0\\fnil\\fcharset222 Angsana New;}}"
         "{\\stylesheet{\\s1 Heading;}}a}",
         "a"},
        {"document information", "{\\rtf1{\\info{\\title T}{\\author A}}a}", "a"},
        {"ignorable destinations, nested groups included",
         "{\\rtf1{\\*\\generator G;}{\\*\\unknown x{y}z}a}", "a"},
        {"pictures, headers, footers",
         "{\\rtf1{\\pict\\pngblip 89504e47}{\\header h}{\\footer f}a}", "a"},
        {"a field shows its result", "{\\rtf1{\\field{\\*\\fldinst HYPERLINK x}{\\fldrslt y}}}",
         "y"},
        {"\\* outside a group's start does nothing", "{\\rtf1 a\\*b}", "ab"},
        {"binary data is not read as RTF", "{\\rtf1 a\\bin3 {}\\b}", "ab"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(Described(c.rtf), c.expected) << c.name;
}

TEST(RtfReader, DamagedInputGivesWhatCanBeRead) {
    // A hundred thousand open groups, far past the nesting the reader keeps. The x inside is lost,
    // but the matching closing braces must bring the reader back out so that y is read, and
    // without the bold.
    const std::string deep = std::string(100000, '{') + "\\b x" + std::string(100000, '}') + "y";
    // Two hundred nested groups that are never closed, each setting bold again. This depth must
    // still be read with its format.
    std::string nested = "{\\rtf1";
    for (int i = 0; i < 200; ++i)
        nested += "{\\b";
    nested += " x";
    // The giant sizes are held to a range: the large one ends at 3276 and the negative one at no
    // size, so b carries no bracket. A broken hex escape gives U+FFFD and keeps the characters
    // that were not digits of a full pair. The last input is built with its length, 12 bytes,
    // because it holds a zero.
    const Case cases[] = {
        {"empty", "", ""},
        {"closing braces without openings", "}}}a}", "a"},
        {"groups left open", "{\\rtf1 {\\b a", "[b]a"},
        {"a backslash at the end", "{\\rtf1 a\\", "a"},
        {"a cut hex escape", "{\\rtf1 a\\'4", "a\uFFFD4"},
        {"a hex escape at the very end", "{\\rtf1 a\\'", "a\uFFFD"},
        {"bad hex digits", "{\\rtf1 \\'zz}", "\uFFFDzz"},
        {"giant numbers saturate",
         "{\\rtf1 \\fs99999999999999999999 a\\fs-99999999999999 b\\cf99999999999999 c}",
         "[s3276]abc"},
        {"a long control word is unknown", "{\\rtf1 \\" + std::string(5000, 'b') + " a}", "a"},
        {"\\bin longer than the input", "{\\rtf1 a\\bin999999999999 bcd", "a"},
        {"nesting past the cap is read past", deep, "y"},
        {"nesting within the cap is read", nested, "[b]x"},
        {"control bytes are dropped", std::string("{\\rtf1 a\0b\x01\x1f", 12), "ab"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(Described(c.rtf), c.expected) << c.name;
}

TEST(RtfReader, RecognisesRtf) {
    // The test looks at the first five bytes, so a version number after them is not required,
    // while a space in front is enough to refuse.
    EXPECT_TRUE(LooksLikeRtf("{\\rtf1\\ansi}"));
    EXPECT_TRUE(LooksLikeRtf("{\\rtf"));
    EXPECT_FALSE(LooksLikeRtf(""));
    EXPECT_FALSE(LooksLikeRtf("{\\rt"));
    EXPECT_FALSE(LooksLikeRtf(" {\\rtf1}"));
    EXPECT_FALSE(LooksLikeRtf("\xff\xd8\xff\xe0 JFIF"));
}

} // namespace
} // namespace palora::rtf
