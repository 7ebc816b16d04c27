// palora-lib import-cst: the CST XML becomes library source files in Thai script, with the
// Thai edition's pages, paragraph items, headings and links both ways; bad input is refused with
// its file, line and column and nothing is written.
#include "core/data/canonvolume.h"
#include "core/data/cataloglists.h"
#include "core/data/cp874.h"
#include "core/data/libraryfolders.h"
#include "core/data/textlines.h"
#include "core/data/thaidigits.h"
#include "core/data/tlinkaproc.h"
#include "core/data/utf8.h"
#include "tests/support/fixturelibrary.h"
#include "tests/support/tempdir.h"
#include "tools/palora-lib/commandline.h"
#include "tools/palora-lib/librarycheck.h"
#include "writer/cstxml.h"
#include "writer/librarysource.h"
#include "writer/linebreaking.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <sstream>

namespace palora::writer {
namespace {

namespace fs = std::filesystem;
using canon::Collection;

std::string Xml(std::string_view body, std::string_view encoding = "UTF-8") {
    return "<?xml version=\"1.0\" encoding=\"" + std::string(encoding) +
           "\"?>\r\n<TEI.2><teiHeader></teiHeader><text><front></front><body>\r\n" +
           std::string(body) + "\r\n</body><back></back></text></TEI.2>\r\n";
}

// A root book of the Dīgha Nikāya as one file: it fills Tipitaka volume 9.
const char *const RootBody =
    R"(<p rend="nikaya">Dīghanikāyo</p>
<p rend="book">Sīlakkhandhavaggapāḷi</p>
<p rend="chapter">1. Brahmajālasuttaṃ</p>
<p rend="bodytext" n="1"><hi rend="paranum">1</hi><hi rend="dot">.</hi> Evaṃ <pb ed="M" n="1.0001" /><pb ed="T" n="1.0001" /> me sutaṃ upagacchi <note>upagañchi (sī. syā.) § kaṃ.</note> bhikkhu.</p>
<p rend="bodytext">Tatra <pb ed="T" n="1.0002" />kho.</p>
<p rend="marginal">Atha kho</p>
<p rend="hangnum" n="2"><hi rend="paranum">2</hi><hi rend="dot">.</hi></p>
<p rend="gatha1">Manopubbaṅgamā dhammā,</p>
<p rend="gathalast">manoseṭṭhā manomayā.</p>
<p rend="subhead">Cūḷasīlaṃ</p>
<p rend="bodytext" n="3"><hi rend="paranum">3</hi><hi rend="dot">.</hi> Dve <pb ed="T" n="1.0003" />bhikkhave – x ऽ.</p>)";

// Its commentary, paged by the Myanmar edition, numbered by the root paragraphs it explains.
const char *const CommentaryBody =
    R"(<p rend="book">Sīlakkhandhavagga-aṭṭhakathā</p>
<p rend="bodytext"><pb ed="M" n="1.0001" />Ganthārambhakathā.</p>
<p rend="bodytext" n="1-3"><hi rend="paranum">1-3</hi><hi rend="dot">.</hi> <hi rend="bold">Evaṃ me sutan</hi>ti.</p>)";

struct RunResult {
    int code = 0;
    std::string out;
    std::string err;
};

RunResult RunTool(const std::vector<std::string> &arguments) {
    std::ostringstream out, err;
    RunResult result;
    result.code = tool::RunCommandLine(arguments, out, err);
    result.out = out.str();
    result.err = err.str();
    return result;
}

std::string Utf16WithBom(std::string_view utf8) {
    std::string bytes = "\xFF\xFE";
    for (std::size_t at = 0; at < utf8.size();) {
        char32_t cp = 0;
        const std::size_t length = utf8::Decode(utf8, at, cp);
        bytes += static_cast<char>(cp & 0xFF);
        bytes += static_cast<char>(cp >> 8);
        at += length;
    }
    return bytes;
}

