/*
 * Holds a fixed table of chant books, built on first use, and unpacks the text of the chosen one
 * from its archive.
 */
#include "core/data/chantbooks.h"

#include "core/data/bytefile.h"
#include "core/data/cp874.h"
#include "core/data/uunpak.h"

#include <array>

namespace palora::chant {

namespace {

// The literals are UTF-8, but archive member names are matched as Windows-874 bytes, so both
// strings are converted here.
ChantBook Book(const char *archive, const char *member, const char *title) {
    return {archive, cp874::FromUtf8(member).bytes, cp874::FromUtf8(title).bytes};
}

const std::array<ChantBook, ChantBookCount> &Books() {
    // The member names are cut to the 16 bytes of an archive name field.
    static const std::array<ChantBook, ChantBookCount> books = {
        Book("others/12legend.pak", "สวดมนต์,1-151.tx", "บทสวด : ๑๒ ตำนาน"),
        Book("others/pariwad.pak", "ปริวาสและบทสวด36", "บทสวด : ปริวาสกรรม"),
        Book("others/patimok.pak", "ปาติโมกข์หน้าที่", "บทสวด : ปาฏิโมกข์"),
        Book("others/auppa.pak", "วิธีอุปสมบทแบบเด", "บทสวด : วิธีอุปสมบทแบบเดิม"),
    };
    return books;
}

} // namespace

const ChantBook *ChantBookAt(int index) {
    if (index < 0 || index >= ChantBookCount)
        return nullptr;
    // The table is a function-local static, so the pointer stays valid while the program runs and
    // the caller must not free it.
    return &Books()[static_cast<std::size_t>(index)];
}

std::string ReadChantBook(std::string_view appPath, const ChantBook &book) {
    std::string text;
    uunpak::UnpakMember(JoinPath(appPath, book.archive), book.member, text);
    return text;
}

} // namespace palora::chant
