// The region button driven through its window with real mouse and key events: the colour of
// each state, clicks, Space, Return, Esc, accelerators, focus moves, pictures and signals.
#include "controls/readercolors.h"
#include "controls/trgnbtn.h"

#include <QApplication>
#include <QDialog>
#include <QLineEdit>
#include <QPainter>
#include <QPointer>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>
#include <vector>

namespace palora::controls {
namespace {

// Sends mouse and key events to buttons in a shown window, then checks grabbed pixels, the
// reported look and the signals counted by spies. The fixture builds one window with two buttons
// and a line edit for each test. Mouse steps go through the native window handle, so Qt itself
// picks the widget under the point and produces the enter and leave events, while key steps name
// their target widget. Pointer position, held buttons and focus carry over from step to step, so
// the order inside a test matters. A table of cases runs one colour check per state, and the
// remaining tests cover behaviour that a single picture can't show.
const QColor ParentColor(30, 90, 150);

// Flips the highest bit of each channel, which moves it by 128 up or down: the fill (249, 233,
// 193) gives (121, 105, 65).
QColor invertedTopBits(const QColor &color) {
    return QColor(color.red() ^ 128, color.green() ^ 128, color.blue() ^ 128);
}

// Grabbing makes the widget paint itself on the spot, so the image shows its present state and a
// paint counter on that widget rises by one.
QImage grabbed(QWidget *widget) { return widget->grab().toImage(); }

// Takes the point in logical pixels and scales it, because a grabbed image holds device pixels: at
// a ratio of 2 the point (8, 16) is read at (16, 32).
QColor pixelAt(const QImage &image, QPoint point) {
    return image.pixelColor(point * image.devicePixelRatio());
}

// Inside the rounded rectangle, left of any short caption.
QColor fillOf(QWidget *button) { return pixelAt(grabbed(button), QPoint(8, button->height() / 2)); }

// Needs an exact match apart from alpha. Blended pixels at the edge of a letter don't count, so a
// caption is found only where the text colour covers a whole pixel.
bool showsColor(const QImage &image, const QColor &color) {
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixelColor(x, y).rgb() == color.rgb())
                return true;
    return false;
}

// A new pixmap has undefined content until it is filled.
QPixmap filled(int width, int height, const QColor &color) {
    QPixmap pixmap(width, height);
    pixmap.fill(color);
    return pixmap;
}

// Counts the paints a widget receives.
class PaintCounter : public QObject {
public:
    explicit PaintCounter(QWidget *widget) { widget->installEventFilter(this); }
    int paints = 0;

protected:
    // Counts before the widget handles the event. Returning false passes the event on; true would
    // swallow it and the widget would never paint.
    bool eventFilter(QObject *, QEvent *event) override {
        if (event->type() == QEvent::Paint)
            ++paints;
        return false;
    }
};

// A window with two region buttons in the reader's colours and a line edit, shown and active.
class RegionButton : public ::testing::Test {
public:
    // At their starting size of 100 by 32 the buttons cover x 20 to 119 and 140 to 239, which
    // leaves the point used by outside() clear of both and of the line edit.
    void SetUp() override {
        window.resize(400, 160);
        window.setAutoFillBackground(true);
        QPalette palette = window.palette();
        palette.setColor(QPalette::Window, ParentColor);
        window.setPalette(palette);
        QFont font = window.font();
        font.setPixelSize(22);
        font.setBold(true);
        window.setFont(font);
        first = new TRGNBtn(&window);
        first->move(20, 20);
        second = new TRGNBtn(&window);
        second->move(140, 20);
        edit = new QLineEdit(&window);
        edit->setGeometry(20, 100, 200, 30);
        useReaderColors(*first);
        useReaderColors(*second);
        window.show();
        window.activateWindow();
        // Focus and key handling depend on an active window. If this fails, the fatal failure
        // keeps the test body from running.
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
        edit->setFocus(); // not on a button, which would otherwise take it as the first stop
    }

    // The point lies inside the 400 by 160 window but away from the buttons' starting places, so
    // letting go there ends a leftover press without clicking one of them.
    void TearDown() override {
        // QTest remembers held buttons between tests.
        QTest::mouseRelease(window.windowHandle(), Qt::LeftButton, {}, QPoint(390, 150));
    }

    // The native handle exists only once the window has been shown, so the mouse helpers can't be
    // used before SetUp has got that far.
    QWindow *handle() { return window.windowHandle(); }
    // Mouse events are sent in window coordinates. The widget must be a descendant of the window
    // for the mapping to be valid.
    QPoint at(QWidget *widget, QPoint point) { return widget->mapTo(&window, point); }
    // For a 100 by 32 button the centre is (49, 15), so the first button at (20, 20) is hit at
    // (69, 35).
    QPoint centre(QWidget *widget) { return at(widget, widget->rect().center()); }
    QPoint outside() { return QPoint(380, 80); }

