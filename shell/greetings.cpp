/*
 * Builds the frameless greeting dialogs and fills them from the "others" folder. The base class
 * lays out caption, board, check box and skip button. Each derived window loads its content on its
 * first show event, after activating the layout, because the pictures are made to the board's real
 * width. The result is kept in m_picture, handed to the board, and only then is the board set
 * active. The preface adds a portrait and a delayed sound; the end of the sound and the skip
 * button meet in finish(), which closes the window once.
 */
#include "shell/greetings.h"

#include "controls/readercolors.h"
#include "controls/trgnbtn.h"
#include "controls/tshowboard.h"
#include "core/data/textlines.h"
#include "platform/fontmap.h"
#include "platform/settings.h"
#include "platform/thaicodec.h"
#include "shell/mainwindow.h"

#include <QAudioDevice>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QHBoxLayout>
#include <QLabel>
#include <QMediaDevices>
#include <QMessageBox>
#include <QPainter>
#include <QRegularExpression>
#include <QScreen>
#include <QSoundEffect>
#include <QTimer>
#include <QUrl>
#include <QVBoxLayout>

#include <map>

namespace palora::shell {

namespace {

const QColor WindowColor(249, 233, 193);
const QColor TextColor(61, 40, 14);
constexpr int TopHeight = 36;
constexpr int BottomHeight = 39;
constexpr int SoundDelayMs = 1800;

// Shared by all preface windows of the process. Detect asks the system; the other two values force
// the answer.
TfrmPreface::AudioOutput g_audioOutput = TfrmPreface::AudioOutput::Detect;

// A forced answer returns before Qt Multimedia is asked for a device.
bool HasAudioOutput() {
    if (g_audioOutput != TfrmPreface::AudioOutput::Detect)
        return g_audioOutput == TfrmPreface::AudioOutput::Present;
    return !QMediaDevices::defaultAudioOutput().isNull();
}

QString OthersPath(const QString &appPath, const QString &name) {
    return QDir(appPath).filePath(QStringLiteral("others/") + name);
}

} // namespace

// Works without a window: the caller supplies the font and the pixel width, and the height follows
// from the number of lines.
QImage TextPicture(const QStringList &lines, const QFont &font, int width) {
    const QFontMetrics metrics(font);
    const int h = metrics.height();
    // A QImage with a zero side is null and cannot be painted on, so both sides are at least 1. An
    // empty text therefore gives a strip of background one pixel high.
    QImage picture(std::max(1, width), std::max(1, h * static_cast<int>(lines.size())),
                   QImage::Format_RGB32);
    picture.fill(WindowColor);
    if (lines.isEmpty())
        return picture;
    // The second line decides where every line starts; a text of one line centres that line.
    const QString &measure = lines.size() >= 2 ? lines[1] : lines[0];
    const int x = (width - metrics.horizontalAdvance(measure)) / 2;
    QPainter painter(&picture);
    painter.setFont(font);
    painter.setPen(TextColor);
    // drawText() takes the baseline, not the top of the row, hence the ascent: with a height of 40
    // and an ascent of 30 the baselines lie at 30, 70, 110.
    for (qsizetype k = 0; k < lines.size(); ++k)
        painter.drawText(x, h * static_cast<int>(k) + metrics.ascent(), lines[k]);
    return picture;
}

// The result can name a file that does not exist, when the folder holds no usable portrait, so the
// caller must check that the picture loads.
QString PortraitPath(const QString &appPath, int screenWidth) {
    const QString exact = OthersPath(appPath, QStringLiteral("somdej%1.bmp").arg(screenWidth));
    if (QFile::exists(exact))
        return exact;
    // The widths there are pictures for, and the nearest smaller one.
    static const QRegularExpression name(QStringLiteral("^somdej(\\d+)\\.bmp$"));
    // Kept sorted by number rather than by file name: as text, 1024 would come before 800.
    std::map<int, QString> widths;
    const QDir others(QDir(appPath).filePath(QStringLiteral("others")));
    // The wildcard also lets through names with other characters after "somdej"; the expression
    // keeps those with digits only.
    for (const QString &file : others.entryList({QStringLiteral("somdej*.bmp")}, QDir::Files)) {
        const auto match = name.match(file);
        if (match.hasMatch())
            widths[match.captured(1).toInt()] = others.filePath(file);
    }
    if (widths.empty())
        return exact; // missing: told by the window
    // upper_bound() finds the first width greater than the screen's, so the entry before it is the
    // nearest that fits. With pictures for 800, 1024 and 1280, a screen of 1100 finds 1280 and
    // steps back to 1024. A screen of 1920 finds the end and steps back to 1280. A screen of 640
    // finds the first entry, which has nothing before it, so 800 is taken.
    auto above = widths.upper_bound(screenWidth);
    if (above == widths.begin())
        return above->second;
    return std::prev(above)->second;
}

// *error is written only when the file cannot be opened. A caller that tells failure by the text
// must pass in an empty string.
QStringList ReadTextLines(const QString &path, QString *error) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        if (error != nullptr)
            *error = file.errorString();
        return {};
    }
    const QByteArray bytes = file.readAll();
    QStringList lines;
    // The raw bytes are split before they are decoded. Windows-874 uses one byte a character, so a
    // split cannot cut a character in two. The view points into bytes, which must outlive the
    // loop.
    for (const std::string &line :
         SplitListLines(std::string_view(bytes.constData(), std::size_t(bytes.size()))))
        lines << platform::FromWindows874(line);
    return lines;
}

