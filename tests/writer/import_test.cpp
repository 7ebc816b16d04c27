// palora-lib import: JSON lines become library source files that build and read back as the
// records said; what cannot be imported is reported with its file, line and code point.
#include "core/data/canonvolume.h"
#include "core/data/cataloglists.h"
#include "core/data/cp874.h"
#include "core/data/libraryfolders.h"
#include "core/data/textlines.h"
#include "tests/support/fixturelibrary.h"
#include "tests/support/tempdir.h"
#include "tools/palora-lib/commandline.h"
#include "tools/palora-lib/librarycheck.h"
#include "writer/libraryimport.h"
#include "writer/librarysource.h"
#include "writer/librarywriter.h"

#include <gtest/gtest.h>
#include <map>
#include <set>
#include <sstream>

namespace palora::writer {
namespace {

namespace fs = std::filesystem;
using canon::Collection;

// One run of the import command with the outcome it must have. A case goes one of two ways: if
// problems has entries the run must fail and expected is not looked at, otherwise the run must
// succeed and the files it writes must be exactly those in expected.
struct ImportCase {
    const char *name;
    // The names matter beyond error messages: the case that spreads one volume over two files
    // lists b.jsonl first, yet a.jsonl with page 12 must come out ahead of b.jsonl with page 13,
    // so the import cannot rely on the order in which files were created.
    std::vector<std::pair<const char *, const char *>> files; // name, content
    std::vector<std::string> options;
    // Paths are relative to the output folder and use its subfolders, such as tipitaka/01.txt. The
    // content is compared byte for byte, so line ends and trailing blanks count.
    std::vector<std::pair<const char *, const char *>> expected; // source file, content
    std::vector<const char *> problems; // each in the error output; then nothing is written
    // Left null, the standard output is not checked at all.
    const char *said = nullptr;         // in the standard output when it succeeds
};

const ImportCase ImportCases[] = {
    {"pages and items start where their values change",
     {{"a.jsonl", R"({"volume": 1, "page": 1, "item": 1, "text": "ก"}
{"volume": 1, "page": 1, "item": 1, "text": "ข"}
{"volume": 1, "page": 1, "item": 2, "text": "ค"}

{"volume": 1, "page": 2, "item": 2, "text": "ง"}
{"volume": 1, "page": null, "item": null, "text": "จ"}
{"volume": 1, "page": 3, "text": "ฉ"}
)"}},
     {},
     {{"tipitaka/01.txt",
       "@name เล่ม ๑\n@page 1\nเล่ม ๑\n@item 1\nก\nข\n@item 2\nค\n@page 2\nง\nจ\n@page 3\nฉ\n"}},
     {}},
    {"the first heading names the volume; headings are contents; @ at a line start is escaped",
     {{"a.jsonl", R"({"volume": 1, "page": 5, "item": null, "text": "บทนำ", "heading": false}
{"volume": 1, "page": 5, "item": null, "text": "  เรื่องพระจักขุบาล ", "heading": true}
{"volume": 1, "page": 5, "item": null, "text": "@ข้อความ"}
{"volume": 2, "page": 1, "item": null, "text": "ท้าย", "heading": true}
)"}},
     {"--collection", "atthakatha"},
     {{"atthakatha/01.txt", "@name เรื่องพระจักขุบาล\n@page 5\nบทนำ\n@heading เรื่องพระจักขุบาล\n"
                            "  เรื่องพระจักขุบาล \n@@ข้อความ\n"},
      {"atthakatha/02.txt", "@name ท้าย\n@page 1\n@heading ท้าย\nท้าย\n"}},
     {}},
    {"legacy font forms become letters and invisible characters are dropped",
     {{"a.jsonl",
       R"({"volume": 1, "text": "มหาปุ\uF70Fฺโ\uF70F \uf700าน ส\uF711 ก\uF70A ปิ\uF701 กุ\uF718 ภิกฺ\uF71Aขุ จ\uF712 ก\uF705ข\u200Bค\u00ADง\uFEFFจ\u200Cฉ\u200D"}
{"volume": 1, "text": "ก)"
       "\xEF\x9C\x8F"
       R"(\u2060"}
)"}},
     {},
     {{"tipitaka/01.txt", "@name เล่ม ๑\nมหาปุญฺโญ ฐาน สํ ก่ ปิิ กุุ ภิกฺฺขุ จ็ ก่ขคงจฉ\nกญ\n"}},
     {},
     "11 legacy font character(s) mapped, 6 invisible character(s) dropped"},
    {"a character Windows-874 cannot hold is reported with its file, line and code point",
     {{"a.jsonl", R"({"volume": 1, "text": "ก"}
{"volume": 1, "text": "ก\ud83d\ude00"}
{"volume": 1, "text": "→"}
)"}},
     {},
     {},
     {"a.jsonl:2: the character U+1F600 has no place in the Windows-874 code page",
      "a.jsonl:3: the character U+2192 has no place"}},
    {"--replace writes a question mark and counts it",
     {{"a.jsonl", R"({"volume": 1, "text": "ก\ud83d\ude00"}
{"volume": 1, "text": "→ข"}
)"}},
     {"--replace"},
     {{"tipitaka/01.txt", "@name เล่ม ๑\nก?\n?ข\n"}},
     {},
     "2 replaced by \"?\""},
    {"--field picks the text; a record without it is refused",
     {{"a.jsonl", R"({"volume": 1, "text": "ไทย", "pali": "ปาฬิ"}
{"volume": 1, "text": "ไทย"}
)"}},
     {"--field", "pali"},
     {},
     {"a.jsonl:2: the record has no \"pali\""}},
    {"--field with every record holding it",
     {{"a.jsonl", R"({"volume": 1, "text": "ไทย", "pali": "ปาฬิ"}
{"volume": 1, "pali": null}
)"}},
     {"--field", "pali"},
     {{"tipitaka/01.txt", "@name เล่ม ๑\nปาฬิ\n\n"}},
     {}},
    {"pages that go back and items that decrease are refused",
     {{"a.jsonl", R"({"volume": 1, "page": 4, "item": 3, "text": "ก"}
{"volume": 1, "page": 2, "item": 3, "text": "ข"}
{"volume": 1, "page": 4, "item": 1, "text": "ค"}
)"}},
     {},
     {},
     {"a.jsonl:2: page 2 comes after page 4 of volume 1; pages must increase",
      "a.jsonl:3: item 1 comes after item 3 of volume 1; items must increase"}},
    {"malformed records are refused one by one",
     {{"a.jsonl", R"({"volume": 1, "text": "ก"
{"page": 1, "text": "ก"}
{"volume": 1, "page": 0, "text": "ก"}
{"volume": 1, "item": 2601, "text": "ก"}
{"volume": 1, "page": 1.5, "text": "ก"}
{"volume": 1, "text": 5}
[1, 2]
)"}},
     {},
     {},
     {"a.jsonl:1: not a JSON object: the line ends where '}' was expected",
      "a.jsonl:2: the record has no \"volume\"",
      "a.jsonl:3: \"page\" must be a whole number from 1 to 65535, not 0",
      "a.jsonl:4: \"item\" must be a whole number from 1 to 2600, not 2601",
      "a.jsonl:5: \"page\" must be a whole number from 1 to 65535, not 1.5",
      "a.jsonl:6: \"text\" is not a string", "a.jsonl:7: not a JSON object: expected '{'"}},
    {"digit strings, unknown keys, line breaks in a text and a volume spread over files",
     {{"b.jsonl", R"({"volume": 1, "page": 13, "text": "ค"})"},
      {"a.jsonl",
       "\xEF\xBB\xBF"
       R"({"volume": "๑", "page": "๑๒", "extra": {"a": [1, {"b": null}], "c": "}"}, "text": "ก\r\nข\n"})"
       "\r\n"}},
     {},
     {{"tipitaka/01.txt", "@name เล่ม ๑\n@page 12\nก\nข\n\n@page 13\nค\n"}},
     {}},
    {"records before the first page go onto it",
     {{"a.jsonl", R"({"volume": 1, "text": "ก"}
{"volume": 1, "page": 3, "text": "ข"}
)"}},
     {},
     {{"tipitaka/01.txt", "@name เล่ม ๑\n@page 3\nก\nข\n"}},
     {},
     "the first 1 record(s) carry no page; they begin page 3"},
    {"an item on the first line gets the volume's name as a title line before it",
     {{"a.jsonl", R"({"volume": 1, "page": 1, "item": 1, "heading": true, "text": "ปฐม"}
{"volume": 1, "page": 1, "item": 2, "text": "ก"}
)"}},
     {},
     {{"tipitaka/01.txt", "@name ปฐม\n@page 1\nปฐม\n@item 1\n@heading ปฐม\nปฐม\n@item 2\nก\n"}},
     {}},
    {"a missing volume is refused",
     {{"a.jsonl", R"({"volume": 1, "text": "ก"}
{"volume": 3, "text": "ก"}
)"}},
     {},
     {},
     {"volume 2 is missing"}},
    {"the Atthakatha keeps no items",
     {{"a.jsonl", R"({"volume": 1, "page": 1, "item": 1, "text": "ก"}
{"volume": 1, "page": 1, "item": 2, "text": "ข"}
)"}},
     {"--collection", "atthakatha"},
     {{"atthakatha/01.txt", "@name เล่ม ๑\n@page 1\nก\nข\n"}},
     {},
     "2 record(s) carry an item, which the Atthakatha does not keep"},
};

// Runs each case through the same entry point as the command line, so option parsing, reading,
// mapping and writing are tested together, and the exit code and both streams are part of the
// result.
TEST(Import, CasesOfRecords) {
    for (const ImportCase &c : ImportCases) {
        SCOPED_TRACE(c.name);
        test::TempDir input, output;
        for (const auto &[name, content] : c.files)
            test::WriteBytes(input / name, content);
        // The target is a subfolder that does not exist yet. That lets a refused run be told from
        // a successful one by whether the folder appeared.
        std::vector<std::string> call = {"import", input.str(), (output / "source").string()};
        // Options go after the two folders, and a case without options leaves the plain call.
        call.insert(call.end(), c.options.begin(), c.options.end());
        std::ostringstream out, err;
        const int exit = tool::RunCommandLine(call, out, err);
        if (!c.problems.empty()) {
            EXPECT_EQ(exit, 1) << out.str();
            // Messages are matched as substrings, so an entry may stop early, as "U+2192 has no
            // place" does, and the path in front of the file name does not matter. Cases with
            // several entries also show that the import goes on after the first bad record and
            // reports the later ones too.
            for (const char *problem : c.problems)
                EXPECT_NE(err.str().find(problem), std::string::npos)
                    << "missing: " << problem << "\n"
                    << err.str();
            // Good records before a bad one must not leave a partial source folder behind. In the
            // Windows-874 case the first record is fine, and still no folder may exist afterwards.
            EXPECT_FALSE(fs::exists(output / "source")) << "nothing is written";
            continue;
        }
        // A fatal assertion leaves the whole test, so the cases after this one do not run. It has
        // to be fatal because the directory walk below throws if the folder was never made.
        ASSERT_EQ(exit, 0) << err.str();
        // Collecting the names found on disk catches a file that nobody expected, which reading
        // back only the expected files would miss.
        std::set<std::string> written;
        for (const auto &entry : fs::recursive_directory_iterator(output / "source")) {
            // The walk also yields the collection folders themselves, which are not part of the
            // comparison.
            if (entry.is_regular_file())
                written.insert(fs::relative(entry.path(), output / "source").string());
        }
        std::set<std::string> wanted;
        for (const auto &[file, content] : c.expected) {
            wanted.insert(file);
            EXPECT_EQ(test::ReadBytes(output / "source" / file), content) << file;
        }
        // Sets compare without regard to the order in which the directory was walked.
        EXPECT_EQ(written, wanted);
        if (c.said != nullptr) {
            EXPECT_NE(out.str().find(c.said), std::string::npos) << out.str();
        }
    }
}

// A target that already has volumes is refused even when the numbers do not clash: volume 7 is
// there and volume 1 is imported. Mixing them would leave a folder with a gap in its numbering.
TEST(Import, RefusesToMixWithVolumesAlreadyThere) {
    test::TempDir input, output;
    test::WriteBytes(input / "a.jsonl", R"({"volume": 1, "text": "ก"})");
    test::WriteBytes(output / "tipitaka/07.txt", "@name x\nx\n");
    std::ostringstream out, err;
    EXPECT_EQ(tool::RunCommandLine({"import", input.str(), output.str()}, out, err), 1);
    EXPECT_NE(err.str().find("already holds volume files"), std::string::npos) << err.str();
    // The refusal must leave the existing file as it was, byte for byte.
    EXPECT_EQ(test::ReadBytes(output / "tipitaka/07.txt"), "@name x\nx\n");
    // The same input goes into a fresh subfolder of the refused one, and into the other
    // collection. Success here shows that the first refusal came from the contents of the target
    // and not from the records.
    EXPECT_EQ(tool::RunCommandLine(
                  {"import", input.str(), (output / "new").string(), "--collection", "atthakatha"},
                  out, err),
              0)
        << err.str();
    // Exit code 2 is for a call that is wrong in itself, such as one without an output folder or
    // with a collection name the tool does not know. Code 1 is for a well-formed call whose work
    // could not be done.
    for (const auto &call : std::vector<std::vector<std::string>>{
             {"import", input.str()},
             {"import", input.str(), output.str(), "--collection", "sutta"},
             {"import", input.str(), output.str(), "--field", ""}}) {
        EXPECT_EQ(tool::RunCommandLine(call, out, err), 2) << call.back();
    }
    // The call is well formed but its input folder does not exist, so the code is 1 and not 2.
    EXPECT_EQ(tool::RunCommandLine({"import", (input / "none").string(), output.str()}, out, err),
              1);
}

// Checks the JSON reader on its own: first one object that uses nearly the whole syntax, then a
// list of malformed ones with the message each must give.
TEST(Import, JsonObjectsAreReadAsWritten) {
    // The two raw literals join into a single line, with blanks before the opening and after the
    // closing brace. The backslashes are left for the parser to decode.
    const auto fields = ParseJsonObject(
        R"( {"a": "q\"b\\s\/\b\f\n\r\t", "b": "\u0E01\uD83D\uDE00", "n": -12, "e": 1e3, "f": 2.50,)"
        R"( "x": [{"y": []}, {}, "]"], "t": true, "z": false, "u": null, "a": "again"} )");
    // Assigning by key lets a later field overwrite an earlier one, so byKey["a"] ends up as the
    // last "a" while fields still holds both.
    std::map<std::string, JsonScalar> byKey;
    for (const JsonField &field : fields)
        byKey[field.key] = field.value;
    // Nine different keys with "a" given twice make ten: the parser keeps duplicates in their
    // written order and leaves the choice to its caller.
    ASSERT_EQ(fields.size(), 10u);
    EXPECT_EQ(fields[0].value.text, "q\"b\\s/\b\f\n\r\t");
    EXPECT_EQ(byKey["a"].text, "again");
    // The surrogate pair D83D DE00 must be joined into the one code point U+1F600 and encoded as
    // four bytes. Encoding each half separately would give six bytes of invalid UTF-8.
    EXPECT_EQ(byKey["b"].text, "\xE0\xB8\x81\xF0\x9F\x98\x80");
    EXPECT_EQ(byKey["n"].integer, -12);
    // 1e3 equals a whole number, but only plain digits with an optional minus sign count as an
    // integer. This is what lets the import refuse a page written as 1.5.
    EXPECT_FALSE(byKey["e"].integer.has_value());
    // A number keeps its spelling in text, trailing zero included, so an error message can quote
    // what the record said.
    EXPECT_EQ(byKey["f"].text, "2.50");
    EXPECT_FALSE(byKey["f"].integer.has_value());
    // Nested values are skipped, not stored. The "]" inside a string checks that the skipping
    // respects quotes, since otherwise the array would end too early and the rest of the line
    // would be misread.
    EXPECT_EQ(byKey["x"].type, JsonScalar::Type::Other);
    EXPECT_TRUE(byKey["t"].boolean);
    // The type is checked because a false boolean alone does not tell a written false from a field
    // of another type.
    EXPECT_EQ(byKey["z"].type, JsonScalar::Type::Boolean);
    EXPECT_EQ(byKey["u"].type, JsonScalar::Type::Null);
    EXPECT_TRUE(ParseJsonObject("{}").empty());

    // Each text breaks one rule. The surrogate group covers a low half on its own, a high half
    // followed by a plain letter, and a high half followed by a valid escape that is not a low
    // half.
    const std::pair<const char *, const char *> broken[] = {
        {R"({"a": "\uDC00"})", "low surrogate"},
        {R"({"a": "\uD800x"})", "not followed by a low one"},
        {R"({"a": "\uD800\u0041"})", "not followed by a low one"},
        {R"({"a": "\u12G4"})", "four hex digits"},
        {R"({"a": "\q"})", "unknown escape"},
        {R"({"a": 1} x)", "text after the end of the object"},
        {R"({"a" 1})", "expected ':'"},
        {R"({"a": 01})", "malformed number"},
        {R"({"a": -})", "malformed number"},
        {R"({"a": 1.})", "malformed number"},
        {R"({"a": "open)", "inside a string"},
        {R"({"a": nul})", "not a JSON value"},
        {R"({"a": [1, 2})", "expected ']'"},
        {"", "the line ends where '{' was expected"},
    };
    for (const auto &[text, message] : broken) {
        try {
            ParseJsonObject(text);
            // Reached only if the parser returns normally. An exception of another type passes the
            // handler below and fails the test through the framework.
            ADD_FAILURE() << text << " was accepted";
        } catch (const std::invalid_argument &error) {
            EXPECT_NE(std::string(error.what()).find(message), std::string::npos)
                << text << ": " << error.what();
        }
    }
    // Two hundred arrays are opened and none is closed. The parser must answer with its usual
    // exception, however deep it has gone by then.
    std::string deep = R"({"a": )";
    for (int i = 0; i < 200; ++i)
        deep += "[";
    EXPECT_THROW(ParseJsonObject(deep), std::invalid_argument);
}

// Small records through import, build and the reader's lookups: every record's line on its
// page, in its item, headings at their lines.
TEST(Import, RecordsReadBackAfterTheBuild) {
    test::TempDir input, source, library;
    std::string jsonl;
    std::vector<std::pair<int, int>> expected; // (page, item) per line
    // Pages change every 30 records and items every 7, so the boundaries rarely coincide. Records
    // 28 to 34 are item 5, for example, and page 3 begins at record 30 in the middle of it. Pages
    // run from 2 to 11, which leaves page 1 without lines, and items from 1 to 43.
    for (int r = 0; r < 300; ++r) {
        const int page = 2 + r / 30;
        const int item = 1 + r / 7;
        // Records 0, 50, 100, 150, 200 and 250 are headings, six in all.
        jsonl += R"({"volume": 1, "page": )" + std::to_string(page) + R"(, "item": )" +
                 std::to_string(item) + R"(, "heading": )" + (r % 50 == 0 ? "true" : "false") +
                 R"(, "text": "บรรทัด )" + std::to_string(r) + "\"}\n";
        expected.emplace_back(page, item);
    }
    test::WriteBytes(input / "01.jsonl", jsonl);
    std::ostringstream out, err;
    // The import must succeed before the build can run, since the build reads the folder written
    // here.
    ASSERT_EQ(tool::RunCommandLine({"import", input.str(), source.str()}, out, err), 0)
        << err.str();
    ASSERT_EQ(
        tool::RunCommandLine({"build", source.str(), library.str(), "--level", "1"}, out, err), 0)
        << err.str();
    const std::string bible = BibleFolder(library.str());
    const std::string text = canon::ReadText(bible, Collection::Tipitaka, 1);
    // Line 0 is the title the import puts before an item that starts the volume.
    const auto lines = SplitTextLines(text);
    // One line per record plus the title line.
    ASSERT_EQ(lines.size(), expected.size() + 1);
    EXPECT_EQ(lines[0], test::Tis("บรรทัด 0"));
    const auto pages = canon::ReadPageRanges(bible, Collection::Tipitaka, 1);
    for (std::size_t i = 0; i < expected.size(); ++i) {
        const int line = int(i) + 1;
        EXPECT_EQ(lines[std::size_t(line)], test::Tis("บรรทัด ") + std::to_string(i));
        // LineToPageIn counts pages from zero, hence the added 1, while LineToItem already returns
        // the item's own number.
        EXPECT_EQ(canon::LineToPageIn(pages, line) + 1, expected[i].first) << "line " << line;
        EXPECT_EQ(canon::LineToItem(bible, 1, line), expected[i].second) << "line " << line;
    }
    const auto contents = canon::ReadContents(bible, Collection::Tipitaka, 1);
    ASSERT_EQ(contents.size(), 6u);
    for (std::size_t h = 0; h < contents.size(); ++h)
        EXPECT_EQ(canon::HeadingLine(bible, Collection::Tipitaka, 1, int(h)), int(h * 50) + 1);
    // The volume takes its name from its first heading, which is record 0.
    EXPECT_EQ(catalog::VolumeName(library.str(), Collection::Tipitaka, 1), test::Tis("บรรทัด 0"));
}

// The real commentary corpus, when this machine has it: it imports, builds beside the small
// fixture's other parts into a whole library that passes the check, and reads back record by
// record.
TEST(Import, RealCorpusRoundTrip) {
    const fs::path corpus = "/work/shared/corpus/dhp-atthakatha-th";
    // A machine without the folder reports the test as skipped, so the suite can still pass there.
    if (!fs::is_directory(corpus))
        GTEST_SKIP() << corpus << " is not on this machine";
    test::TempDir source, library;
    std::ostringstream out, err;
    ASSERT_EQ(
        tool::RunCommandLine(
            {"import", corpus.string(), source.str(), "--collection", "atthakatha"}, out, err),
        0)
        << err.str();
    // The check wants a whole library, so the small fixture supplies the other parts and only its
    // commentary is exchanged for the imported one.
    Library whole = test::SmallLibrary();
    whole.atthakatha = ReadLibrarySource(source.path()).atthakatha;
    // Links pair Tipitaka items with commentary pages. With the commentary exchanged, the
    // fixture's pairs would refer to pages of volumes that are no longer there, so both directions
    // are emptied.
    whole.tipitakaLinks.clear();
    whole.atthakathaLinks.clear();
    WriteLibrary(library.path(), whole, {CompressionLevel::Fast});
    const tool::CheckReport report = tool::CheckLibrary(library.str(), {true});
    // Gathers the messages into one text so that a failure shows all the problems at once and not
    // just that there were some.
    std::string problems;
    for (const tool::Problem &problem : report.problems)
        problems += problem.file + ": " + problem.message + "\n";
    EXPECT_TRUE(report.problems.empty()) << problems;

    // Distinct pages of each book, as the corpus describes itself.
    const std::map<int, std::size_t> pagesPerBook = {{1, 146}, {2, 158}, {3, 190},
                                                     {4, 149}, {5, 120}, {6, 189}};
    const std::string bible = BibleFolder(library.str());
    std::vector<fs::path> files;
    for (const auto &entry : fs::directory_iterator(corpus)) {
        if (entry.path().extension() == ".jsonl")
            files.push_back(entry.path());
    }
    // Directory iteration has no defined order, and the position in this list gives the volume
    // number below.
    std::sort(files.begin(), files.end());
    ASSERT_EQ(files.size(), pagesPerBook.size());
    for (std::size_t f = 0; f < files.size(); ++f) {
        const int volume = static_cast<int>(f + 1);
        SCOPED_TRACE(files[f].string());
        const std::string text = canon::ReadText(bible, Collection::Atthakatha, volume);
        const auto lines = SplitTextLines(text);
        const auto pages = canon::ReadPageRanges(bible, Collection::Atthakatha, volume);
        // Runs on across records, because a text with line breaks takes more than one line.
        std::size_t line = 0;
        std::set<int> distinct;
        std::string firstHeading;
        const std::string jsonl = test::ReadBytes(files[f]);
        std::istringstream records(jsonl);
        for (std::string record; std::getline(records, record);) {
            JsonScalar page, words, heading;
            for (JsonField &field : ParseJsonObject(record)) {
                if (field.key == "page")
                    page = field.value;
                else if (field.key == "text")
                    words = field.value;
                else if (field.key == "heading")
                    heading = field.value;
            }
            // The expected lines come from the mapping function itself, so this loop tests that
            // lines arrive complete, in order and on the right page. The mapping has its own cases
            // in ImportCases.
            const MappedText mapped = MapToWindows874(words.text);
            ASSERT_TRUE(mapped.unmappable.empty());
            if (heading.boolean && firstHeading.empty())
                firstHeading = mapped.lines.front();
            distinct.insert(int(*page.integer));
            for (const std::string &expected : mapped.lines) {
                // Must be fatal and come first, since the next check indexes with the same number.
                ASSERT_LT(line, lines.size());
                ASSERT_EQ(lines[line], expected) << "line " << line;
                ASSERT_EQ(canon::LineToPageIn(pages, int(line)) + 1, *page.integer)
                    << "line " << line;
                ++line;
            }
        }
        // Nothing may be left over at the end. No title line is allowed for either: the Atthakatha
        // keeps no items, so none is inserted.
        EXPECT_EQ(line, lines.size());
        EXPECT_EQ(distinct.size(), pagesPerBook.at(volume));
        const std::string name = catalog::VolumeName(library.str(), Collection::Atthakatha, volume);
        // An empty name would be found in any heading, so the search below proves something only
        // together with this check.
        EXPECT_FALSE(name.empty());
        // The name only has to occur within the heading's first line, because blanks around a
        // heading are trimmed for the name but kept in the text.
        EXPECT_NE(firstHeading.find(name), std::string::npos) << cp874::ToUtf8(name);
    }
}

} // namespace
} // namespace palora::writer
