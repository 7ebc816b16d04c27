// The reading-view and user-guide menu looks on real pop-up menus: item sizes, the prepared
// colours, the grey rule and the guide's separator, read back from the rendered menu.
#include "controls/menulooks.h"

#include <QAction>
#include <QMenu>
#include <QPainter>
#include <QTest>
#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>

namespace palora::controls {
namespace {

const QColor MenuColor(200, 210, 220);
const QColor MenuText(10, 20, 30);
const QColor Highlight(0, 0, 200);
const QColor HighlightText(255, 255, 0);
const QColor Grey(128, 128, 128);
const QColor Amber(234, 181, 40);

// Distinct colours in every group, so that a colour taken from the disabled group shows.
QPalette menuPalette() {
    QPalette palette;
    // Active and Inactive get the same colours, so the expected results do not depend on whether
    // the platform treats the pop-up as the active window.
    for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive}) {
        palette.setColor(group, QPalette::Window, MenuColor);
        palette.setColor(group, QPalette::WindowText, MenuText);
        palette.setColor(group, QPalette::Highlight, Highlight);
        palette.setColor(group, QPalette::HighlightedText, HighlightText);
    }
    palette.setColor(QPalette::Disabled, QPalette::Window, QColor(60, 60, 60));
    palette.setColor(QPalette::Disabled, QPalette::WindowText, QColor(70, 70, 70));
    palette.setColor(QPalette::Disabled, QPalette::Highlight, QColor(80, 80, 80));
    palette.setColor(QPalette::Disabled, QPalette::HighlightedText, QColor(90, 90, 90));
    return palette;
}

// One pixel of exactly `color` is enough. Blended pixels at the edges of the letters do not count,
// so a caption is found by a pixel its strokes cover fully.
bool showsColor(const QImage &image, const QRect &area, const QColor &color) {
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            if (image.pixelColor(x, y).rgb() == color.rgb())
                return true;
    return false;
}

// The pixels of `area` that differ from `background`.
QRect inkIn(const QImage &image, const QRect &area, const QColor &background) {
    // Uniting a null QRect with a pixel's rectangle gives that rectangle, so `ink` grows to the
    // bounding box of the differing pixels: (3, 4) and (7, 9) alone give the box from (3, 4) to
    // (7, 9). It stays null when nothing differs.
    QRect ink;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            if (image.pixelColor(x, y).rgb() != background.rgb())
                ink |= QRect(x, y, 1, 1);
    return ink;
}

// A window with a Thai font and a menu of its own in the menu palette.
class MenuLooks : public ::testing::Test {
public:
    void SetUp() override {
        QFont font("Kinnari");
        font.setPixelSize(40);
        window.setFont(font);
        // The window owns the menu as its child and deletes it with the fixture; TearDown only has
        // to hide it.
        menu = new QMenu(&window);
        menu->setPalette(menuPalette());
    }

    void TearDown() override { menu->hide(); }

    QAction *add(const QString &caption, bool enabled = true) {
        QAction *action = menu->addAction(caption);
        action->setEnabled(enabled);
        return action;
    }

    // popup() returns at once, unlike exec(), so the test goes on while the menu is open. Waiting
    // for exposure makes sure the window is on screen before the pointer moves over it.
    void popUp() {
        menu->popup(QPoint(40, 40));
        ASSERT_TRUE(QTest::qWaitForWindowExposed(menu));
    }

    // Call popUp first: windowHandle() is null until the menu has a native window.
    void pointAt(QAction *action) {
        // A move to where the pointer already is would not count.
        QTest::mouseMove(menu->windowHandle(), menu->actionGeometry(action).topLeft());
        QTest::mouseMove(menu->windowHandle(), menu->actionGeometry(action).center());
    }

    // The menu as drawn, one image pixel per logical pixel.
    QImage rendered() {
        QImage image(menu->size(), QImage::Format_RGB32);
        menu->render(&image);
        return image;
    }

    // Equal to the font SetUp gives the window, but built afresh, so that a test may change the
    // window's font and still measure against the plain one.
    QFont readingFont() const {
        QFont font("Kinnari");
        font.setPixelSize(40);
        return font;
    }

