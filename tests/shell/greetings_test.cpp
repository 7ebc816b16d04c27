// The greeting windows: the text picture's layout, the portrait for the screen, the preface's
// sound and its end, the check boxes that store their state at once, the donor board, missing
// files told with the window kept, and the order at start-up.
#include "shell/greetings.h"

#include "controls/trgnbtn.h"
#include "controls/tshowboard.h"
#include "platform/settings.h"
#include "shell/mainwindow.h"
#include "tests/shell/shellfixture.h"
#include "tests/support/tempdir.h"
#include "tests/support/widgethelpers.h"
#include "writer/demo/greetings.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QLabel>
#include <QMessageBox>
#include <QSoundEffect>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>

namespace palora::shell {
namespace {

namespace fs = std::filesystem;
using test::ModalScript;

using test::U;

// The leftmost and rightmost columns holding text in rows [top, top + height).
std::pair<int, int> InkColumns(const QImage &picture, int top, int height) {
    // The top left pixel of the band stands for the background, so no text may touch it. A band
    // without text gives {width, -1}, with left greater than right.
    const QRgb background = picture.pixel(0, top);
    int left = picture.width();
    int right = -1;
    // The second condition keeps pixel() inside the picture when the band reaches past the bottom
    // edge.
    for (int y = top; y < top + height && y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x)
            if (picture.pixel(x, y) != background) {
                left = std::min(left, x);
                right = std::max(right, x);
            }
    return {left, right};
}

TEST(TextPicture, EveryLineStartsWhereTheSecondLineIsCentred) {
    const QFont font(QStringLiteral("Sans"), 14);
    const int h = QFontMetrics(font).height();
    // The first line is longer than the second and the third is shorter. If each line were centred
    // by itself, the three left edges would differ.
    const QStringList lines = {U("กกกกกกกกกกกกกกกกกกกกกกกก"), U("กกกกกกกกกก"), U("กกก")};
    const QImage picture = TextPicture(lines, font, 600);
    // The rows are exactly one font height each with no gap between them, which is why the bands
    // measured below begin at 0, h and 2 * h.
    EXPECT_EQ(picture.height(), 3 * h);
    const auto [firstLeft, firstRight] = InkColumns(picture, 0, h);
    const auto [secondLeft, secondRight] = InkColumns(picture, h, h);
    const auto [thirdLeft, thirdRight] = InkColumns(picture, 2 * h, h);
    EXPECT_EQ(firstLeft, secondLeft);
    EXPECT_EQ(thirdLeft, secondLeft);
    // Centred text leaves equal margins, so its first and last columns add up to about the width:
    // ink from 200 to 399 gives 599 in a picture of 600. The tolerance covers the space fonts
    // leave beside a glyph.
    EXPECT_NEAR(secondLeft + secondRight, 600, 4) << "the second line is centred";
    EXPECT_GT(firstRight, secondRight) << "a longer first line runs further right";
    // One line: centred on itself.
    const QImage one = TextPicture({U("กกกก")}, font, 600);
    const auto [left, right] = InkColumns(one, 0, h);
    EXPECT_NEAR(left + right, 600, 4);
}

// The texts, sound and donor board, and portraits for a few widths, into a library's others/.
void WriteGreetings(const fs::path &library) {
    static const auto files = writer::demo::GreetingFiles(); // drawn once: it takes a while
    for (const auto &[name, bytes] : files) {
        // Of the portraits, only the widths 800, 1024 and 2560 are written. Leaving out the others
        // is what makes the tests for 640, 1280 and 3840 fall back to another file.
        const bool portrait = name.starts_with("somdej");
        if (!portrait || name == "somdej800.bmp" || name == "somdej1024.bmp" ||
            name == "somdej2560.bmp")
            test::WriteBytes(library / "others" / name, bytes);
    }
}

class Greetings : public ::testing::Test {
protected:
    // The greeting files must be in others/ before a test opens a window that reads them. The open
    // book keeps the main menu from coming up at start-up, and the wait lets start-up pass before
    // the test begins.
    Greetings() {
        WriteGreetings(shell.appPath().toStdString());
        shell.openBook(MakeRequest(ChantCollection, 0));
        QTest::qWait(150);
    }
    TfrmMain *main() const { return shell.main(); }
    fs::path others() const { return fs::path(shell.appPath().toStdString()) / "others"; }

