// Splitting text into lines: the text view's way and the string-list way.
#include "core/data/textlines.h"
#include "tests/support/fixturelibrary.h"

#include <gtest/gtest.h>

#include <limits>

namespace palora::test {
namespace {

using Lines = std::vector<std::string>;

// One text with the lines expected from each way of splitting. The two lists differ only in the
// cases with a zero byte: the text view keeps it inside the line, while the string list ends
// there.
struct SplitCase {
    const char *name;
    std::string text;
    Lines textLines;
    Lines listLines;
};

// The static table is built on the first call and lives until the program ends, so the returned
// reference stays valid for every test.
const std::vector<SplitCase> &SplitCases() {
    static const std::vector<SplitCase> cases = {
        {"empty", "", {}, {}},
        {"one line, no break", "a", {"a"}, {"a"}},
        {"final CR LF starts no line", "a\r\n", {"a"}, {"a"}},
        {"final lone CR", "a\r", {"a"}, {"a"}},
        {"final lone LF", "a\n", {"a"}, {"a"}},
        {"three kinds of break", "a\rb\nc\r\nd", {"a", "b", "c", "d"}, {"a", "b", "c", "d"}},
        {"only a break", "\r\n", {""}, {""}},
        {"two breaks", "\r\n\r\n", {"", ""}, {"", ""}},
        {"LF CR is two breaks", "a\n\rb", {"a", "", "b"}, {"a", "", "b"}},
        {"CR CR LF is two breaks", "a\r\r\nb", {"a", "", "b"}, {"a", "", "b"}},
        {"zero byte inside a line",
         std::string("a\0b\r\nc", 6),
         {std::string("a\0b", 3), "c"},
         {"a"}},
        {"zero byte first", std::string("\0abc\r\n", 6), {std::string("\0abc", 4)}, {}},
        {"zero byte after a CR",
         std::string("ab\r\0\r\ncd", 8),
         {"ab", std::string("\0", 1), "cd"},
         {"ab"}},
        {"Thai bytes",
         Tis("ก\r\nขค\rง"),
         {Tis("ก"), Tis("ขค"), Tis("ง")},
         {Tis("ก"), Tis("ขค"), Tis("ง")}},
    };
    return cases;
}

TEST(TextLines, SplitTextLinesAndCount) {
    for (const SplitCase &c : SplitCases()) {
        SCOPED_TRACE(c.name);
        // The views point into the text of the case and are copied into strings only for the
        // comparison.
        const std::vector<std::string_view> views = SplitTextLines(c.text);
        EXPECT_EQ(Lines(views.begin(), views.end()), c.textLines);
        // The count comes from a separate function, which has to agree with the split, for
        // instance on a final break starting no further line.
        EXPECT_EQ(CountTextLines(c.text), c.textLines.size());
    }
}

TEST(TextLines, SplitListLinesStopsAtAZeroByte) {
    for (const SplitCase &c : SplitCases()) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(SplitListLines(c.text), c.listLines);
    }
}

TEST(TextLines, NthListLineAgreesWithSplitListLines) {
    for (const SplitCase &c : SplitCases()) {
        SCOPED_TRACE(c.name);
        // The full split, tested on its own above, serves here as the reference for the
        // single-line lookup.
        const Lines lines = SplitListLines(c.text);
        // Goes three indexes past the last line, so that even an empty text is asked for lines it
        // does not have.
        for (std::size_t i = 0; i < lines.size() + 3; ++i) {
            const std::optional<std::string_view> nth = NthListLine(c.text, i);
            if (i < lines.size()) {
                ASSERT_TRUE(nth.has_value()) << "line " << i;
                EXPECT_EQ(*nth, lines[i]) << "line " << i;
            } else {
                EXPECT_EQ(nth, std::nullopt) << "line " << i;
            }
        }
        // The largest index would wrap to 0 if one were added to it, and must still find no line.
        EXPECT_EQ(NthListLine(c.text, std::numeric_limits<std::size_t>::max()), std::nullopt);
    }
}

} // namespace
} // namespace palora::test
