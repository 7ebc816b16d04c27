// palora-lib check: a consistent library passes; each kind of damage is listed with its file.
#include "reader/data/canonvolume.h"
#include "tests/support/fixturelibrary.h"
#include "tests/support/tempdir.h"
#include "tools/palora-lib/commandline.h"
#include "tools/palora-lib/librarycheck.h"
#include "writer/archivewriter.h"
#include "writer/librarywriter.h"

#include <functional>
#include <gtest/gtest.h>
#include <sstream>

namespace palora::tool {
namespace {

namespace fs = std::filesystem;
using writer::Library;

std::string Describe(const CheckReport &report) {
    std::string text;
    for (const Problem &problem : report.problems)
        text += problem.file + ": " + problem.message + "\n";
    return text;
}

TEST(Check, SmallLibraryIsCompleteAndConsistent) {
    test::TempDir dir;
    writer::WriteLibrary(dir.path(), test::SmallLibrary());
    const CheckReport report = CheckLibrary(dir.str(), {});
    EXPECT_TRUE(report.problems.empty()) << Describe(report);

    std::ostringstream out, err;
    EXPECT_EQ(RunCommandLine({"check", dir.str()}, out, err), 0) << out.str() << err.str();
    EXPECT_EQ(RunCommandLine({"check", dir.str(), "--search"}, out, err), 1)
        << "search files are required only when asked for";
}

struct Damage {
    const char *name;
    std::function<void(Library &)> beforeWriting;
    std::function<void(const fs::path &)> afterWriting;
    const char *file;    // the problem's file ends with this
    const char *message; // and its message holds this
};

void Rewrite(const fs::path &path, const std::function<void(std::string &)> &change) {
    std::string bytes = test::ReadBytes(path);
    change(bytes);
    test::WriteBytes(path, bytes);
}

TEST(Check, EachDamageIsListedWithItsFile) {
    const Damage damages[] = {
        {"link to a missing page",
         [](Library &l) { l.tipitakaLinks[{1, 3}] = {2, 9}; }, nullptr, "link/TA.LNK",
         "links to Atthakatha volume 2 page 9, which does not exist"},
        {"link to a missing item",
         [](Library &l) { l.atthakathaLinks[{1, 2}] = {2, 40}; }, nullptr, "link/AT.LNK",
         "links to Tipitaka volume 2 item 40, which does not exist"},
        {"link to a missing volume",
         [](Library &l) { l.tipitakaLinks[{1, 3}] = {3, 1}; }, nullptr, "link/TA.LNK",
         "Atthakatha volume 3 page 1, which does not exist"},
        {"heading past the text",
         [](Library &l) { l.tipitaka[1].headingLines[1] = 90; }, nullptr, "TDAT02.DAT",
         "heading 2 is at line 90, past the text's 90 lines"},
        {"contents and heading table disagree",
         [](Library &l) { l.atthakatha[0].contents.push_back("x"); }, nullptr, "ADAT01.DAT",
         "the contents have 3 headings but the heading table has 2 entries"},
        {"page table out of order",
         [](Library &l) { std::swap(l.tipitaka[0].pages[1], l.tipitaka[0].pages[2]); }, nullptr,
         "TDAT01.DAT", "the page table is out of order: page 3"},
        {"page past the text",
         [](Library &l) { l.atthakatha[1].pages[1].last = 80; }, nullptr, "ADAT02.DAT",
         "page 2 has lines 40 to 80, outside the text's 80 lines"},
        {"page headers missing",
         [](Library &l) { l.atthakatha[1].pageHeaders.pop_back(); }, nullptr, "ADAT02.DAT",
         "there are 2 pages but 1 page headers"},
        {"item past the text",
         [](Library &l) { l.tipitaka[1].items[5].last = 95; }, nullptr, "TDAT02.DAT",
         "item 6 has lines 75 to 95"},
        {"single book heading past its text",
         [](Library &l) { l.buddhadhamma->headingLines[1] = 50; }, nullptr, "PUTTA.TDB",
         "heading 2 is at line 50"},
        {"article without its headword",
         [](Library &l) { (*l.encyclopedia)[1].article = "x\r\n"; }, nullptr, "SARA.DAT",
         "article 2 does not begin with its headword"},
        {"missing member", nullptr,
         [](const fs::path &root) {
             test::WriteBytes(root / "bible/TPTOC.PAK",
                              writer::PackArchive({{"TDAT01.TOC", "a\r\nb\r\n"}},
                                                  writer::CompressionLevel::Fast));
         },
         "bible/TPTOC.PAK", "has no member TDAT02.TOC"},
        {"archive cut short", nullptr,
         [](const fs::path &root) {
             Rewrite(root / "bible/ATDAT.PAK", [](std::string &b) { b.resize(b.size() - 1); });
         },
         "bible/ATDAT.PAK", "member \"ADAT02.DAT\" lies past the end of the archive"},
        {"damaged stream", nullptr,
         [](const fs::path &root) {
             Rewrite(root / "others/WISUT.PAK", [](std::string &b) { b[8 + 28] ^= 0x55; });
         },
         "others/WISUT.PAK", "does not unpack to its stored size"},
        {"item table short", nullptr,
         [](const fs::path &root) {
             Rewrite(root / "bible/TPNDB.PAK", [](std::string &b) { b.resize(b.size() - 4); });
         },
         "bible/TPNDB.PAK", "has 20796 bytes; 2 volumes need 20800"},
        {"missing list", nullptr, [](const fs::path &root) { fs::remove(root / "bible/atta.lst"); },
         "bible/atta.lst", "cannot open the file"},
        {"missing encyclopedia articles", nullptr,
         [](const fs::path &root) { fs::remove(root / "others/SARA.DAT"); }, "others/SARA.DAT",
         "cannot open the file"},
        {"chant archive missing", nullptr,
         [](const fs::path &root) { fs::remove(root / "others/auppa.pak"); },
         "others/auppa.pak", "cannot open the file"},
    };
    for (const Damage &damage : damages) {
        SCOPED_TRACE(damage.name);
        Library library = test::SmallLibrary();
        if (damage.beforeWriting)
            damage.beforeWriting(library);
        test::TempDir dir;
        writer::WriteLibrary(dir.path(), library, {writer::CompressionLevel::Fast});
        if (damage.afterWriting)
            damage.afterWriting(dir.path());

        const CheckReport report = CheckLibrary(dir.str(), {});
        bool found = false;
        for (const Problem &problem : report.problems) {
            found = found || (problem.file.ends_with(damage.file) &&
                              problem.message.find(damage.message) != std::string::npos);
        }
        EXPECT_TRUE(found) << "expected " << damage.file << ": " << damage.message << "\ngot:\n"
                           << Describe(report);

        std::ostringstream out, err;
        EXPECT_EQ(RunCommandLine({"check", dir.str()}, out, err), 1);
        EXPECT_NE(out.str().find(damage.message), std::string::npos) << out.str();
    }
}

} // namespace
} // namespace palora::tool