    // Bold and 16 points are fixed here; the window's 40 pixels must have no influence on the
    // guide's items.
    QFont guideFont() const {
        QFont font("Kinnari");
        font.setBold(true);
        font.setPointSize(16);
        return font;
    }

    QWidget window;
    QMenu *menu = nullptr;
};

TEST_F(MenuLooks, ReadingItemsMeasureTheCaptionInTheWindowsFontNameAndSize) {
    QFont windowFont = readingFont();
    windowFont.setBold(true); // only the name and the size carry over
    windowFont.setItalic(true);
    window.setFont(windowFont);
    (new ReadingMenuLook(&window))->applyTo(menu);
    const QStringList captions = {"เทียบ", "คัดลอกข้อความ", "เลือกทั้งหมด"};
    QList<QAction *> items;
    for (const QString &caption : captions)
        items.append(add(caption));
    popUp();

    // Measured without the bold and italic set on the window: a look that copied the whole font
    // would give other widths and fail below.
    const QFontMetrics metrics(readingFont());
    int widest = 0;
    for (const QString &caption : captions)
        widest = qMax(widest, metrics.horizontalAdvance(caption));
    for (QAction *item : items) {
        SCOPED_TRACE(item->text().toStdString());
        // The 10 extra pixels of height leave 5 above and 5 below the caption, and the 20 of width
        // leave 10 at each side. Every item is as wide as the widest caption needs.
        EXPECT_EQ(menu->actionGeometry(item).height(), metrics.height() + 10);
        EXPECT_EQ(menu->actionGeometry(item).width(), widest + 20);
    }
}

TEST_F(MenuLooks, ReadingItemsFollowTheWindowsFontEachTimeTheMenuOpens) {
    (new ReadingMenuLook(&window))->applyTo(menu);
    QAction *item = add("ค้นหา");
    popUp();
    // The first opening has laid the items out at 40 pixels. After the change to 26 the second
    // opening must measure again; a size kept from the first would be too tall.
    menu->hide();
    QFont smaller = readingFont();
    smaller.setPixelSize(26);
    window.setFont(smaller);
    popUp();
    EXPECT_EQ(menu->actionGeometry(item).height(), QFontMetrics(smaller).height() + 10);
}

TEST_F(MenuLooks, ReadingCaptionStandsAtTenAndTopPlusFive) {
    (new ReadingMenuLook(&window))->applyTo(menu);
    QAction *item = add("ค้นหา");
    // The longer caption makes the menu wider than the tested item needs, so a centred or
    // right-aligned caption would miss the expected place.
    add("เลือกทั้งหมด");
    popUp();
    const QRect rect = menu->actionGeometry(item);
    const QRect ink = inkIn(rendered(), rect, MenuColor);

    // The same caption written with its top left at (10, 5) of an item alone.
    QImage alone(rect.size(), QImage::Format_RGB32);
    alone.fill(MenuColor);
    QPainter painter(&alone);
    painter.setFont(readingFont());
    painter.setPen(MenuText);
    // drawText takes the baseline, not the top, so the ascent is added to 5 to put the top of the
    // text line at y = 5.
    painter.drawText(QPoint(10, 5 + QFontMetrics(readingFont()).ascent()), "ค้นหา");
    painter.end();
    // The ink boxes are compared, not the single pixels. The expected box is in the item's own
    // coordinates and is moved to the item's place in the menu.
    EXPECT_EQ(ink, inkIn(alone, alone.rect(), MenuColor).translated(rect.topLeft()));
}

TEST_F(MenuLooks, ReadingSeparatorIsThePlatformsOwn) {
    QMenu plain;
    plain.addAction("เทียบ");
    QAction *plainSeparator = plain.addSeparator();
    plain.addAction("ค้นหา");
    add("เทียบ");
    QAction *separator = menu->addSeparator();
    add("ค้นหา");
    (new ReadingMenuLook(&window))->applyTo(menu);
    // Neither menu is popped up: actionGeometry lays the actions out on request. The plain menu,
    // which has no look applied, supplies the expected height.
    EXPECT_EQ(menu->actionGeometry(separator).height(),
              plain.actionGeometry(plainSeparator).height());
}