// Builds what both windows share; the derived constructors then set titles and board intervals and
// may rearrange the layout. No file is read here, since the board has no final width yet.
GreetingWindow::GreetingWindow(TfrmMain *main, const char *name)
    : QDialog(main, Qt::Dialog | Qt::FramelessWindowHint), m_main(main) {
    setObjectName(QLatin1String(name));
    setAutoFillBackground(true);
    QPalette colours = palette();
    colours.setColor(QPalette::Window, WindowColor);
    colours.setColor(QPalette::WindowText, TextColor);
    setPalette(colours);
    setFont(platform::MapFont(QStringLiteral("AngsanaUPC"), 27));

    // Parented to the dialog, which deletes its children; the member pointers do not own them.
    pnTop = new QLabel(this);
    pnTop->setObjectName(QStringLiteral("pnTop"));
    pnTop->setFixedHeight(TopHeight);
    pnTop->setAlignment(Qt::AlignCenter);

    ShowBoard1 = new controls::TShowBoard(this);
    ShowBoard1->setObjectName(QStringLiteral("ShowBoard1"));
    ShowBoard1->setColor(WindowColor);

    auto *bottom = new QWidget(this);
    bottom->setObjectName(QStringLiteral("pnBottom"));
    bottom->setFixedHeight(BottomHeight);
    ckbAlwayOpen = new QCheckBox(QStringLiteral("แสดงหน้านี้ทุกครั้งที่เรียกใช้งาน"), bottom);
    ckbAlwayOpen->setObjectName(QStringLiteral("ckbAlwayOpen"));
    QFont small = platform::MapFont(QStringLiteral("AngsanaUPC"), 21);
    small.setBold(true);
    ckbAlwayOpen->setFont(small);
    QPalette green = ckbAlwayOpen->palette();
    green.setColor(QPalette::WindowText, QColor(0, 128, 0));
    ckbAlwayOpen->setPalette(green);
    ckbAlwayOpen->setChecked(true);
    // The bottom panel has no layout, so its children are placed by hand. A box 25 high gets y =
    // (39 - 25) / 2 = 7.
    ckbAlwayOpen->move(10, (BottomHeight - ckbAlwayOpen->sizeHint().height()) / 2);
    ckbAlwayOpen->resize(ckbAlwayOpen->sizeHint());
    btSkip = new controls::TRGNBtn(QStringLiteral("ข้ามหน้านี้ไป >>"), bottom);
    btSkip->setObjectName(QStringLiteral("btSkip"));
    controls::useReaderColors(*btSkip);
    btSkip->setFont(small);
    btSkip->resize(156, 32);

    // Only the board has a stretch factor, so it takes the height the two fixed panels leave: 600
    // - 36 - 39 = 525 in a window 600 high.
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(pnTop);
    column->addWidget(ShowBoard1, 1);
    column->addWidget(bottom);

    // btSkipClick() is virtual, so in the preface this click reaches the override that also stops
    // the sound.
    connect(btSkip, &controls::TRGNBtn::clicked, this, [this] { btSkipClick(); });
    connect(ckbAlwayOpen, &QCheckBox::clicked, this, &GreetingWindow::ckbAlwayOpenClick);
}

// Keeps the skip button at the right edge, which no layout does for it: in a window 800 wide it
// stands at x = 800 - 156 - 10 = 634.
void GreetingWindow::resizeEvent(QResizeEvent *event) {
    QDialog::resizeEvent(event);
    btSkip->move(width() - btSkip->width() - 10, (BottomHeight - btSkip->height()) / 2);
}

// Stops the board before the picture is let go, then ends the dialog with the Accepted result.
void GreetingWindow::btSkipClick() {
    ShowBoard1->setActive(false);
    m_picture = QImage();
    accept();
}

