// Copying with its reference, on the real windows over a small library: Ctrl+Shift+C puts the
// selection, a blank line and where it stands on the clipboard, with the items and pages the
// selection spans.
#include "controls/tmyrichedit.h"
#include "shell/mainwindow.h"
#include "tests/shell/shellfixture.h"
#include "tests/support/widgethelpers.h"
#include "views/canonview.h"
#include "views/citation.h"
#include "views/plainview.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QTest>
#include <gtest/gtest.h>

namespace palora::views {
namespace {

using test::U;

TEST(Citation, TheSelectionIsCopiedWithTheItemsAndPagesItSpans) {
    // The small library: Tipitaka volume 1 has an item every 10 lines and a page every 30,
    // commentary volume 1 a page every 25, the Visuddhimagga a page every 20; their lines read
    // "บรรทัด N" (the single books "ข้อความ N").
    const struct {
        const char *what;
        RequestCode book;
        places::Selection selection;
        // Null where only the citation is compared.
        const char *copied;
        const char *citation;
    } cases[] = {
        {"within one item",
         MakeRequest(TipitakaCollection, 0),
         {12, 0, 14, 4},
         "บรรทัด 12\nบรรทัด 13\nบรรท",
         "พระไตรปิฎก พระวินัยปิฎก เล่ม ๑ หน้า ๑ ข้อ ๒"},
        {"across items and pages, up to a line's start",
         MakeRequest(TipitakaCollection, 0),
         {35, 0, 25, 7},
         nullptr,
         "พระไตรปิฎก พระวินัยปิฎก เล่ม ๑ หน้า ๑–๒ ข้อ ๓–๔"},
        {"on a commentary page",
         MakeRequest(AtthakathaCollection, 1),
         {30, 2, 31, 9},
         "รทัด 30\nบรรทัด 31",
         "อรรถกถา เล่ม ๒ หน้า ๑"},
        {"across commentary pages",
         MakeRequest(AtthakathaCollection, 0),
         {20, 0, 30, 3},
         nullptr,
         "อรรถกถา เล่ม ๑ หน้า ๑–๒"},
        {"a page of a single book",
         MakeRequest(VisuddhimaggaCollection, 0),
         {25, 0, 25, 7},
         "ข้อความ",
         "วิสุทธิมรรค หน้า ๒"},
        {"a chant book",
         MakeRequest(ChantCollection, 1),
         {1, 0, 1, 10},
         "ปริวาสกรรม",
         "บทสวด : ปริวาสกรรม"},
        {"an encyclopedia article",
         MakeRequest(EncyclopediaCollection, 1),
         {1, 0, 1, 12},
         "บรรทัดที่สอง",
         "สารานุกรมพระไตรปิฎก คำว่า ธรรม"},
    };
    test::ShellFixture shell;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        shell.openBook(c.book);
        QTest::qWait(20);
        ReadingWindow *window = shell.main()->currentWindow();
        ASSERT_NE(window, nullptr);
        ASSERT_TRUE(window->showPlace({{}, c.selection.anchorLine, c.selection, false}));
        window->focusText();
        // Emptied so that a shortcut that copies nothing fails the search for the blank line,
        // instead of passing on text left by the case before.
        QGuiApplication::clipboard()->clear();
        test::TypeKey(shell.main(), Qt::Key_C, Qt::ControlModifier | Qt::ShiftModifier);
        const QString copied = QGuiApplication::clipboard()->text();
        // The last blank line is the divider, since selected text may hold blank lines of its own;
        // the two newlines are skipped to reach the citation.
        const qsizetype blank = copied.lastIndexOf(QStringLiteral("\n\n"));
        ASSERT_GE(blank, 0) << copied.toStdString();
        EXPECT_EQ(copied.mid(blank + 2), U(c.citation));
        if (c.copied != nullptr) {
            EXPECT_EQ(copied.left(blank), U(c.copied));
        }
    }
}

TEST(Citation, WithoutASelectionNothingIsCopiedAndTheMenuItemIsOff) {
    test::ShellFixture shell;
    shell.openBook(MakeRequest(TipitakaCollection, 0));
    QTest::qWait(20);
    auto *view = qobject_cast<TfrmBodyHCNT *>(shell.main()->currentWindow());
    ASSERT_NE(view, nullptr);
    view->focusText();
    // A known text shows both an overwritten and a cleared clipboard.
    QGuiApplication::clipboard()->setText(QStringLiteral("before"));
    test::TypeKey(shell.main(), Qt::Key_C, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("before"));
    // Called directly, so the item's state can be read without a menu on screen; it is called
    // again once the selection has changed.
    view->PopupMenu1Popup();
    EXPECT_FALSE(view->pimCopyWithReference->isEnabled());
    view->reBody->selectAll();
    view->PopupMenu1Popup();
    EXPECT_TRUE(view->pimCopyWithReference->isEnabled());
    view->pimCopyWithReference->trigger();
    EXPECT_TRUE(QGuiApplication::clipboard()->text().endsWith(
        U("พระไตรปิฎก พระวินัยปิฎก เล่ม ๑ หน้า ๑–๔ ข้อ ๑–๑๒")));
}

// The collection and the volume are said once, whether the book's name says them or not.
TEST(Citation, TheVolumeIsNamedOnce) {
    const struct {
        int collection;
        // A name that already says its volume, in Thai or Arabic digits, gets no second one. "เล่ม
        // ๑๑" begins with the same characters as "เล่ม ๑" but is another volume, so there the
        // volume is still added.
        const char *name;
        const char *citation;
    } cases[] = {
        {TipitakaCollection, "พระวินัยปิฎก เล่ม ๑ ปาราชิกปาฬิ",
         "พระไตรปิฎก พระวินัยปิฎก เล่ม ๑ ปาราชิกปาฬิ หน้า ๑ ข้อ ๑"},
        {TipitakaCollection, "มหาวิภังค์", "พระไตรปิฎก เล่ม ๑ มหาวิภังค์ หน้า ๑ ข้อ ๑"},
        {TipitakaCollection, "พระวินัยปิฎก เล่ม ๑๑", "พระไตรปิฎก เล่ม ๑ พระวินัยปิฎก เล่ม ๑๑ หน้า ๑ ข้อ ๑"},
        {TipitakaCollection, "เล่ม 1 ปาราชิก", "พระไตรปิฎก เล่ม 1 ปาราชิก หน้า ๑ ข้อ ๑"},
        {AtthakathaCollection, "อรรถกถา เล่ม ๑", "อรรถกถา เล่ม ๑ หน้า ๑"},
        {AtthakathaCollection, "สมันตปาสาทิกา", "อรรถกถา เล่ม ๑ สมันตปาสาทิกา หน้า ๑"},
    };
    test::ShellFixture shell;
    const ShownBook book{shell.main()->libraryFolder(), 1};
    for (const auto &c : cases)
        EXPECT_EQ(CanonCitation(book, c.collection, U(c.name), 1, 1), U(c.citation)) << c.name;
}

} // namespace
} // namespace palora::views