    void moveTo(QPoint point) { QTest::mouseMove(handle(), point); }
    void press(QPoint point) { QTest::mousePress(handle(), Qt::LeftButton, {}, point); }
    void release(QPoint point) { QTest::mouseRelease(handle(), Qt::LeftButton, {}, point); }
    // The move comes first so that the button is already hovered when the press arrives. The
    // centre is worked out anew for each step, since a state picture can resize the button, and
    // the widget isn't touched after the release, whose click may delete it.
    void clickOn(QWidget *widget) {
        moveTo(centre(widget));
        press(centre(widget));
        release(centre(widget));
    }
    // Steps on the first button, for tables of cases.
    void moveOver() { moveTo(centre(first)); }
    void moveOff() { moveTo(outside()); }
    void pressOn() { press(centre(first)); }
    void releaseOn() { release(centre(first)); }
    void focusFirst() { first->setFocus(Qt::TabFocusReason); }

    QWidget window;
    TRGNBtn *first = nullptr;
    TRGNBtn *second = nullptr;
    QLineEdit *edit = nullptr;
};

// One row of the colour table: reach brings the first button into the state, and the three colours
// are what it must then show.
struct StateCase {
    std::string name;
    std::function<void(RegionButton &)> reach;
    QColor fill;
    QColor outline;
    QColor text;
};

// GoogleTest finds this overload through the namespace of StateCase and uses it in its messages;
// without it the row would be printed as raw bytes.
void PrintTo(const StateCase &row, std::ostream *out) { *out << row.name; }

class RegionButtonLook : public RegionButton, public ::testing::WithParamInterface<StateCase> {};

const QColor Grey100(100, 100, 100);
const QColor Grey150(150, 150, 150);
const QColor Grey128(128, 128, 128);

// The outline is the same in each enabled state, while the text colour follows from the fill: for
// the pressed colour (209, 157, 20) the caption must be drawn in (81, 29, 148).
StateCase enabledCase(std::string name, std::function<void(RegionButton &)> reach, QColor fill) {
    return {std::move(name), std::move(reach), fill, readercolors::BorderColor,
            invertedTopBits(fill)};
}

// A disabled button has one set of greys, whatever the pointer or the focus did before.
StateCase disabledCase(std::string name, std::function<void(RegionButton &)> reach) {
    return {std::move(name), std::move(reach), Grey100, Grey150, Grey128};
}

TEST_P(RegionButtonLook, StateGivesItsColours) {
    const StateCase &row = GetParam();
    // Two narrow letters in the middle of the button leave the sampling point at x = 8 on bare
    // fill, yet still give the text check something to find.
    first->setCaption("II");
    row.reach(*this);
    // One grab serves the three checks, so they all judge the same paint.
    const QImage image = grabbed(first);
    EXPECT_EQ(pixelAt(image, QPoint(8, first->height() / 2)).name(), row.fill.name());
    EXPECT_EQ(pixelAt(image, QPoint(first->width() / 2, 0)).name(), row.outline.name());
    EXPECT_TRUE(showsColor(image, row.text))
        << "no caption pixel in " << row.text.name().toStdString();
}

// The rows also fix which state wins: pressed over hovered, hovered over focused, focused over
// untouched, and disabled over them all. The lambdas aren't members of the fixture, so the helpers
// and buttons they use have to stay public there.
const StateCase stateCases[] = {
    enabledCase(
        "Untouched", [](RegionButton &) {}, readercolors::DefaultColor),
    enabledCase(
        "MouseOver", [](RegionButton &t) { t.moveOver(); }, readercolors::MouseOverColor),
    enabledCase(
        "PressedOver",
        [](RegionButton &t) {
            t.moveOver();
            t.pressOn();
        },
        readercolors::MouseDownColor),
    enabledCase(
        "PressedAndDraggedOff",
        [](RegionButton &t) {
            // The press gave the button the focus, so once the pointer is dragged off it shows the
            // focused colour and not the default one.
            t.moveOver();
            t.pressOn();
            t.moveOff();
        },
        readercolors::FocusedColor),
    enabledCase(
        "PressedDraggedOffAndBack",
        [](RegionButton &t) {
            // Leaving doesn't end the press: with the mouse button still held, coming back shows
            // the pressed colour again.
            t.moveOver();
            t.pressOn();
            t.moveOff();
            t.moveOver();
        },
        readercolors::MouseDownColor),
    enabledCase(
        "ReleasedUnderPointer",
        [](RegionButton &t) {
            // The button has both focus and pointer here, and the pointer decides the colour.
            t.moveOver();
            t.pressOn();
            t.releaseOn();
        },
        readercolors::MouseOverColor),
    enabledCase(
        "ClickedThenPointerLeft",
        [](RegionButton &t) {
            t.moveOver();
            t.pressOn();
            t.releaseOn();
            t.moveOff();
        },
        readercolors::FocusedColor),
    enabledCase(
        "Focused", [](RegionButton &t) { t.focusFirst(); }, readercolors::FocusedColor),
    enabledCase(
        "SpaceHeld",
        [](RegionButton &t) {
            // Only the key press is sent, so the grab happens while Space is still down.
            t.focusFirst();
            QTest::keyPress(t.first, Qt::Key_Space);
        },
        readercolors::MouseDownColor),
    enabledCase(
        "SpaceReleased",
        [](RegionButton &t) {
            t.focusFirst();
            QTest::keyClick(t.first, Qt::Key_Space);
        },
        readercolors::FocusedColor),
    disabledCase("Disabled", [](RegionButton &t) { t.first->setEnabled(false); }),
    disabledCase("DisabledUnderPointer",
                 [](RegionButton &t) {
                     t.first->setEnabled(false);
                     t.moveOver();
                 }),
    disabledCase("DisabledWhileFocused",
                 [](RegionButton &t) {
                     // Qt takes the focus away from a widget that gets disabled, and the greys
                     // must show after that change too.
                     t.focusFirst();
                     t.first->setEnabled(false);
                 }),
};

// The name becomes part of the test's full name, so each row needs a unique one made of letters,
// digits or underscores, without spaces.
std::string stateName(const ::testing::TestParamInfo<StateCase> &row) { return row.param.name; }

INSTANTIATE_TEST_SUITE_P(States, RegionButtonLook, ::testing::ValuesIn(stateCases), stateName);

TEST_F(RegionButton, StartsWithItsCreationValues) {
    // This button is separate from the fixture's two, which SetUp has already given the reader's
    // colours.
    TRGNBtn button;
    const QColor buttonFace = QApplication::palette().color(QPalette::Button);
    EXPECT_EQ(button.size(), QSize(100, 32));
    EXPECT_EQ(button.DefaultColor(), buttonFace);
    EXPECT_EQ(button.BorderColor(), buttonFace);
    EXPECT_EQ(button.FocusedColor(), QColor(0, 255, 0));
    EXPECT_EQ(button.MouseOverColor(), QColor(0, 255, 255));
    EXPECT_EQ(button.MouseDownColor(), QColor(255, 255, 0));
    EXPECT_EQ(button.GroupIndex(), 0);
    EXPECT_TRUE(button.isEnabled());
    EXPECT_FALSE(button.Cancel());
    EXPECT_FALSE(button.Default());
    // The getters hand out a picture object from the start; having no graphic is what marks it as
    // unset.
    for (const ButtonPicture *picture :
         {button.PicMouseDown(), button.PicMouseOver(), button.PicDefault(), button.PicFocused(),
          button.PicDisalbed()})
        EXPECT_FALSE(picture->hasGraphic());
}

// First compares the constants with literal numbers, then checks that useReaderColors puts each
// one into the matching property. WindowColor has the same value as DefaultColor and is checked
// only as a constant.
TEST(ReaderColors, MatchTheDesignsColourValues) {
    struct Row {
        QColor color;
        int r, g, b;
    };
    const Row rows[] = {
        {readercolors::DefaultColor, 249, 233, 193},   {readercolors::FocusedColor, 128, 255, 128},
        {readercolors::MouseOverColor, 252, 244, 226}, {readercolors::MouseDownColor, 209, 157, 20},
        {readercolors::BorderColor, 241, 204, 107},    {readercolors::WindowColor, 249, 233, 193}};
    for (const Row &row : rows)
        EXPECT_EQ(row.color, QColor(row.r, row.g, row.b)) << row.color.name().toStdString();

    TRGNBtn button;
    useReaderColors(button);
    EXPECT_EQ(button.DefaultColor(), readercolors::DefaultColor);
    EXPECT_EQ(button.FocusedColor(), readercolors::FocusedColor);
    EXPECT_EQ(button.MouseOverColor(), readercolors::MouseOverColor);
    EXPECT_EQ(button.MouseDownColor(), readercolors::MouseDownColor);
    EXPECT_EQ(button.BorderColor(), readercolors::BorderColor);
}

TEST_F(RegionButton, DisabledWithoutPicturesIsAGreyRoundedRectangleThatDoesNotClick) {
    QSignalSpy clicks(first, &TRGNBtn::clicked);
    first->setEnabled(false);
    clickOn(first);
    // A click made from code must be ignored as well, not just one from the mouse.
    first->click();
    EXPECT_EQ(clicks.count(), 0);

    // The corners outside the rounded rectangle show the parent.
    const QImage image = window.grab(first->geometry()).toImage();
    // The image was cut from the window rather than grabbed from the button, so the parent's
    // colour is behind the corners. Coordinates start at the button's own corner, and the last
    // pixel is at w - 1, h - 1, here (99, 31).
    const int w = first->width(), h = first->height();
    for (QPoint corner : {QPoint(0, 0), QPoint(w - 1, 0), QPoint(0, h - 1), QPoint(w - 1, h - 1)})
        EXPECT_EQ(pixelAt(image, corner).name(), ParentColor.name());
    EXPECT_EQ(pixelAt(image, QPoint(0, h / 2)).name(), Grey150.name());
    EXPECT_EQ(pixelAt(image, QPoint(w / 2, h - 1)).name(), Grey150.name());
    // No caption is set, so the very middle is plain fill.
    EXPECT_EQ(pixelAt(image, QPoint(w / 2, h / 2)).name(), Grey100.name());
}

TEST_F(RegionButton, ClicksOnlyWhenReleasedOverTheButton) {
    QSignalSpy clicks(first, &TRGNBtn::clicked);
    clickOn(first);
    EXPECT_EQ(clicks.count(), 1);

    // The release lands off the button, so the count stays at the 1 from the first click.
    press(centre(first));
    moveTo(outside());
    release(outside());
    EXPECT_EQ(clicks.count(), 1);
    EXPECT_EQ(first->look(), TRGNBtn::Look::Focused); // it took the focus

    // Dragging off and back before the release still counts as a click, which brings the count to
    // 2.
    moveTo(centre(first));
    press(centre(first));
    moveTo(outside());
    moveTo(centre(first));
    release(centre(first));
    EXPECT_EQ(clicks.count(), 2);

    // The right button neither clicks nor presses.
    QTest::mousePress(handle(), Qt::RightButton, {}, centre(first));
    EXPECT_FALSE(first->isButtonDown());
    QTest::mouseRelease(handle(), Qt::RightButton, {}, centre(first));
    EXPECT_EQ(clicks.count(), 2);
}

TEST_F(RegionButton, PressTakesTheFocus) {
    edit->setFocus();
    moveTo(centre(first));
    press(centre(first));
    // Checked while the mouse button is still held: the focus arrives with the press and not with
    // the click.
    EXPECT_TRUE(first->hasFocus());
    EXPECT_TRUE(first->isActive());
    release(centre(first));
}

// Qt delivers the second press of a double click as a separate double-click event. It gives the
// button its pressed look but no second mouseDown or click, while both releases raise mouseUp: one
// click, one down, two ups.
TEST_F(RegionButton, DoubleClickRaisesOneClickAndLooksPressedUntilReleased) {
    QSignalSpy clicks(first, &TRGNBtn::clicked);
    QSignalSpy downs(first, &TRGNBtn::mouseDown);
    QSignalSpy ups(first, &TRGNBtn::mouseUp);
    std::vector<TRGNBtn::Look> looksAtRelease;
    // An event filter runs before the button handles the release, so it records the look the
    // button had while still held. Read afterwards, the look would already be MouseOver.
    struct ReleaseWatcher : QObject {
        TRGNBtn *button;
        std::vector<TRGNBtn::Look> *looks;
        bool eventFilter(QObject *, QEvent *event) override {
            if (event->type() == QEvent::MouseButtonRelease)
                looks->push_back(button->look());
            return false;
        }
    } watcher;
    watcher.button = first;
    watcher.looks = &looksAtRelease;
    first->installEventFilter(&watcher);

    moveTo(centre(first));
    QTest::mouseDClick(handle(), Qt::LeftButton, {}, centre(first));
    EXPECT_EQ(clicks.count(), 1);
    EXPECT_EQ(downs.count(), 1);
    EXPECT_EQ(ups.count(), 2);
    ASSERT_EQ(looksAtRelease.size(), 2u);
    // Index 1 is the release that ends the double click.
    EXPECT_EQ(looksAtRelease[1], TRGNBtn::Look::MouseDown);
    EXPECT_EQ(first->look(), TRGNBtn::Look::MouseOver);
}

TEST_F(RegionButton, SignalsComeAfterTheLookWasUpdated) {
    std::vector<std::pair<std::string, QString>> heard;
    // Each slot grabs the button while the signal is being sent, so it records the colour drawn at
    // that moment. The name is captured by value because the parameter is gone once record
    // returns.
    const auto record = [&](const char *name) {
        return [&, name] { heard.emplace_back(name, fillOf(first).name()); };
    };
    QObject::connect(first, &TRGNBtn::mouseOver, first, record("mouseOver"));
    QObject::connect(first, &TRGNBtn::mouseLeave, first, record("mouseLeave"));
    QObject::connect(first, &TRGNBtn::mouseDown, first, record("mouseDown"));
    QObject::connect(first, &TRGNBtn::mouseUp, first, record("mouseUp"));
    QObject::connect(first, &TRGNBtn::entered, first, record("entered"));
    QObject::connect(first, &TRGNBtn::exited, first, record("exited"));
    QObject::connect(first, &TRGNBtn::clicked, first, record("clicked"));

    clickOn(first);
    moveTo(outside());
    edit->setFocus();

    const QString over = readercolors::MouseOverColor.name();
    const QString down = readercolors::MouseDownColor.name();
    const QString focused = readercolors::FocusedColor.name();
    const QString normal = readercolors::DefaultColor.name();
    // The press takes the focus first, so entered still sees the hover colour. A mouse click is
    // announced before the pressed look ends, and mouseUp after it. Leaving shows the focused
    // colour, and exited sees the default one because the line edit has the focus by then.
    const std::vector<std::pair<std::string, QString>> expected = {
        {"mouseOver", over}, {"entered", over},       {"mouseDown", down}, {"clicked", down},
        {"mouseUp", over},   {"mouseLeave", focused}, {"exited", normal}};
    EXPECT_EQ(heard, expected);
}

TEST_F(RegionButton, SpacePressesOnDownAndClicksOnUp) {
    QSignalSpy clicks(first, &TRGNBtn::clicked);
    QString lookWhenClicked;
    QObject::connect(first, &TRGNBtn::clicked, first,
                     [&] { lookWhenClicked = fillOf(first).name(); });
    first->setFocus();
    QTest::keyPress(first, Qt::Key_Space);
    EXPECT_TRUE(first->isPressedLook());
    EXPECT_EQ(clicks.count(), 0);

    // A held key repeats its release; only the real one clicks.
    QKeyEvent repeated(QEvent::KeyRelease, Qt::Key_Space, Qt::NoModifier, " ", true);
    // The last constructor argument marks the event as an auto-repeat. sendEvent delivers it
    // before returning, so the count can be checked at once.
    QApplication::sendEvent(first, &repeated);
    EXPECT_EQ(clicks.count(), 0);

    QTest::keyRelease(first, Qt::Key_Space);
    EXPECT_EQ(clicks.count(), 1);
    // Unlike a mouse click, a click by Space comes after the pressed look has been dropped, so the
    // slot sees the focused colour.
    EXPECT_EQ(lookWhenClicked, readercolors::FocusedColor.name());
}

TEST_F(RegionButton, ReturnPressesOnlyTheFocusedButton) {
    QSignalSpy firstClicks(first, &TRGNBtn::clicked);
    QSignalSpy secondClicks(second, &TRGNBtn::clicked);
    second->setDefault(true); // marked as the default, yet Return goes by the focus

    first->setFocus();
    QTest::keyClick(first, Qt::Key_Return);
    // The Enter key of the number pad carries a keypad modifier, which must not block the click as
    // Shift, Ctrl and Alt do below.
    QTest::keyClick(first, Qt::Key_Enter, Qt::KeypadModifier);
    EXPECT_EQ(firstClicks.count(), 2);
    EXPECT_EQ(secondClicks.count(), 0);

    for (Qt::KeyboardModifier modifier : {Qt::ShiftModifier, Qt::ControlModifier, Qt::AltModifier})
        QTest::keyClick(first, Qt::Key_Return, modifier);
    EXPECT_EQ(firstClicks.count(), 2);

    edit->setFocus();
    // With the focus in the line edit, Return reaches neither button, not even the one marked as
    // default.
    QTest::keyClick(edit, Qt::Key_Return);
    EXPECT_EQ(firstClicks.count(), 2);
    EXPECT_EQ(secondClicks.count(), 0);
}

TEST_F(RegionButton, FocusMovingToARegionButtonClearsEveryPressedLook) {
    first->setFocus();
    QTest::keyPress(first, Qt::Key_Space);
    ASSERT_TRUE(first->isPressedLook());

    // Space is still held on the first button. Moving the focus to another region button drops
    // that press, and the first returns to its default colour.
    second->setFocus(Qt::TabFocusReason);
    EXPECT_FALSE(first->isPressedLook());
    EXPECT_FALSE(first->isButtonDown());
    EXPECT_EQ(fillOf(first).name(), readercolors::DefaultColor.name());
    EXPECT_EQ(fillOf(second).name(), readercolors::FocusedColor.name());
    // The key went down on the first button but comes up on the second, as a release follows the
    // focus.
    QTest::keyRelease(second, Qt::Key_Space);

    // Focus going to another kind of control leaves the look alone.
    first->setFocus();
    QTest::keyPress(first, Qt::Key_Space);
    edit->setFocus();
    EXPECT_TRUE(first->isPressedLook());
    EXPECT_EQ(fillOf(first).name(), readercolors::MouseDownColor.name());
}

TEST_F(RegionButton, SettingDefaultAnnouncesTheFocusedButtonAgain) {
    first->setFocus();
    QTest::keyPress(first, Qt::Key_Space);
    ASSERT_TRUE(first->isPressedLook());
    // Setting the default on the other button doesn't move the focus. The first only loses its
    // pressed look, so it falls back to the focused colour and not to the default one.
    second->setDefault(true);
    EXPECT_TRUE(second->Default());
    EXPECT_FALSE(first->isPressedLook());
    EXPECT_EQ(fillOf(first).name(), readercolors::FocusedColor.name());
}

TEST_F(RegionButton, EscPressesTheCancelButtonFromAnywhereInItsWindow) {
    QSignalSpy firstClicks(first, &TRGNBtn::clicked);
    QSignalSpy secondClicks(second, &TRGNBtn::clicked);
    second->setCancel(true);

    edit->setFocus();
    QTest::keyClick(edit, Qt::Key_Escape);
    EXPECT_EQ(secondClicks.count(), 1);

    // Esc goes to the cancel button even when another region button has the focus. This press and
    // the next one, on the cancel button itself, raise the count from 1 to 3.
    first->setFocus();
    QTest::keyClick(first, Qt::Key_Escape);
    second->setFocus();
    QTest::keyClick(second, Qt::Key_Escape);
    EXPECT_EQ(secondClicks.count(), 3);

    // Esc together with Shift is not taken as cancel.
    QTest::keyClick(second, Qt::Key_Escape, Qt::ShiftModifier);
    EXPECT_EQ(secondClicks.count(), 3);
    EXPECT_EQ(firstClicks.count(), 0);
}

TEST(RegionButtonInDialog, EscIsUsedUpOnlyWhenTheCancelButtonTakesIt) {
    QDialog dialog;
    dialog.resize(300, 120);
    auto *cancel = new TRGNBtn("ยกเลิก", &dialog);
    cancel->setCancel(true);
    auto *edit = new QLineEdit(&dialog);
    edit->move(10, 60);
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
    QSignalSpy clicks(cancel, &TRGNBtn::clicked);
    QSignalSpy rejected(&dialog, &QDialog::rejected);

    edit->setFocus();
    QTest::keyClick(edit, Qt::Key_Escape);
    EXPECT_EQ(clicks.count(), 1);
    // A dialog rejects itself on Esc. The count of 0 shows that the button kept the key from it,
    // and the dialog stays open for the second half.
    EXPECT_EQ(rejected.count(), 0);

    // A disabled cancel button lets Esc through, so this time the dialog handles it and is
    // rejected.
    cancel->setEnabled(false);
    QTest::keyClick(edit, Qt::Key_Escape);
    EXPECT_EQ(clicks.count(), 1);
    EXPECT_EQ(rejected.count(), 1);
}

TEST_F(RegionButton, AcceleratorIsUnderlinedAndAltPressesIt) {
    first->setCaption("&Open");
    second->setCaption("Open");
    EXPECT_EQ(first->Caption(), "&Open");

    // The two captions differ only by a line under the O, below the baseline.
    const QImage marked = grabbed(first);
    const QImage plain = grabbed(second);
    // The loops below read both images with the same coordinates, so unequal sizes must stop the
    // test here.
    ASSERT_EQ(marked.size(), plain.size());
    const QFontMetrics metrics(first->font());
    // Works out where the centred caption should stand. With a line height of 26 and an ascent of
    // 20, for example, the baseline in a 32-high button would be at 3 + 20 = 23.
    const int left = (first->width() - metrics.horizontalAdvance("Open")) / 2;
    const int baseline = (first->height() - metrics.height()) / 2 + metrics.ascent();
    const int right = left + metrics.horizontalAdvance("O");
    // Starts as a null rectangle and grows with each differing pixel into the box around all the
    // differences.
    QRect differing;
    for (int y = 0; y < marked.height(); ++y)
        for (int x = 0; x < marked.width(); ++x)
            if (marked.pixel(x, y) != plain.pixel(x, y))
                differing |= QRect(x, y, 1, 1);
    ASSERT_FALSE(differing.isEmpty());
    // The box must lie below the baseline and under the O, with one pixel of slack at either side.
    // The least width makes sure it is a line along the letter and not a stray dot.
    EXPECT_GT(differing.top(), baseline);
    EXPECT_GE(differing.left(), left - 1);
    EXPECT_LE(differing.right(), right + 1);
    EXPECT_GE(differing.width(), metrics.horizontalAdvance("O") - 2);

    QSignalSpy clicks(first, &TRGNBtn::clicked);
    QSignalSpy otherClicks(second, &TRGNBtn::clicked);
    // The focus is in the line edit, so this shows that the accelerator works across the window
    // and not just on the focused button.
    QTest::keyClick(edit, Qt::Key_O, Qt::AltModifier);
    EXPECT_EQ(clicks.count(), 1);
    EXPECT_EQ(edit->text(), ""); // the key is used up, not typed
    // None of these three may click: O without Alt, Alt together with Ctrl, and Alt with a letter
    // that isn't the accelerator.
    QTest::keyClick(edit, Qt::Key_O);
    QTest::keyClick(edit, Qt::Key_O, Qt::AltModifier | Qt::ControlModifier);
    QTest::keyClick(edit, Qt::Key_P, Qt::AltModifier);
    EXPECT_EQ(clicks.count(), 1);
    first->setFocus();
    QTest::keyClick(first, Qt::Key_O, Qt::AltModifier);
    EXPECT_EQ(clicks.count(), 2);

    first->setEnabled(false);
    QTest::keyClick(edit, Qt::Key_O, Qt::AltModifier);
    EXPECT_EQ(clicks.count(), 2);
    EXPECT_EQ(otherClicks.count(), 0);

    // A new caption moves the accelerator.
    first->setEnabled(true);
    // Now only P is marked. Of the two keys below just Alt+P may click, so the count goes from 2
    // to 3.
    first->setCaption("O&pen");
    QTest::keyClick(edit, Qt::Key_O, Qt::AltModifier);
    QTest::keyClick(edit, Qt::Key_P, Qt::AltModifier);
    EXPECT_EQ(clicks.count(), 3);
}

TEST_F(RegionButton, ThaiAcceleratorWorksWithAlt) {
    first->setCaption("ค้น&หา");
    QSignalSpy clicks(first, &TRGNBtn::clicked);
    const char16_t ho = 0x0E2B; // the Thai letter after the "&"
    // The key code of a Thai letter is its Unicode value. This call passes both the code and the
    // text of the key.
    QTest::sendKeyEvent(QTest::Click, edit, Qt::Key(ho), QString(QChar(ho)), Qt::AltModifier);
    EXPECT_EQ(clicks.count(), 1);
}

TEST(RegionButtonCaption, CleaningFindsTheCharacterAfterTheLastAmpersand) {
    struct Row {
        QString caption;
        QString text;
        // Position in the cleaned text, not in the caption, or -1 when there is no accelerator.
        qsizetype accelerator;
    };
    // Each ampersand is dropped, doubled ones too, and the last one decides: "A&B&C" becomes "ABC"
    // with C at 2. If nothing follows the last one there is no accelerator, so "O&pen&" gives -1
    // although an earlier one precedes the p. Positions count UTF-16 units, so the Thai tone mark
    // takes a place of its own and the marked letter is at 3.
    const Row rows[] = {
        {"", "", -1},      {"Open", "Open", -1}, {"&Open", "Open", 0},  {"Op&en", "Open", 2},
        {"A&&B", "AB", 1}, {"A&B&C", "ABC", 2},  {"Open&", "Open", -1}, {"O&pen&", "Open", -1},
        {"&", "", -1},     {"ค้น&หา", "ค้นหา", 3},
    };
    for (const Row &row : rows) {
        const TRGNBtn::CleanCaption clean = TRGNBtn::cleanCaption(row.caption);
        EXPECT_EQ(clean.text, row.text) << row.caption.toStdString();
        EXPECT_EQ(clean.accelerator, row.accelerator) << row.caption.toStdString();
    }
}

TEST_F(RegionButton, CaptionSetterAlwaysRepaints) {
    first->setCaption("ค้นหา");
    PaintCounter counter(first);
    first->setCaption("ค้นหา");
    // Setting the same text again still paints, and at once: no event loop runs between the call
    // and this check, so a merely scheduled update would leave the count at 0.
    EXPECT_EQ(counter.paints, 1);
    EXPECT_EQ(first->Caption(), "ค้นหา");
    const QImage before = grabbed(first);
    first->setCaption("ปิด");
    EXPECT_EQ(counter.paints, 3); // the grab paints once more
    EXPECT_EQ(first->Caption(), "ปิด");
    EXPECT_NE(grabbed(first), before);
}

TEST_F(RegionButton, SettersRepaint) {
    PaintCounter counter(first);
    int expected = 0;
    // Changes that don't affect the current look are included: the button isn't focused when its
    // focused picture changes, and the disabled picture is cleared while already empty.
    const std::vector<std::function<void()>> setters = {
        [&] { first->setDefaultColor(Qt::red); },
        [&] { first->setFocusedColor(Qt::red); },
        [&] { first->setMouseOverColor(Qt::red); },
        [&] { first->setMouseDownColor(Qt::red); },
        [&] { first->setBorderColor(Qt::red); },
        [&] { first->setEnabled(false); },
        [&] { first->setEnabled(true); },
        [&] { first->setPicFocused(filled(100, 32, Qt::red)); },
        [&] { first->PicFocused()->setPixmap(filled(100, 32, Qt::blue)); },
        [&] { first->PicDisalbed()->clear(); },
    };
    for (const auto &set : setters) {
        set();
        // Exactly one paint per call, already done when the call returns.
        EXPECT_EQ(counter.paints, ++expected);
    }
}

TEST_F(RegionButton, StatePictureReplacesTheShapeAndSetsTheSize) {
    first->setPicDefault(filled(60, 20, Qt::red));
    EXPECT_EQ(first->size(), QSize(60, 20));
    EXPECT_EQ(fillOf(first).name(), QColor(Qt::red).name());

    first->setPicMouseOver(filled(80, 40, Qt::blue));
    // The point (10, 10) lies inside both the 60 by 20 and the 80 by 40 picture, so the pointer is
    // still over the button after it changes size.
    moveTo(at(first, QPoint(10, 10)));
    EXPECT_EQ(first->size(), QSize(80, 40));
    EXPECT_EQ(fillOf(first).name(), QColor(Qt::blue).name());

    // A change inside the picture shows at once.
    first->PicMouseOver()->setPixmap(filled(80, 40, Qt::green));
    EXPECT_EQ(fillOf(first).name(), QColor(Qt::green).name());

    // Disabled, the state's picture stays until there is a disabled picture.
    first->setEnabled(false);
    EXPECT_EQ(fillOf(first).name(), QColor(Qt::green).name());
    first->setPicDisalbed(filled(50, 50, Qt::darkGray));
    EXPECT_EQ(first->size(), QSize(50, 50));
    EXPECT_EQ(fillOf(first).name(), QColor(Qt::darkGray).name());

    // A picture drawn for two device pixels a pixel is as big as its logical size.
    QPixmap sharp = filled(120, 40, Qt::yellow);
    sharp.setDevicePixelRatio(2);
    first->setPicDisalbed(sharp);
    // 120 by 40 device pixels at a ratio of 2 make 60 by 20 logical ones.
    EXPECT_EQ(first->size(), QSize(60, 20));
}

TEST_F(RegionButton, ClickSlotMayDeleteTheButton) {
    const std::vector<std::pair<std::string, std::function<void(RegionButton &, TRGNBtn *)>>> ways =
        {
            {"mouse", [](RegionButton &t, TRGNBtn *b) { t.clickOn(b); }},
            {"Space",
             [](RegionButton &, TRGNBtn *b) {
                 b->setFocus();
                 QTest::keyClick(b, Qt::Key_Space);
             }},
            {"Return",
             [](RegionButton &, TRGNBtn *b) {
                 b->setFocus();
                 QTest::keyPress(b, Qt::Key_Return); // no release: the button is gone
             }},
            {"Esc", [](RegionButton &t, TRGNBtn *) { QTest::keyClick(t.edit, Qt::Key_Escape); }},
            {"Alt+X", [](RegionButton &t,
                         TRGNBtn *) { QTest::keyClick(t.edit, Qt::Key_X, Qt::AltModifier); }},
        };
    // Each way gets a fresh button, since the one before was deleted by its own click. Inside the
    // loop the name press means the action from the table and hides the fixture's helper.
    for (const auto &[name, press] : ways) {
        SCOPED_TRACE(name);
        // The QPointer turns null when the button is destroyed, which lets the test check the
        // deletion without touching freed memory. The caption's X and the cancel mark below let
        // one button serve all five ways.
        QPointer<TRGNBtn> doomed = new TRGNBtn("E&xit", &window);
        doomed->move(260, 20);
        doomed->setCancel(true);
        // A child added to a window that is already visible stays hidden until it is shown.
        doomed->show();
        bool clicked = false;
        // The slot destroys the sender while its signal is still being sent, so the button's event
        // code must not use its own members after emitting clicked. The window is the context
        // object because it outlives the button.
        QObject::connect(doomed, &TRGNBtn::clicked, &window, [&] {
            clicked = true;
            delete doomed.data();
        });
        press(*this, doomed);
        EXPECT_TRUE(clicked);
        EXPECT_TRUE(doomed.isNull());
        // Takes the pointer off the spot where the next button will appear, so that one doesn't
        // start out hovered.
        moveTo(outside());
    }
}

TEST_F(RegionButton, KeysFollowTheButtonIntoAnotherWindow) {
    QWidget other;
    other.resize(300, 100);
    auto *panel = new QWidget(&window);
    auto *moving = new TRGNBtn("&Go", panel);
    moving->setCancel(true);
    panel->show();
    auto *otherEdit = new QLineEdit(&other);
    QSignalSpy clicks(moving, &TRGNBtn::clicked);

    // Its panel changes windows; the button itself sees no parent change.
    panel->setParent(&other);
    // Setting a new parent hides a widget, so the panel has to be shown again.
    panel->show();
    other.show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&other));
    otherEdit->setFocus();
    QTest::keyClick(otherEdit, Qt::Key_Escape);
    QTest::keyClick(otherEdit, Qt::Key_G, Qt::AltModifier);
    EXPECT_EQ(clicks.count(), 2);

    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    // The old window must have let go of the button: neither Esc nor Alt+G pressed there may reach
    // it, so the count stays at 2.
    QTest::keyClick(edit, Qt::Key_Escape);
    QTest::keyClick(edit, Qt::Key_G, Qt::AltModifier);
    EXPECT_EQ(clicks.count(), 2);
}

} // namespace
} // namespace palora::controls
