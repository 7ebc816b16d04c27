/*
 * Makes filler prose in Thai from sentence templates and lays it out as numbered lines. Compile
 * turns each template into parts once, on first use, and Expand joins those parts, drawing a
 * random word for each slot. Prose picks a template by genre for sentences, verses, headings and
 * definitions; Document collects finished lines and remembers where the headings stand. Text is
 * Windows-874 once compiled, one byte a character, so sizes and limits count characters. Adding or
 * reordering templates, or changing the order of the draws, changes the text that follows from the
 * same random sequence.
 */
#include "writer/demo/prose.h"

#include "core/data/thaidigits.h"
#include "writer/demo/vocabulary.h"

#include <array>
#include <map>
#include <stdexcept>

namespace palora::writer::demo {

namespace {

// A template is text with slots: {B} a name of the Buddha, {N} a term of the teaching, ...
// (see SlotGroups); {D} is a small number in Thai digits, {W} the headword of an article.
struct Part {
    // The kind decides what Expand reads: bytes for a Literal, group for a Slot, and neither for
    // the other two, whose text comes from Expand's arguments or a draw.
    enum Kind { Literal, Slot, Digits, Headword } kind = Literal;
    std::string bytes; // Windows-874, for literals
    Group group = Group::Dhamma;
};
using Template = std::vector<Part>;

// The whole text between the braces is the key, so {P} and {Pl} don't clash, and case counts. D
// and W must stay out of this map: Compile handles them before it looks here, so an entry under
// either would never be reached.
const std::map<std::string, Group> &SlotGroups() {
    static const std::map<std::string, Group> slots = {
        {"B", Group::Buddha},    {"E", Group::Elder},     {"L", Group::Layman},
        {"P", Group::Person},    {"Pl", Group::Place},    {"N", Group::Dhamma},
        {"T", Group::Thing},     {"Q", Group::Quality},   {"V", Group::Transitive},
        {"M", Group::Motion},    {"R", Group::Royal},     {"S", Group::Speech},
        {"A", Group::Manner},    {"Ti", Group::Time},     {"C", Group::Connective},
        {"Vo", Group::Vocative}, {"En", Group::Ending},   {"Co", Group::Count},
        {"O", Group::Offence},   {"Pa", Group::Pali},     {"St", Group::Stem},
        {"To", Group::Topic},    {"Tr", Group::Treatise}, {"Qu", Group::Question},
    };
    return slots;
}

// Cuts a template at its braces. "{St}วรรคที่ {D}" becomes a Slot for Stem, a Literal with the
// text between, and a Digits part. Searching the UTF-8 bytes is sound because a brace is ASCII and
// can't occur inside a Thai character. Literals are converted here, so Expand only has to append
// them.
Template Compile(const char *utf8) {
    Template parts;
    std::string_view rest = utf8;
    while (!rest.empty()) {
        const std::size_t open = rest.find('{');
        // With no brace left, open is npos, and substr then takes the whole tail as the last
        // literal. When a slot comes first, open is 0 and no empty literal is added.
        if (open != 0) {
            parts.push_back({Part::Literal, Tis(std::string(rest.substr(0, open)).c_str()), {}});
            if (open == std::string_view::npos)
                break;
            rest.remove_prefix(open);
        }
        // The remaining text starts with the opening brace here, so the code runs from position 1
        // up to the closing one. An empty pair of braces gives an empty code, which fails below as
        // an unknown slot.
        const std::size_t close = rest.find('}');
        if (close == std::string_view::npos)
            throw std::logic_error(std::string("unclosed slot in a demo template: ") + utf8);
        const std::string code(rest.substr(1, close - 1));
        rest.remove_prefix(close + 1);
        if (code == "D") {
            parts.push_back({Part::Digits, {}, {}});
        } else if (code == "W") {
            parts.push_back({Part::Headword, {}, {}});
        } else {
            // A mistyped code stops the program's first use of the table instead of leaving braces
            // in the text.
            const auto found = SlotGroups().find(code);
            if (found == SlotGroups().end())
                throw std::logic_error("unknown slot {" + code + "} in a demo template");
            parts.push_back({Part::Slot, {}, found->second});
        }
    }
    return parts;
}

// Keeps the order of the sources. One bad template throws out of the whole call.
std::vector<Template> CompileAll(const std::vector<const char *> &sources) {
    std::vector<Template> templates;
    for (const char *source : sources)
        templates.push_back(Compile(source));
    return templates;
}

using Table = std::array<std::vector<Template>, static_cast<std::size_t>(Genre::Count_)>;

// Slots are filled independently, so the two {O} in one sentence may name different offences, and
// a repeated {V} need not repeat the verb.
const std::vector<const char *> VinayaSentences = {
    "{Ti} ภิกษุรูปหนึ่ง{V}{T}ใน{Pl}",
    "{P}ทั้งหลาย{S} ไฉนภิกษุจึง{V}{T}{Q}เล่า",
    "ภิกษุใด{V}{T} ภิกษุนั้นต้องอาบัติ{O}",
    "ภิกษุ{V}{T}ด้วยตนเอง ต้องอาบัติ{O} ใช้ให้ผู้อื่น{V} ต้องอาบัติ{O}",
    "{B}ทรงบัญญัติสิกขาบทนี้ เพื่อ{N}ของสงฆ์ และเพื่อ{N}ของ{P}ทั้งหลาย",
    "ไม่ต้องอาบัติแก่ภิกษุผู้{V}{T} {A}",
    "{Vo} เราอนุญาต{T} แก่ภิกษุผู้{V}{N}",
    "ภิกษุเหล่านั้นกราบทูลเรื่องนั้นแด่{B} {B}รับสั่งให้ประชุมสงฆ์ แล้วตรัสถาม{P}",
    "ครั้งนั้น {E}{M} แล้ว{V}{T}แก่ภิกษุทั้งหลาย",
    "สงฆ์พึงสวดประกาศ{N}ด้วยญัตติจตุตถกรรม {A}",
    "ภิกษุ{Co}รูปประชุมกันใน{Pl} แล้ว{V}{N} {A}",
    "{C} ภิกษุผู้ต้องอาบัติ{O} พึงแสดงอาบัตินั้นต่อหน้าสงฆ์",
    "{P}ผู้มีศรัทธาได้{V}{T}แก่สงฆ์ {Ti}",
    "ภิกษุทั้งหลายผู้มักน้อยพากัน{V}{N} แล้วกราบทูลแด่{B}",
    "ถ้าภิกษุ{V}{T}{Q} เป็นอาบัติ{O} ถ้ามิได้{V} ไม่เป็นอาบัติ",
};

// The template without slots, "ฯลฯ", comes out the same each time and adds just three bytes to a
// paragraph.
const std::vector<const char *> SuttaSentences = {
    "{Ti} {B}ประทับอยู่ ณ {Pl} ใกล้{Pl}",
    "{Ti} {E}{M} {A}",
    "{E}{M}แล้ว {S} {Vo} {N}{Q}ย่อมเป็นไปเพื่อ{N}",
    "{Vo} {N}{Co}ประการนี้ ภิกษุ{V}แล้ว ย่อมบรรลุ{N}{Q}",
    "{Vo} ก็{N}เป็นไฉน",
    "{N}นี้ เราเรียกว่า{N}{Q}",
    "คือ {N} ๑ {N} ๑ {N} ๑ {N} ๑",
    "{C} {P}ผู้{V}{N} ย่อมได้{N}{Q}",
    "{P}นั้น{V}{T}แล้ว{M} {A}",
    "เปรียบเหมือน{P}{V}{T}{Q} ฉันใด {P}ผู้มี{N}ก็ฉันนั้นเหมือนกัน",
    "{B}ครั้นตรัส{N}นี้แล้ว {E}มีใจยินดี ชื่นชม{N}ของ{B}",
    "{P}ทั้งหลายผู้{V}{N}{Q} ย่อม{V}{N} {A}",
    "{Vo} เมื่อ{N}มีอยู่ {N}จึงมี เพราะ{N}เกิดขึ้น {N}จึงเกิดขึ้น",
    "{L}{M} {Ti} แล้ว{V}{T}แก่{P}ทั้งหลาย",
    "{P}{S} {Vo} {N}{Q}นั้น บุคคลจะ{V}ได้อย่างไร",
    "{E}{S} {Vo} {N}อันบุคคล{V}แล้ว ย่อมเป็นไปเพื่อ{N}",
    "{L}ได้ฟังธรรมนั้นแล้ว ประกาศตนเป็น{P} ถึง{N}เป็นที่พึ่งตลอดชีวิต",
    "{Vo} {P}ผู้ประกอบด้วยธรรม{Co}ประการ ย่อมเป็นที่รักของ{P}ทั้งหลาย",
    "{Vo} ท่านทั้งหลายจง{V}{N} อย่าได้{V}{N}{Q}",
    "ฯลฯ",
    "ภิกษุในธรรมวินัยนี้ ย่อมพิจารณาเห็น{N} ในภายใน {A}",
    "{Ti} {B}{R}พร้อมด้วยภิกษุสงฆ์หมู่ใหญ่ ถึง{Pl}",
    "{Ti} {B}{R} {A} แล้วตรัสกับ{E}ว่า {Vo} {N}{Q}เป็นอย่างไร",
};

const std::vector<const char *> AbhidhammaSentences = {
    "ธรรมเหล่าไหนเป็น{To}",
    "ในสมัยใด {N}เกิดขึ้น มี{N}เป็นอารมณ์ ในสมัยนั้น {N}ย่อมมี {N}ย่อมมี",
    "{To}อาศัย{To} เกิดขึ้นเพราะ{To}",
    "ธรรมเหล่านี้เป็น{To}",
    "{N}ที่เป็น{To} เป็นปัจจัยแก่{N}ที่เป็น{To} ด้วยอำนาจ{To}",
    "ใน{To} มีวาระ{Co} ในอนุโลม มีวาระ{Co} ในปัจจนียะ",
    "{N}สงเคราะห์ด้วยขันธ์เท่าไร ด้วยอายตนะเท่าไร ด้วยธาตุเท่าไร",
    "{N}สงเคราะห์ด้วยขันธ์{Co} ด้วยอายตนะ{Co} ด้วยธาตุ{Co}",
    "บุคคลผู้{V}{N} เป็นไฉน",
    "ถามว่า {N}เป็น{To}หรือ ตอบว่า ถูกแล้ว",
    "{N}ใด เป็น{To} {N}นั้นเป็น{To}ใช่ไหม",
    "ฯลฯ",
};

// Spacing in a template is kept exactly: {Pa}{Pa} runs two Pali words together as one, while {Pa}
// {Pa} leaves them apart.
const std::vector<const char *> CommentarySentences = {
    "บทว่า {Pa} ความว่า {N}{Q}",
    "บทว่า {Pa} ได้แก่ {N}",
    "ในบทว่า {Pa} นี้ ศัพท์ว่า {Pa} ใช้ในอรรถว่า{N}",
    "อธิบายว่า {P}{V}{N} {A}",
    "ด้วยบทนั้น ท่านแสดง{N}{Q}ไว้",
    "{B}ตรัสคำว่า {Pa} เพื่อแสดง{N}",
    "อีกอย่างหนึ่ง {N}ชื่อว่า {Pa} เพราะ{V}{N}",
    "ท่านอธิบายไว้ว่า {N}{Q}เป็นปัจจัยแห่ง{N}",
    "เรื่องนั้นมีอยู่ว่า {Ti} {P}คนหนึ่ง{M}ใน{Pl}",
    "คำที่เหลือในบทนี้ พึงทราบตามนัยที่กล่าวแล้วใน{St}สูตร",
    "พระอาจารย์บางพวกกล่าวว่า {N}คือ{N} คำนั้นไม่ควรถือเอา",
    "ก็ในบทเหล่านี้ {Pa} เป็นนิบาต ใช้ในอรรถว่า{N}",
    "{P}นั้นครั้นได้ฟังแล้ว {V}{N}{Q} ไม่นานนักก็บรรลุ{N}",
    "แม้ในบทที่เหลือก็นัยนี้เหมือนกัน",
    "ด้วยเหตุนั้น{B}จึงตรัสว่า {Pa}{Pa} {Pa}",
    "ชื่อว่า{N} เพราะอรรถว่า{V}{N}",
};

// Questions and answers are drawn singly, so a reply can appear without the question that would
// lead to it.
const std::vector<const char *> DialogueSentences = {
    "{L}ตรัสถามว่า พระคุณเจ้านาคเสน {N}มีลักษณะอย่างไร",
    "พระนาคเสนถวายพระพรว่า ขอถวายพระพร มหาบพิตร {N}มี{N}เป็นลักษณะ",
    "พระราชาตรัสว่า ขอพระคุณเจ้าจงทำอุปมา",
    "เปรียบเหมือน{P}{V}{T} ฉันใด ขอถวายพระพร {N}ก็ฉันนั้นเหมือนกัน",
    "พระราชาตรัสว่า พระคุณเจ้านาคเสน ท่านเป็นผู้ฉลาด",
    "พระคุณเจ้านาคเสน {P}ที่{V}{N} กับ{P}ที่ไม่{V}{N} ใครจะ{V}{N}ได้มากกว่ากัน",
    "ขอถวายพระพร {N}ย่อมเกิดแก่{P}ผู้{V}{N} {A}",
    "ถูกแล้ว พระคุณเจ้านาคเสน ข้าพเจ้าขอยอมรับตามที่ท่านกล่าว",
    "มหาบพิตรทรงเห็น{T}ที่อยู่ใน{Pl}หรือไม่",
};

const std::vector<const char *> TreatiseSentences = {
    "ก็{N}นี้มีลักษณะเป็นอย่างไร มีกิจเป็นอย่างไร มีอาการปรากฏเป็นอย่างไร มีเหตุใกล้เป็นอย่างไร",
    "{N}มี{N}เป็นลักษณะ มี{N}เป็นกิจ มี{N}เป็นอาการปรากฏ",
    "โยคาวจรผู้{V}{N} พึงเข้าไปหากัลยาณมิตรผู้ให้กัมมัฏฐาน",
    "{N}นั้นมี{Co}อย่าง คือ {N} และ{N}",
    "เมื่อโยคาวจร{V}{N}อยู่อย่างนี้ {N}ย่อมตั้งมั่น {A}",
    "ในข้อนั้น มีวินิจฉัยดังต่อไปนี้",
    "ผู้ที่ต้องการ{N} พึงตั้งอยู่ใน{N}ก่อน แล้ว{V}{N}",
    "อุปมาเหมือน{P}{V}{T} ฉะนั้น",
    "นี้เป็นกถาว่าด้วย{N}",
};

const std::vector<const char *> ModernSentences = {
    "ในทางพุทธธรรม {N}เป็นหลักสำคัญที่ช่วยให้เข้าใจ{N}",
    "หลัก{N}แสดงให้เห็นว่า {N}เกิดขึ้นเพราะ{N}",
    "ตามหลักนี้ ผู้ปฏิบัติควร{V}{N} {A}",
    "เมื่อพิจารณาในแง่นี้ {N}ก็คือ{N}{Q}นั่นเอง",
    "ข้อที่ควรสังเกตคือ {N}กับ{N} มีความสัมพันธ์กันอย่างใกล้ชิด",
    "อาจสรุปได้ว่า {N}{Q} เป็นจุดหมายของการ{V}{N}",
    "ดังจะเห็นได้จากพุทธพจน์ที่ว่า {Pa}{Pa} {Pa}",
    "ความเข้าใจผิดเกี่ยวกับ{N} มักเกิดจากการมอง{N}แยกออกจาก{N}",
    "ในชีวิตประจำวัน {N}ปรากฏในรูปของ{N}และ{N}",
    "คัมภีร์อรรถกถาอธิบาย{N}ไว้ว่า เป็นเครื่อง{V}{N}",
    "ด้วยเหตุนี้ การศึกษา{N} จึงต้องอาศัยทั้ง{N}และ{N}",
};

// Nothing but Pali words, three to five a line. Prose::verse uses these for commentaries as well
// as chants.
const std::vector<const char *> ChantSentences = {
    "{Pa} {Pa} {Pa} {Pa}",
    "{Pa} {Pa} {Pa} {Pa} {Pa}",
    "{Pa} {Pa} {Pa}",
};

// Single verse lines with no line end, shared by the genres other than Chant and Commentary.
const std::vector<const char *> VerseLines = {
    "{N}{Q} ย่อมมีแก่{P}ผู้{V}{N}",
    "{P}ใด{V}{N} {A}",
    "{P}นั้นย่อม{V}{N}{Q}",
    "ผู้ใด{V}{N} ผู้นั้นย่อมพ้นจาก{N}",
    "{N}เป็นยอดแห่ง{N} {N}เป็นที่พึ่งแห่ง{P}",
    "{P}ผู้มี{N} ย่อมไม่{V}{N}",
    "ดุจ{T}ใน{Pl} ไม่แปดเปื้อนด้วย{T}",
    "{P}พึง{V}{N} เหมือน{P}{V}{T}",
};

// Each one closes with "ว่า", so that the verse can follow directly.
const std::vector<const char *> VerseIntroductions = {
    "{E}กล่าวคาถานี้ว่า",    "ด้วยเหตุนั้น{B}จึงตรัสพระคาถานี้ว่า", "{B}ได้ทรงภาษิตคาถาประพันธ์นี้ว่า",
    "{P}นั้นได้กล่าวคาถาว่า", "สมจริงดังคาถาที่ท่านกล่าวไว้ว่า",    "{L}ได้สดับแล้ว จึงกล่าวคาถาว่า",
};

// Indexed by the genre's numeric value. A genre added before Count_ enlarges the array by itself
// but leaves an empty list to pick from until it is set here and in HeadingTemplates. If a
// template throws, the table stays unbuilt and the next call tries again.
const Table &Sentences() {
    static const Table table = [] {
        Table t;
        t[std::size_t(Genre::Vinaya)] = CompileAll(VinayaSentences);
        t[std::size_t(Genre::Sutta)] = CompileAll(SuttaSentences);
        t[std::size_t(Genre::Abhidhamma)] = CompileAll(AbhidhammaSentences);
        t[std::size_t(Genre::Commentary)] = CompileAll(CommentarySentences);
        t[std::size_t(Genre::Dialogue)] = CompileAll(DialogueSentences);
        t[std::size_t(Genre::Treatise)] = CompileAll(TreatiseSentences);
        t[std::size_t(Genre::Modern)] = CompileAll(ModernSentences);
        t[std::size_t(Genre::Chant)] = CompileAll(ChantSentences);
        return t;
    }();
    return table;
}

const std::vector<Template> &Verses() {
    static const std::vector<Template> verses = CompileAll(VerseLines);
    return verses;
}

// Two levels of heading for one genre, each needing at least one template, since the heading
// methods pick from the list without checking it.
struct Headings {
    std::vector<Template> major;
    std::vector<Template> minor;
};

// Templates without {D} drop the number they are given. Chant has none with {D} at either level,
// so its headings never show a number, while those of Dialogue do in each case.
const std::array<Headings, std::size_t(Genre::Count_)> &HeadingTemplates() {
    static const auto table = [] {
        std::array<Headings, std::size_t(Genre::Count_)> t;
        auto set = [&](Genre genre, std::vector<const char *> major,
                       std::vector<const char *> minor) {
            t[std::size_t(genre)] = {CompileAll(major), CompileAll(minor)};
        };
        set(Genre::Vinaya, {"{St}กัณฑ์", "{St}", "{St}วรรค"},
            {"สิกขาบทที่ {D}", "{D}. เรื่อง{P}", "{D}. {O}กัณฑ์"});
        set(Genre::Sutta, {"{D}. {St}วรรค", "{St}วรรคที่ {D}"}, {"{D}. {St}สูตร", "{St}สูตรที่ {D}"});
        set(Genre::Abhidhamma, {"{To}", "{D}. {To}"}, {"{D}. {To}", "{To}วาร", "{N}นิทเทส"});
        set(Genre::Commentary, {"วรรณนา{St}วรรค", "อรรถกถา{St}วรรคที่ {D}"},
            {"{D}. อรรถกถา{St}สูตร", "อรรถกถา{St}สูตรที่ {D}", "เรื่อง{E}", "{D}. เรื่อง{P}"});
        set(Genre::Dialogue, {"วรรคที่ {D}"}, {"{D}. {Qu}"});
        set(Genre::Treatise, {"{Tr}"}, {"{N}กถา", "ว่าด้วย{N}", "{D}. {N}"});
        set(Genre::Modern, {"บทที่ {D} {N}"}, {"{N}กับ{N}", "ความหมายของ{N}", "{D}. {N}ในชีวิตประจำวัน"});
        set(Genre::Chant, {"{St}ปริตร"}, {"บทสวด{N}"});
        return t;
    }();
    return table;
}

} // namespace

namespace {

// Appends to out without clearing it. The headword is copied as it is, so it must already be
// Windows-874; callers with no {W} in their templates pass an empty one.
void Expand(const Template &parts, Random &random, std::string &out, int number,
            std::string_view headword) {
    for (const Part &part : parts) {
        switch (part.kind) {
        case Part::Literal: out += part.bytes; break;
        // A fresh draw for each slot, in template order, so two {N} in a sentence may get the same
        // term or different ones.
        case Part::Slot: out += random.pick(Words(part.group)); break;
        // A positive number is printed as given, and zero or less means the caller has none, so
        // one is drawn instead.
        case Part::Digits: out += ThaiDigits(number > 0 ? number : random.between(1, 10)); break;
        case Part::Headword: out += headword; break;
        }
    }
}

} // namespace

// Passes 0 as the number and no headword, so a sentence template may use {D}, which is then drawn,
// but {W} would vanish from the text.
std::string Prose::sentence(Genre genre) {
    std::string out;
    Expand(m_random.pick(Sentences()[std::size_t(genre)]), m_random, out, 0, {});
    static const std::string introducesSpeech = Tis("ว่า");
    // A sentence closing with "ว่า" leads into something quoted, and an ending after it would
    // break that. The test comes first, so percent is not drawn for such a sentence.
    if (!out.ends_with(introducesSpeech) && m_random.percent(6)) {
        out += ' ';
        out += m_random.pick(Words(Group::Ending));
    }
    return out;
}

// The size is a minimum: whole sentences are added until it is reached, so with 200 asked for and
// 190 written, one more sentence goes in and the result runs past 200. Zero gives an empty string
// and draws nothing.
std::string Prose::paragraph(Genre genre, std::size_t bytes) {
    std::string out;
    while (out.size() < bytes) {
        if (!out.empty())
            out += ' ';
        // A connective joins two sentences, so the first sentence never gets one in front from
        // here.
        if (!out.empty() && m_random.percent(20)) {
            out += m_random.pick(Words(Group::Connective));
            out += ' ';
        }
        out += sentence(genre);
    }
    return out;
}

// Returns one line without a line end. Chants and commentaries get a line of Pali, the rest a Thai
// verse line.
std::string Prose::verse(Genre genre) {
    std::string out;
    if (genre == Genre::Chant || genre == Genre::Commentary)
        Expand(m_random.pick(Sentences()[std::size_t(Genre::Chant)]), m_random, out, 0, {});
    else
        Expand(m_random.pick(Verses()), m_random, out, 0, {});
    return out;
}

std::string Prose::verseIntroduction() {
    static const std::vector<Template> introductions = CompileAll(VerseIntroductions);
    std::string out;
    Expand(m_random.pick(introductions), m_random, out, 0, {});
    return out;
}

// Sutta with number 3 may pick "{D}. {St}วรรค" and gives ๓, a full stop, a drawn stem and the word
// for chapter.
std::string Prose::majorHeading(Genre genre, int number) {
    std::string out;
    Expand(m_random.pick(HeadingTemplates()[std::size_t(genre)].major), m_random, out, number, {});
    return out;
}

// As only some templates show the number, two headings with different numbers can still read the
// same.
std::string Prose::minorHeading(Genre genre, int number) {
    std::string out;
    Expand(m_random.pick(HeadingTemplates()[std::size_t(genre)].minor), m_random, out, number, {});
    return out;
}

// Each template opens with {W}, so the article starts with its headword. The view is read only
// during the call, and its bytes go in unconverted.
std::string Prose::definition(std::string_view headword) {
    static const std::vector<Template> starts = CompileAll({
        "{W} หมายถึง{N}{Q}",
        "{W} ชื่อที่ใช้เรียก{N} ในคัมภีร์ฝ่าย{N}",
        "{W} เป็นคำเรียก{P}ผู้{V}{N}",
        "{W} คือ{N}อันเป็นเหตุให้{V}{N}",
        "{W} ได้แก่{N} ที่{B}ทรงแสดงไว้ใน{St}สูตร",
        "{W} สถานที่หรือบุคคลที่กล่าวถึงในเรื่อง{E} ณ {Pl}",
    });
    std::string out;
    Expand(m_random.pick(starts), m_random, out, 0, headword);
    return out;
}

// The text must hold no line break of its own: m_lines rises by one a call, and the heading
// positions rely on that count.
void Document::line(std::string_view text) {
    m_text += text;
    m_text += "\r\n";
    ++m_lines;
}

// The number stored is the count of lines before the heading, so one that follows ten lines gets
// 10. It has to be read before line() raises the count. The title and its line number share an
// index in the two vectors.
void Document::heading(const std::string &text) {
    // Line numbers are kept in 16 bits, where 65536 would turn into 0 and point at the start. The
    // check precedes both push_backs, so a throw leaves the document unchanged. Plain lines may go
    // past the limit.
    if (m_lines > 0xFFFF)
        throw std::logic_error("a demo heading past line 65535");
    m_contents.push_back(text);
    m_headingLines.push_back(static_cast<std::uint16_t>(m_lines));
    line(text);
}

// Breaks only at spaces, so no word is split. Joined again without their line ends, the lines give
// back the paragraph, plus a closing space if it had none. An empty paragraph writes no line.
void Document::wrap(std::string_view paragraph, Random &random) {
    // Every line ends in a space, the paragraph's last too, as more text follows it: without the
    // space the search would read a line's last word and the next line's first as one word.
    auto lastLine = [this](std::string_view rest) {
        line(rest.ends_with(' ') ? std::string(rest) : std::string(rest) + ' ');
    };
    while (!paragraph.empty()) {
        // A new limit for each line makes the lengths uneven, as in typed text.
        const std::size_t limit = static_cast<std::size_t>(random.between(72, 110));
        if (paragraph.size() <= limit) {
            lastLine(paragraph);
            return;
        }
        // The last space that keeps the line within the limit, else the first after it. That
        // space ends the line and is not counted in the limit.
        std::size_t cut = paragraph.rfind(' ', limit);
        // A space before position 40 would leave a stub of a line, so a longer line is preferred.
        // With limit 80 and spaces at 30 and 95, rfind finds 30, the search onward finds 95, and
        // the line has 96 bytes with its space.
        if (cut == std::string_view::npos || cut < 40) {
            cut = paragraph.find(' ', limit);
            // No space is left from the limit onward, so the rest stays whole as one long line.
            if (cut == std::string_view::npos) {
                lastLine(paragraph);
                return;
            }
        }
        // The same cut + 1 bytes are written and removed, so nothing is lost or repeated, and the
        // rest gets shorter on each pass.
        line(paragraph.substr(0, cut + 1));
        paragraph.remove_prefix(cut + 1);
    }
}

} // namespace palora::writer::demo
