// The book catalog driven through its real window over a library written by the real writer:
// what each collection lists, how the focus, clicks, Return, double clicks, Tab and Esc move it
// between its plain list and a volume's contents, and the request it leaves behind.
#include "shell/catalog.h"

#include "controls/readercolors.h"
#include "controls/trgnbtn.h"
#include "platform/fontmap.h"
#include "shell/mainwindow.h"
#include "shell/missingpart.h"
#include "tests/shell/shellfixture.h"
#include "tests/support/fixturelibrary.h"
#include "tests/support/tempdir.h"
#include "tests/support/widgethelpers.h"
#include "views/requestcode.h"
#include "writer/librarywriter.h"

#include <QApplication>
#include <QDir>
#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QMessageBox>
#include <QPointer>
#include <QSettings>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

// Thai in failure messages, not code units.
namespace palora::shell {
namespace {

using controls::TRGNBtn;
using test::Tis;
using ButtonOf = TRGNBtn *TfrmCntBook::*;

using test::U;

QStringList Numbered(const char *prefix, int first, int last) {
    QStringList lines;
    for (int n = first; n <= last; ++n)
        lines << U(prefix) + QString::number(n);
    return lines;
}

// The small library with what the catalog's cases need on top: a third Tipitaka volume with six
// headings, three Visuddhimagga and ten Buddhadhamma headings, and 121 encyclopedia words.
writer::Library CatalogLibrary() {
    writer::Library library = test::SmallLibrary();
    writer::CanonVolume third = test::MakeVolume("พระวินัยปิฎก เล่ม ๓", 120, 30, 10, true);
    third.contents.clear();
    third.headingLines.clear();
    for (int heading = 1; heading <= 6; ++heading) {
        third.contents.push_back(Tis("ตอนที่ ") + std::to_string(heading));
        third.headingLines.push_back(static_cast<std::uint16_t>((heading - 1) * 20));
    }
    library.tipitaka.push_back(third);

    library.visuddhimagga->contents = {Tis("บทนำ"), Tis("บทที่ ๑"), Tis("บทที่ ๒")};
    library.visuddhimagga->headingLines = {0, 5, 10};

    writer::SingleBook &buddhadhamma = *library.buddhadhamma;
    buddhadhamma.contents.clear();
    buddhadhamma.headingLines.clear();
    for (int heading = 1; heading <= 10; ++heading) {
        buddhadhamma.contents.push_back(Tis("หมวด ") + std::to_string(heading));
        buddhadhamma.headingLines.push_back(static_cast<std::uint16_t>((heading - 1) * 5));
    }

    std::vector<writer::EncyclopediaEntry> words;
    for (int word = 0; word <= 120; ++word) {
        const std::string headword = Tis("คำที่ ") + std::to_string(word);
        words.push_back({headword, headword + Tis(" คือ คำอธิบาย\r\n")});
    }
    library.encyclopedia = words;
    return library;
}

const QStringList TipitakaNames = {U("พระวินัยปิฎก เล่ม ๑"), U("พระวินัยปิฎก เล่ม ๒"),
                                   U("พระวินัยปิฎก เล่ม ๓")};
const QStringList AtthakathaNames = {U("อรรถกถา เล่ม ๑"), U("อรรถกถา เล่ม ๒")};
const QStringList MilindapanhaHeadings = {U("บทนำ"), U("บทที่ ๑")};
const QStringList VisuddhimaggaHeadings = {U("บทนำ"), U("บทที่ ๑"), U("บทที่ ๒")};
const QStringList BuddhadhammaHeadings = Numbered("หมวด ", 1, 10);
const QStringList EncyclopediaWords = Numbered("คำที่ ", 0, 120);
const QStringList ChantNames = {U("๑๒ ตำนาน"), U("ปริวาสกรรม"), U("ปาฏิโมกข์"), U("วิธีอุปสมบทแบบเดิม")};

// The main window's start-up timers would bring up the main menu over the catalog as soon as
// events are processed; each is stopped the first time it fires. The timers are members of
// the main window, so they are told by their address.
class StartupHold : public QObject {
public:
    explicit StartupHold(const TfrmMain *main)
        : m_begin(reinterpret_cast<const char *>(main)), m_end(m_begin + sizeof(TfrmMain)) {
        qApp->installEventFilter(this);
    }
    ~StartupHold() override { qApp->removeEventFilter(this); }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override {
        if (event->type() != QEvent::Timer)
            return false;
        auto *timer = qobject_cast<QTimer *>(watched);
        const auto *at = reinterpret_cast<const char *>(timer);
        if (timer == nullptr || std::less<const char *>()(at, m_begin) ||
            !std::less<const char *>()(at, m_end))
            return false;
        timer->stop();
        return true;
    }

private:
    const char *m_begin;
    const char *m_end;
};

// Answers every message box that opens while it lives, keeping what each said.
class MessageBoxes : public QObject {
public:
    MessageBoxes() {
        m_poll.setInterval(5);
        connect(&m_poll, &QTimer::timeout, this, [this] {
            if (auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
                box != nullptr && box->isVisible()) {
                texts << box->text() + QLatin1Char('\n') + box->informativeText();
                box->done(QMessageBox::Ok);
            }
        });
        m_poll.start();
    }
    QStringList texts;

private:
    QTimer m_poll;
};

// Lets queued work (a message told after a focus change) run.
void Settle() {
    for (int round = 0; round < 3; ++round) {
        QCoreApplication::processEvents();
        QTest::qWait(10);
    }
}

class CatalogWindow : public ::testing::Test {
protected:
    void SetUp() override {
        const QString settings = QString::fromStdString(m_settings.str());
        QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, settings + U("/user"));
        QSettings::setPath(QSettings::IniFormat, QSettings::SystemScope, settings + U("/machine"));
    }