// Saves at the click, not when the window closes, under the name the derived class gives. If the
// write fails, the user is told and the box keeps its new state.
void GreetingWindow::ckbAlwayOpenClick() {
    if (!platform::WriteSetting(platform::SettingScope::User, settingName(),
                                ckbAlwayOpen->isChecked() ? QStringLiteral("1")
                                                          : QStringLiteral("0")))
        QMessageBox::warning(this, windowTitle(),
                             QStringLiteral("บันทึกการตั้งค่าไม่ได้ (the setting cannot be saved)"));
}

// Returns before the message appears. The lambda holds its own copy of the text, and with this as
// the timer's context the message is dropped if the window is destroyed first.
void GreetingWindow::tellMissing(const QString &what) {
    // Told once the window is up, so that it stays behind the message with what it has.
    QTimer::singleShot(0, this, [this, what] { QMessageBox::warning(this, windowTitle(), what); });
}

// Needs an activated layout, as it reads the board's width. An unreadable file gives no lines, so
// the caller still gets the one-pixel background picture while the message waits.
QImage GreetingWindow::textPictureOf(const QString &relativePath) {
    QString error;
    const QString path = OthersPath(m_main->appPath(), relativePath);
    const QStringList lines = ReadTextLines(path, &error);
    if (!error.isEmpty())
        tellMissing(QStringLiteral("เปิดแฟ้มไม่ได้ (cannot open) ") + path + QStringLiteral("\n") +
                    error);
    return TextPicture(lines, font(), ShowBoard1->width());
}

TfrmPreface::TfrmPreface(TfrmMain *main) : GreetingWindow(main, "frmPreface") {
    // Not drawn (the window has no frame), but named to the desktop and on its messages.
    setWindowTitle(QStringLiteral("คำอนุโมทนา"));
    pnTop->setText(QStringLiteral("คำอนุโมทนา โดย คณะผู้จัดทำโปรแกรม"));
    Image1 = new QLabel(this);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setAlignment(Qt::AlignCenter);
    // The window's size is the book area's: the portrait fits into it, not it around the portrait.
    Image1->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Ignored);
    // The portrait sits left of the board.
    auto *column = static_cast<QVBoxLayout *>(layout());
    // Taking the board out of the column leaves it a child of the dialog, so it can go into the
    // row below.
    column->removeWidget(ShowBoard1);
    auto *middle = new QHBoxLayout;
    middle->setSpacing(0);
    middle->addWidget(Image1);
    middle->addWidget(ShowBoard1, 1);
    // With the board removed the column holds the caption at 0 and the bottom panel at 1;
    // inserting at 1 puts the row between them.
    column->insertLayout(1, middle, 1);
    ShowBoard1->setInterval(130);

    soundDelay = new QTimer(this);
    soundDelay->setSingleShot(true);
    soundDelay->setInterval(SoundDelayMs);
    connect(soundDelay, &QTimer::timeout, this, &TfrmPreface::startSound);
}

TfrmPreface::~TfrmPreface() = default;

// Read when a preface is first shown, so it must be set before that. It stays in force for later
// windows until it is set again.
void TfrmPreface::setAudioOutputForTesting(AudioOutput output) { g_audioOutput = output; }

// Show events can come more than once for a window; the flag keeps the files from being loaded and
// the sound from being started again.
void TfrmPreface::showEvent(QShowEvent *event) {
    GreetingWindow::showEvent(event);
    if (!m_shown) {
        m_shown = true;
        FormShow();
    }
}

void TfrmPreface::FormShow() {
    const QScreen *screen = this->screen();
    const int screenWidth = screen != nullptr ? screen->geometry().width() : 1024;
    // The portrait column takes a third of the screen, 640 of 1920, and the board gets the rest of
    // the row.
    Image1->setFixedWidth(screenWidth / 3);
    // Applies the new width now; without it the sizes read below would be those from before the
    // change.
    layout()->activate();
    const QString portrait = PortraitPath(m_main->appPath(), screenWidth);
    QImage picture(portrait);
    // A missing portrait does not end the preface: the text is still loaded and scrolled.
    if (picture.isNull()) {
        tellMissing(QStringLiteral("เปิดแฟ้มภาพไม่ได้ (cannot open the picture) ") + portrait);
    } else {
        // A picture taller or wider than its area is shown smaller, never cut.
        if (picture.height() > Image1->height() || picture.width() > Image1->width())
            picture = picture.scaled(Image1->size(), Qt::KeepAspectRatio, Qt::SmoothTransformation);
        Image1->setPixmap(QPixmap::fromImage(picture));
    }

    m_picture = textPictureOf(QStringLiteral("preface.txt"));
    ShowBoard1->SetPicture(m_picture);
    ShowBoard1->setActive(true);

    prepareSound();
}