TEST(ImportCst, SmallBookBecomesThaiScriptWithPagesItemsNotesAndLinks) {
    test::TempDir cst, source;
    test::WriteBytes(cst / "s0101m.mul.xml", Xml(RootBody));
    test::WriteBytes(cst / "s0101a.att.xml", Xml(CommentaryBody));
    const RunResult run = RunTool({"import-cst", cst.str(), source.str()});
    ASSERT_EQ(run.code, 0) << run.err;
    EXPECT_NE(run.out.find("1 paragraph(s) with rend \"marginal\", unknown here, read as body"),
              std::string::npos)
        << run.out;
    EXPECT_NE(run.out.find("1 x U+093D, which Windows-874 cannot hold, written as {U+093D}"),
              std::string::npos)
        << run.out;

    const std::string root = test::ReadBytes(source / "tipitaka/09.txt");
    for (const char *expected : {
             "@name พระสุตตันตปิฎก เล่ม ๙ สีลกฺขนฺธวคฺคปาฬิ\n",
             "@heading ทีฆนิกาโย\n@page 1\nทีฆนิกาโย\n@heading สีลกฺขนฺธวคฺคปาฬิ\n",
             // The page starts on the volume's first line; the note stays after its word, § as ๏.
             // The headings right before a paragraph open its item, but for the volume's first
             // line, which the reader would take for an empty slot's.
             "@heading สีลกฺขนฺธวคฺคปาฬิ\n@item 1\n@link 1 1\nสีลกฺขนฺธวคฺคปาฬิ\n"
             "@heading ๑. พฺรหฺมชาลสุตฺตํ\n๑. พฺรหฺมชาลสุตฺตํ\n"
             "๑. เอวํ เม สุตํ อุปคจฺฉิ [อุปคญฺฉิ (สี. สฺยา.) ๏ กํ.] ภิกฺขุ.\n",
             // A break inside a paragraph starts its page on the line that holds it.
             "@page 2\nตตฺร โข.\nอถ โข\n",
             // A verse number opens the item; the verse lines keep a tab.
             "@item 2\n@link 1 1\n๒.\n\tมโนปุพฺพงฺคมา ธมฺมา,\n\tมโนเสฏฺฐา มโนมยา.\n",
             // A heading line shows the item that follows it.
             "@heading จูฬสีลํ\n@item 3\n@link 1 1\nจูฬสีลํ\n@page 3\n๓. เทฺว ภิกฺขเว – x {U+093D}.\n",
         })
        EXPECT_NE(root.find(expected), std::string::npos) << expected << "\nin\n" << root;

    const std::string commentary = test::ReadBytes(source / "atthakatha/01.txt");
    EXPECT_EQ(commentary, "@name สีลกฺขนฺธวคฺค-อฏฺฐกถา\n"
                          "@heading สีลกฺขนฺธวคฺค-อฏฺฐกถา\n"
                          "@header สีลกฺขนฺธวคฺค-อฏฺฐกถา\n"
                          "@page 1\n"
                          "@link 9 1\n"
                          "สีลกฺขนฺธวคฺค-อฏฺฐกถา\n"
                          "คนฺถารมฺภกถา.\n"
                          "๑-๓. เอวํ เม สุตนฺติ.\n");
    // The places no book fills keep their names and say so.
    EXPECT_EQ(test::ReadBytes(source / "tipitaka/01.txt").rfind("@# ", 0), 0u);
    EXPECT_NE(test::ReadBytes(source / IntroSourceFile).find("Vipassana Research Institute"),
              std::string::npos);

    // Without notes, and read from UTF-16 with a byte-order mark: the same text but the note.
    test::TempDir utf16, dropped;
    test::WriteBytes(utf16 / "s0101m.mul.xml", Utf16WithBom(Xml(RootBody, "UTF-16")));
    const RunResult drop = RunTool({"import-cst", utf16.str(), dropped.str(), "--notes", "drop"});
    ASSERT_EQ(drop.code, 0) << drop.err;
    EXPECT_NE(drop.out.find("1 variant-reading notes left out"), std::string::npos) << drop.out;
    const std::string withoutNotes = test::ReadBytes(dropped / "tipitaka/09.txt");
    EXPECT_NE(withoutNotes.find("\n๑. เอวํ เม สุตํ อุปคจฺฉิ ภิกฺขุ.\n"), std::string::npos) << withoutNotes;
}

