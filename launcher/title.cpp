/*
 * Runs the title window from its preparation to the choice of what to start next, with timers
 * driving the steps. The constructor composes the picture while nothing is seen, then showEvent
 * places the window and starts Timer3, whose handler decides. It either waits on Timer4 before
 * starting the reader here, starts the launcher in the remembered folder, or runs the wizard.
 * m_rememberedFolder carries the outcome between these steps, and the wizard is given a pointer to
 * it. m_mayClose refuses closing until Timer2 fires or closeNow sets it, and every path of the
 * decision ends in closeNow.
 */
#include "launcher/title.h"

#include "controls/skin.h"
#include "launcher/install.h"
#include "platform/picturelibrary.h"
#include "platform/settings.h"
#include "platform/shell.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QMessageBox>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QTimer>
#include <QVersionNumber>

namespace palora::launcher {
namespace {

// The timer repeats, as QTimer does by default, so each handler that must run once stops its own
// timer first.
QTimer *MakeTimer(QObject *owner, int interval) {
    auto *timer = new QTimer(owner);
    timer->setInterval(interval);
    return timer;
}

// Without a screen a 1024 × 768 area is assumed, which puts the title at (192, 144).
QRect ScreenArea() {
    const QScreen *screen = QGuiApplication::primaryScreen();
    return screen != nullptr ? screen->geometry() : QRect(0, 0, 1024, 768);
}

// Where the title stands: centred, halves dropped.
QPoint TitlePlace() {
    const QRect screen = ScreenArea();
    return {screen.x() + (screen.width() - TitleWindowWidth) / 2,
            screen.y() + (screen.height() - TitleWindowHeight) / 2};
}

// What the screen shows where the title will stand; black where nothing can be read.
QImage ScreenBehindTitle() {
    QImage background(TitleWindowWidth, TitleWindowHeight, QImage::Format_BGR888);
    background.fill(Qt::black);
    QScreen *screen = QGuiApplication::primaryScreen();
    if (screen == nullptr)
        return background;
    // TitlePlace is in desktop coordinates but grabWindow counts from the screen's own corner, so
    // the corner is subtracted. On a screen that starts at x = 1920 the difference matters.
    const QPoint place = TitlePlace() - screen->geometry().topLeft();
    const QImage grabbed =
        screen->grabWindow(0, place.x(), place.y(), TitleWindowWidth, TitleWindowHeight).toImage();
    if (!grabbed.isNull()) {
        QPainter painter(&background);
        painter.drawImage(0, 0, grabbed);
    }
    return background;
}

// An installed reader stands beside this launcher: the folder of a package or of
// `cmake --install`, which nothing records.
bool ReaderBeside(const QString &folder) {
    // `folder` must end in a separator, because the name is simply appended. A medium is excluded
    // even when it holds an executable reader, so that it still leads to the installer.
    const QFileInfo reader(folder + QStringLiteral("palora"));
    return reader.isFile() && reader.isExecutable() && !IsMedium(folder);
}

} // namespace

QString OwnFolder() { return platform::ProgramFolder() + QLatin1Char('/'); }

bool IsMedium(const QString &folder) {
    return QFileInfo(platform::FindFileIgnoringCase(folder, QStringLiteral("filelist.txt")))
        .isFile();
}

QString VersionIn(const QString &folder) {
    QFile file(platform::FindFileIgnoringCase(folder, QStringLiteral("VERSION")));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    // At most 64 bytes are read, and trimming drops the line end so that the text can be shown and
    // compared.
    return QString::fromUtf8(file.read(64)).trimmed();
}

// Numbers are compared part by part, so "1.10" is newer than "1.9". Text after the number is
// ignored. An empty installed version parses to a null number, which sorts below any medium
// version that could be read.
bool IsNewerVersion(const QString &medium, const QString &installed) {
    const QVersionNumber mediumNumber = QVersionNumber::fromString(medium);
    if (mediumNumber.isNull())
        return false;
    return QVersionNumber::compare(mediumNumber, QVersionNumber::fromString(installed)) > 0;
}

TfrmMain::TfrmMain(const QString &ownFolder, const QString &titleLibrary, QWidget *parent)
    : QWidget(parent, Qt::Window | Qt::FramelessWindowHint), m_ownFolder(ownFolder) {
    setObjectName(QStringLiteral("frmMain"));
    setWindowTitle(QStringLiteral("พระไตรปิฎก ฉบับเวฬุโมรา"));
    setAttribute(Qt::WA_OpaquePaintEvent);
    QPalette colours = palette();
    colours.setColor(QPalette::Window, Qt::black);
    setPalette(colours);
    setAutoFillBackground(true);

    Timer1 = MakeTimer(this, 200);
    Timer2 = MakeTimer(this, 1000);
    Timer3 = MakeTimer(this, 500);
    Timer4 = MakeTimer(this, 8000);
    connect(Timer2, &QTimer::timeout, this, &TfrmMain::Timer2Timer);
    connect(Timer3, &QTimer::timeout, this, &TfrmMain::Timer3Timer);
    connect(Timer4, &QTimer::timeout, this, &TfrmMain::Timer4Timer);
    // Only Timer2 runs from construction; Timer3 waits for showEvent and Timer4 for the decision.
    Timer2->start();

    QApplication::setOverrideCursor(Qt::BusyCursor);
    resize(0, 0); // nothing is seen while the title is prepared
    prepareTitle(titleLibrary.isEmpty() ? platform::LauncherPictureLibraryPath() : titleLibrary);
    QApplication::restoreOverrideCursor();
}

TfrmMain::~TfrmMain() = default;

void TfrmMain::prepareTitle(const QString &libraryPath) {
    QImage title, text, mask;
    {
        // Released as soon as the pictures are read.
        const platform::PictureLibrary library(libraryPath);
        // Leaving early keeps m_title null, which paintEvent takes as a plain black window.
        if (!library.isOpen())
            return; // a black rectangle without a shape
        title = library.picture(QStringLiteral("titleorg"));
        text = library.picture(QStringLiteral("titletext"));
        mask = library.picture(QStringLiteral("titlemask"));
    }
    if (title.isNull())
        return;
    title = controls::ToPicture(title);
    if (!text.isNull()) {
        // The strip (0, 1)–(744, 131) lands at (73, 340); the painter clips it to the title.
        QPainter painter(&title);
        painter.drawImage(QPoint(73, 340), text, QRect(0, 1, 744, 130));
    }
    if (!mask.isNull()) {
        mask = controls::ToMask(mask);
        // The screen is grabbed during construction, before the window shows, so the title cannot
        // appear in its own background. The same mask serves the blend and the window's shape.
        controls::BlendThroughMask(ScreenBehindTitle(), title, mask);
        setMask(controls::RegionFromMask(mask));
    }
    m_title = title;
}

// Closing is barred again at each show, and the geometry replaces the zero size set by the
// constructor.
void TfrmMain::showEvent(QShowEvent *event) {
    QWidget::showEvent(event);
    m_mayClose = false;
    setGeometry(QRect(TitlePlace(), QSize(TitleWindowWidth, TitleWindowHeight)));
    Timer3->start();
    update();
}

void TfrmMain::paintEvent(QPaintEvent *) {
    QPainter painter(this);
    // WA_OpaquePaintEvent promises that each paint covers the whole window, so the fill comes
    // before the picture.
    painter.fillRect(rect(), Qt::black);
    if (!m_title.isNull())
        painter.drawImage(0, 0, m_title);
}

void TfrmMain::closeEvent(QCloseEvent *event) {
    if (m_mayClose)
        event->accept();
    else
        event->ignore();
}

void TfrmMain::Timer2Timer() {
    Timer2->stop();
    m_mayClose = true;
}

void TfrmMain::Timer3Timer() {
    // Stopped before anything below can run an event loop; the message box and the wizard both do,
    // and a repeating Timer3 would start a second decision inside them.
    Timer3->stop();
    QApplication::processEvents();
    m_rememberedFolder = platform::RecordedInstallPath();
    // A remembered folder without its trailing separator never equals the own folder. When
    // it is the same to the comparison, only the spelling this launcher runs from reaches it
    // on a file system that keeps case apart. A packaged launcher starts the reader it was
    // installed with, whatever a wizard recorded.
    if ((!m_rememberedFolder.isEmpty() && m_rememberedFolder.toLower() == m_ownFolder.toLower()) ||
        ReaderBeside(m_ownFolder)) {
        // From here on the own folder is the one to start from, and Timer4Timer reads it when the
        // eight seconds are over.
        m_rememberedFolder = m_ownFolder;
        Timer4->start();
        emit waitingToStartReader();
        return;
    }
    // reinstallWanted stands last because it may open a dialog, which makes sense only on a medium
    // with an installation remembered. Declining the offer falls through to starting the installed
    // launcher.
    if (!m_rememberedFolder.isEmpty() && IsMedium(m_ownFolder) && reinstallWanted()) {
        runInstaller(m_rememberedFolder);
        if (!m_rememberedFolder.isEmpty())
            platform::StartProgram(m_rememberedFolder, QStringLiteral("palora"));
        closeNow();
        return;
    }
    // A remembered folder whose launcher does not start is treated like no installation, and the
    // wizard then begins without a preset folder.
    if (m_rememberedFolder.isEmpty() ||
        !platform::StartProgram(m_rememberedFolder, QStringLiteral("setulan"))) {
        runInstaller();
        if (!m_rememberedFolder.isEmpty())
            platform::StartProgram(m_rememberedFolder, QStringLiteral("palora"));
    }
    closeNow();
}

bool TfrmMain::reinstallWanted() {
    // The keyboard is queried directly, since Shift may have been pressed before this window
    // received any key event.
    if (m_installRequested || QGuiApplication::queryKeyboardModifiers() & Qt::ShiftModifier)
        return true;
    const QString medium = VersionIn(m_ownFolder);
    const QString installed = VersionIn(m_rememberedFolder);
    if (!IsNewerVersion(medium, installed))
        return false;
    QMessageBox offer(QMessageBox::Question, QStringLiteral("ข้อความยืนยัน"),
                      QStringLiteral("แผ่นนี้มีพระไตรปิฎก ฉบับเวฬุโมรา รุ่น %1 ใหม่กว่ารุ่น %2 ที่ติดตั้งไว้ที่ %3\n"
                                     "จะติดตั้งใหม่หรือปรับรุ่นหรือไม่?\n"
                                     "(This medium holds version %1, newer than version %2 "
                                     "installed in %3. Reinstall / update it?)")
                          .arg(medium,
                               installed.isEmpty() ? QStringLiteral("เดิม (earlier)") : installed,
                               m_rememberedFolder),
                      QMessageBox::Yes | QMessageBox::No, this);
    offer.button(QMessageBox::Yes)->setText(QStringLiteral("ติดตั้งใหม่ / ปรับรุ่น"));
    offer.button(QMessageBox::No)->setText(QStringLiteral("เปิดโปรแกรมที่ติดตั้งไว้"));
    offer.setDefaultButton(QMessageBox::Yes);
    // Any answer but Yes keeps the installation as it is.
    return offer.exec() == QMessageBox::Yes;
}

void TfrmMain::Timer4Timer() {
    Timer4->stop();
    Timer1->stop();
    platform::StartProgram(m_rememberedFolder, QStringLiteral("palora"));
    closeNow();
}

// exec() blocks until the wizard ends, so callers can test m_rememberedFolder right after this
// returns. The folder is handed over before the wizard shows.
void TfrmMain::runInstaller(const QString &installFolder) {
    TfrmInstall wizard(m_ownFolder, &m_rememberedFolder, this);
    wizard.setInstallFolder(installFolder);
    wizard.exec();
}

// The flag must be set first, or closeEvent would ignore the close and the program would stay
// open.
void TfrmMain::closeNow() {
    m_mayClose = true;
    close();
}

} // namespace palora::launcher