    test::ShellFixture shell;
};

TEST_F(Greetings, APortraitIsChosenForTheScreenWidth) {
    // The widths have to be compared as numbers. As text, "somdej1024" sorts before "somdej800",
    // so a width of 640 would get the wrong file as the smallest. For 3840 the widest portrait,
    // 2560, is the nearest one below.
    const struct {
        int width;
        const char *file;
    } cases[] = {
        {1024, "somdej1024.bmp"},
        {1280, "somdej1024.bmp"}, // no picture of its own: the nearest smaller width's
        {640, "somdej800.bmp"},   // nothing smaller: the smallest there is
        {3840, "somdej2560.bmp"},
    };
    for (const auto &c : cases)
        EXPECT_TRUE(PortraitPath(shell.appPath(), c.width).endsWith(QLatin1String(c.file)))
            << c.width;
}

TEST_F(Greetings, ThePrefaceStartsItsSoundLaterAndClosesWhenTheSoundEnds) {
    // Forces the answer to whether there is an audio device, so the result doesn't depend on the
    // machine. The setting is static and outlives this window, so the last line of the test puts
    // Detect back.
    TfrmPreface::setAudioOutputForTesting(TfrmPreface::AudioOutput::Present);
    TfrmPreface preface(main());
    preface.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&preface));
    EXPECT_FALSE(preface.Image1->pixmap().isNull());
    // The portrait is given a third of the screen's width in whole pixels: 640 on a screen of
    // 1920.
    EXPECT_EQ(preface.Image1->width(), preface.screen()->geometry().width() / 3);
    EXPECT_TRUE(preface.ShowBoard1->Active());
    EXPECT_EQ(preface.ShowBoard1->Interval(), 130);
    ASSERT_NE(preface.MediaPlayer1, nullptr);
    // Showing the window only starts the delay of 1800 ms. The player exists by now but must still
    // be silent, so the timer and the player are checked together.
    EXPECT_TRUE(preface.soundDelay->isActive());
    EXPECT_EQ(preface.soundDelay->interval(), 1800);
    EXPECT_FALSE(preface.MediaPlayer1->isPlaying());
    EXPECT_EQ(preface.btSkip->x() + preface.btSkip->width(), preface.width() - 10);
    // The sound starts after the delay; the player's own report that it stopped closes the
    // preface.
    preface.soundDelay->setInterval(50);
    // Calling start() on a running timer begins it anew, so the sound comes about 50 ms from here
    // and the test doesn't sit through the full delay.
    preface.soundDelay->start();
    ASSERT_TRUE(QTest::qWaitFor([&] { return preface.MediaPlayer1->isPlaying(); }, 5000));
    EXPECT_TRUE(preface.isVisible());
    // Stopping the player stands in for the sound reaching its end. The visibility check just
    // before shows that the start of the sound doesn't close the window by itself.
    preface.MediaPlayer1->stop();
    EXPECT_TRUE(QTest::qWaitFor([&] { return !preface.isVisible(); }, 5000));
    EXPECT_EQ(preface.result(), QDialog::Accepted);
    // Closing has to stop the scrolling as well.
    EXPECT_FALSE(preface.ShowBoard1->Active());
    TfrmPreface::setAudioOutputForTesting(TfrmPreface::AudioOutput::Detect);
}

