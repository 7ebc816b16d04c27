/*
 * Holds the key table and answers two look-ups on it: from an action to its key sequence, and from
 * a pressed combination back to its action. Both walk the rows from the top and stop at the first
 * match, so the order of rows and bindings decides when something is listed twice. Rows without
 * bindings only carry text to show, and the look-ups pass over them.
 */
#include "controls/readerkeys.h"

namespace palora::controls {

const std::vector<ReaderKey> &ReaderKeys() {
    // Built on the first call and kept until the program ends, so the reference callers receive
    // stays valid.
    static const std::vector<ReaderKey> keys = {
        {QStringLiteral("Ctrl+↓  Ctrl+↑"),
         QStringLiteral("ไปยังคำที่พบตำแหน่งถัดไป / ก่อนหน้า ในผลการค้นหา"),
         {{ReaderKeyAction::NextHit, QKeySequence(Qt::CTRL | Qt::Key_Down)},
          {ReaderKeyAction::PreviousHit, QKeySequence(Qt::CTRL | Qt::Key_Up)}}},
        {QStringLiteral("Tab"),
         QStringLiteral("ย้ายระหว่างเนื้อความ ตารางคำที่พบ ตารางเล่ม และรายการข้อหรือหน้า"),
         {}},
        {QStringLiteral("Enter"), QStringLiteral("ในตารางเล่ม: แสดงคำที่พบตำแหน่งแรกของเล่มนั้น"), {}},
        {QStringLiteral("Ctrl+G"),
         QStringLiteral("พิมพ์หมายเลขข้อที่จะไป (หนังสือที่ไม่มีข้อ: หน้า)"),
         {{ReaderKeyAction::GoToItem, QKeySequence(Qt::CTRL | Qt::Key_G)}}},
        {QStringLiteral("Ctrl+Shift+G"),
         QStringLiteral("พิมพ์หมายเลขหน้าที่จะไป"),
         {{ReaderKeyAction::GoToPage, QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_G)}}},
        {QStringLiteral("Esc"), QStringLiteral("ในช่องหมายเลข: ยกเลิก ไม่ไปไหน"), {}},
        {QStringLiteral("Alt+←  Alt+→"),
         QStringLiteral("ย้อนกลับไปยังที่อ่านก่อนกระโดดไป / ไปข้างหน้าอีกครั้ง (ข้ามเล่มได้)"),
         {{ReaderKeyAction::Back, QKeySequence(Qt::ALT | Qt::Key_Left)},
          {ReaderKeyAction::Forward, QKeySequence(Qt::ALT | Qt::Key_Right)}}},
        {QStringLiteral("Ctrl+Shift+C"),
         QStringLiteral("คัดลอกข้อความที่เลือกไว้พร้อมที่มา (เล่ม หน้า ข้อ)"),
         {{ReaderKeyAction::CopyWithReference, QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_C)}}},
        {QStringLiteral("Ctrl+=  Ctrl+-  Ctrl+0"),
         QStringLiteral("ขยายตัวหนังสือ / ย่อตัวหนังสือ / ขนาดปกติ (Ctrl+หมุนล้อเมาส์ก็ได้)"),
         {{ReaderKeyAction::TextLarger, QKeySequence(Qt::CTRL | Qt::Key_Equal)},
          // "+" where it is typed with Shift, and on the number pad.
          {ReaderKeyAction::TextLarger, QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Plus)},
          {ReaderKeyAction::TextLarger, QKeySequence(Qt::CTRL | Qt::Key_Plus)},
          {ReaderKeyAction::TextSmaller, QKeySequence(Qt::CTRL | Qt::Key_Minus)},
          {ReaderKeyAction::TextNormal, QKeySequence(Qt::CTRL | Qt::Key_0)}}},
        {QStringLiteral("Ctrl+D"),
         QStringLiteral("เพิ่มที่คั่นหน้าที่บรรทัดบนสุด (หรือที่ข้อความที่เลือกไว้) พร้อมบันทึก"),
         {{ReaderKeyAction::AddBookmark, QKeySequence(Qt::CTRL | Qt::Key_D)}}},
        {QStringLiteral("Ctrl+B"),
         QStringLiteral("ที่คั่นหน้าทั้งหมด: เปิด เปลี่ยนชื่อ แก้บันทึก ลบ ส่งออก นำเข้า"),
         {{ReaderKeyAction::Bookmarks, QKeySequence(Qt::CTRL | Qt::Key_B)}}},
    };
    return keys;
}

// An action may have several sequences, and the first one listed is returned: TextLarger gives
// Ctrl+=, although two forms with the plus key follow it.
QKeySequence ReaderKeyFor(ReaderKeyAction action) {
    for (const ReaderKey &key : ReaderKeys())
        for (const auto &[bound, sequence] : key.bindings)
            if (bound == action)
                return sequence;
    // An action that no row binds gives an empty sequence.
    return {};
}

std::optional<ReaderKeyAction> ReaderKeyActionOf(QKeyCombination pressed) {
    // A key of the number pad counts as the same key.
    const QKeyCombination key(pressed.keyboardModifiers() & ~Qt::KeypadModifier, pressed.key());
    // Ctrl with + on the number pad arrives with the keypad flag; once that is removed it equals
    // the bound Ctrl and Key_Plus and gives TextLarger. Only the first combination of a sequence
    // is compared, so a binding of two successive strokes would already match on its first.
    for (const ReaderKey &entry : ReaderKeys())
        for (const auto &[action, sequence] : entry.bindings)
            if (sequence[0] == key)
                return action;
    return std::nullopt;
}

} // namespace palora::controls
