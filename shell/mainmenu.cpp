/*
 * Shows a modal, frameless menu centred over the main window, shaped by a mask and painted with a
 * picture blended into what lies behind it. A choice leaves in one of two ways. Books and exit
 * move the menu off the screen and let a timer run the job; search, donors and the built-in guide
 * hide the menu and run the job directly. While the timed way is under way, m_leaving turns
 * further choices away. Function keys are caught before the buttons see them and are run here,
 * passed to the main window or swallowed.
 */
#include "shell/mainmenu.h"

#include "controls/readercolors.h"
#include "controls/skin.h"
#include "controls/skinneddialog.h"
#include "controls/trgnbtn.h"
#include "guide/guidefiles.h"
#include "guide/guidepage.h"
#include "platform/picturelibrary.h"
#include "platform/shell.h"
#include "shell/mainwindow.h"
#include "shell/msgbox.h"
#include "shell/viewnames.h"

#include <QApplication>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QMessageBox>
#include <QPainter>
#include <QScreen>

namespace palora::shell {

namespace {

constexpr QSize DesignSize(199, 425);
constexpr int LeaveInterval = 20; // ms
constexpr int SlideStep = 30;

// The pointer to member lets one loop create each button and store it in its own public field.
struct ButtonDesign {
    controls::TRGNBtn *TfrmMainMenu::*member;
    const char *name;
    const char *caption;
    int top;
    const char *hint;
};

// The tops lie 63 apart: a button of 60 and a gap of 3. The last one ends at 317 + 60 = 377,
// inside the design height of 425.
constexpr ButtonDesign Buttons[] = {
    {&TfrmMainMenu::btnBooks, "btnBooks", "คัมภีร์", 65, "เปิดรายชื่อคัมภีร์"},
    {&TfrmMainMenu::btnTools, "btnTools", "ค้นหา", 128,
     "เรียกเครื่องมือค้นหาคำศัพท์จากพระไตรปิฎกหรืออรรถกถา"},
    {&TfrmMainMenu::btnGuide, "btnGuide", "แนะนำ", 191, "ให้คำแนะนำการใช้งาน"},
    {&TfrmMainMenu::btnDonate, "btnDonate", "ผู้บริจาค", 254, "รายนามผู้บริจาค"},
    {&TfrmMainMenu::btnClose, "btnClose", "ปิดโปรแกรม", 317, "ยกเลิกการใช้งานโปรแกรม"},
};

// Gives the first row below the screen in desktop coordinates, not a plain height. QRect::bottom()
// is the last row inside, so a screen of 1080 rows at y = 0 gives 1079 + 1 = 1080. Without a
// screen it gives 0.
int ScreenHeight(const QWidget *widget) {
    const QScreen *screen = widget->screen();
    if (screen == nullptr)
        screen = QGuiApplication::primaryScreen();
    return screen != nullptr ? screen->geometry().bottom() + 1 : 0;
}

} // namespace

TfrmMainMenu::TfrmMainMenu(TfrmMain *main)
    : QDialog(main, Qt::Dialog | Qt::FramelessWindowHint), m_main(main) {
    setObjectName(QStringLiteral("frmMainMenu"));
    setWindowTitle(QStringLiteral("พระไตรปิฎก ฉบับเวฬุโมรา"));
    setModal(true);
    setFont(controls::SkinnedDialog::ThaiFont(QStringLiteral("AngsanaUPC"), 27));
    QPalette colours = palette();
    colours.setColor(QPalette::Window, controls::readercolors::WindowColor);
    setPalette(colours);
    setAutoFillBackground(true);
    setFixedSize(DesignSize);
    loadPicture();

    for (const ButtonDesign &design : Buttons) {
        auto *button = new controls::TRGNBtn(QString::fromUtf8(design.caption), this);
        button->setObjectName(QLatin1String(design.name));
        button->setGeometry(44, design.top, 120, 60);
        button->setStatusTip(QString::fromUtf8(design.hint));
        button->setFocusPolicy(Qt::StrongFocus);
        controls::useReaderColors(*button);
        // Without the filter a focused button would get the function keys before the menu.
        button->installEventFilter(this);
        this->*design.member = button;
    }
    connect(btnBooks, &controls::TRGNBtn::clicked, this, &TfrmMainMenu::btnBooksClick);
    connect(btnTools, &controls::TRGNBtn::clicked, this, &TfrmMainMenu::btnToolsClick);
    connect(btnGuide, &controls::TRGNBtn::clicked, this, &TfrmMainMenu::btnGuideClick);
    connect(btnDonate, &controls::TRGNBtn::clicked, this, &TfrmMainMenu::btnDonateClick);
    connect(btnClose, &controls::TRGNBtn::clicked, this, &TfrmMainMenu::btnCloseClick);

    m_leaveTimer.setInterval(LeaveInterval);
    connect(&m_leaveTimer, &QTimer::timeout, this, &TfrmMainMenu::leaveTimerTick);
}

// Gives the banner its hint back, but only if it was taken, the banner still exists and the main
// window is not about to quit.
TfrmMainMenu::~TfrmMainMenu() {
    if (m_hintSaved && m_banner && !(m_main && m_main->canQuit()))
        m_banner->setStatusTip(m_savedHint);
}

// Copies what is behind the menu at the moment of construction, so the main window must already
// have its place and size. If pictures are missing, the design size and plain background set by
// the constructor stay.
void TfrmMainMenu::loadPicture() {
    const platform::PictureLibrary library(platform::ReaderPictureLibraryPath());
    if (!library.isOpen())
        return; // a plain cream rectangle of the design size
    int scale = controls::SkinScale();
    auto load = [&library](const QString &name, int at) {
        return library.picture(name + (at == 1 ? QString() : QStringLiteral("@2x")));
    };
    QImage picture = load(QStringLiteral("bgmainmenu"), scale);
    QImage mask = load(QStringLiteral("bgmainmenu_mask"), scale);
    // Picture and mask must have the same scale, so if either is missing at the larger one, both
    // are loaded again at scale 1.
    if ((picture.isNull() || mask.isNull()) && scale != 1) {
        scale = 1;
        picture = load(QStringLiteral("bgmainmenu"), scale);
        mask = load(QStringLiteral("bgmainmenu_mask"), scale);
    }
    if (picture.isNull() || mask.isNull()) {
        qWarning("palora: the picture library has no main menu picture; the menu goes plain");
        return;
    }
    picture = controls::ToPicture(picture);
    mask = controls::ToMask(mask);
    // Widget sizes and regions count logical pixels: a picture of 398 x 850 at scale 2 makes a
    // window of 199 x 425.
    const QSize size = picture.size() / scale;
    // Fast scaling picks existing pixels, so no in-between values appear along the mask's edge.
    const QImage logicalMask =
        scale == 1 ? mask : mask.scaled(size, Qt::IgnoreAspectRatio, Qt::FastTransformation);
    m_region = controls::RegionFromMask(logicalMask);
    setFixedSize(size);

    // What the main window shows where the menu will stand.
    QRect behind(QPoint(), size);
    // The same centring as in showEvent(); if the two differed, the blended edges would not match
    // what is behind them.
    if (m_main != nullptr)
        behind.moveTopLeft(m_main->mapToGlobal(
            QPoint((m_main->width() - size.width()) / 2, (m_main->height() - size.height()) / 2)));
    controls::BlendThroughMask(controls::CaptureBehind(behind, scale, m_main), picture, mask);
    // Makes the scaled picture draw at its logical size from the window's corner.
    picture.setDevicePixelRatio(scale);
    m_background = picture;
    setMask(m_region);
}

// Places the menu anew at every show, as the main window may have moved or changed size since.
void TfrmMainMenu::showEvent(QShowEvent *event) {
    if (m_main != nullptr) {
        // The banner's hint would otherwise show in the status line behind the menu.
        if (!m_hintSaved) {
            // Saved at the first show only: a later one would find the hint already cleared and
            // lose the real text.
            m_banner = m_main->imgTitleBanner();
            m_savedHint = m_banner->statusTip();
            m_hintSaved = true;
        }
        m_banner->setStatusTip(QString());
        // Relative to the main window: a height of 700 and a menu of 425 give 137. The window's
        // origin is added below to get desktop coordinates.
        RestPosition = (m_main->height() - height()) / 2;
        SlidePosition = m_main->height();
        const QPoint origin = m_main->mapToGlobal(QPoint(0, 0));
        move(origin.x() + (m_main->width() - width()) / 2, origin.y() + RestPosition);
    }
    QPalette colours = palette();
    colours.setColor(QPalette::Window, controls::readercolors::WindowColor);
    setPalette(colours);
    if (!m_region.isEmpty())
        setMask(m_region);
    // Without this an earlier choice to exit would still decide which job the timer runs.
    ExitChosen = false;
    QDialog::showEvent(event);
}

void TfrmMainMenu::paintEvent(QPaintEvent *event) {
    QDialog::paintEvent(event);
    if (!m_background.isNull()) {
        QPainter painter(this);
        painter.drawImage(0, 0, m_background);
    }
}

// A key that FormKeyDown() does not take, such as Space, goes on to the button as usual.
bool TfrmMainMenu::eventFilter(QObject *watched, QEvent *event) {
    // The menu sees the keys before its buttons do.
    if (event->type() == QEvent::KeyPress && watched->isWidgetType() &&
        static_cast<QWidget *>(watched)->window() == this &&
        FormKeyDown(static_cast<QKeyEvent *>(event))) {
        event->accept();
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

void TfrmMainMenu::keyPressEvent(QKeyEvent *event) {
    if (FormKeyDown(event))
        event->accept();
    else
        QWidget::keyPressEvent(event); // not QDialog's: Esc must not close the menu by itself
}

// Returns true for every key the menu claims, including those it does nothing with, so that they
// go no further.
bool TfrmMainMenu::FormKeyDown(QKeyEvent *event) {
    const int key = event->key();
    switch (key) {
    case Qt::Key_F1:
    case Qt::Key_F2:
    case Qt::Key_F6:
    case Qt::Key_F11:
        if (m_leaving)
            return true;
        // The menu is hidden before the main window acts on the key, and closed only when that
        // call has returned.
        hide();
        if (m_main != nullptr)
            m_main->FormKeyDown(key);
        close();
        return true;
    case Qt::Key_F8:
        if (m_main != nullptr)
            m_main->showMinimized();
        return true;
    case Qt::Key_F12: btnCloseClick(); return true;
    case Qt::Key_Escape:
        // Escape leads back to a book, so with none open it is swallowed and the menu stays.
        if (m_leaving || m_main == nullptr || m_main->openBooks().isEmpty())
            return true;
        close();
        if (ReadingWindow *current = m_main->currentWindow()) {
            current->show();
            current->raise();
        }
        return true;
    case Qt::Key_F3:
    case Qt::Key_F4:
    case Qt::Key_F5:
    case Qt::Key_F7:
    case Qt::Key_F9:
    // In the main window these keys act on the current book window, so they are swallowed while
    // the menu is up.
    case Qt::Key_F10: return true;
    default: return false;
    }
}

void TfrmMainMenu::btnBooksClick() {
    if (m_leaving)
        return;
    ChosenJob = 0;
    startLeaving();
}

void TfrmMainMenu::btnCloseClick() {
    if (m_leaving)
        return;
    ExitChosen = true;
    startLeaving();
}

// Moves the menu below the screen at once without hiding it; the job waits for the timer.
void TfrmMainMenu::startLeaving() {
    m_leaving = true;
    move(x(), ScreenHeight(this));
    m_leaveTimer.start();
}

// SlidePosition starts at the main window's height. At 700 the first tick is not past it, so it
// moves the menu to 730; the second tick, 20 ms later, finds 730 > 700 and runs the job.
void TfrmMainMenu::leaveTimerTick() {
    const int mainHeight = m_main != nullptr ? m_main->height() : 0;
    if (SlidePosition > mainHeight) {
        // Stopped before the job, because a job that runs its own event loop would otherwise be
        // started again by the next tick.
        m_leaveTimer.stop();
        if (ExitChosen)
            exitJob();
        else
            catalogJob();
        return;
    }
    SlidePosition += SlideStep;
    move(x(), SlidePosition);
}

void TfrmMainMenu::catalogJob() {
    hide();
    close();
    if (m_main == nullptr)
        return;
    // The job number, counted from one, goes into the bits from 20 up: ChosenJob 0 gives 1 << 20 =
    // 1048576. Code and argument must both be set before RunRequest().
    m_main->setRequest(static_cast<RequestCode>(ChosenJob + 1) << 20);
    m_main->setRequestArg(-1);
    m_main->RunRequest();
}

// Asks while the menu still exists as the question's parent. The answer is stored in the main
// window before closing, as the destructor reads it to decide about the banner's hint.
void TfrmMainMenu::exitJob() {
    const bool quit = AskToQuit(this);
    if (m_main != nullptr)
        m_main->setCanQuit(quit);
    close();
    if (!quit || m_main == nullptr)
        return;
    try {
        m_main->QuitProgram();
    } catch (...) {
        // The program is ending; nothing is left to report to.
    }
}

void TfrmMainMenu::btnToolsClick() { leaveFor(&TfrmMain::ShowSearchBox); }

void TfrmMainMenu::btnDonateClick() { leaveFor(&TfrmMain::ShowDonors); }

// Takes a member function of the main window or a lambda alike. The m_leaving test keeps a second
// job from starting during a timed leave.
void TfrmMainMenu::leaveFor(const std::function<void(TfrmMain &)> &job) {
    if (m_leaving)
        return;
    // The menu is off the screen before the window of the job comes up.
    hide();
    close();
    // Lets the hiding take effect on the screen before the job opens anything.
    QApplication::processEvents();
    if (m_main != nullptr)
        job(*m_main);
}

// Tests m_leaving itself, since the test in leaveFor() would come only after the manual had been
// opened.
void TfrmMainMenu::btnGuideClick() {
    if (m_main == nullptr || m_leaving)
        return;
    // The desktop shows the manual in its own program; the menu stays.
    if (platform::OpenDocument(
            platform::FindFileIgnoringCase(m_main->appPath(), QStringLiteral("Helptripitaka.doc"))))
        return;
    // No program here opens the manual, or it is missing: say so, and show the guide built into
    // the reader instead.
    leaveFor([](TfrmMain &main) {
        // By now the menu is closed, so the main window is the parent of the message and of the
        // guide.
        QMessageBox box(QMessageBox::Information, main.windowTitle(),
                        QStringLiteral("เปิดคู่มือ \"Helptripitaka.doc\" ไม่ได้: "
                                       "เครื่องนี้ไม่มีโปรแกรมที่เปิดแฟ้มนี้ได้ หรือไม่มีแฟ้มนี้\n"
                                       "จะเปิดคำแนะนำการใช้งานในโปรแกรมแทน"),
                        QMessageBox::Ok, &main);
        box.exec();
        // Reached only after the user has dismissed the message, as exec() waits for that.
        guide::RunGuide(&main, nullptr, 0, guide::MainTopic);
    });
}

} // namespace palora::shell