    void TearDown() override {
        delete catalog;
        m_hold.reset();
        m_main.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    void writeLibrary(const writer::Library &library = CatalogLibrary()) {
        writer::WriteLibrary(m_library.path(), library, {writer::CompressionLevel::Fast});
    }
    void removeFile(const char *relative) {
        ASSERT_TRUE(std::filesystem::remove(m_library / relative)) << relative;
    }

    TfrmMain &main() {
        if (!m_main) {
            const QString root =
                QDir(QString::fromStdString(m_library.str())).absolutePath() + QLatin1Char('/');
            m_main = std::make_unique<TfrmMain>(root);
            m_hold = std::make_unique<StartupHold>(m_main.get());
            m_main->show();
        }
        return *m_main;
    }

    // The catalog as the catalog request opens it.
    void openCatalog() {
        delete catalog;
        main().setRequest(CatalogRequest);
        main().setRequestArg(-1);
        catalog = new TfrmCntBook(&main());
        catalog->open();
        ASSERT_TRUE(QTest::qWaitForWindowActive(catalog));
    }

    QWidget *focused() const { return QApplication::focusWidget(); }
    void type(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        test::TypeKey(catalog, key, modifiers);
    }
    void click(TRGNBtn *button) { QTest::mouseClick(button, Qt::LeftButton); }
    void click(ButtonOf button) { click(catalog->*button); }
    QPoint linePoint(int row) const {
        QListWidget *list = catalog->lsbBookIndex;
        return list->visualItemRect(list->item(row)).center();
    }
    void clickLine(int row) {
        QTest::mouseClick(catalog->lsbBookIndex->viewport(), Qt::LeftButton, {}, linePoint(row));
    }
    // The press and release of the first click, then the double click in place of the second
    // press, as the window system delivers them.
    void doubleClickAt(QPoint point) {
        QWidget *viewport = catalog->lsbBookIndex->viewport();
        QTest::mouseClick(viewport, Qt::LeftButton, {}, point);
        QTest::mouseDClick(viewport, Qt::LeftButton, {}, point);
    }
    QPoint belowTheLines() const {
        const QWidget *viewport = catalog->lsbBookIndex->viewport();
        return {viewport->width() / 2, viewport->height() - 4};
    }

    QStringList lines() const {
        QStringList shown;
        for (int row = 0; row < catalog->lsbBookIndex->count(); ++row)
            shown << catalog->lsbBookIndex->item(row)->text();
        return shown;
    }
    QString caption() const { return catalog->gbxBookName->title(); }
    bool closedWith(QDialog::DialogCode code) const {
        return !catalog->isVisible() && catalog->result() == code;
    }

    // Neither button of the strip can be pressed.
    void expectStripDisabled() const {
        EXPECT_FALSE(catalog->btnContent->isEnabled());
        EXPECT_FALSE(catalog->btnOpenBook->isEnabled());
    }

    QPointer<TfrmCntBook> catalog;

private:
    test::TempDir m_library;
    test::TempDir m_settings;
    std::unique_ptr<TfrmMain> m_main;
    std::unique_ptr<StartupHold> m_hold;
};

TEST_F(CatalogWindow, OpensOnTheTipitakaVolumesWithBothButtonsDisabled) {
    writeLibrary();
    openCatalog();
    EXPECT_EQ(caption(), U("พระไตรปิฎก"));
    EXPECT_EQ(catalog->ListCollection, 0);
    EXPECT_FALSE(catalog->ContentsMode);
    EXPECT_EQ(catalog->ContentsVolume, 0);
    EXPECT_EQ(lines(), TipitakaNames);
    EXPECT_EQ(catalog->selectedLine(), -1);
    expectStripDisabled();
    EXPECT_EQ(focused(), catalog->btnTripiList);
    EXPECT_EQ(main().request(), CatalogRequest);
}

TEST_F(CatalogWindow, PlacesEveryControlAsDesigned) {
    writeLibrary();
    openCatalog();
    EXPECT_EQ(catalog->size(), QSize(673, 463));
    EXPECT_TRUE(catalog->windowFlags().testFlag(Qt::FramelessWindowHint));
    EXPECT_EQ(catalog->palette().color(QPalette::Window), controls::readercolors::WindowColor);
    EXPECT_EQ(catalog->font().family(), platform::MapFont(U("AngsanaUPC"), 27).family());

    struct Expected {
        ButtonOf button;
        const char *caption;
        int tag; // -1: not a collection button
        QRect place;
    };
    const Expected buttons[] = {
        {&TfrmCntBook::btnTripiList, "พระไตรปิฎก", 0, {504, 50, 135, 32}},
        {&TfrmCntBook::btnAttaList, "อรรถกถา", 1, {504, 89, 135, 32}},
        {&TfrmCntBook::btnMilinList, "มิลินทปัญหา", 2, {504, 128, 135, 32}},
        {&TfrmCntBook::btnWisutList, "วิสุทธิมรรค", 3, {504, 167, 135, 32}},
        {&TfrmCntBook::RGNBtn1, "พุทธธรรม", 7, {505, 207, 135, 32}},
        {&TfrmCntBook::btnSara, "สารานุกรม", 4, {504, 247, 135, 32}},
        {&TfrmCntBook::btnReadMine, "บทสวดต่างๆ", 5, {504, 285, 135, 32}},
        {&TfrmCntBook::btnClose, "ปิด", -1, {253, 373, 173, 32}},
    };
    for (const Expected &expected : buttons) {
        TRGNBtn *button = catalog->*expected.button;
        SCOPED_TRACE(expected.caption);
        EXPECT_EQ(button->Caption(), U(expected.caption));
        EXPECT_EQ(button->parentWidget(), catalog.data());
        EXPECT_EQ(button->geometry(), expected.place);
        if (expected.tag >= 0) {
            EXPECT_EQ(button->property("Tag").toInt(), expected.tag);
        }
        EXPECT_EQ(button->DefaultColor(), controls::readercolors::DefaultColor);
        EXPECT_EQ(button->FocusedColor(), controls::readercolors::FocusedColor);
        EXPECT_EQ(button->MouseDownColor(), controls::readercolors::MouseDownColor);
        EXPECT_EQ(button->Cancel(), expected.button == &TfrmCntBook::btnClose);
    }

    QGroupBox *group = catalog->gbxBookName;
    EXPECT_EQ(group->geometry(), QRect(29, 39, 429, 316));
    QListWidget *list = catalog->lsbBookIndex;
    EXPECT_TRUE(group->isAncestorOf(list));
    EXPECT_EQ(list->size(), QSize(425, 239));
    EXPECT_EQ(list->font().family(), platform::MapFont(U("EucrosiaUPC"), 21).family());
    EXPECT_TRUE(list->font().bold());
    EXPECT_EQ(list->visualItemRect(list->item(0)).height(), 26);
    EXPECT_EQ(list->visualItemRect(list->item(1)).top(),
              list->visualItemRect(list->item(0)).top() + 26);

    // The strip: 37 pixels at the bottom of the group box, right under the list.
    QWidget *strip = catalog->btnContent->parentWidget();
    EXPECT_EQ(strip, catalog->btnOpenBook->parentWidget());
    EXPECT_EQ(strip->parentWidget(), group);
    EXPECT_EQ(strip->height(), 37);
    EXPECT_EQ(strip->geometry().top(), list->geometry().bottom() + 1);
    EXPECT_LE(strip->geometry().bottom(), group->height() - 1);
    EXPECT_GE(strip->geometry().bottom(), group->height() - 4);
    EXPECT_EQ(catalog->btnContent->geometry(), QRect(37, 3, 173, 32));
    EXPECT_EQ(catalog->btnOpenBook->geometry(), QRect(216, 3, 173, 32));
    EXPECT_EQ(catalog->btnContent->Caption(), U("ดูสารบัญ"));
    EXPECT_EQ(catalog->btnOpenBook->Caption(), U("เปิด"));
}

// Tab goes through the collection buttons 0 to 5, "ปิด", the list, and the Buddhadhamma button
// last; every collection button reloads the list as the focus enters it.
TEST_F(CatalogWindow, TabReloadsTheListAtEveryCollectionButtonInTabOrder) {
    writeLibrary();
    openCatalog();
    struct Stop {
        QWidget *control;
        const char *caption;
        int collection;
        QStringList lines;
    };
    const Stop stops[] = {
        {catalog->btnAttaList, "อรรถกถา", 1, AtthakathaNames},
        {catalog->btnMilinList, "มิลินทปัญหา", 2, MilindapanhaHeadings},
        {catalog->btnWisutList, "วิสุทธิมรรค", 3, VisuddhimaggaHeadings},
        {catalog->btnSara, "สารานุกรม", 4, EncyclopediaWords},
        {catalog->btnReadMine, "บทสวดต่างๆ", 5, ChantNames},
        {catalog->btnClose, "", 5, ChantNames}, // the caption goes, the lines stay
        {catalog->lsbBookIndex, "", 5, ChantNames},
        {catalog->RGNBtn1, "พุทธธรรม", 7, BuddhadhammaHeadings},
        {catalog->btnTripiList, "พระไตรปิฎก", 0, TipitakaNames},
    };
    for (const Stop &stop : stops) {
        type(Qt::Key_Tab);
        ASSERT_EQ(focused(), stop.control) << stop.caption;
        EXPECT_EQ(caption(), U(stop.caption));
        EXPECT_EQ(catalog->ListCollection, stop.collection);
        EXPECT_EQ(lines(), stop.lines) << stop.caption;
        EXPECT_EQ(catalog->selectedLine(), -1);
        expectStripDisabled();
    }
    // And back.
    type(Qt::Key_Backtab);
    EXPECT_EQ(focused(), catalog->RGNBtn1);
    type(Qt::Key_Backtab);
    EXPECT_EQ(focused(), catalog->lsbBookIndex);
    type(Qt::Key_Backtab);
    EXPECT_EQ(focused(), catalog->btnClose);
    EXPECT_EQ(main().request(), CatalogRequest);
}

struct CollectionCase {
    ButtonOf button;
    const char *caption;
    int collection;
    QStringList lines;
    bool contentsButton; // "ดูสารบัญ" offered for a line of this collection
};

const std::vector<CollectionCase> &Collections() {
    static const std::vector<CollectionCase> cases = {
        {&TfrmCntBook::btnTripiList, "พระไตรปิฎก", 0, TipitakaNames, true},
        {&TfrmCntBook::btnAttaList, "อรรถกถา", 1, AtthakathaNames, true},
        {&TfrmCntBook::btnMilinList, "มิลินทปัญหา", 2, MilindapanhaHeadings, false},
        {&TfrmCntBook::btnWisutList, "วิสุทธิมรรค", 3, VisuddhimaggaHeadings, true},
        {&TfrmCntBook::btnSara, "สารานุกรม", 4, EncyclopediaWords, false},
        {&TfrmCntBook::btnReadMine, "บทสวดต่างๆ", 5, ChantNames, false},
        {&TfrmCntBook::RGNBtn1, "พุทธธรรม", 7, BuddhadhammaHeadings, false},
    };
    return cases;
}

// The first line, highlighted as the list takes the focus, is the chosen one: the strip offers
// what can be done with it at once, and it stays so once every event is handled.
TEST_F(CatalogWindow, ClickingACollectionChoosesItsFirstLineAndFocusesTheList) {
    writeLibrary();
    openCatalog();
    // Starting from another collection each time, so that every click also moves the focus.
    for (const CollectionCase &collection : Collections()) {
        SCOPED_TRACE(collection.caption);
        click(collection.button);
        QApplication::processEvents();
        EXPECT_EQ(caption(), U(collection.caption));
        EXPECT_EQ(catalog->ListCollection, collection.collection);
        EXPECT_EQ(lines(), collection.lines);
        EXPECT_EQ(catalog->selectedLine(), 0);
        EXPECT_TRUE(catalog->lsbBookIndex->item(0)->isSelected());
        EXPECT_EQ(focused(), catalog->lsbBookIndex);
        EXPECT_EQ(catalog->btnContent->isEnabled(), collection.contentsButton);
        EXPECT_TRUE(catalog->btnOpenBook->isEnabled());
    }
}

// The same by the keyboard: Tab onto the collection, Space presses it, "เปิด" opens the line.
TEST_F(CatalogWindow, SpaceOnACollectionChoosesItsFirstLineAndItsOpenButtonOpensIt) {
    writeLibrary();
    openCatalog();
    type(Qt::Key_Tab);
    ASSERT_EQ(focused(), catalog->btnAttaList);
    type(Qt::Key_Space);
    QApplication::processEvents();
    EXPECT_EQ(catalog->selectedLine(), 0);
    EXPECT_TRUE(catalog->btnContent->isEnabled());
    ASSERT_TRUE(catalog->btnOpenBook->isEnabled());
    click(&TfrmCntBook::btnOpenBook);
    EXPECT_TRUE(closedWith(QDialog::Accepted));
    EXPECT_EQ(main().request(), 0x10000u);
}

TEST_F(CatalogWindow, ALineChosenInTheListOffersContentsOnlyForCanonVolumesAndVisuddhimagga) {
    writeLibrary();
    openCatalog();
    for (const CollectionCase &collection : Collections()) {
        SCOPED_TRACE(collection.caption);
        click(collection.button);
        clickLine(1);
        EXPECT_EQ(catalog->selectedLine(), 1);
        EXPECT_EQ(catalog->btnContent->isEnabled(), collection.contentsButton);
        EXPECT_TRUE(catalog->btnOpenBook->isEnabled());
        // A click on the line the program selected changes no selection and keeps the strip.
        click(collection.button);
        clickLine(0);
        EXPECT_EQ(catalog->btnContent->isEnabled(), collection.contentsButton);
        EXPECT_TRUE(catalog->btnOpenBook->isEnabled());
    }
}

TEST_F(CatalogWindow, ReturnAfterClickingAtthakathaOpensItsFirstVolume) {
    writeLibrary();
    openCatalog();
    click(&TfrmCntBook::btnAttaList);
    EXPECT_EQ(lines(), AtthakathaNames);
    EXPECT_EQ(catalog->selectedLine(), 0);
    EXPECT_EQ(focused(), catalog->lsbBookIndex);
    type(Qt::Key_Return);
    EXPECT_TRUE(closedWith(QDialog::Accepted));
    EXPECT_EQ(main().request(), 0x10000u);
    EXPECT_EQ(main().requestArg(), -1);
}

TEST_F(CatalogWindow, ReturnOpensTheLineTheKeyboardSelectedWhileContentsAreOffered) {
    writeLibrary();
    openCatalog();
    click(&TfrmCntBook::btnTripiList);
    type(Qt::Key_Down);
    EXPECT_EQ(catalog->selectedLine(), 1);
    EXPECT_TRUE(catalog->btnContent->isEnabled());
    EXPECT_TRUE(catalog->btnOpenBook->isEnabled());
    type(Qt::Key_Return);
    EXPECT_TRUE(closedWith(QDialog::Accepted));
    EXPECT_EQ(main().request(), 1u);
    EXPECT_EQ(main().requestArg(), -1);
}

TEST_F(CatalogWindow, TheThirdTipitakaVolumeOpensAtItsStart) {
    writeLibrary();
    openCatalog();
    clickLine(2);
    click(&TfrmCntBook::btnOpenBook);
    EXPECT_TRUE(closedWith(QDialog::Accepted));
    EXPECT_EQ(main().request(), 2u);
    EXPECT_EQ(main().requestArg(), -1);
}

enum class Gesture { OpenButton, DoubleClick, Return };

struct ContentsCase {
    const char *name;
    ButtonOf collection;
    int volume;
    QStringList headings;
    int heading;
    Gesture open;
    RequestCode request;
};

class CatalogContents : public CatalogWindow, public ::testing::WithParamInterface<ContentsCase> {};

// A canon volume's contents replace the volume list; the heading chosen there travels in
// RequestArg and the volume in Request.
TEST_P(CatalogContents, OpensTheVolumeAtTheChosenHeading) {
    const ContentsCase &c = GetParam();
    writeLibrary();
    openCatalog();
    click(c.collection);
    clickLine(c.volume);
    ASSERT_TRUE(catalog->btnContent->isEnabled());
    click(&TfrmCntBook::btnContent);
    EXPECT_TRUE(catalog->ContentsMode);
    EXPECT_EQ(catalog->ContentsVolume, c.volume);
    EXPECT_EQ(lines(), c.headings);
    EXPECT_EQ(catalog->selectedLine(), -1);
    EXPECT_EQ(focused(), catalog->lsbBookIndex);
    expectStripDisabled();

    clickLine(c.heading);
    EXPECT_FALSE(catalog->btnContent->isEnabled());
    EXPECT_TRUE(catalog->btnOpenBook->isEnabled());
    switch (c.open) {
    case Gesture::OpenButton: click(&TfrmCntBook::btnOpenBook); break;
    case Gesture::DoubleClick: doubleClickAt(linePoint(c.heading)); break;
    case Gesture::Return: type(Qt::Key_Return); break;
    }
    EXPECT_TRUE(closedWith(QDialog::Accepted));
    EXPECT_EQ(main().request(), c.request);
    EXPECT_EQ(main().requestArg(), c.heading);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    Volumes, CatalogContents,
    ::testing::Values(
        ContentsCase{"TipitakaThirdVolumeFifthHeading", &TfrmCntBook::btnTripiList, 2,
                     Numbered("ตอนที่ ", 1, 6), 4, Gesture::OpenButton, 2},
        ContentsCase{"TipitakaFirstVolumeByReturn", &TfrmCntBook::btnTripiList, 0,
                     {U("หัวข้อแรก"), U("หัวข้อสอง")}, 1, Gesture::Return, 0},
        ContentsCase{"AtthakathaSecondVolumeByDoubleClick", &TfrmCntBook::btnAttaList, 1,
                     {U("หัวข้อแรก"), U("หัวข้อสอง")}, 1, Gesture::DoubleClick, 0x10001}),
    [](const ::testing::TestParamInfo<ContentsCase> &row) { return std::string(row.param.name); });
// clang-format on

// In a volume's contents Return needs no heading: the volume opens at its start.
TEST_F(CatalogWindow, ReturnInContentsBeforeAHeadingIsChosenOpensTheVolumeAtItsStart) {
    writeLibrary();
    openCatalog();
    clickLine(2);
    click(&TfrmCntBook::btnContent);
    ASSERT_EQ(focused(), catalog->lsbBookIndex);
    ASSERT_EQ(catalog->selectedLine(), -1);
    type(Qt::Key_Return);
    EXPECT_TRUE(closedWith(QDialog::Accepted));
    EXPECT_EQ(main().request(), 2u);
    EXPECT_EQ(main().requestArg(), -1);
}

struct ChoiceCase {
    const char *name;
    ButtonOf collection;
    std::vector<Qt::Key> keys; // typed in the list after the click selected its first line
    Gesture open;
    RequestCode request;
    int requestArg;
};

class CatalogChoice : public CatalogWindow, public ::testing::WithParamInterface<ChoiceCase> {};

// A line of a plain list: a book or word goes into Request; a single book's heading goes into
// RequestArg with the single book's code.
TEST_P(CatalogChoice, LeavesTheRequestForTheChosenLine) {
    const ChoiceCase &c = GetParam();
    writeLibrary();
    openCatalog();
    click(c.collection);
    for (Qt::Key key : c.keys)
        type(key);
    // The line the program selects is the chosen one, as is a line a key moves to.
    EXPECT_TRUE(catalog->btnOpenBook->isEnabled());
    switch (c.open) {
    case Gesture::OpenButton: click(&TfrmCntBook::btnOpenBook); break;
    case Gesture::DoubleClick: doubleClickAt(linePoint(catalog->selectedLine())); break;
    case Gesture::Return: type(Qt::Key_Return); break;
    }
    EXPECT_TRUE(closedWith(QDialog::Accepted));
    EXPECT_EQ(main().request(), c.request);
    EXPECT_EQ(main().requestArg(), c.requestArg);
}

std::vector<Qt::Key> Downs(int count) {
    return std::vector<Qt::Key>(static_cast<std::size_t>(count), Qt::Key_Down);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    Lists, CatalogChoice,
    ::testing::Values(
        ChoiceCase{"TenthBuddhadhammaHeading", &TfrmCntBook::RGNBtn1, Downs(9), Gesture::OpenButton,
                   0x70000, 9},
        ChoiceCase{"FourthChantBook", &TfrmCntBook::btnReadMine, Downs(3), Gesture::Return,
                   0x50003, -1},
        ChoiceCase{"EncyclopediaWord120", &TfrmCntBook::btnSara, {Qt::Key_End}, Gesture::Return,
                   0x40000 + 120, -1},
        ChoiceCase{"SecondMilindapanhaHeading", &TfrmCntBook::btnMilinList, Downs(1),
                   Gesture::DoubleClick, 0x20000, 1},
        ChoiceCase{"FirstVisuddhimaggaHeading", &TfrmCntBook::btnWisutList, {}, Gesture::Return,
                   0x30000, 0},
        ChoiceCase{"SecondChantBookByDoubleClick", &TfrmCntBook::btnReadMine, Downs(1),
                   Gesture::DoubleClick, 0x50001, -1}),
    [](const ::testing::TestParamInfo<ChoiceCase> &row) { return std::string(row.param.name); });
// clang-format on

// "ดูสารบัญ" on Visuddhimagga keeps its headings and only changes the mode: the line it was
// pressed on travels in Request, the heading chosen afterwards in RequestArg.
TEST_F(CatalogWindow, VisuddhimaggaContentsKeepTheHeadingsAndPassTheLineOfTheContentsPress) {
    writeLibrary();
    openCatalog();
    click(&TfrmCntBook::btnWisutList);
    clickLine(1);
    EXPECT_TRUE(catalog->btnContent->isEnabled());
    EXPECT_TRUE(catalog->btnOpenBook->isEnabled());
    click(&TfrmCntBook::btnContent);
    EXPECT_TRUE(catalog->ContentsMode);
    EXPECT_EQ(catalog->ContentsVolume, 1);
    EXPECT_EQ(lines(), VisuddhimaggaHeadings);
    EXPECT_EQ(focused(), catalog->lsbBookIndex);
    EXPECT_EQ(catalog->selectedLine(), -1) << "no heading highlighted before one is chosen";
    expectStripDisabled();
    clickLine(2);
    EXPECT_FALSE(catalog->btnContent->isEnabled());
    EXPECT_TRUE(catalog->btnOpenBook->isEnabled());
    click(&TfrmCntBook::btnOpenBook);
    EXPECT_TRUE(closedWith(QDialog::Accepted));
    EXPECT_EQ(main().request(), 0x30001u);
    EXPECT_EQ(main().requestArg(), 2);
}

// Tab from a volume's contents reaches the Buddhadhamma button, which ends contents mode and
// reloads; the volume index of the earlier contents stays in Request's low bits.
TEST_F(CatalogWindow, TabbingOntoAnotherCollectionLeavesContentsMode) {
    writeLibrary();
    openCatalog();
    clickLine(2);
    click(&TfrmCntBook::btnContent);
    ASSERT_TRUE(catalog->ContentsMode);
    ASSERT_EQ(focused(), catalog->lsbBookIndex);
    type(Qt::Key_Tab);
    EXPECT_EQ(focused(), catalog->RGNBtn1);
    EXPECT_FALSE(catalog->ContentsMode);
    EXPECT_EQ(caption(), U("พุทธธรรม"));
    EXPECT_EQ(catalog->ListCollection, 7);
    EXPECT_EQ(lines(), BuddhadhammaHeadings);
    EXPECT_EQ(catalog->selectedLine(), -1);
    expectStripDisabled();

    clickLine(3);
    EXPECT_FALSE(catalog->btnContent->isEnabled());
    EXPECT_TRUE(catalog->btnOpenBook->isEnabled());
    click(&TfrmCntBook::btnOpenBook);
    EXPECT_TRUE(closedWith(QDialog::Accepted));
    EXPECT_EQ(main().request(), 0x70002u);
    EXPECT_EQ(main().requestArg(), 3);
}

// With the caption gone, "เปิด" no longer knows the list for Milindapanha's headings: the
// heading goes into Request and the book opens at its start.
TEST_F(CatalogWindow, TabbingToCloseEmptiesTheCaptionAndMilindapanhaThenOpensAtItsStart) {
    writeLibrary();
    openCatalog();
    click(&TfrmCntBook::btnMilinList);
    ASSERT_EQ(focused(), catalog->lsbBookIndex);
    type(Qt::Key_Backtab);
    EXPECT_EQ(focused(), catalog->btnClose);
    EXPECT_EQ(caption(), QString());
    EXPECT_EQ(lines(), MilindapanhaHeadings);
    EXPECT_EQ(catalog->selectedLine(), 0);
    EXPECT_TRUE(catalog->isVisible());
    type(Qt::Key_Tab);
    EXPECT_EQ(focused(), catalog->lsbBookIndex);
    type(Qt::Key_Down);
    EXPECT_EQ(catalog->selectedLine(), 1);
    type(Qt::Key_Return);
    EXPECT_TRUE(closedWith(QDialog::Accepted));
    EXPECT_EQ(main().request(), 0x20001u);
    EXPECT_EQ(main().requestArg(), -1);
}

TEST_F(CatalogWindow, EscOrCloseLeavesTheCatalogRequest) {
    writeLibrary();
    const std::vector<std::pair<const char *, std::function<void()>>> gestures = {
        {"Esc on the first button", [&] { type(Qt::Key_Escape); }},
        {"Esc in the list on a selected line",
         [&] {
             click(&TfrmCntBook::btnReadMine);
             clickLine(2);
             type(Qt::Key_Escape);
         }},
        {"Esc in a volume's contents",
         [&] {
             clickLine(1);
             click(&TfrmCntBook::btnContent);
             clickLine(0);
             type(Qt::Key_Escape);
         }},
        {"a click on ปิด",
         [&] {
             clickLine(1);
             click(&TfrmCntBook::btnClose);
         }},
        {"Return on ปิด",
         [&] {
             click(&TfrmCntBook::btnSara);
             type(Qt::Key_Backtab);
             type(Qt::Key_Return);
         }},
    };
    for (const auto &[name, gesture] : gestures) {
        SCOPED_TRACE(name);
        openCatalog();
        gesture();
        EXPECT_TRUE(closedWith(QDialog::Rejected));
        EXPECT_EQ(main().request(), CatalogRequest);
        EXPECT_EQ(main().requestArg(), -1);
    }
}

// Return or a double click in a list without a selection posts no request with index -1: the
// window stays open and waits for a line.
TEST_F(CatalogWindow, NoLineSelectedOutsideContentsPostsNothingAndKeepsTheWindowOpen) {
    writeLibrary();
    openCatalog();
    QTest::mouseClick(catalog->lsbBookIndex->viewport(), Qt::LeftButton, {}, belowTheLines());
    ASSERT_EQ(focused(), catalog->lsbBookIndex);
    EXPECT_EQ(catalog->selectedLine(), -1);
    expectStripDisabled();

    type(Qt::Key_Return);
    EXPECT_TRUE(catalog->isVisible());
    doubleClickAt(belowTheLines());
    EXPECT_TRUE(catalog->isVisible());
    EXPECT_EQ(main().request(), CatalogRequest);
    EXPECT_EQ(main().requestArg(), -1);

    // The first arrow key selects the first line.
    type(Qt::Key_Down);
    EXPECT_EQ(catalog->selectedLine(), 0);
    EXPECT_TRUE(catalog->btnOpenBook->isEnabled());
    // A press below the lines keeps the selection.
    QTest::mouseClick(catalog->lsbBookIndex->viewport(), Qt::LeftButton, {}, belowTheLines());
    EXPECT_EQ(catalog->selectedLine(), 0);
    type(Qt::Key_Return);
    EXPECT_TRUE(closedWith(QDialog::Accepted));
    EXPECT_EQ(main().request(), 0u);
    EXPECT_EQ(main().requestArg(), -1);
}

struct MissingListCase {
    const char *file;
    ButtonOf shows; // the collection whose list it is; nullptr: the list of the opening
    ButtonOf next;  // a collection that still works afterwards
    QStringList nextLines;
    RequestCode nextRequest;
};

class CatalogMissingList : public CatalogWindow,
                           public ::testing::WithParamInterface<MissingListCase> {};

TEST_P(CatalogMissingList, IsToldByNameAndTheWindowStaysUsable) {
    const MissingListCase &c = GetParam();
    writeLibrary();
    removeFile(c.file);
    MessageBoxes boxes;
    openCatalog();
    if (c.shows != nullptr)
        click(c.shows);
    Settle();
    ASSERT_EQ(boxes.texts.size(), 1);
    EXPECT_TRUE(boxes.texts.front().contains(QString::fromLatin1(c.file)))
        << boxes.texts.front().toStdString();
    ASSERT_TRUE(QTest::qWaitForWindowActive(catalog));
    EXPECT_TRUE(catalog->isVisible());
    EXPECT_EQ(lines(), QStringList());
    EXPECT_EQ(catalog->selectedLine(), -1);
    expectStripDisabled();

    click(c.next);
    EXPECT_EQ(lines(), c.nextLines);
    EXPECT_EQ(focused(), catalog->lsbBookIndex);
    type(Qt::Key_Return);
    Settle();
    EXPECT_EQ(boxes.texts.size(), 1);
    EXPECT_TRUE(closedWith(QDialog::Accepted));
    EXPECT_EQ(main().request(), c.nextRequest);
    EXPECT_EQ(main().requestArg(), -1);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    Files, CatalogMissingList,
    ::testing::Values(
        MissingListCase{"bible/tripi.lst", nullptr, &TfrmCntBook::btnAttaList, AtthakathaNames,
                        0x10000},
        MissingListCase{"bible/atta.lst", &TfrmCntBook::btnAttaList, &TfrmCntBook::btnTripiList,
                        TipitakaNames, 0},
        MissingListCase{"others/readmine.lst", &TfrmCntBook::btnReadMine, &TfrmCntBook::btnSara,
                        EncyclopediaWords, 0x40000}),
    [](const ::testing::TestParamInfo<MissingListCase> &row) {
        return std::filesystem::path(row.param.file).stem().string();
    });
// clang-format on

// The single books and the encyclopedia report a missing file by an empty list, silently.
TEST_F(CatalogWindow, AMissingContentsOrWordListLeavesTheListEmptyWithoutAMessage) {
    writeLibrary();
    for (const char *file :
         {"others/MILIN.TOC", "others/WISUT.TOC", "others/PUTTA.TOC", "others/SARA.LST"})
        removeFile(file);
    MessageBoxes boxes;
    openCatalog();
    for (ButtonOf button : {&TfrmCntBook::btnMilinList, &TfrmCntBook::btnWisutList,
                            &TfrmCntBook::RGNBtn1, &TfrmCntBook::btnSara}) {
        SCOPED_TRACE((catalog->*button)->Caption().toStdString());
        click(button);
        Settle();
        EXPECT_EQ(lines(), QStringList());
        // With no line to select, the focus stays on the button.
        EXPECT_EQ(focused(), catalog->*button);
        EXPECT_EQ(caption(), (catalog->*button)->Caption());
        expectStripDisabled();
    }
    EXPECT_EQ(boxes.texts, QStringList());
    EXPECT_TRUE(catalog->isVisible());
}

// A volume or chant book whose place holds no text is dimmed and marked; it can be neither
// selected nor opened, by click, double click (which would open the line selected before), arrow
// key or Return, while the lines around it open as before.
TEST_F(CatalogWindow, ALineWithoutTextIsDimmedMarkedAndNeverOpened) {
    writer::Library library = CatalogLibrary();
    library.tipitaka[0].text.clear();
    library.chants[1].text.clear();
    writeLibrary(library);
    const struct {
        ButtonOf button;
        int collection;
        QStringList names;
        int absent;
        int first; // the line the collection's button selects
    } cases[] = {
        {&TfrmCntBook::btnTripiList, TipitakaCollection, TipitakaNames, 0, 1},
        {&TfrmCntBook::btnReadMine, ChantCollection, ChantNames, 1, 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.collection);
        openCatalog();
        click(c.button);
        EXPECT_EQ(lines(), c.names);
        for (int row = 0; row < catalog->lsbBookIndex->count(); ++row) {
            const QListWidgetItem *line = catalog->lsbBookIndex->item(row);
            EXPECT_EQ(line->data(TfrmCntBook::AbsentMarkRole).toString(),
                      row == c.absent ? U("ไม่มีในคลังนี้") : QString())
                << row;
            EXPECT_EQ(line->flags().testFlag(Qt::ItemIsEnabled), row != c.absent) << row;
        }
        EXPECT_EQ(catalog->selectedLine(), c.first);
        EXPECT_TRUE(catalog->btnOpenBook->isEnabled()) << "the first line there is, chosen";
        clickLine(c.absent);
        EXPECT_EQ(catalog->selectedLine(), c.first);
        doubleClickAt(linePoint(c.absent));
        EXPECT_TRUE(catalog->isVisible());
        type(c.absent < c.first ? Qt::Key_Up : Qt::Key_Down);
        EXPECT_NE(catalog->selectedLine(), c.absent);
        clickLine(c.first);
        type(Qt::Key_Return);
        EXPECT_TRUE(closedWith(QDialog::Accepted));
        EXPECT_EQ(main().request(), MakeRequest(c.collection, c.first));
    }
}

// A collection none of whose files are in the library says what is missing over its empty
// list, without a message box, and the next collection shows its lines again.
TEST_F(CatalogWindow, ACollectionTheLibraryLacksSaysWhatIsMissingOverTheList) {
    writer::Library library = CatalogLibrary();
    library.atthakatha.clear();
    library.atthakathaLinks.clear();
    library.milindapanha.reset();
    library.encyclopedia.reset();
    library.chants.clear();
    writeLibrary(library);
    MessageBoxes boxes;
    openCatalog();
    const struct {
        ButtonOf button;
        parts::Part part;
    } cases[] = {
        {&TfrmCntBook::btnAttaList, parts::Part::Atthakatha},
        {&TfrmCntBook::btnMilinList, parts::Part::Milindapanha},
        {&TfrmCntBook::btnSara, parts::Part::Encyclopedia},
        {&TfrmCntBook::btnReadMine, parts::Part::ChantBooks},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE((catalog->*c.button)->Caption().toStdString());
        click(c.button);
        Settle();
        EXPECT_TRUE(catalog->lbMissingPart->isVisible());
        EXPECT_EQ(catalog->lbMissingPart->text(), MissingPartMessage(c.part));
        EXPECT_EQ(lines(), QStringList());
        EXPECT_EQ(focused(), catalog->*c.button);
        expectStripDisabled();
        click(&TfrmCntBook::btnWisutList);
        EXPECT_FALSE(catalog->lbMissingPart->isVisible());
        EXPECT_EQ(lines(), VisuddhimaggaHeadings);
    }
    EXPECT_EQ(boxes.texts, QStringList());
}

// The catalog request shows the window modally and leaves Request as the window left it.
TEST_F(CatalogWindow, TheCatalogRequestRunsTheWindowModally) {
    writeLibrary();
    main().setRequest(CatalogRequest);
    main().setRequestArg(-1);
    QStringList shown;
    test::ModalScript script;
    script.then<TfrmCntBook>([&](TfrmCntBook *window) {
        shown = QStringList();
        for (int row = 0; row < window->lsbBookIndex->count(); ++row)
            shown << window->lsbBookIndex->item(row)->text();
        test::TypeKey(window, Qt::Key_Escape);
    });
    main().RunRequest();
    EXPECT_TRUE(script.allRan());
    EXPECT_EQ(script.unscripted(), 0);
    EXPECT_EQ(shown, TipitakaNames);
    EXPECT_EQ(main().request(), CatalogRequest);
    EXPECT_EQ(main().requestArg(), -1);
}

} // namespace
} // namespace palora::shell
