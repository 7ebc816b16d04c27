#include "platform/thaiinterface.h"

#include "platform/fontmap.h"

#include <QApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

#include <cstring>

namespace palora::platform {

namespace {

// The standard buttons' captions: Qt ships no Thai translation of them, so message boxes would
// say "OK" in the middle of Thai texts.
class StandardButtonsInThai : public QTranslator {
public:
    using QTranslator::QTranslator;

    bool isEmpty() const override { return false; }

    QString translate(const char *context, const char *sourceText, const char *,
                      int) const override {
        if (context == nullptr || sourceText == nullptr ||
            std::strcmp(context, "QPlatformTheme") != 0)
            return {};
        static const struct {
            const char *english;
            const char *thai;
        } captions[] = {
            {"OK", "ตกลง"},     {"&OK", "&ตกลง"},    {"Cancel", "ยกเลิก"}, {"&Cancel", "&ยกเลิก"},
            {"Yes", "ใช่"},      {"&Yes", "&ใช่"},     {"No", "ไม่"},        {"&No", "&ไม่"},
            {"Close", "ปิด"},    {"&Close", "&ปิด"},   {"Save", "บันทึก"},    {"&Save", "&บันทึก"},
            {"Open", "เปิด"},    {"&Open", "&เปิด"},   {"Apply", "ใช้"},     {"Help", "วิธีใช้"},
            {"Abort", "ยกเลิก"}, {"Retry", "ลองใหม่"}, {"Ignore", "ข้าม"},   {"Discard", "ไม่บันทึก"},
        };
        for (const auto &caption : captions)
            if (std::strcmp(sourceText, caption.english) == 0)
                return QString::fromUtf8(caption.thai);
        return {};
    }
};

} // namespace

void ApplyThaiInterface(QApplication &application) {
    const QLocale thai(QLocale::Thai, QLocale::Thailand);
    const QString translations = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
    // Qt's own Thai, where the system has it; anything it leaves out falls to the next.
    for (const char *catalog : {"qtbase", "qt"}) {
        auto *translator = new QTranslator(&application);
        if (translator->load(thai, QLatin1String(catalog), QStringLiteral("_"), translations))
            QApplication::installTranslator(translator);
        else
            delete translator;
    }
    QApplication::installTranslator(new StandardButtonsInThai(&application));
    // The box and its own label class (the label does not take the box's class font).
    const QFont readable = MapFont(QStringLiteral("FreesiaUPC"), 24);
    for (const char *part : {"QMessageBox", "QMessageBoxLabel"})
        QApplication::setFont(readable, part);
}

} // namespace palora::platform