// One state of a menu item and what it must look like. `prepare` runs after the items are added
// and before the menu opens; `pointed` tells whether the pointer rests on the item; `background`
// and `text` are the expected colours.
struct ColourCase {
    std::string name;
    bool enabled;
    std::function<void(QMenu *, QAction *)> prepare;
    bool pointed;
    QColor background;
    QColor text;
};

// GoogleTest finds this overload by the argument's type and prints the row's name in a failure
// instead of its raw bytes.
void PrintTo(const ColourCase &row, std::ostream *out) { *out << row.name; }

class ReadingMenuColours : public MenuLooks, public ::testing::WithParamInterface<ColourCase> {};

TEST_P(ReadingMenuColours, ItemTakesThePreparedColoursOrGrey) {
    const ColourCase &row = GetParam();
    (new ReadingMenuLook(&window))->applyTo(menu);
    QAction *other = add("เลือกทั้งหมด");
    QAction *item = add("คัดลอกข้อความ", row.enabled);
    row.prepare(menu, item);
    popUp();
    // The pointer is moved in both cases. When the item must not be highlighted it is parked on
    // `other`, so a pointer that happens to lie over the menu cannot decide the result.
    pointAt(row.pointed ? item : other);

    const QImage image = rendered();
    const QRect rect = menu->actionGeometry(item);
    // Both probes lie in the margin around the caption, which starts 10 pixels in and 5 down, so
    // they see the background and no letters.
    EXPECT_EQ(image.pixelColor(rect.left() + 2, rect.top() + 2).name(), row.background.name());
    EXPECT_EQ(image.pixelColor(rect.right() - 2, rect.bottom() - 1).name(), row.background.name());
    EXPECT_TRUE(showsColor(image, rect, row.text))
        << "no caption in " << row.text.name().toStdString();
    // Finding the right colour does not exclude a second one, so the other text colours must be
    // absent. For DisabledUnderPointer the text is HighlightText, and neither MenuText nor Grey
    // may show.
    for (const QColor &wrong : {MenuText, HighlightText, Grey}) {
        if (wrong != row.text) {
            EXPECT_FALSE(showsColor(image, rect, wrong)) << wrong.name().toStdString();
        }
    }
}

const auto nothing = [](QMenu *, QAction *) {};

// The pointer wins over the disabled state: a pointed item is highlighted whether enabled or not.
// A disabled item away from the pointer is grey only when it is neither checked nor the menu's
// default item.
const ColourCase colourCases[] = {
    ColourCase{"Enabled", true, nothing, false, MenuColor, MenuText},
    ColourCase{"EnabledUnderPointer", true, nothing, true, Highlight, HighlightText},
    ColourCase{"DisabledUnderPointer", false, nothing, true, Highlight, HighlightText},
    ColourCase{"Disabled", false, nothing, false, MenuColor, Grey},
    ColourCase{"DisabledAndChecked", false,
               [](QMenu *, QAction *item) {
                   // Only a checkable action can be checked, so this comes first.
                   item->setCheckable(true);
                   item->setChecked(true);
               },
               false, MenuColor, MenuText},
    ColourCase{"DisabledDefaultItem", false,
               [](QMenu *menu, QAction *item) { menu->setDefaultAction(item); }, false, MenuColor,
               MenuText},
};

// The names become part of the test names, so they must be unique and hold only letters, digits or
// underscores.
std::string colourName(const ::testing::TestParamInfo<ColourCase> &row) { return row.param.name; }

INSTANTIATE_TEST_SUITE_P(Items, ReadingMenuColours, ::testing::ValuesIn(colourCases), colourName);

TEST_F(MenuLooks, GuideItemsAreBoldSixteenPointWithTwentyPixelSeparators) {
    (new GuideMenuLook(&window))->applyTo(menu);
    QAction *again = add("แนะนำอีกครั้ง");
    QAction *separator = menu->addSeparator();
    QAction *back = add("กลับไปหัวข้อเมนูค้นหา");
    popUp();

    const QFontMetrics metrics(guideFont());
    const int widest = qMax(metrics.horizontalAdvance("แนะนำอีกครั้ง"),
                            metrics.horizontalAdvance("กลับไปหัวข้อเมนูค้นหา"));
    // Guide items are exactly one text line high, without the 10 extra pixels of the reading look;
    // the 20 extra pixels of width are the same in both.
    EXPECT_EQ(menu->actionGeometry(again).height(), metrics.height());
    EXPECT_EQ(menu->actionGeometry(back).height(), metrics.height());
    EXPECT_EQ(menu->actionGeometry(separator).height(), 20);
    EXPECT_EQ(menu->actionGeometry(back).width(), widest + 20);
}