// No device, no file, a damaged file: the preface shows in silence, tells nothing, and waits
// for the button.
TEST_F(Greetings, WithoutASoundToPlayThePrefaceStaysQuietlyUntilSkipped) {
    // Read before the loop, because each turn removes sound.wav. The first case writes these bytes
    // back whole and the last one only their first 30.
    const std::string chime = test::ReadBytes(others() / "sound.wav");
    // The garbage is built with its length, 36, because it holds zero bytes: a string made from
    // the bare literal would end after the fifth character.
    const struct {
        const char *name;
        TfrmPreface::AudioOutput output;
        std::optional<std::string> sound; // the file's bytes; nullopt: no file
    } cases[] = {
        {"no audio device", TfrmPreface::AudioOutput::Absent, chime},
        {"no sound file", TfrmPreface::AudioOutput::Present, std::nullopt},
        {"an empty sound file", TfrmPreface::AudioOutput::Present, std::string()},
        {"a sound file of garbage", TfrmPreface::AudioOutput::Present,
         std::string("RIFF\x10\0\0\0WAVEfmt garbage, not a sound", 36)},
        {"a cut sound file", TfrmPreface::AudioOutput::Present, chime.substr(0, 30)},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        TfrmPreface::setAudioOutputForTesting(c.output);
        // Removing a file that isn't there is no error for fs::remove, so the turn after "no sound
        // file" passes here too. Without this line that case would find the bytes of the one
        // before.
        fs::remove(others() / "sound.wav");
        // This asks whether there is a value, not whether it is empty: the empty string still
        // writes a file, of zero bytes, while nullopt leaves none.
        if (c.sound)
            test::WriteBytes(others() / "sound.wav", *c.sound);
        TfrmPreface preface(main());
        // With the delay cut to 50 ms, the wait of 400 ms below reaches well past the moment when
        // the sound would start.
        preface.soundDelay->setInterval(50);
        preface.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&preface));
        QTest::qWait(400); // past the sound's start
        EXPECT_TRUE(preface.isVisible());
        EXPECT_TRUE(preface.ShowBoard1->Active());
        for (QWidget *window : QApplication::topLevelWidgets())
            EXPECT_EQ(qobject_cast<QMessageBox *>(window), nullptr) << "nothing is told";
        preface.btSkip->click();
        EXPECT_FALSE(preface.isVisible());
        EXPECT_FALSE(preface.ShowBoard1->Active());
    }
    TfrmPreface::setAudioOutputForTesting(TfrmPreface::AudioOutput::Detect);
}

TEST_F(Greetings, EachClickOfTheCheckBoxIsStoredAtOnce) {
    for (const bool intro : {true, false}) {
        SCOPED_TRACE(intro ? "introduction" : "preface");
        // Held through the base class, since the check box and the skip button belong to both
        // windows. It is destroyed at the end of each turn, before the next window is made.
        std::unique_ptr<GreetingWindow> window;
        if (intro)
            window = std::make_unique<TfrmScroll>(main(), TfrmScroll::Mode::Introduction);
        else
            window = std::make_unique<TfrmPreface>(main());
        window->show();
        const auto setting = intro ? platform::ShowIntroSetting() : platform::ShowPrefaceSetting();
        const QString name = intro ? QStringLiteral("Show Intro") : QStringLiteral("Show Preface");
        // The box starts ticked, so the first click stores 0 and the second 1. Both are read while
        // the window is still open; storing only on closing would fail here.
        window->ckbAlwayOpen->click();
        EXPECT_EQ(platform::ReadSetting(platform::SettingScope::User, name), QStringLiteral("0"));
        EXPECT_FALSE(setting.get()) << "the next start skips it";
        window->ckbAlwayOpen->click();
        EXPECT_EQ(platform::ReadSetting(platform::SettingScope::User, name), QStringLiteral("1"));
        window->btSkip->click();
        EXPECT_FALSE(window->isVisible());
    }
}

TEST_F(Greetings, TheDonorBoardScrollsAtTheMainWindowsIntervalWithoutACheckBox) {
    bool seen = false;
    ModalScript script;
    script.then<TfrmScroll>([&](TfrmScroll *donors) {
        seen = true;
        EXPECT_EQ(donors->mode(), TfrmScroll::Mode::Donors);
        EXPECT_EQ(donors->pnTop->text(), U("รายนามผู้บริจาค"));
        // isHidden() is true only for a widget hidden itself, so the check doesn't depend on
        // whether its window is on the screen.
        EXPECT_TRUE(donors->ckbAlwayOpen->isHidden());
        EXPECT_EQ(donors->ShowBoard1->Interval(), 50);
        EXPECT_TRUE(donors->ShowBoard1->Active());
        donors->btSkip->click();
    });
    // Returns after the window has closed, as the check right after it needs. The step that clicks
    // the button must therefore be queued beforehand.
    main()->ShowDonors();
    EXPECT_TRUE(seen);
}

TEST_F(Greetings, AMissingFileIsToldAndTheWindowStaysUntilSkipped) {
    fs::remove(others() / "intro.txt");
    QString told;
    bool stillOpen = false;
    ModalScript script;
    script.then<QMessageBox>([&](QMessageBox *box) {
        told = box->text();
        box->accept();
    });
    // Queued after the message box because the steps are answered in that order: first the
    // message, then the window behind it. Visibility is noted before the click, which closes the
    // window.
    script.then<TfrmScroll>([&](TfrmScroll *intro) {
        stillOpen = intro->isVisible();
        intro->btSkip->click();
    });
    // Asked for directly, an introduction without its file is told to the user. At start-up the
    // same lack passes without a message, as the last test here checks.
    main()->ShowIntro(false);
    EXPECT_TRUE(script.allRan());
    EXPECT_TRUE(told.contains(QStringLiteral("intro.txt"))) << told.toStdString();
    EXPECT_TRUE(stillOpen);
}