// The sound is a greeting, not the content: when it cannot be played the preface stays silent
// and the user leaves it with the button. Only the terminal hears why.
void TfrmPreface::prepareSound() {
    // Every early return leaves MediaPlayer1 null and the timer unstarted, so the other methods
    // must allow for a null player.
    const QString sound = OthersPath(m_main->appPath(), QStringLiteral("sound.wav"));
    if (!QFile::exists(sound)) {
        qInfo("palora: no preface sound: %s is missing", qUtf8Printable(sound));
        return;
    }
    if (!HasAudioOutput()) {
        // Without a device the effect "plays" at once and stops, which would close the preface.
        qInfo("palora: no audio output device: the preface stays silent");
        return;
    }
    MediaPlayer1 = new QSoundEffect(this);
    // Both signals are connected before the source is set, so that a failure reported during
    // loading is not missed.
    connect(MediaPlayer1, &QSoundEffect::statusChanged, this, [this, sound] {
        if (MediaPlayer1->status() != QSoundEffect::Error)
            return;
        qInfo("palora: the preface sound %s cannot be played", qUtf8Printable(sound));
        soundDelay->stop();
    });
    connect(MediaPlayer1, &QSoundEffect::playingChanged, this, &TfrmPreface::soundPlayingChanged);
    MediaPlayer1->setSource(QUrl::fromLocalFile(sound));
    soundDelay->start();
}

// Checks the status again, because an error reported inside setSource() comes before the timer is
// started, when stopping it has no effect.
void TfrmPreface::startSound() {
    if (MediaPlayer1 != nullptr && !m_finished && MediaPlayer1->status() != QSoundEffect::Error)
        MediaPlayer1->play();
}

// The signal comes at the start and at the stop. Only a stop after a seen start counts as the end
// of the sound.
void TfrmPreface::soundPlayingChanged() {
    if (MediaPlayer1->isPlaying())
        m_soundStarted = true;
    else if (m_soundStarted)
        MediaPlayer1Notify();
}

void TfrmPreface::MediaPlayer1Notify() { finish(); }

void TfrmPreface::btSkipClick() { finish(); }

void TfrmPreface::finish() {
    if (m_finished)
        return;
    // Set before the player is stopped: stop() can lead through soundPlayingChanged() back into
    // this method, which must then return at once.
    m_finished = true;
    soundDelay->stop();
    if (MediaPlayer1 != nullptr)
        MediaPlayer1->stop();
    // Named with its class on purpose. A virtual call would reach the preface's own override, come
    // back to finish() and return early, leaving the window open.
    GreetingWindow::btSkipClick();
}

// The mode is fixed for the window's life; it decides the title here and the content at the first
// show.
TfrmScroll::TfrmScroll(TfrmMain *main, Mode mode)
    : GreetingWindow(main, "frmScroll"), m_mode(mode) {
    setWindowTitle(mode == Mode::Donors ? QStringLiteral("รายนามผู้บริจาค")
                                        : QStringLiteral("คำปรารภ"));
    ShowBoard1->setInterval(100);
}

void TfrmScroll::showEvent(QShowEvent *event) {
    GreetingWindow::showEvent(event);
    if (!m_shown) {
        m_shown = true;
        FormShow();
    }
}

// In either mode a file that cannot be read is reported, and the board still receives what there
// is: a null picture for the donors, a strip of background for the introduction.
void TfrmScroll::FormShow() {
    layout()->activate();
    if (m_mode == Mode::Donors) {
        pnTop->setText(QStringLiteral("รายนามผู้บริจาค"));
        const QString path = OthersPath(m_main->appPath(), QStringLiteral("donataterlist.bmp"));
        const QImage donors(path);
        if (donors.isNull()) {
            tellMissing(QStringLiteral("เปิดแฟ้มภาพไม่ได้ (cannot open the picture) ") + path);
        } else {
            // As wide as the board and as high as the donor picture, so nothing is scaled.
            m_picture = QImage(ShowBoard1->width(), donors.height(), QImage::Format_RGB32);
            // The margins take the colour of a pixel just inside the picture's corner, so that
            // they blend with its background.
            m_picture.fill(donors.pixelColor(1, 1));
            // The painter ends with this block, before m_picture is handed to the board.
            QPainter painter(&m_picture);
            // A picture 600 wide on a board of 800 starts at x = 100; one of 1000 starts at -100
            // and loses 100 pixels at each side.
            painter.drawImage((m_picture.width() - donors.width()) / 2, 0, donors);
        }
    } else {
        pnTop->setText(QStringLiteral("คำปรารภ"));
        m_picture = textPictureOf(QStringLiteral("intro.txt"));
    }
    ShowBoard1->SetPicture(m_picture);
    ShowBoard1->setActive(true);
}

} // namespace palora::shell
