// palora-lib dump over hand-made tables whose answers follow from the lookup rules alone.
#include "tests/support/fixturelibrary.h"
#include "tests/support/tempdir.h"
#include "tools/palora-lib/commandline.h"
#include "writer/archivewriter.h"
#include "writer/librarywriter.h"
#include "writer/tablepacking.h"

#include <gtest/gtest.h>
#include <sstream>

namespace palora::tool {
namespace {

using test::Tis;
using writer::AppendU32;
using writer::PackArchive;

constexpr auto Fast = writer::CompressionLevel::Fast;

// Each value becomes four bytes through AppendU32. Slots that hold two 16-bit fields are therefore
// written as low | high << 16, so 1 | 7u << 16 stands for the pair 1 and 7.
std::string U32s(std::initializer_list<std::uint32_t> values) {
    std::string bytes;
    for (std::uint32_t value : values)
        AppendU32(bytes, value);
    return bytes;
}

class Dump : public ::testing::Test {
protected:
    void SetUp() override {
        const auto &root = m_dir.path();
        // The list names a single Tipitaka volume; the error test relies on volume 2 having no
        // name here.
        test::WriteBytes(root / "bible/tripi.lst", Tis("เล่ม ๑\r\n"));
        // CRLF, a lone CR and a lone LF each end a line, and a blank line counts: a, b, c, d, the
        // empty line and e make the expected six.
        test::WriteBytes(root / "bible/TPDAT.PAK",
                         PackArchive({{"TDAT01.DAT", "a\r\nb\rc\nd\r\n\r\ne"}}, Fast));
        test::WriteBytes(root / "bible/TPTOC.PAK",
                         PackArchive({{"TDAT01.TOC", "h1\r\nh2\r\nh3"}}, Fast));
        test::WriteBytes(root / "bible/TPTDB.PAK",
                         PackArchive({{"TDAT01.TDB", std::string("\0\0\4\0", 4)}}, Fast));
        // Four records by rounding 3.5 up to even; the fourth lacks its last line.
        test::WriteBytes(root / "bible/TPPDB.PAK",
                         PackArchive({{"TDAT01.PDB", U32s({1, 2, 3, 0, 3, 4, 5})}}, Fast));
        // Items 1 and 2, an explicit empty slot 3, and nothing more in the file.
        test::WriteBytes(root / "bible/TPNDB.PAK", U32s({1 | 2u << 16, 3 | 5u << 16, 0}));
        // 10400 bytes are 2600 slots of four bytes. Slot n starts at byte 4 * (n - 1), so byte
        // 10396 is slot 2600, the last one.
        std::string links(10400, '\0');
        links.replace(0, 4, U32s({1 | 7u << 16}));
        links.replace(4, 4, U32s({5u << 16})); // a number without a volume is no link
        links.replace(10396, 4, U32s({2 | 3u << 16}));
        test::WriteBytes(root / "link/TA.LNK", links);

        test::WriteBytes(root / "bible/atta.lst", Tis("อรรถ ๑\r\nอรรถ ๒\r\n"));
        test::WriteBytes(root / "bible/ATDAT.PAK",
                         PackArchive({{"ADAT02.DAT", "x\r\ny\r\nz\r\n"}}, Fast));
        // An empty contents entry and a heading archive with no entries at all: volume 2 must
        // still dump, with both lists empty.
        test::WriteBytes(root / "bible/ATTOC.PAK", PackArchive({{"ADAT02.TOC", ""}}, Fast));
        test::WriteBytes(root / "bible/ATTDB.PAK", PackArchive({}, Fast));
        test::WriteBytes(root / "bible/ATPDB.PAK",
                         PackArchive({{"ADAT02.PDB", U32s({0, 0, 1, 2})}}, Fast));
        test::WriteBytes(root / "bible/ATPHD.PAK",
                         PackArchive({{"ADAT02.PHD", Tis("หัว ๑\r\nหัว ๒")}}, Fast));
        // Each volume takes 5200 bytes in this table, so byte 5200 is the first slot of volume 2.
        std::string backLinks(2 * 5200, '\0');
        backLinks.replace(5200, 4, U32s({1 | 2u << 16}));
        test::WriteBytes(root / "link/AT.LNK", backLinks);
    }

    // Clearing both streams lets one test run several commands and see just the output of the
    // latest.
    int run(const std::vector<std::string> &arguments) {
        m_out.str("");
        m_err.str("");
        return RunCommandLine(arguments, m_out, m_err);
    }

    test::TempDir m_dir;
    std::ostringstream m_out;
    std::ostringstream m_err;
};

TEST_F(Dump, TipitakaVolumeFollowsTheLookupRules) {
    ASSERT_EQ(run({"dump", m_dir.str(), "--collection", "tipitaka", "--volume", "1"}), 0)
        << m_err.str();
    EXPECT_EQ(m_out.str(), "{\"name\":\"เล่ม ๑\",\"line_count\":6,"
                           "\"contents\":[\"h1\",\"h2\",\"h3\"],\"heading_lines\":[0,4,0],"
                           "\"pages\":[[1,2],[3,0],[3,4],[5,0]],"
                           "\"line_to_page\":[0,0,0,2,2,3],"
                           "\"line_to_item\":[3,1,1,2,2,2],"
                           "\"items\":{\"1\":[1,2],\"2\":[3,5]},"
                           "\"links\":{\"1\":[1,7],\"2600\":[2,3]}}\n");
}

TEST_F(Dump, AtthakathaVolumeFollowsTheLookupRules) {
    ASSERT_EQ(run({"dump", m_dir.str(), "--collection", "atthakatha", "--volume", "2"}), 0)
        << m_err.str();
    EXPECT_EQ(m_out.str(), "{\"name\":\"อรรถ ๒\",\"line_count\":3,\"contents\":[],"
                           "\"heading_lines\":[],\"pages\":[[0,0],[1,2]],"
                           "\"line_to_page\":[1,1,1],"
                           "\"page_headers\":[\"หัว ๑\",\"หัว ๒\"],"
                           "\"links\":{\"1\":[1,2]}}\n");
}

TEST_F(Dump, ErrorsExitWithTwoAndNameTheFile) {
    struct Case {
        std::vector<std::string> arguments;
        std::string message;
    };
    const std::string root = m_dir.str();
    const Case cases[] = {
        {{"dump", root, "--collection", "tipitaka", "--volume", "2"}, "names no volume 2"},
        {{"dump", root, "--collection", "sutta", "--volume", "1"}, "--collection must be"},
        {{"dump", root, "--collection", "tipitaka", "--volume", "0"}, "--volume must be"},
        {{"dump", root, "--collection", "tipitaka"}, "--volume is required"},
        {{"dump", root + "/nowhere", "--collection", "tipitaka", "--volume", "1"},
         "nowhere/bible/tripi.lst"},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(run(c.arguments), 2) << c.message;
        EXPECT_NE(m_err.str().find(c.message), std::string::npos) << m_err.str();
    }
    // These arguments dump volume 1 without error while the archive is there, so its absence alone
    // causes the exit code 2. Each test has its own fixture and folder, so the removal reaches no
    // other test.
    std::filesystem::remove(m_dir / "bible/TPPDB.PAK");
    EXPECT_EQ(run({"dump", root, "--collection", "tipitaka", "--volume", "1"}), 2);
    EXPECT_NE(m_err.str().find("bible/TPPDB.PAK"), std::string::npos) << m_err.str();
}

} // namespace
} // namespace palora::tool
