// The Qt programs' command line: help and version answer, Qt's own options pass, unknown options
// and stray arguments are refused with status 2.
#include "platform/programarguments.h"

#include <gtest/gtest.h>

namespace palora::platform {
namespace {

// Feeds argument lists to ReadProgramArguments with this one shared description and checks which
// of three ways each ends: a command to run, an answer on out with status 0, or a refusal on err
// with status 2. Here "library" takes a value, "install" is a bare flag, and the closing 1, 1 are
// the fewest and most positional arguments: none is "too few", and "g" after "f" is unexpected.
const ProgramUsage Usage = {
    "prog", "prog [--library DIR] [--install] FILE", "options\n", {"library"}, {"install"}, 1, 1};

TEST(ProgramArguments, EachLineIsRunHelpedOrRefused) {
    struct Case {
        std::vector<std::string> arguments;
        int status;          // -1: run
        std::string library; // when run
        std::string file;    // when run
        std::string told;    // in the output (status 0) or the error (status 2)
    };
    // Order matters in some rows: -h is answered although --bogus follows it. An empty value, as
    // in --library=, is refused just like a missing one.
    const Case cases[] = {
        {{"f"}, -1, "", "f", ""},
        {{"--library", "/lib", "f"}, -1, "/lib", "f", ""},
        {{"f", "--library=/lib"}, -1, "/lib", "f", ""},
        {{"--", "--library"}, -1, "", "--library", ""}, // after "--" nothing is an option
        {{"-"}, -1, "", "-", ""},
        // Qt's own options, with their values, are Qt's to read.
        {{"-platform", "offscreen", "f", "--style=fusion", "-reverse"}, -1, "", "f", ""},
        {{"--help"}, 0, "", "", "usage: prog [--library DIR] [--install] FILE\noptions\n"},
        {{"f", "-h", "--bogus"}, 0, "", "", "usage: "},
        {{"--version"}, 0, "", "", std::string("prog ") + PALORA_VERSION + "\n"},
        {{"--bogus", "f"}, 2, "", "", "prog: unknown option --bogus\nusage: "},
        {{"-x", "f"}, 2, "", "", "unknown option -x"},
        {{"f", "--library"}, 2, "", "", "--library needs a value"},
        {{"f", "--library="}, 2, "", "", "--library needs a value"},
        {{"f", "--install=yes"}, 2, "", "", "--install takes no value"},
        {{}, 2, "", "", "too few arguments"},
        {{"f", "g"}, 2, "", "", "unexpected argument \"g\""},
    };
    for (const Case &c : cases) {
        // Fresh strings for each case, so the emptiness checks below concern this line alone.
        std::string out;
        std::string err;
        const ProgramCommand command = ReadProgramArguments(c.arguments, Usage, out, err);
        const std::string line = testing::PrintToString(c.arguments);
        if (c.status < 0) {
            // Must stop the test on failure, because the next checks dereference command.run.
            ASSERT_TRUE(command.run.has_value()) << line << err;
            EXPECT_EQ(command.run->value("library"), c.library) << line;
            // Comparing the whole list also catches an option's value left among the files, such
            // as "offscreen" after -platform.
            EXPECT_EQ(command.run->positional, std::vector<std::string>{c.file}) << line;
            EXPECT_TRUE(out.empty() && err.empty()) << line;
            continue;
        }
        EXPECT_FALSE(command.run.has_value()) << line;
        EXPECT_EQ(command.exitStatus, c.status) << line;
        const std::string &told = c.status == 0 ? out : err;
        // A substring is enough, so a row can name just the telling part of a longer message.
        EXPECT_NE(told.find(c.told), std::string::npos) << line << " told: " << told;
        EXPECT_TRUE((c.status == 0 ? err : out).empty()) << line;
    }
}

TEST(ProgramArguments, AFlagIsSeenOnlyWhenGiven) {
    std::string out;
    std::string err;
    const auto with = ReadProgramArguments({"--install", "f"}, Usage, out, err);
    ASSERT_TRUE(with.run);
    EXPECT_TRUE(with.run->has("install"));
    const auto without = ReadProgramArguments({"f"}, Usage, out, err);
    ASSERT_TRUE(without.run);
    EXPECT_FALSE(without.run->has("install"));
}

} // namespace
} // namespace palora::platform