TEST_F(MenuLooks, GuideItemsAreAmberInEveryStateAndOnlyTheBareDisabledOneIsGrey) {
    (new GuideMenuLook(&window))->applyTo(menu);
    QAction *plain = add("แนะนำอีกครั้ง");
    QAction *pointedDisabled = add("กลับไปหัวข้อเมนูค้นหา", false);
    QAction *disabled = add("กลับไปหัวข้อเมนูหลัก", false);
    popUp();
    // Only one item can be under the pointer, so three items show the three states in a single
    // rendering: enabled, disabled under the pointer, and disabled alone.
    pointAt(pointedDisabled);

    const QImage image = rendered();
    struct Row {
        QAction *item;
        QColor text;
    };
    for (const Row &row :
         {Row{plain, MenuText}, Row{pointedDisabled, HighlightText}, Row{disabled, Grey}}) {
        SCOPED_TRACE(row.item->text().toStdString());
        const QRect rect = menu->actionGeometry(row.item);
        // Amber must reach close to the item's edges, also under the pointer, where the palette's
        // Highlight would otherwise fill the item.
        EXPECT_EQ(image.pixelColor(rect.left() + 2, rect.top() + 1).name(), Amber.name());
        EXPECT_EQ(image.pixelColor(rect.right() - 1, rect.bottom()).name(), Amber.name());
        EXPECT_TRUE(showsColor(image, rect, row.text)) << row.text.name().toStdString();
    }
    // The row above only proves that the highlighted text is there; this rules out grey text drawn
    // with it.
    EXPECT_FALSE(showsColor(image, menu->actionGeometry(pointedDisabled), Grey));
}

TEST_F(MenuLooks, GuideSeparatorIsALineAcrossTheMiddleTenPixelsFromEachEnd) {
    (new GuideMenuLook(&window))->applyTo(menu);
    add("แนะนำอีกครั้ง");
    QAction *separator = menu->addSeparator();
    add("กลับไปหัวข้อเมนูหลัก");
    popUp();

    const QImage image = rendered();
    const QRect rect = menu->actionGeometry(separator);
    // The separator is 20 pixels high, so its middle row is 10 below the top.
    const int middle = rect.top() + 10;
    const QColor black(Qt::black);
    // In an item 300 pixels wide starting at x = 0, the line covers x = 10 to 289, and the two
    // checks after the loop find amber at 9 and 290. The bound uses left + width because
    // QRect::right() is one less than that sum.
    for (int x = rect.left() + 10; x < rect.left() + rect.width() - 10; ++x)
        ASSERT_EQ(image.pixelColor(x, middle).name(), black.name()) << "x = " << x;
    EXPECT_EQ(image.pixelColor(rect.left() + 9, middle).name(), Amber.name());
    EXPECT_EQ(image.pixelColor(rect.left() + rect.width() - 10, middle).name(), Amber.name());
    // Every other row of the centre column must be amber, which makes the line exactly one pixel
    // thick.
    for (int y = rect.top(); y <= rect.bottom(); ++y) {
        if (y != middle) {
            EXPECT_EQ(image.pixelColor(rect.center().x(), y).name(), Amber.name()) << "y = " << y;
        }
    }
}

TEST_F(MenuLooks, SubmenusTakeTheLookToo) {
    QMenu *topics = menu->addMenu("หัวเรื่อง");
    QAction *inner = topics->addAction("กลับไปหัวข้อเมนูหลัก");
    (new GuideMenuLook(&window))->applyTo(menu);
    // The submenu was filled before the look was applied to its parent and is never opened itself.
    // A height of one bold text line, without extra pixels, shows that the guide's look reached
    // it.
    EXPECT_EQ(topics->actionGeometry(inner).height(), QFontMetrics(guideFont()).height());
}

} // namespace
} // namespace palora::controls
