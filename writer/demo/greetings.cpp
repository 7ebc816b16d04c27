/*
 * Builds the contents of the greeting files in memory and writes nothing to disk. The texts are
 * stored line by line and put into Windows-874 with CR LF ends, the pictures are drawn and encoded
 * as BMP in parallel, and the chime is encoded as a wave file. GreetingFiles gathers the results
 * by name, while GreetingFileNames gives the same names without drawing anything, so a file added
 * to one must be added to the other.
 */
#include "writer/demo/greetings.h"

#include "core/data/parallel.h"
#include "writer/demo/bmpwriter.h"
#include "writer/demo/chime.h"
#include "writer/demo/emblems.h"
#include "writer/demo/vocabulary.h"
#include "writer/demo/wavwriter.h"

namespace palora::writer::demo {

namespace {

constexpr const char *PrefaceFile = "preface.txt";
constexpr const char *IntroFile = "intro.txt";
constexpr const char *DonorFile = "donataterlist.bmp";
constexpr const char *SoundFile = "sound.wav";

// The CR LF follows the last line too, so the number of line ends equals the number of entries.
std::string CrLfLines(std::initializer_list<const char *> lines) {
    std::string text;
    for (const char *line : lines)
        text += Tis(line) + "\r\n";
    return text;
}

} // namespace

std::string PrefaceText() {
    return CrLfLines({
        "คำนำ",
        "โปรแกรมนี้จัดทำขึ้นเพื่อการอ่าน ศึกษาและค้นคว้าพระไตรปิฎก",
        "ภายในรวบรวมพระไตรปิฎกและอรรถกถาไว้ครบทุกเล่ม",
        "พร้อมด้วยมิลินทปัญหา วิสุทธิมรรค และพุทธธรรม",
        "บทสวดมนต์สำหรับพระภิกษุและผู้ปฏิบัติ",
        "และสารานุกรมพระไตรปิฎกสำหรับค้นความหมาย",
        "ผู้อ่านเปิดอ่าน เทียบเคียง และค้นหาข้อความได้สะดวก",
        "ข้อความในชุดสาธิตนี้เป็นตัวอย่างสำหรับทดลองใช้โปรแกรม",
        "",
        "คณะผู้จัดทำหวังเป็นอย่างยิ่งว่า โปรแกรมนี้จะเป็นประโยชน์",
        "แก่การศึกษาและการปฏิบัติธรรมของทุกท่าน",
        "ขอให้การอ่านทุกครั้งเป็นไปด้วยใจที่สงบ",
        "และนำไปสู่ความเข้าใจในพระธรรมคำสอนยิ่ง ๆ ขึ้นไป",
        "หากพบข้อบกพร่องประการใด ขอน้อมรับไว้เพื่อปรับปรุงต่อไป",
        "",
        "ด้วยความปรารถนาดี",
        "คณะผู้จัดทำโปรแกรม",
    });
}

// The text names F1, F2, F3, F11 and F12 with their commands, so it has to change along with those
// keys.
std::string IntroText() {
    return CrLfLines({
        "วิธีใช้โปรแกรมโดยย่อ",
        "เลือกหนังสือจากรายชื่อหนังสือในหน้าแรก แล้วกดเปิดเพื่ออ่าน",
        "ปุ่มสารบัญแสดงรายการหัวข้อ เลือกหัวข้อเพื่อไปยังตอนนั้น",
        "เลขหน้าและเลขข้อแสดงเป็นเลขไทย เช่น หน้า ๑๒ ข้อ ๓๔",
        "พิมพ์เลขหน้าหรือเลขข้อเพื่อไปยังตำแหน่งนั้นโดยตรง",
        "ขณะอ่านพระไตรปิฎก เปิดอรรถกถาของข้อนั้นเทียบกันได้",
        "ทั้งสองฉบับแสดงคู่กัน สลับไปมาเพื่อเปรียบเทียบได้สะดวก",
        "",
        "การค้นหา พิมพ์คำลงในช่องค้นหา แล้วกดปุ่มค้น",
        "ใส่ * ท้ายคำเพื่อหาคำที่ขึ้นต้นเช่นนั้น เช่น ธรรม*",
        "ใส่ * หน้าคำเพื่อหาคำที่ลงท้ายเช่นนั้น เช่น *ธรรม",
        "ใส่ * ทั้งหน้าและท้ายเพื่อหาคำที่มีคำนั้นอยู่ภายใน",
        "พิมพ์หลายวลีโดยเว้นวรรคคั่น เพื่อค้นวลีที่อยู่ใกล้กัน",
        "ผลการค้นบอกจำนวนที่พบ และเปิดไปยังที่นั้นได้ทันที",
        "",
        "สารานุกรมช่วยอธิบายศัพท์ธรรมะที่พบระหว่างอ่าน",
        "ค้นศัพท์ได้จากรายการคำที่เรียงตามลำดับอักษรไทย",
        "แป้น F1 ถึง F12 เป็นทางลัดของคำสั่งที่ใช้บ่อย",
        "เช่น F1 ค้นหา F2 รายชื่อหนังสือ F3 สารบัญ",
        "F11 แสดงคำนำนี้อีกครั้ง และ F12 ออกจากโปรแกรม",
        "",
        "ขอให้มีความสุขกับการศึกษาพระธรรม",
    });
}

std::string PortraitFileName(int screenWidth) {
    return "somdej" + std::to_string(screenWidth) + ".bmp";
}

// The four fixed names come first, then one for each of the ten widths: fourteen in all.
std::vector<std::string> GreetingFileNames() {
    std::vector<std::string> names = {PrefaceFile, IntroFile, DonorFile, SoundFile};
    for (int width : PortraitScreenWidths)
        names.push_back(PortraitFileName(width));
    return names;
}

std::map<std::string, std::string> GreetingFiles() {
    // The pictures are the slow part; each is drawn on its own.
    std::vector<std::string> portraits(PortraitScreenWidths.size());
    std::string donors;
    // Jobs 0 to 9 draw the portraits and job 10 the donor board. Each job writes only its own
    // string, and the vector has its full size beforehand, so no lock is needed.
    ParallelFor(portraits.size() + 1, [&](std::size_t job) {
        if (job == portraits.size()) {
            donors = EncodeBmp(DrawDonorBoard(DonorBoardWidth, DonorBoardHeight));
            return;
        }
        // The picture is a third of the screen wide and about 3:4 in shape: 800 gives 266 by 354.
        // Multiplying before dividing matters, as 4 / 3 alone would be 1 in integers.
        const int width = PortraitScreenWidths[job] / 3;
        portraits[job] = EncodeBmp(DrawPrefaceEmblem(width, width * 4 / 3));
    });
    std::map<std::string, std::string> files;
    files[PrefaceFile] = PrefaceText();
    files[IntroFile] = IntroText();
    files[DonorFile] = std::move(donors);
    files[SoundFile] = EncodeWav(ChimeSamples(), ChimeSampleRate);
    // The name carries the screen's width, not the picture's: somdej800.bmp is 266 pixels wide.
    for (std::size_t i = 0; i < portraits.size(); ++i)
        files[PortraitFileName(PortraitScreenWidths[i])] = std::move(portraits[i]);
    return files;
}

} // namespace palora::writer::demo
