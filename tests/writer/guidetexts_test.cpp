// The RTF the writer makes reads back through the guide's reader, and the demo library carries
// every guide text the guide window asks for, the key list and the manual.
#include "core/data/cp874.h"
#include "core/rtf/rtfreader.h"
#include "tests/support/tempdir.h"
#include "writer/demo/demolibrary.h"
#include "writer/demo/guidetexts.h"
#include "writer/demo/rtfwriter.h"
#include "writer/librarywriter.h"

#include <algorithm>
#include <gtest/gtest.h>

namespace palora::writer::demo {
namespace {

namespace fs = std::filesystem;

// Turns each code page byte into one UTF-16 unit. The cast to unsigned char matters because Thai
// bytes lie above 0x7F and would be negative where char is signed.
std::u16string Utf16(std::string_view windows874) {
    std::u16string text;
    for (char c : windows874)
        text += cp874::ToUnicode(static_cast<unsigned char>(c));
    return text;
}

bool IsThai(char16_t c) { return c >= 0x0E01 && c <= 0x0E5B; }

// `flags`: b, i, u for bold, italic, underline.
RtfRun MakeRun(std::string text, std::string_view flags = "", int halfPoints = 0,
               std::optional<RtfColour> colour = std::nullopt) {
    RtfRun run;
    run.text = std::move(text);
    run.bold = flags.find('b') != std::string_view::npos;
    run.italic = flags.find('i') != std::string_view::npos;
    run.underline = flags.find('u') != std::string_view::npos;
    run.halfPoints = halfPoints;
    run.colour = colour;
    return run;
}

// Round trip: paragraphs go through WriteRtf and rtf::Read, and the result is compared run by run
// with a list built from the input.
TEST(RtfWriter, ReadsBackAsWritten) {
    const std::string thai = "\xb8\xc3\xc3\xc1"; // ธรรม
    const RtfColour brown{101, 75, 10};
    // Each paragraph holds a different hazard: alignment with size and colour, format changes
    // between neighbouring runs with a colour used again, an empty paragraph, characters RTF
    // reserves beside high bytes, tab and line break, and a leading space that could be taken for
    // the delimiter of a control word.
    const std::vector<RtfParagraph> written = {
        {{MakeRun(thai, "b", 40, brown)}, true},
        {{MakeRun("plain "), MakeRun("it", "i"), MakeRun("ul", "u"),
          MakeRun("red", "", 0, RtfColour{255, 0, 0}), MakeRun("again", "", 0, brown)},
         false},
        {{}, false},
        {{MakeRun("\\ {braces} " + thai + "\x85\xa0\xfb")}, false},
        {{MakeRun("a\tb\nc")}, false},
        {{MakeRun(" lead", "b")}, false},
    };
    const std::string rtf = WriteRtf(written);
    EXPECT_TRUE(rtf::LooksLikeRtf(rtf));
    // Thai bytes must therefore be escaped. The lower bound rejects NUL and negative chars, the
    // upper one high bytes where char is unsigned.
    EXPECT_TRUE(std::ranges::all_of(rtf, [](char c) { return c > 0 && c < 0x7F; }))
        << "the bytes of an RTF file are ASCII";
    EXPECT_NE(rtf.find("\\ansicpg874"), std::string::npos);
    EXPECT_NE(rtf.find("\\fcharset222"), std::string::npos);

    const rtf::Document read = rtf::Read(rtf);
    // Must hold before the loop, which uses one index for both lists.
    ASSERT_EQ(read.paragraphs.size(), written.size());
    for (std::size_t p = 0; p < written.size(); ++p) {
        SCOPED_TRACE("paragraph " + std::to_string(p));
        const rtf::Paragraph &paragraph = read.paragraphs[p];
        EXPECT_EQ(paragraph.alignment,
                  written[p].centred ? rtf::Alignment::Centre : rtf::Alignment::Left);
        std::vector<rtf::Run> expected;
        for (const RtfRun &run : written[p].runs) {
            rtf::Run r;
            r.text = Utf16(run.text);
            r.bold = run.bold;
            r.italic = run.italic;
            r.underline = run.underline;
            r.halfPoints = run.halfPoints;
            if (run.colour)
                r.colour = rtf::Colour{run.colour->red, run.colour->green, run.colour->blue};
            // A newline inside a run is a line break within the paragraph and reads back as
            // U+2028, so "a\tb\nc" stays one run of one paragraph.
            std::ranges::replace(r.text, u'\n', char16_t(0x2028));
            expected.push_back(r);
        }
        EXPECT_EQ(paragraph.runs, expected);
    }
}

// The names the guide window opens, exactly as spelled.
std::vector<std::string> ExpectedTextNames() {
    // 37 names in all: 5 + 11 + 12 + 3 + 6. The case of the first letter counts, as the comparison
    // is exact.
    std::vector<std::string> names;
    for (int i = 1; i <= 5; ++i)
        names.push_back("m" + std::to_string(i) + ".rtf");
    for (const char *book :
         {"b100", "b101", "b102", "b103", "b200", "b300", "b301", "b400", "b500", "b501", "b600"})
        names.push_back(std::string(book) + ".rtf");
    for (int i = 1; i <= 12; ++i)
        names.push_back("S" + std::to_string(i) + ".rtf");
    for (int i = 100; i <= 102; ++i)
        names.push_back("S" + std::to_string(i) + ".rtf");
    for (int i = 200; i <= 205; ++i)
        names.push_back("S" + std::to_string(i) + ".rtf");
    return names;
}

// Writes the demo library to disk once and shares it between the tests of the suite, which only
// read from it. A test that changed a file would affect those running after it.
class GuideFiles : public ::testing::Test {
protected:
    // Runs before the first test of the suite; Root() dereferences s_dir and is valid only from
    // here until TearDownTestSuite.
    static void SetUpTestSuite() {
        s_dir = std::make_unique<test::TempDir>();
        WriteLibrary(s_dir->path(), MakeDemoLibrary({Scale::Small, 3}), {CompressionLevel::Fast});
    }
    static void TearDownTestSuite() { s_dir.reset(); }
    static fs::path Root() { return s_dir->path(); }

private:
    // Static because GoogleTest builds a new fixture object for each test, while the folder has to
    // outlive them all.
    static inline std::unique_ptr<test::TempDir> s_dir;
};

TEST_F(GuideFiles, EveryPageTextIsThaiRtfWithATitle) {
    std::vector<std::string> names = GuideTextNames();
    std::vector<std::string> expected = ExpectedTextNames();
    // Sorting makes the order irrelevant, yet a missing, extra or duplicate name still fails the
    // comparison.
    std::ranges::sort(names);
    std::ranges::sort(expected);
    EXPECT_EQ(names, expected);

    for (const std::string &name : expected) {
        SCOPED_TRACE(name);
        const fs::path path = Root() / "guide" / name;
        ASSERT_TRUE(fs::exists(path));
        const std::string bytes = test::ReadBytes(path);
        ASSERT_TRUE(rtf::LooksLikeRtf(bytes));
        const rtf::Document document = rtf::Read(bytes);
        // A title and at least one paragraph of text; this also makes front() below valid.
        ASSERT_GE(document.paragraphs.size(), 2u);
        EXPECT_LE(document.paragraphs.size(), 6u);
        const rtf::Paragraph &title = document.paragraphs.front();
        // all_of is true for an empty range, so a title without runs would otherwise pass as bold.
        ASSERT_FALSE(title.runs.empty());
        EXPECT_TRUE(std::ranges::all_of(title.runs, [](const rtf::Run &r) { return r.bold; }));
        for (const rtf::Paragraph &paragraph : document.paragraphs) {
            const std::u16string text = paragraph.Text();
            EXPECT_TRUE(std::ranges::any_of(text, IsThai)) << "a paragraph without Thai";
            // U+FFFD is the replacement character, the usual mark of a byte that could not be
            // decoded.
            EXPECT_EQ(text.find(u'\uFFFD'), std::u16string::npos);
        }
    }
}

TEST_F(GuideFiles, HotkeysAreTwelveCrLfLines) {
    const std::string keys = test::ReadBytes(Root() / "guide" / HotkeyFile);
    std::vector<std::string> lines;
    std::size_t at = 0;
    // Cuts the file at each CR LF and ends exactly at its size, so "a\r\nb\r\n" gives two lines
    // and no empty third one.
    while (at < keys.size()) {
        const std::size_t end = keys.find("\r\n", at);
        // Stops the test here, since adding 2 to npos would wrap round and send the search back to
        // the start.
        ASSERT_NE(end, std::string::npos) << "every line ends with CR LF";
        lines.push_back(keys.substr(at, end - at));
        at = end + 2;
    }
    // Guards the access to lines[11] below.
    ASSERT_EQ(lines.size(), 12u);
    for (const std::string &line : lines) {
        EXPECT_FALSE(line.empty());
        // Finds a lone CR or LF, which the split on the pair leaves inside a line.
        EXPECT_EQ(line.find_first_of("\r\n"), std::string::npos);
        EXPECT_TRUE(std::ranges::any_of(Utf16(line), IsThai)) << cp874::ToUtf8(line);
    }
    // The line index is the key number less one.
    EXPECT_EQ(cp874::ToUtf8(lines[0]), "เปิดหน้าต่างค้นหา") << "F1 opens the search dialog";
    EXPECT_EQ(cp874::ToUtf8(lines[11]), "ออกจากโปรแกรม") << "F12 ends the program";
}

TEST_F(GuideFiles, ManualHoldsEveryTextAndTheKeys) {
    const fs::path path = Root() / ManualFileName;
    ASSERT_TRUE(fs::exists(path));
    const std::string bytes = test::ReadBytes(path);
    ASSERT_TRUE(rtf::LooksLikeRtf(bytes));
    std::vector<std::u16string> manual;
    for (const rtf::Paragraph &paragraph : rtf::Read(bytes).paragraphs)
        manual.push_back(paragraph.Text());
    // Compares whole paragraphs, so text merged into a longer paragraph does not count.
    auto holds = [&manual](const std::u16string &text) {
        return std::ranges::find(manual, text) != manual.end();
    };
    // Every paragraph of every page text stands in the manual as it is.
    const auto texts = GuideTexts();
    for (const std::string &name : GuideTextNames()) {
        // The texts come from GuideTexts(), not from disk, and at() throws if a listed name has no
        // text. The temporary document lives as long as the loop over its paragraphs.
        for (const rtf::Paragraph &paragraph : rtf::Read(texts.at(name)).paragraphs)
            EXPECT_TRUE(holds(paragraph.Text())) << name;
    }
    const std::string keys = texts.at(HotkeyFile);
    // Builds the entry expected for the first key: its name, a tab, then the first line of the key
    // file without its CR LF.
    EXPECT_TRUE(holds(u"F1\t" + Utf16(keys.substr(0, keys.find("\r\n")))));
    EXPECT_TRUE(std::ranges::any_of(
        manual, [](const std::u16string &p) { return p.starts_with(u"F12\t"); }));
}

TEST(GuideWriting, RefusesFileNamesOutsideTheGuideFolder) {
    test::TempDir dir;
    for (const char *bad : {"../escape.rtf", "sub/x.rtf", "", ".."}) {
        Library library;
        library.guideFiles[bad] = "x";
        EXPECT_THROW(WriteLibrary(dir.path(), library, {CompressionLevel::Fast}),
                     std::invalid_argument)
            << bad;
    }
    // Seen from the guide folder, "../escape.rtf" would land here, in the library root.
    EXPECT_FALSE(fs::exists(dir / "escape.rtf"));
}

} // namespace
} // namespace palora::writer::demo
