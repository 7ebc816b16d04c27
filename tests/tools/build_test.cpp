// palora-lib build: a hand-written source folder becomes a library that check accepts.
#include "core/data/canonvolume.h"
#include "core/data/libraryfolders.h"
#include "core/data/tlinkaproc.h"
#include "tests/support/tempdir.h"
#include "tools/palora-lib/commandline.h"

#include <gtest/gtest.h>
#include <sstream>

namespace palora::tool {
namespace {

TEST(Build, SourceFolderBecomesAConsistentLibrary) {
    test::TempDir source, library;
    // Lines that begin with @ steer the build and take no place in the text, so this volume has
    // three text lines: the heading's at 0, item 1 at 1 and item 2 at 2.
    test::WriteBytes(source / "tipitaka/01.txt", "@name พระวินัยปิฎก เล่ม ๑\n"
                                                 "@heading เวรัญชกัณฑ์\n@page 1\nเวรัญชกัณฑ์\n"
                                                 "@item 1\n@link 1 2\n"
                                                 "[๑] เตน สมเยน\n@item 2\n[๒] อถ โข\n");
    test::WriteBytes(source / "atthakatha/01.txt",
                     "@name สมันตปาสาทิกา ภาค ๑\n@page 1\n@header อรรถกถา\nก\n@page 2\nข\n");
    test::WriteBytes(source / "visuddhimagga.txt", "@page 1\n@heading ศีล\nวิสุทธิ\n");
    test::WriteBytes(source / "encyclopedia.txt", "@entry กรรม\nกรรม คือ การกระทำ\n");

    std::ostringstream out, err;
    // The second build goes into the folder the first one filled, so replacing an existing library
    // is tested along with both levels.
    for (const char *level : {"1", "9"}) {
        ASSERT_EQ(
            RunCommandLine({"build", source.str(), library.str(), "--level", level}, out, err), 0)
            << err.str();
    }
    const std::string bible = BibleFolder(library.str());
    EXPECT_EQ(canon::LineToItem(bible, 1, 2), 2);
    // The source states the link once, from item 1 to volume 1 page 2. Asking from that page must
    // give volume 1 and item 1, one in each 16-bit half of the result.
    EXPECT_EQ(tlinkaproc::ATLinkIn(LinkFolder(library.str()), 1, 2), 1u | 1u << 16)
        << "the link was written back from the commentary's side";
    // Drops what the two builds printed, so that the note is looked for in check's own output.
    out.str("");
    EXPECT_EQ(RunCommandLine({"check", library.str(), "--search"}, out, err), 0) << out.str();
    EXPECT_NE(out.str().find("note: the library holds no Milindapanha"), std::string::npos)
        << "parts the source left out are noted, not counted as problems";
}

TEST(Build, MalformedSourceIsRefusedWithFileAndLine) {
    test::TempDir source, library;
    // The repeated item stands on the fourth line, the number the message must name.
    test::WriteBytes(source / "tipitaka/01.txt", "@name a\n@item 1\nx\n@item 1\ny\n");
    std::ostringstream out, err;
    EXPECT_EQ(RunCommandLine({"build", source.str(), library.str()}, out, err), 1);
    EXPECT_NE(err.str().find("tipitaka/01.txt:4: item 1 does not come after item 1"),
              std::string::npos)
        << err.str();
    // The refusal must come before the bible folder is made.
    EXPECT_FALSE(std::filesystem::exists(library / "bible"));
    // The source is still malformed, so 2 instead of 1 shows that the unsupported level is what
    // the command answers to.
    EXPECT_EQ(RunCommandLine({"build", source.str(), library.str(), "--level", "5"}, out, err), 2);
}

} // namespace
} // namespace palora::tool
