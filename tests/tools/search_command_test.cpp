// palora-lib search: the JSON other tools compare against, the readable report and exit codes.
#include "tests/support/fixturelibrary.h"
#include "tests/support/tempdir.h"
#include "tools/palora-lib/commandline.h"
#include "writer/librarywriter.h"
#include "writer/tablepacking.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <sstream>

namespace palora::tool {
namespace {

using test::Tis;

// Two Tipitaka volumes, each line its own item; volume 2 holds a word split by a line break.
class SearchCommand : public ::testing::Test {
protected:
    void SetUp() override {
        writer::Library library;
        // Line 0 is a title outside the items; item 1 of volume 2 holds a word split by a line
        // break.
        library.tipitaka = {volume({"T", "ธรรม จักร", "ธรรมะ ธรรม"}, {{1, 1}, {2, 2}}),
                            volume({"T", "ธรร", "ม ก", "จักร ธรรม"}, {{1, 2}, {3, 3}})};
        writer::WriteLibrary(m_library.path(), library, {writer::CompressionLevel::Fast});
    }

    // Builds a volume with a single page over all its lines. Each line ends with CRLF, the last
    // one too, and Tis gives one byte a character, so the offsets in the expected hits can be
    // counted by hand. Item ranges include both ends and are numbered from 1 by position.
    static writer::CanonVolume volume(const std::vector<std::string> &lines,
                                      std::vector<writer::ItemRange> items) {
        writer::CanonVolume volume;
        volume.name = Tis("เล่ม");
        for (const std::string &line : lines)
            volume.text += Tis(line) + "\r\n";
        volume.pages = {{0, static_cast<std::int32_t>(lines.size()) - 1}};
        volume.items = std::move(items);
        return volume;
    }

    // The arguments are taken by value because the common prefix is put in front of them. That
    // prefix already names a collection, so a test that passes its own gives the option twice.
    int run(std::vector<std::string> arguments) {
        arguments.insert(arguments.begin(),
                         {"search", m_library.str(), "--collection", "tipitaka"});
        m_out.str("");
        m_err.str("");
        return RunCommandLine(arguments, m_out, m_err);
    }

    test::TempDir m_library;
    std::ostringstream m_out;
    std::ostringstream m_err;
};

TEST_F(SearchCommand, JsonGivesRowsInTheOrderAddedWithTheirHits) {
    struct Case {
        std::vector<std::string> arguments;
        // 0 when something is found, 1 when the query is refused or finds nothing; wrong usage
        // gives 2 in the next test.
        int exit;
        std::string json;
    };
    const Case cases[] = {
        {{"--json", "ธรรม*"},
         0,
         R"({"refused":false,"message":null,"mode":"single","rows":[)"
         R"({"text":"ธรรม","count":3,"start":0,"hits":[[1,3],[1,20],[2,18]]},)"
         R"({"text":"ธรรมะ","count":1,"start":18,"hits":[[1,14]]}]})"},
        {{"--json", "--volume", "2", "ธรรม"},
         0,
         R"({"refused":false,"message":null,"mode":"single","rows":[)"
         R"({"text":"ธรรม","count":1,"start":0,"hits":[[2,18]]}]})"},
        {{"--json", "--volume", "2", "รรม"},
         0,
         R"({"refused":false,"message":null,"mode":"single","rows":[)"
         R"({"text":"รรม","count":2,"start":0,"hits":[[2,4],[2,19]]}]})"},
        {{"--json", "--same-place", "จักร ธรรม"},
         0,
         R"({"refused":false,"message":null,"mode":"same-place","rows":[)"
         R"({"text":"จักร ธรรม","count":2,"start":0,"hits":[[1,1,[8,3]],[2,2,[13,18]]]}]})"},
        {{"--json", "*"},
         1,
         R"({"refused":true,"message":"ใช้กฎการค้นหาไม่ถูกต้อง.","mode":null,"rows":[]})"},
        {{"--json", "ไม่มี"},
         1,
         R"({"refused":false,"message":"ไม่พบคำ \"ไม่มี\"","mode":"single","rows":[]})"},
        // After the usual end-of-options marker, even a dash is query text.
        {{"--json", "--volume", "2", "--", "รรม"},
         0,
         R"({"refused":false,"message":null,"mode":"single","rows":[)"
         R"({"text":"รรม","count":2,"start":0,"hits":[[2,4],[2,19]]}]})"},
        {{"--json", "--", "--json"},
         1,
         R"({"refused":false,"message":"ไม่พบคำ \"--json\"","mode":"single","rows":[]})"},
    };
    for (const Case &c : cases) {
        // The query text comes last in each case, so it names the failing one.
        SCOPED_TRACE(c.arguments.back());
        EXPECT_EQ(run(c.arguments), c.exit) << m_err.str();
        EXPECT_EQ(m_out.str(), c.json + "\n");
    }
}

TEST_F(SearchCommand, TablesGoWhereAskedAndTheReportShowsEachHitsLine) {
    test::TempDir tables;
    ASSERT_EQ(run({"--tables", tables.str(), "จักร"}), 0) << m_err.str();
    // The word occurs once in each volume, and each hit takes six bytes.
    EXPECT_EQ(std::filesystem::file_size(tables / "STAB.TMP"), 2u * 6u);
    EXPECT_NE(m_out.str().find("volume 2, item 2: จักร ธรรม"), std::string::npos) << m_out.str();
    // run() has already passed --collection tipitaka; a second one is an error rather than an
    // override.
    EXPECT_EQ(run({"--collection", "atthakatha", "x"}), 2);
    EXPECT_NE(m_err.str().find("--collection is given twice"), std::string::npos) << m_err.str();
    // The bytes are U+200B, a zero-width space, which Windows-874 cannot represent. The query is
    // turned down as wrong usage with 2, not answered as a word that was not found.
    EXPECT_EQ(run({"zero\xE2\x80\x8Bwidth"}), 2);
    EXPECT_NE(m_err.str().find("Windows-874"), std::string::npos);
}

TEST(CommandLine, HelpAndVersionAnswerAndUnknownOptionsAreRefused) {
    const struct {
        std::vector<std::string> arguments;
        int exit;
        // Expected output must stand at the very start of the stream, while expected error text
        // may stand anywhere in it. An empty string means that the stream must stay empty.
        std::string out;
        std::string err;
    } cases[] = {
        {{"--help"}, 0, "usage:\n  palora-lib build", ""},
        {{"search", "--help"}, 0, "usage:", ""},
        {{"--version"}, 0, std::string("palora-lib ") + PALORA_VERSION + "\n", ""},
        {{}, 2, "", "usage:"},
        {{"check", "library", "--bogus"}, 2, "", "palora-lib: unknown option --bogus\nusage:"},
        {{"frobnicate"}, 2, "", "palora-lib: unknown command \"frobnicate\""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.arguments));
        std::ostringstream out;
        std::ostringstream err;
        // Called directly with its own streams, since these cases need no library on disk.
        EXPECT_EQ(RunCommandLine(c.arguments, out, err), c.exit);
        if (c.out.empty())
            EXPECT_EQ(out.str(), "");
        else
            EXPECT_EQ(out.str().find(c.out), 0u) << out.str();
        if (c.err.empty())
            EXPECT_EQ(err.str(), "");
        else
            EXPECT_NE(err.str().find(c.err), std::string::npos) << err.str();
    }
}

} // namespace
} // namespace palora::tool