// With both settings on, start-up shows the preface and then the introduction.
TEST(GreetingsAtStartup, ThePrefaceComesFirstThenTheIntroduction) {
    std::vector<QString> order;
    // Made before the fixture, so the answers are queued when start-up brings up its windows.
    ModalScript script;
    script.then<TfrmPreface>([&](TfrmPreface *preface) {
        order.push_back(preface->objectName());
        // Ends the preface through the player's handler instead of the button, the way the end of
        // the sound does. The introduction can come only after that.
        preface->MediaPlayer1Notify();
    });
    script.then<TfrmScroll>([&](TfrmScroll *intro) {
        order.push_back(intro->objectName());
        EXPECT_EQ(intro->pnTop->text(), U("คำปรารภ"));
        intro->btSkip->click();
    });
    // WriteGreetings is handed over as a callback, so the files are in the new library before
    // start-up looks for them.
    test::ShellFixture shell(true, WriteGreetings);
    script.runUntil({}, 3000);
    EXPECT_EQ(order,
              (std::vector<QString>{QStringLiteral("frmPreface"), QStringLiteral("frmScroll")}));
}

// Counts the message boxes shown while it lives.
class MessageCounter : public QObject {
public:
    // A filter on the application sees the events of its widgets, whoever creates them, so boxes
    // that no script step expects are counted too. Qt drops the filter when this object is
    // destroyed.
    MessageCounter() { qApp->installEventFilter(this); }
    int shown = 0;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override {
        if (event->type() == QEvent::Show && qobject_cast<QMessageBox *>(watched) != nullptr)
            ++shown;
        // Returning false passes the event on, so counting a box doesn't change how it is shown or
        // answered.
        return false;
    }
};

// A library built from text may lack a preface or an introduction: start-up goes on without
// that window and without a message, and shows the one it has.
TEST(GreetingsAtStartup, AGreetingTheLibraryLacksIsLeftOutQuietly) {
    struct Case {
        const char *name;
        std::vector<std::string> removed; // name starts under others/
        bool preface;
        bool introduction;
    };
    // The first case removes the portraits along with the text, because either one alone still
    // counts as a preface, as the third case shows.
    const Case cases[] = {
        {"no preface", {"preface.txt", "somdej"}, false, true},
        {"no introduction", {"intro.txt"}, true, false},
        {"a portrait alone is a preface", {"preface.txt"}, true, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<QString> order;
        ModalScript script;
        // Steps are queued only for the windows the case expects, and in start-up's order, preface
        // first.
        if (c.preface) {
            script.then<TfrmPreface>([&](TfrmPreface *preface) {
                order.push_back(preface->objectName());
                preface->btSkip->click();
            });
        }
        if (c.introduction) {
            script.then<TfrmScroll>([&](TfrmScroll *intro) {
                order.push_back(intro->objectName());
                intro->btSkip->click();
            });
        }
        auto remove = [&](const fs::path &library) {
            WriteGreetings(library);
            // The paths are collected first and removed afterwards, because changing a folder
            // while directory_iterator walks it leaves open which entries the walk still returns.
            std::vector<fs::path> doomed;
            for (const auto &entry : fs::directory_iterator(library / "others")) {
                for (const std::string &start : c.removed) {
                    if (entry.path().filename().string().starts_with(start))
                        doomed.push_back(entry.path());
                }
            }
            for (const fs::path &path : doomed)
                fs::remove(path);
        };
        // Installed before the fixture is built, so that a box shown early in start-up is not
        // missed.
        MessageCounter messages;
        test::ShellFixture shell(true, remove);
        script.runUntil({}, 3000);
        std::vector<QString> expected;
        if (c.preface)
            expected.push_back(QStringLiteral("frmPreface"));
        if (c.introduction)
            expected.push_back(QStringLiteral("frmScroll"));
        EXPECT_EQ(order, expected);
        // The preface of the portrait-only case tells its missing text: that is damage, not a
        // library without a preface.
        EXPECT_EQ(messages.shown, c.removed.size() == 1 && c.removed[0] == "preface.txt" ? 1 : 0);
    }
}

} // namespace
} // namespace palora::shell
