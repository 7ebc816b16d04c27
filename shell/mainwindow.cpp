#include "shell/mainwindow.h"

#include "controls/skin.h"
#include "controls/skinneddialog.h"
#include "controls/textsize.h"
#include "controls/tshowboard.h"
#include "core/data/libraryparts.h"
#include "platform/fontmap.h"
#include "platform/picturelibrary.h"
#include "platform/settings.h"
#include "shell/bookmarkfile.h"
#include "shell/bookswitch.h"
#include "shell/greetings.h"
#include "shell/mainmenu.h"
#include "shell/missingpart.h"
#include "shell/msgbox.h"
#include "shell/readermemory.h"
#include "shell/searchbox.h"
#include "shell/viewnames.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QFile>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>
#include <QStatusTipEvent>

namespace palora::shell {

namespace {

const QColor MainColor(209, 197, 179);
const QColor StatusColor(61, 40, 14);
const char *const BannerHint = "คลิกซ้ายหรือกดปุ่ม ESC เรียกเมนูหลัก / "
                               "คลิกขวาหรือกดปุ่ม F8 สลับไปโปรแกรมอื่น";

// The title banner: a left click opens the main menu, a right click minimises the program.
class Banner : public QLabel {
public:
    explicit Banner(TfrmMain *main) : QLabel(main), m_main(main) {
        setCursor(Qt::PointingHandCursor);
        setStatusTip(QString::fromUtf8(BannerHint));
        setAttribute(Qt::WA_TranslucentBackground);
    }

protected:
    void mousePressEvent(QMouseEvent *event) override {
        if (event->button() == Qt::LeftButton)
            m_main->imgTitleBannerClick();
    }
    void mouseReleaseEvent(QMouseEvent *event) override {
        if (event->button() == Qt::RightButton)
            m_main->window()->showMinimized();
    }

private:
    TfrmMain *m_main;
};

} // namespace

TfrmMain::TfrmMain(const QString &appPath, QWidget *parent)
    : QWidget(parent, Qt::Window | Qt::FramelessWindowHint), AppPath(appPath) {
    setObjectName(QStringLiteral("frmMain"));
    setWindowTitle(QStringLiteral("พระไตรปิฎก ฉบับเวฬุโมรา"));
    setAttribute(Qt::WA_DeleteOnClose, false);

    {
        const platform::PictureLibrary library(platform::ReaderPictureLibraryPath());
        m_backTile = library.picture(QStringLiteral("laythai"));
    }

    m_status = new QLabel(this);
    m_status->setAlignment(Qt::AlignCenter);
    m_status->setAttribute(Qt::WA_TranslucentBackground);
    QFont statusFont = platform::MapFont(QStringLiteral("AngsanaUPC"), 27);
    statusFont.setBold(true);
    statusFont.setItalic(true);
    m_status->setFont(statusFont);
    QPalette statusColours = m_status->palette();
    statusColours.setColor(QPalette::WindowText, StatusColor);
    m_status->setPalette(statusColours);

    m_banner = new Banner(this);
    m_page = new QLabel(this);
    m_page->setObjectName(QStringLiteral("imgMainPage"));
    m_page->hide();

    // Started by the first paint: the start-up follows the window onto the screen at once.
    m_timer1.setInterval(0);
    m_timer1.setSingleShot(true);
    connect(&m_timer1, &QTimer::timeout, this, &TfrmMain::Timer1Timer);
    m_timer2.setInterval(1);
    m_timer2.setSingleShot(true);
    connect(&m_timer2, &QTimer::timeout, this, &TfrmMain::Timer2Timer);

    m_memory = std::make_unique<ReaderMemory>(this);
    m_bookmarks = std::make_unique<BookmarkFile>(this);
    m_textSize = controls::ClampedTextSize(platform::TextSizeSetting().get());
    m_wrapLines = platform::WrapLinesSetting().get();

    // Every key passes the main window first; every hint shows in its status line.
    qApp->installEventFilter(this);
}

TfrmMain::~TfrmMain() {
    qApp->removeEventFilter(this);
    // The reading windows go first: they may still ask things of this window as they go.
    for (int i = OpenBooks.count() - 1; i >= 0; --i)
        delete OpenBooks.windowAt(i);
    // What the windows told the memory as they went is not the user's doing.
    m_memory.reset();
}

std::string TfrmMain::appPathBytes() const { return QFile::encodeName(AppPath).toStdString(); }

void TfrmMain::showEvent(QShowEvent *event) {
    QWidget::showEvent(event);
    FormShow();
}

void TfrmMain::FormShow() {
    if (const QScreen *screen = QGuiApplication::primaryScreen())
        setGeometry(screen->geometry());
    QPalette colours = palette();
    colours.setColor(QPalette::Window, MainColor);
    setPalette(colours);
    setAutoFillBackground(true);
    layOut();
}

void TfrmMain::resizeEvent(QResizeEvent *event) {
    QWidget::resizeEvent(event);
    layOut();
}

void TfrmMain::layOut() {
    const int pageWidth = width() - 10;
    const int pageHeight = height() - 80;
    if (m_page->size() != QSize(pageWidth, pageHeight)) {
        m_page->setGeometry((width() - pageWidth) / 2, (height() - pageHeight) / 2 + 20, pageWidth,
                            pageHeight);
        if (m_page->pixmap().isNull() ||
            m_page->pixmap().deviceIndependentSize().toSize() != m_page->size()) {
            QPixmap plain(m_page->size());
            plain.fill(MainColor);
            m_page->setPixmap(plain);
        }
    }
    m_status->setGeometry(0, height() - 38, width(), 38);
    // The page's lower margin reaches into the status line: the line's text stays above it.
    m_status->raise();
    m_banner->move((width() - m_banner->width()) / 2, 5);
}

void TfrmMain::paintEvent(QPaintEvent *event) {
    QPainter painter(this);
    paintSurface(painter, event->rect());
    // A picture taken of the hidden window (grab, render) is not the window on screen.
    if (!m_startupScheduled && isVisible()) {
        m_startupScheduled = true;
        m_timer1.start();
    }
}

void TfrmMain::paintSurface(QPainter &painter, const QRect &area) const {
    if (m_backTile.isNull() || m_backTile.width() <= 0 || m_backTile.height() <= 0)
        return;
    const QSize tile = m_backTile.deviceIndependentSize().toSize();
    const int firstRow = area.top() / tile.height() * tile.height();
    const int firstColumn = area.left() / tile.width() * tile.width();
    for (int y = firstRow; y <= area.bottom(); y += tile.height())
        for (int x = firstColumn; x <= area.right(); x += tile.width())
            painter.drawImage(x, y, m_backTile);
}

QImage TfrmMain::surface(const QRect &area, int scale) const {
    // The window's own painting alone: no banner, page or reading window is part of it.
    QImage image(area.size() * scale, QImage::Format_RGB32);
    image.setDevicePixelRatio(scale);
    image.fill(MainColor);
    QPainter painter(&image);
    painter.translate(-area.topLeft());
    paintSurface(painter, area);
    painter.end();
    image.setDevicePixelRatio(1);
    return image.convertToFormat(QImage::Format_BGR888);
}

// Banner and page frame, composed over the window's painted surface at their places.
void TfrmMain::composeSkin() {
    const int scale = controls::SkinScale();
    const platform::PictureLibrary library(platform::ReaderPictureLibraryPath());
    if (!library.isOpen())
        return;
    const QString suffix = scale == 1 ? QString() : QStringLiteral("@2x");
    QImage banner = controls::ToPicture(library.picture(QStringLiteral("titlebanner") + suffix));
    const QImage bannerMask =
        controls::ToMask(library.picture(QStringLiteral("titlebanner_mask") + suffix));
    if (!banner.isNull() && !bannerMask.isNull()) {
        const QSize size = banner.size() / scale;
        const QRect area((width() - size.width()) / 2, 5, size.width(), size.height());
        controls::BlendThroughMask(surface(area, scale), banner, bannerMask);
        banner.setDevicePixelRatio(scale);
        m_banner->setPixmap(QPixmap::fromImage(banner));
        m_banner->setGeometry(area);
        // The banner lies over the page's upper edge; outside its shape the page shows.
        const QImage logicalMask =
            scale == 1 ? bannerMask
                       : bannerMask.scaled(size, Qt::IgnoreAspectRatio, Qt::FastTransformation);
        m_banner->setMask(controls::RegionFromMask(logicalMask));
        m_banner->raise();
    }
    const QRect pageArea = m_page->geometry();
    const QImage behind = surface(pageArea, scale);
    const controls::ComposedSkin frame =
        controls::ComposeWindowSkin(pageArea.size(), behind, scale);
    if (!frame.picture.isNull())
        m_page->setPixmap(QPixmap::fromImage(frame.picture));
}

void TfrmMain::Timer1Timer() {
    composeSkin();
    m_banner->move((width() - m_banner->width()) / 2, 5);
    // A library built from text may have neither greeting: start-up goes on without them,
    // while a window asked for by its key tells what the library lacks.
    if (platform::ShowPrefaceSetting().get()) {
        if (parts::HasPart(appPathBytes(), parts::Part::Preface))
            ShowPreface(true);
        else
            qInfo("palora: the library has no preface to show");
    }
    if (platform::ShowIntroSetting().get()) {
        if (parts::HasPart(appPathBytes(), parts::Part::Introduction))
            ShowIntro(true);
        else
            qInfo("palora: the library has no introduction to show");
    }
    emit greetingsDone();
    m_memory->reopen();
    m_startupDone = true;
    UpdateMainPage();
    emit startupFinished();
}

void TfrmMain::Timer2Timer() { imgTitleBannerClick(); }

void TfrmMain::UpdateMainPage() {
    m_page->setVisible(!OpenBooks.isEmpty());
    if (BookClosed && !OpenBooks.isEmpty()) {
        int survivor = OpenBooks.count() - 1;
        if (ClosedPartner != -1)
            survivor = ClosedPartner;
        CurrentBook = survivor;
        if (ReadingWindow *window = OpenBooks.windowAt(CurrentBook)) {
            window->hide();
            placeInBookArea(window);
            window->PartnerIndex = -1;
            window->show();
            window->raise();
            // The keys go on to the book that stays, as they went to the one that closed.
            window->focusText();
        }
    }
    BookClosed = false;
    if (!m_page->isVisible()) {
        CurrentBook = -1;
        m_timer2.start();
    }
}

QRect TfrmMain::bookArea() const {
    const QRect page = m_page->geometry();
    const int width = page.width() - 80;
    const int height = page.height() - 100;
    return {page.left() + (page.width() - width) / 2, page.top() + (page.height() - height) / 2,
            width, height};
}

void TfrmMain::placeInBookArea(QWidget *window) const { window->setGeometry(bookArea()); }

void TfrmMain::imgTitleBannerClick() {
    CanQuit = false;
    {
        TfrmMainMenu menu(this);
        QMetaObject::invokeMethod(this, &TfrmMain::mainMenuShown, Qt::QueuedConnection);
        menu.exec();
    }
    BookClosed = false;
    if (CanQuit)
        return;
    UpdateMainPage();
}

bool TfrmMain::ConfirmExit() { return AskToQuit(this); }

void TfrmMain::QuitProgram() {
    m_memory->save();
    CanQuit = true;
    m_quitRequested = true;
    m_timer1.stop();
    m_timer2.stop();
    hide();
    // Leaves every modal run and the main loop; a process without a loop ends here too.
    QMetaObject::invokeMethod(qApp, &QCoreApplication::quit, Qt::QueuedConnection);
}

void TfrmMain::closeEvent(QCloseEvent *event) {
    // A close from the system is refused until the user has confirmed quitting.
    if (CanQuit)
        event->accept();
    else
        event->ignore();
}

bool TfrmMain::isKeyActedOn(const QKeyEvent *key) const {
    return m_keyActedOn.event == key && m_keyActedOn.key == key->key() &&
           m_keyActedOn.timestamp == key->timestamp();
}

void TfrmMain::AppHint(const QString &hint) {
    const qsizetype bar = hint.indexOf(QLatin1Char('|'));
    m_status->setText(bar < 0 ? hint : hint.mid(bar + 1));
}

void TfrmMain::showError(const QString &what, const QString &detail) {
    QMessageBox box(QMessageBox::Warning, windowTitle(), what, QMessageBox::Ok, this);
    box.setInformativeText(detail);
    box.exec();
}

void TfrmMain::tellMissingPart(const QString &message) {
    QMessageBox box(QMessageBox::Information, windowTitle(), message, QMessageBox::Ok, this);
    box.exec();
}

namespace {

// The greeting windows open over the page, in the book area, modally.
void ShowOverPage(TfrmMain &main, QDialog &window) {
    main.imgMainPage()->show();
    QCoreApplication::processEvents();
    main.placeInBookArea(&window);
    window.exec();
}

} // namespace

void TfrmMain::ShowPreface(bool atStartup) {
    if (!parts::HasPart(appPathBytes(), parts::Part::Preface)) {
        tellMissingPart(MissingPartMessage(parts::Part::Preface));
        if (!atStartup) {
            BookClosed = false;
            UpdateMainPage();
        }
        return;
    }
    TfrmPreface preface(this);
    preface.ckbAlwayOpen->setChecked(platform::ShowPrefaceSetting().get());
    ShowOverPage(*this, preface);
    if (!atStartup) {
        BookClosed = false;
        UpdateMainPage();
    }
}

void TfrmMain::ShowIntro(bool atStartup) {
    TfrmScroll intro(this, TfrmScroll::Mode::Introduction);
    intro.ckbAlwayOpen->setChecked(platform::ShowIntroSetting().get());
    ShowOverPage(*this, intro);
    if (!atStartup) {
        BookClosed = false;
        UpdateMainPage();
    }
}

void TfrmMain::ShowDonors() {
    if (!parts::HasPart(appPathBytes(), parts::Part::Donors)) {
        tellMissingPart(MissingPartMessage(parts::Part::Donors));
        UpdateMainPage();
        return;
    }
    TfrmScroll donors(this, TfrmScroll::Mode::Donors);
    donors.ckbAlwayOpen->hide();
    donors.ShowBoard1->setInterval(50);
    ShowOverPage(*this, donors);
    UpdateMainPage();
}

ReadingWindow *TfrmMain::openBook(RequestCode request) {
    RunRequest(request, -1);
    return currentWindow();
}

void TfrmMain::openSearch(const QString &selectedText, RequestCode bookCode, int resultsVolume,
                          int resultsCollection) {
    ShowSearchBoxFromView(this, selectedText, bookCode, resultsVolume, resultsCollection);
}

void TfrmMain::showOpenBooks(ReadingWindow *owner, bool sortFirst) {
    RunBookSwitch(this, owner, sortFirst);
    rememberChange();
}

void TfrmMain::bookClosing(ReadingWindow *window) {
    // The partner's index once the closing window has left the list: any book of a pair may
    // close, not only the current one.
    const int closing = OpenBooks.indexOf(window->BookKey);
    const int partner = window->PartnerIndex;
    ClosedPartner = partner >= 0 && closing >= 0 && partner > closing ? partner - 1 : partner;
    BookClosed = true;
    OpenBooks.removeAt(closing);
    UpdateMainPage();
    SearchText.clear();
    rememberChange();
}

void TfrmMain::positionChanged(ReadingWindow *) { rememberChange(); }

int TfrmMain::textPercent() const { return controls::TextSizePercent(m_textSize); }

void TfrmMain::changeTextSize(int steps) { setTextSize(m_textSize + steps); }

void TfrmMain::setTextSize(int step) {
    step = controls::ClampedTextSize(step);
    if (step == m_textSize)
        return;
    m_textSize = step;
    platform::TextSizeSetting().set(step);
    for (int i = 0; i < OpenBooks.count(); ++i)
        if (ReadingWindow *window = OpenBooks.windowAt(i))
            window->setTextPercent(textPercent());
}

void TfrmMain::setWrapLines(bool wrap) {
    if (wrap == m_wrapLines)
        return;
    m_wrapLines = wrap;
    platform::WrapLinesSetting().set(wrap);
    for (int i = 0; i < OpenBooks.count(); ++i)
        if (ReadingWindow *window = OpenBooks.windowAt(i))
            window->setWrapLines(wrap);
}

void TfrmMain::jumpFrom(ReadingWindow *window) {
    if (!m_recordJumps || window == nullptr)
        return;
    if (const std::optional<places::Place> place = window->place())
        m_jumps.leave(*place);
}

void TfrmMain::rememberChange() {
    // Windows that go after the main window's own end tell no change.
    if (m_memory)
        m_memory->changed();
}

bool TfrmMain::pageShown() const { return m_page->isVisible(); }
void TfrmMain::showPage(bool shown) { m_page->setVisible(shown); }
void TfrmMain::guideClosed() { UpdateMainPage(); }

void TfrmMain::ShowSearchBox() {
    SearchFailed = false;
    RunSearchBox(this, SearchText);
    BookClosed = false;
    UpdateMainPage();
}

void TfrmMain::followReader(QWidget *widget) {
    if (widget->window() != this)
        return;
    for (QWidget *at = widget; at != nullptr && at != this; at = at->parentWidget()) {
        if (auto *reading = qobject_cast<ReadingWindow *>(at)) {
            const int index = OpenBooks.indexOf(reading->BookKey);
            if (index >= 0 && OpenBooks.windowAt(index) == reading && index != CurrentBook) {
                CurrentBook = index;
                rememberChange();
            }
            return;
        }
    }
}

bool TfrmMain::eventFilter(QObject *watched, QEvent *event) {
    switch (event->type()) {
    case QEvent::StatusTip: AppHint(static_cast<QStatusTipEvent *>(event)->tip()); break;
    case QEvent::FocusIn:
    case QEvent::MouseButtonPress:
        if (auto *widget = qobject_cast<QWidget *>(watched))
            followReader(widget);
        break;
    case QEvent::KeyPress: {
        // The main window previews the keys of every control inside it; modal windows over it
        // handle their own. A key goes first to the focus widget and then, when the widget
        // ignores it, up its parents: it is acted on at the first of these only. The action may
        // move the focus (a modal window opened and closed), so the key is recognised on its
        // way up by the event itself, not by where the focus is now.
        auto *widget = qobject_cast<QWidget *>(watched);
        auto *key = static_cast<QKeyEvent *>(event);
        if (widget == nullptr || widget->window() != this || isKeyActedOn(key))
            break;
        // The window's own focus child: where the window sends its keys, active or not.
        QWidget *first = focusWidget() != nullptr ? focusWidget() : this;
        if (widget != first)
            break;
        if (key->key() == Qt::Key_Escape && widget->property(TakesEscapeProperty).toBool())
            break;
        // The reader's other keys act in the reading window that holds the focus, and go no
        // further.
        if (const auto action = controls::ReaderKeyActionOf(key->keyCombination())) {
            for (QWidget *at = widget; at != nullptr && at != this; at = at->parentWidget())
                if (auto *reading = qobject_cast<ReadingWindow *>(at)) {
                    reading->readerKey(*action);
                    return true;
                }
            break;
        }
        m_keyActedOn = {key, key->key(), key->timestamp()};
        FormKeyDown(key->key());
        // Forgotten once the key has gone its way (the event's memory is used again later); not
        // before the action returns, since a modal window runs the event loop inside it.
        QMetaObject::invokeMethod(
            this, [this] { m_keyActedOn = {}; }, Qt::QueuedConnection);
        break;
    }
    default: break;
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace palora::shell