TEST(ImportCst, SingleFileBooksWithDivAndHeadFillTheirPlaces) {
    test::TempDir cst, source;
    // A <head> is a heading whatever its rend: the last one's is not known here.
    test::WriteBytes(cst / "s0518m.mul.xml",
                     Xml(R"(<div id="mil" type="book"><head rend="book">Milindapañhapāḷi</head>
<div type="chapter"><head rend="chapter">1. Bāhirakathā</head>
<p rend="bodytext" n="1"><hi rend="paranum">1</hi><hi rend="dot">.</hi> <pb ed="M" n="0.0001" />Milindo nāma so rājā.</p>
<head rend="section">2. Pañhā</head>
</div></div>)"));
    // Text already in Thai script (its second paragraph) stays as it is.
    test::WriteBytes(cst / "e0101n.mul.xml", Xml(R"(<p rend="book">Visuddhimaggo</p>
<p rend="bodytext"><pb ed="M" n="1.0001" />Sīle patiṭṭhāya.</p>
<p rend="bodytext"><pb ed="M" n="1.0002" />โก ปนายํ.</p>)"));
    const RunResult run = RunTool({"import-cst", cst.str(), source.str()});
    ASSERT_EQ(run.code, 0) << run.err;
    EXPECT_EQ(test::ReadBytes(source / "milindapanha.txt"),
              "@heading มิลินฺทปญฺหปาฬิ\nมิลินฺทปญฺหปาฬิ\n@heading ๑. พาหิรกถา\n๑. พาหิรกถา\n"
              "๑. มิลินฺโท นาม โส ราชา.\n@heading ๒. ปญฺหา\n๒. ปญฺหา\n");
    EXPECT_EQ(test::ReadBytes(source / "visuddhimagga.txt"),
              "@heading วิสุทฺธิมคฺโค\n@page 1\nวิสุทฺธิมคฺโค\nสีเล ปติฏฺฐาย.\n@page 2\nโก ปนายํ.\n");
}

// Where an element stood between a word and the punctuation that closes it (a page break, a
// note left out), the space beside the element goes; the spaces the text itself writes stay
// ("( )", " …pe…"), and so does punctuation with no word before it in its paragraph.
TEST(ImportCst, PunctuationStaysWithItsWordWhereAnElementStoodBetween) {
    const std::string body =
        R"(<p rend="nikaya">Dīghanikāyo</p>
<p rend="bodytext" n="1"><hi rend="paranum">1</hi><hi rend="dot">.</hi> Evaṃ <pb ed="T" n="1.0001" /> me sutaṃ – bhikkhave <pb ed="T" n="1.0002" />, pare <note>pane (sī.)</note>; iti<pb ed="M" n="1.0002" />
 <pb ed="V" n="1.0002" />…pe… ‘‘kiṃ <pb ed="M" n="1.0003" /><pb ed="T" n="1.0003" />’’ti. Dutiyaṃ …pe… tatiyaṃ ( ) ca.</p>
<p rend="bodytext"><note>dī. ni. 3.316</note>, gahapatayo.</p>)";
    for (const bool keep : {false, true}) {
        SCOPED_TRACE(keep ? "notes kept" : "notes left out");
        // The page breaks: each starts its page at the word after the punctuation.
        const cst::ParsedFile parsed = cst::ParseText(Xml(body), "s0101m.mul.xml", {keep});
        ASSERT_EQ(parsed.blocks.size(), 3u);
        const cst::Block &block = parsed.blocks[1];
        const std::string text = cp874::ToUtf8(block.text());
        const std::string expected =
            keep ? "๑. เอวํ เม สุตํ – ภิกฺขเว, ปเร [ปเน (สี.)]; อิติ…เป… ‘‘กิํ’’ติ. ทุติยํ …เป… ตติยํ ( ) จ."
                 : "๑. เอวํ เม สุตํ – ภิกฺขเว, ปเร; อิติ…เป… ‘‘กิํ’’ติ. ทุติยํ …เป… ตติยํ ( ) จ.";
        EXPECT_EQ(text, expected);
        // Each break with the word it stands before.
        std::vector<std::string> starts;
        for (const cst::PageBreak &pageBreak : block.breaks()) {
            const std::string_view after = block.text().substr(pageBreak.offset);
            starts.push_back(std::string(1, pageBreak.edition) + " " +
                             cp874::ToUtf8(after.substr(0, after.find(' '))));
        }
        EXPECT_EQ(starts, (std::vector<std::string>{"T เม", keep ? "T ปเร" : "T ปเร;", "M ‘‘กิํ’’ติ.",
                                                    "V ‘‘กิํ’’ติ.", "M ทุติยํ", "T ทุติยํ"}));
        EXPECT_EQ(cp874::ToUtf8(parsed.blocks[2].text()),
                  keep ? "[ที. นิ. ๓.๓๑๖], คหปตโย." : ", คหปตโย.");
    }
    // In the library source: the comma ends the line its word ends, and the page starts on the
    // line of the word after it (the line was ", ภิกฺขู …" once, the page a line early).
    std::string words;
    for (int i = 0; i < 20; ++i)
        words += "evaṃ ";
    test::TempDir cst, source;
    test::WriteBytes(
        cst / "s0101m.mul.xml",
        Xml(R"(<p rend="nikaya">Dīghanikāyo</p>
<p rend="bodytext" n="1">Evaṃ <pb ed="T" n="1.0001" />me.</p>
<p rend="bodytext">)" +
            words + R"(bhikkhave <pb ed="T" n="1.0002" />, bhikkhū bhagavato paccassosuṃ.</p>)"));
    const RunResult run = RunTool({"import-cst", cst.str(), source.str()});
    ASSERT_EQ(run.code, 0) << run.err;
    std::string lines;
    for (int i = 0; i < 20; ++i)
        lines += "เอวํ ";
    EXPECT_NE(test::ReadBytes(source / "tipitaka/09.txt")
                  .find("\n" + lines + "ภิกฺขเว, \n@page 2\nภิกฺขู ภควโต ปจฺจสฺโสสุํ.\n"),
              std::string::npos)
        << test::ReadBytes(source / "tipitaka/09.txt");
}

