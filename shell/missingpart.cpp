/*
 * Turns a missing part, volume or book into the Thai text shown to the user. MissingPartMessage
 * takes the part's name from PartName and hands it to MissingBookMessage, so both give the same
 * sentence. PartOfCollection maps a catalog collection number to the part value that
 * MissingPartMessage takes.
 */
#include "shell/missingpart.h"

#include "shell/viewnames.h"

namespace palora::shell {

namespace {

QString PartName(parts::Part part) {
    // There is no default case, so a compiler can warn when a new part has no name here; a value
    // that matches no case falls through to the empty string.
    switch (part) {
    case parts::Part::Tipitaka: return QStringLiteral("พระไตรปิฎก");
    case parts::Part::Atthakatha: return QStringLiteral("อรรถกถา");
    case parts::Part::Milindapanha: return QStringLiteral("มิลินทปัญหา");
    case parts::Part::Visuddhimagga: return QStringLiteral("วิสุทธิมรรค");
    case parts::Part::Buddhadhamma: return QStringLiteral("พุทธธรรม");
    case parts::Part::ChantBooks: return QStringLiteral("บทสวดต่างๆ");
    case parts::Part::Encyclopedia: return QStringLiteral("สารานุกรมพระไตรปิฎก");
    case parts::Part::Preface: return QStringLiteral("คำอนุโมทนา");
    case parts::Part::Introduction: return QStringLiteral("คำปรารภ");
    case parts::Part::Donors: return QStringLiteral("รายนามผู้บริจาค");
    }
    return {};
}

} // namespace

QString NotInLibraryMark() { return QStringLiteral("ไม่มีในคลังนี้"); }

QString MissingBookMessage(const QString &name) {
    // A word joiner keeps the tool's name on one line where the sentence wraps.
    return QStringLiteral("คลังนี้ไม่มี") + name +
           QStringLiteral(" เพิ่มได้โดยสร้างคลังด้วย palora-\u2060lib จากต้นฉบับที่มีส่วนนี้");
}

QString MissingPartMessage(parts::Part part) { return MissingBookMessage(PartName(part)); }

std::optional<parts::Part> PartOfCollection(int collection) {
    switch (collection) {
    case TipitakaCollection: return parts::Part::Tipitaka;
    case AtthakathaCollection: return parts::Part::Atthakatha;
    case MilindapanhaCollection: return parts::Part::Milindapanha;
    case VisuddhimaggaCollection: return parts::Part::Visuddhimagga;
    case BuddhadhammaCollection: return parts::Part::Buddhadhamma;
    case EncyclopediaCollection: return parts::Part::Encyclopedia;
    case ChantCollection: return parts::Part::ChantBooks;
    // Preface, Introduction and Donors have names above but no collection here, so none of these
    // cases returns them.
    default: return std::nullopt;
    }
}

} // namespace palora::shell
