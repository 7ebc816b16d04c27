// Qt's own message boxes speak Thai in a readable size: their standard buttons in Thai, their
// text in a Thai font no smaller than the reader's small texts.
#include "platform/thaiinterface.h"

#include <QAbstractButton>
#include <QApplication>
#include <QFontInfo>
#include <QLabel>
#include <QMessageBox>
#include <gtest/gtest.h>

namespace palora::platform {
namespace {

TEST(ThaiInterface, MessageBoxesSayTheirButtonsInThaiInAReadableFont) {
    // The test main applies it as the programs do.
    const struct {
        QMessageBox::StandardButton button;
        const char *caption;
    } cases[] = {{QMessageBox::Ok, "ตกลง"},
                 {QMessageBox::Cancel, "ยกเลิก"},
                 {QMessageBox::Yes, "ใช่"},
                 {QMessageBox::No, "ไม่"}};
    for (const auto &c : cases) {
        QMessageBox box(QMessageBox::Information, QStringLiteral("หัวเรื่อง"),
                        QStringLiteral("ข้อความ"), c.button);
        EXPECT_EQ(box.button(c.button)->text().remove(QLatin1Char('&')),
                  QString::fromUtf8(c.caption));
        box.ensurePolished(); // as showing it does
        const QLabel *text = box.findChild<QLabel *>(QStringLiteral("qt_msgbox_label"));
        ASSERT_NE(text, nullptr);
        EXPECT_GE(QFontInfo(text->font()).pixelSize(), 16);
    }
}

} // namespace
} // namespace palora::platform