// The Majjhima Nikāya as VRI publishes it (our copy of the archive lacks it): books the layout
// table has no row for take the Thai volumes their Nikāya and page breaks give, when those are
// free; their commentaries follow the Dīgha's, linked both ways; any other root text or
// commentary gets Atthakatha volumes of its own after the commentaries; a sub-commentary is
// left out; the summary says where each book went.
TEST(ImportCst, MajjhimaAndBooksOutsideTheTableFindTheirPlaces) {
    test::TempDir cst, source, library;
    test::WriteBytes(cst / "s0101m.mul.xml", Xml(RootBody));
    test::WriteBytes(cst / "s0101a.att.xml", Xml(CommentaryBody));
    // The Mūlapaṇṇāsa as a list and its parts, the way the archive keeps most books.
    test::WriteBytes(cst / "s0201m.mul.toc.xml",
                     "<?xml version=\"1.0\" encoding=\"UTF-8\"?><tree>\r\n"
                     "<tree text=\"1. mūlapariyāyasuttaṃ\" action=\"cscd/s0201m.mul0.xml\" "
                     "target=\"text\" />\r\n"
                     "<tree text=\"2. sabbāsavasuttaṃ\" action=\"cscd/s0201m.mul1.xml\" "
                     "target=\"text\" />\r\n</tree>\r\n");
    test::WriteBytes(cst / "s0201m.mul0.xml", Xml(R"(<p rend="nikaya">Majjhimanikāyo</p>
<p rend="book">Mūlapaṇṇāsapāḷi</p>
<p rend="chapter">1. Mūlapariyāyasuttaṃ</p>
<p rend="bodytext" n="1"><hi rend="paranum">1</hi><hi rend="dot">.</hi> Evaṃ <pb ed="M" n="1.0001" /><pb ed="T" n="1.0001" /> me sutaṃ – ekaṃ samayaṃ bhagavā ukkaṭṭhāyaṃ viharati.</p>
<p rend="bodytext" n="2"><hi rend="paranum">2</hi><hi rend="dot">.</hi> ‘‘Idha, bhikkhave <pb ed="T" n="1.0002" />, assutavā puthujjano.</p>)"));
    test::WriteBytes(cst / "s0201m.mul1.xml", Xml(R"(<p rend="chapter">2. Sabbāsavasuttaṃ</p>
<p rend="subhead">Saṃvarā pahātabbāsavā</p>
<p rend="bodytext" n="3"><hi rend="paranum">3</hi><hi rend="dot">.</hi> Katame <pb ed="T" n="1.0003" />ca, bhikkhave, āsavā.</p>)"));
    test::WriteBytes(cst / "s0202m.mul.xml", Xml(R"(<p rend="book">Majjhimapaṇṇāsapāḷi</p>
<p rend="chapter">1. Kandarakasuttaṃ</p>
<p rend="bodytext" n="1"><hi rend="paranum">1</hi><hi rend="dot">.</hi> Evaṃ <pb ed="T" n="2.0001" /> me sutaṃ.</p>)"));
    test::WriteBytes(cst / "s0203m.mul.xml", Xml(R"(<p rend="book">Uparipaṇṇāsapāḷi</p>
<p rend="bodytext" n="1"><hi rend="paranum">1</hi><hi rend="dot">.</hi> Evaṃ <pb ed="T" n="3.0001" /> me sutaṃ.</p>)"));
    // A book whose Thai pages say volume 1 of the Majjhima, where the Mūlapaṇṇāsa already is.
    test::WriteBytes(cst / "s0204m.mul.xml", Xml(R"(<p rend="book">Aññapāḷi</p>
<p rend="bodytext" n="1">Evaṃ <pb ed="M" n="0.0001" /><pb ed="T" n="1.0001" /> me sutaṃ.</p>)"));
    // The Papañcasūdanī's first book, in two Myanmar volumes.
    test::WriteBytes(cst / "s0201a.att.xml", Xml(R"(<p rend="book">Mūlapaṇṇāsa-aṭṭhakathā</p>
<p rend="bodytext"><pb ed="M" n="1.0001" />Ganthārambhakathā.</p>
<p rend="bodytext" n="1"><hi rend="paranum">1</hi><hi rend="dot">.</hi> Evaṃ me sutanti.</p>
<p rend="bodytext" n="3"><pb ed="M" n="2.0001" /><hi rend="paranum">3</hi><hi rend="dot">.</hi> Katame ca bhikkhave āsavāti.</p>
<p rend="bodytext">Āsavāti cattāro āsavā.</p>)"));
    test::WriteBytes(cst / "s0301a.att.xml", Xml(R"(<p rend="book">Sagāthāvagga-aṭṭhakathā</p>
<p rend="bodytext"><pb ed="M" n="1.0001" />Evaṃ me sutanti.</p>)"));
    // Outside the Thai edition, and a sub-commentary.
    test::WriteBytes(cst / "s0519m.mul.xml", Xml(R"(<p rend="book">Nettippakaraṇapāḷi</p>
<p rend="bodytext"><pb ed="M" n="0.0001" />Yaṃ loko pūjayate.</p>)"));
    test::WriteBytes(cst / "s0520m.mul.xml", Xml(R"(<p rend="book">Peṭakopadesapāḷi</p>
<p rend="bodytext"><pb ed="M" n="0.0001" />Ariyasaccappakāsanaṃ.</p>)"));
    test::WriteBytes(cst / "s0101t.tik.xml", Xml(R"(<p rend="book">Sīlakkhandhavaggaṭīkā</p>)"));

    RunResult run = RunTool({"import-cst", cst.str(), source.str()});
    ASSERT_EQ(run.code, 0) << run.err;
    for (const char *expected : {
             "note: s0201m (มูลปณฺณาสปาฬิ), which the layout table does not know: Tipitaka "
             "volume(s) 12, by its Nikāya and its Thai page breaks\n",
             "note: s0202m (มชฺฌิมปณฺณาสปาฬิ), which the layout table does not know: Tipitaka "
             "volume(s) 13, by its Nikāya and its Thai page breaks\n",
             "note: s0203m (อุปริปณฺณาสปาฬิ), which the layout table does not know: Tipitaka "
             "volume(s) 14, by its Nikāya and its Thai page breaks\n",
             "note: s0204m (อญฺญปาฬิ), its Thai page breaks (volume 1) give it no free place "
             "among the Majjhima's Tipitaka volumes 12 to 14: Atthakatha volume(s) 5 of its own, "
             "after the commentaries\n",
             "note: s0519m (เนตฺติปฺปกรณปาฬิ), outside the Thai edition's 45 books: Atthakatha "
             "volume(s) 6 of its own, after the commentaries\n",
             "note: s0520m (เปฏโกปเทสปาฬิ), outside the Thai edition's 45 books: Atthakatha "
             "volume(s) 7 of its own, after the commentaries\n",
             "note: left out, being neither root texts nor commentaries (sub-commentaries and "
             "other works have no collection in the library): s0101t\n",
             "note: where the books went: Tipitaka 9 s0101m; Tipitaka 12 s0201m; Tipitaka 13 "
             "s0202m; Tipitaka 14 s0203m; Atthakatha 1 s0101a; Atthakatha 2 s0201a; Atthakatha 3 "
             "s0201a; Atthakatha 4 s0301a; Atthakatha 5 s0204m; Atthakatha 6 s0519m; Atthakatha "
             "7 s0520m\n",
             "imported 10 books (11 files)",
         })
        EXPECT_NE(run.out.find(expected), std::string::npos) << expected << "\nin\n" << run.out;

    // The Mūlapaṇṇāsa fills เล่ม ๑๒ with its Thai pages and paragraph items, its headings
    // opening the items they stand before; its commentary page links back.
    EXPECT_EQ(test::ReadBytes(source / "tipitaka/12.txt"),
              "@name พระสุตตันตปิฎก เล่ม ๑๒ มูลปณฺณาสปาฬิ\n"
              "@heading มชฺฌิมนิกาโย\n@page 1\nมชฺฌิมนิกาโย\n"
              "@heading มูลปณฺณาสปาฬิ\n@item 1\n@link 2 1\nมูลปณฺณาสปาฬิ\n"
              "@heading ๑. มูลปริยายสุตฺตํ\n๑. มูลปริยายสุตฺตํ\n"
              "๑. เอวํ เม สุตํ – เอกํ สมยํ ภควา อุกฺกฏฺฐายํ วิหรติ.\n"
              "@page 2\n@item 2\n๒. ‘‘อิธ, ภิกฺขเว, อสฺสุตวา ปุถุชฺชโน.\n"
              "@heading ๒. สพฺพาสวสุตฺตํ\n@item 3\n@link 3 1\n๒. สพฺพาสวสุตฺตํ\n"
              "@heading สํวรา ปหาตพฺพาสวา\nสํวรา ปหาตพฺพาสวา\n"
              "@page 3\n๓. กตเม จ, ภิกฺขเว, อาสวา.\n");
    EXPECT_NE(
        test::ReadBytes(source / "tipitaka/13.txt").find("@name พระสุตตันตปิฎก เล่ม ๑๓ มชฺฌิมปณฺณาสปาฬิ\n"),
        std::string::npos);
    EXPECT_NE(
        test::ReadBytes(source / "tipitaka/14.txt").find("@name พระสุตตันตปิฎก เล่ม ๑๔ อุปริปณฺณาสปาฬิ\n"),
        std::string::npos);
    EXPECT_EQ(test::ReadBytes(source / "atthakatha/02.txt"),
              "@name มูลปณฺณาส-อฏฺฐกถา ภาค ๑\n@heading มูลปณฺณาส-อฏฺฐกถา\n"
              "@header มูลปณฺณาส-อฏฺฐกถา ภาค ๑\n@page 1\n@link 12 1\nมูลปณฺณาส-อฏฺฐกถา\n"
              "คนฺถารมฺภกถา.\n๑. เอวํ เม สุตนฺติ.\n");
    EXPECT_EQ(test::ReadBytes(source / "atthakatha/03.txt"),
              "@name มูลปณฺณาส-อฏฺฐกถา ภาค ๒\n@header มูลปณฺณาส-อฏฺฐกถา ภาค ๒\n@page 1\n"
              "@link 12 3\n๓. กตเม จ ภิกฺขเว อาสวาติ.\nอาสวาติ จตฺตาโร อาสวา.\n");
    EXPECT_EQ(test::ReadBytes(source / "atthakatha/06.txt"),
              "@name เนตฺติปฺปกรณปาฬิ\n@heading เนตฺติปฺปกรณปาฬิ\n@header เนตฺติปฺปกรณปาฬิ\n"
              "@page 1\nเนตฺติปฺปกรณปาฬิ\nยํ โลโก ปูชยเต.\n");
    EXPECT_FALSE(fs::exists(source / "atthakatha/08.txt"));

    // The library reads as the source says: the catalog names, the links both ways.
    run = RunTool({"build", source.str(), library.str()});
    ASSERT_EQ(run.code, 0) << run.err;
    const tool::CheckReport report = tool::CheckLibrary(library.str(), {true});
    std::string problems;
    for (const tool::Problem &problem : report.problems)
        problems += problem.file + ": " + problem.message + "\n";
    EXPECT_TRUE(report.problems.empty()) << problems;
    EXPECT_EQ(cp874::ToUtf8(catalog::VolumeName(library.str(), Collection::Tipitaka, 12)),
              "พระสุตตันตปิฎก เล่ม ๑๒ มูลปณฺณาสปาฬิ");
    EXPECT_EQ(cp874::ToUtf8(catalog::VolumeName(library.str(), Collection::Atthakatha, 7)),
              "เปฏโกปเทสปาฬิ");
    const std::string links = LinkFolder(library.str());
    EXPECT_EQ(tlinkaproc::TALinkIn(links, 12, 1), 2u | 1u << 16);
    EXPECT_EQ(tlinkaproc::TALinkIn(links, 12, 3), 3u | 1u << 16);
    EXPECT_EQ(tlinkaproc::ATLinkIn(links, 2, 1), 12u | 1u << 16);
    EXPECT_EQ(tlinkaproc::ATLinkIn(links, 3, 1), 12u | 3u << 16);
}

struct RefusalCase {
    const char *name;
    const char *file;
    std::string bytes;
    const char *error; // after the file's path
};

const RefusalCase RefusalCases[] = {
    {"a tag left open", "s0101m.mul.xml", Xml("<p rend=\"bodytext\">Evaṃ\r\n<p>me</p>"),
     ":5:3: not well-formed XML: mismatched tag"},
    {"an encoding expat does not read", "s0101m.mul.xml", Xml("<p>x</p>", "KOI8-R"),
     ":1:31: not well-formed XML: unknown encoding (the text must be UTF-8, or UTF-16 with a "
     "byte-order mark)"},
    {"bytes that are not UTF-8", "s0101m.mul.xml", Xml("<p>\xE9vam</p>"),
     ":3:4: not well-formed XML: not well-formed (invalid token)"},
    {"a list that names a part the folder lacks", "s0101m.mul.toc.xml",
     "<?xml version=\"1.0\"?><tree><tree text=\"1.\" action=\"cscd/s0101m.mul0.xml\" /></tree>",
     ": lists s0101m.mul0.xml, which is not in "},
};

TEST(ImportCst, BadInputIsRefusedWithItsPlaceAndNothingIsWritten) {
    for (const RefusalCase &refusal : RefusalCases) {
        SCOPED_TRACE(refusal.name);
        test::TempDir cst, out;
        test::WriteBytes(cst / "s0101a.att.xml", Xml(CommentaryBody));
        test::WriteBytes(cst / refusal.file, refusal.bytes);
        const fs::path source = out / "source";
        const RunResult run = RunTool({"import-cst", cst.str(), source.string()});
        EXPECT_EQ(run.code, 1);
        EXPECT_NE(run.err.find((cst / refusal.file).string() + refusal.error), std::string::npos)
            << run.err;
        EXPECT_NE(run.err.find("nothing was written"), std::string::npos) << run.err;
        EXPECT_FALSE(fs::exists(source));
    }
}

// The Dīgha Nikāya and the Dhammapada as VRI publishes them, when this machine has them: the
// import builds into a library that passes the check with its search tables, and the reader's
// own lookups find the paragraphs, pages, headings and links where the text has them.
TEST(ImportCst, DighaNikayaReadsAsTheTextHasIt) {
    const fs::path cscd = "/work/shared/corpus/cst/cscd";
    if (!fs::is_directory(cscd))
        GTEST_SKIP() << cscd << " is not on this machine";
    test::TempDir source, library;
    RunResult run = RunTool({"import-cst", cscd.string(), source.str()});
    ASSERT_EQ(run.code, 0) << run.err;
    // The repeated and missing Thai pages of DN I and II, and "75-6" and "504-407".
    EXPECT_NE(run.out.find("s0101m: 4 page break(s) (T) repeat or go back"), std::string::npos)
        << run.out;
    EXPECT_NE(run.out.find("2 malformed ranges"), std::string::npos) << run.out;
    run = RunTool({"build", source.str(), library.str()});
    ASSERT_EQ(run.code, 0) << run.err;
    const tool::CheckReport report = tool::CheckLibrary(library.str(), {true});
    std::string problems;
    for (const tool::Problem &problem : report.problems)
        problems += problem.file + ": " + problem.message + "\n";
    EXPECT_TRUE(report.problems.empty()) << problems;

    const std::string bible = BibleFolder(library.str());
    const std::string links = LinkFolder(library.str());
    auto lineOf = [&](Collection collection, int volume, int line) {
        return cp874::ToUtf8(
            SplitTextLines(canon::ReadText(bible, collection, volume)).at(std::size_t(line)));
    };
    // The first line of an item's paragraph: the headings before it open the item.
    auto paragraphLine = [&](int volume, int item) {
        const auto headings = canon::ReadHeadingLines(bible, Collection::Tipitaka, volume);
        int line = int(canon::ItemLines(bible, volume, item) & 0xFFFF);
        while (std::find(headings.begin(), headings.end(), line) != headings.end())
            ++line;
        return line;
    };
    auto itemLine = [&](int volume, int item) {
        return lineOf(Collection::Tipitaka, volume, paragraphLine(volume, item));
    };
    auto textOfPage = [&](int volume, int page) {
        const auto pages = canon::ReadPageRanges(bible, Collection::Atthakatha, volume);
        std::string text;
        for (int line = pages.at(std::size_t(page - 1)).first;
             line <= pages.at(std::size_t(page - 1)).last; ++line)
            text += lineOf(Collection::Atthakatha, volume, line) + "\n";
        return text;
    };

    EXPECT_EQ(cp874::ToUtf8(catalog::VolumeName(library.str(), Collection::Tipitaka, 9)),
              "พระสุตตันตปิฎก เล่ม ๙ สีลกฺขนฺธวคฺคปาฬิ");
    EXPECT_EQ(cp874::ToUtf8(catalog::VolumeName(library.str(), Collection::Atthakatha, 1)),
              "สีลกฺขนฺธวคฺคฏฺฐกถา");
    const auto contents = canon::ReadContents(bible, Collection::Tipitaka, 9);
    ASSERT_GE(contents.size(), 4u);
    EXPECT_EQ(cp874::ToUtf8(contents[2]), "๑. พฺรหฺมชาลสุตฺตํ");
    EXPECT_EQ(
        lineOf(Collection::Tipitaka, 9, canon::HeadingLine(bible, Collection::Tipitaka, 9, 2)),
        "๑. พฺรหฺมชาลสุตฺตํ");

    // A heading line shows the item that follows it: "ทิฏฺฐธมฺมนิพฺพานวาโท" stands before
    // paragraph 93, and item 93 begins with it.
    const auto heading93 =
        std::find(contents.begin(), contents.end(), cp874::FromUtf8("ทิฏฺฐธมฺมนิพฺพานวาโท").bytes);
    ASSERT_NE(heading93, contents.end());
    const int heading93Line =
        canon::HeadingLine(bible, Collection::Tipitaka, 9, int(heading93 - contents.begin()));
    EXPECT_EQ(canon::LineToItem(bible, 9, heading93Line), 93);
    EXPECT_EQ(canon::ItemNamedAt(bible, 9, heading93Line), 93);
    EXPECT_EQ(int(canon::ItemLines(bible, 9, 93) & 0xFFFF), heading93Line);
    EXPECT_EQ(itemLine(9, 93).rfind("๙๓. ‘‘สนฺติ, ภิกฺขเว, เอเก", 0), 0u) << itemLine(9, 93);
    // Every heading line shows the item of the text after it; no item starts on line 0.
    for (int volume : {9, 10, 11}) {
        const std::string items = canon::ReadItemBlock(bible, volume);
        for (int item = 1; item <= canon::ItemSlots; ++item) {
            const std::uint32_t lines = canon::ItemLinesIn(items, item);
            EXPECT_TRUE(lines == 0 || (lines & 0xFFFF) != 0)
                << "volume " << volume << ", item " << item;
        }
        const auto headings = canon::ReadHeadingLines(bible, Collection::Tipitaka, volume);
        for (const std::uint16_t line : headings) {
            int after = line;
            while (std::find(headings.begin(), headings.end(), after) != headings.end())
                ++after;
            EXPECT_EQ(canon::ItemNamedAt(bible, volume, line),
                      canon::ItemNamedAt(bible, volume, after))
                << "volume " << volume << ", line " << line;
        }
    }

    // Items are the paragraph numbers; a paragraph's unnumbered continuation stays in its item.
    EXPECT_EQ(itemLine(9, 1).rfind("๑. เอวํ เม สุตํ – เอกํ สมยํ ภควา", 0), 0u) << itemLine(9, 1);
    EXPECT_EQ(itemLine(9, 2).rfind("๒. อถ โข ภควา อมฺพลฏฺฐิกายํ", 0), 0u) << itemLine(9, 2);
    EXPECT_EQ(itemLine(9, 559).rfind("๕๕๙.", 0), 0u);
    EXPECT_EQ(itemLine(10, 441).rfind("๔๔๑.", 0), 0u);
    EXPECT_EQ(itemLine(11, 360).rfind("๓๖๐.", 0), 0u);

    // Thai pages: "Evaṃ me sutaṃ" opens page 1; pages 73, 178 and 263 of DN I are missing, so
    // the page after 72 is 74.
    const auto pages = canon::ReadPageRanges(bible, Collection::Tipitaka, 9);
    EXPECT_EQ(canon::LineToPage(bible, Collection::Tipitaka, 9, paragraphLine(9, 1)), 0);
    ASSERT_GE(pages.size(), 74u);
    EXPECT_EQ(pages[73].first, pages[71].last + 1);
    EXPECT_EQ(pages.size(), 312u);

    // Links both ways: item 2 of volume 9 lands on the commentary page where the explanation of
    // paragraph 2 begins, and that page leads back to item 2.
    const std::uint32_t toCommentary = tlinkaproc::TALinkIn(links, 9, 2);
    ASSERT_EQ(tlinkaproc::LinkVolume(toCommentary), 1);
    const int page = tlinkaproc::LinkNumber(toCommentary);
    EXPECT_NE(textOfPage(1, page).find("\n๒.อถ โข ภควา อมฺพลฏฺฐิกายํ"), std::string::npos)
        << textOfPage(1, page);
    EXPECT_EQ(textOfPage(1, page - 1).find("\n๒.อถ โข"), std::string::npos);
    EXPECT_EQ(tlinkaproc::ATLinkIn(links, 1, page), 9u | 2u << 16);
    // A commentary range "2-3" explains both items, and "75-6" reads as 75 to 76.
    EXPECT_EQ(tlinkaproc::TALinkIn(links, 10, 2), tlinkaproc::TALinkIn(links, 10, 3));
    EXPECT_EQ(tlinkaproc::TALinkIn(links, 10, 75), tlinkaproc::TALinkIn(links, 10, 76));
    EXPECT_NE(tlinkaproc::TALinkIn(links, 10, 75), 0u);

    // The Dhammapada commentary numbers its own opening verses 1 to 10 before the stories: verse 1
    // (item 1 of volume 25) leads to the story that explains it, which leads back.
    const std::uint32_t verse = tlinkaproc::TALinkIn(links, 25, 1);
    ASSERT_EQ(tlinkaproc::LinkVolume(verse), 4);
    EXPECT_NE(textOfPage(4, tlinkaproc::LinkNumber(verse)).find("๑.\n\t‘‘มโนปุพฺพงฺคมา"),
              std::string::npos)
        << textOfPage(4, tlinkaproc::LinkNumber(verse));
    EXPECT_EQ(tlinkaproc::ATLinkIn(links, 4, tlinkaproc::LinkNumber(verse)), 25u | 1u << 16);

    // Every line fits the reading view: a line longer than the longest is one word.
    for (int volume : {9, 10, 11}) {
        const std::string text = canon::ReadText(bible, Collection::Tipitaka, volume);
        for (const std::string_view line : SplitTextLines(text)) {
            // A verse's tab and the space at the end do not count.
            const std::size_t shown = line.size() - line.starts_with('\t') - line.ends_with(' ');
            if (shown > LongestLine) {
                EXPECT_EQ(line.find(' '), line.size() - 1) << cp874::ToUtf8(line);
            }
        }
    }

    // A Pali word typed in Thai script finds the volume's lines, and "*" takes its endings.
    run = RunTool({"search", library.str(), "--collection", "tipitaka", "--volume", "9", "ภิกฺขุ"});
    ASSERT_EQ(run.code, 0) << run.err;
    EXPECT_NE(run.out.find("volume 9, item 145: ๑๔๕. ‘‘ยโต โข, ภิกฺขเว, ภิกฺขุ"), std::string::npos)
        << run.out;
    run = RunTool({"search", library.str(), "--collection", "tipitaka", "ภิกฺขุ*"});
    ASSERT_EQ(run.code, 0) << run.err;
    // The comma after a word is no part of it: the word is one row.
    EXPECT_NE(run.out.find("ภิกฺขุ  ("), std::string::npos) << run.out;
    EXPECT_EQ(run.out.find("ภิกฺขุ,  ("), std::string::npos) << run.out;
}

} // namespace
} // namespace palora::writer
