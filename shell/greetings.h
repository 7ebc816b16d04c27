// The greeting windows over the page: the preface (portrait, scrolling text, a sound that closes
// it when it ends) and the scrolling window, which shows the introduction or the donor board.
// Their texts and pictures are files of the data root's "others" folder.
#pragma once

#include <QDialog>
#include <QImage>
#include <QStringList>

class QCheckBox;
class QLabel;
class QSoundEffect;
class QTimer;

namespace palora::controls {
class TRGNBtn;
class TShowBoard;
} // namespace palora::controls

namespace palora::shell {

class TfrmMain;

// The picture of a text: one line a row of the font's height, every line starting at the x
// that centres the second line (a text of one line centres that line).
QImage TextPicture(const QStringList &lines, const QFont &font, int width);

// "others/somdej" + width + ".bmp" under `appPath`; a width without its own picture takes the
// nearest smaller width's (the smallest there is when none is smaller).
QString PortraitPath(const QString &appPath, int screenWidth);

// The lines of a Windows-874 text file, or nothing (with the reason) when it cannot be read.
QStringList ReadTextLines(const QString &path, QString *error);

// What both windows share: the caption panel, the board, the check box and the skip button.
class GreetingWindow : public QDialog {
    Q_OBJECT

public:
    GreetingWindow(TfrmMain *main, const char *name);

    QLabel *pnTop = nullptr;
    controls::TShowBoard *ShowBoard1 = nullptr;
    QCheckBox *ckbAlwayOpen = nullptr;
    controls::TRGNBtn *btSkip = nullptr;

    virtual void btSkipClick();

protected:
    // The setting the check box writes at every click.
    virtual QString settingName() const = 0;
    void resizeEvent(QResizeEvent *event) override;
    // A file that could not be read is told; the window stays with what it has.
    void tellMissing(const QString &what);
    QImage textPictureOf(const QString &relativePath);

    TfrmMain *m_main;
    QImage m_picture;

private:
    void ckbAlwayOpenClick();
};

class TfrmPreface : public GreetingWindow {
    Q_OBJECT

public:
    explicit TfrmPreface(TfrmMain *main);
    ~TfrmPreface() override;

    // Whether an audio output is there to play the chime on: asked of the system, or decided by
    // a test.
    enum class AudioOutput { Detect, Present, Absent };
    static void setAudioOutputForTesting(AudioOutput output);

    QLabel *Image1 = nullptr;
    // The chime, played by Qt Multimedia's own WAV reader and audio output: no media framework
    // is needed. Null when the file is missing or there is no audio device to play it on.
    QSoundEffect *MediaPlayer1 = nullptr;
    QTimer *soundDelay = nullptr; // 1.8 s after showing, the sound starts

    void btSkipClick() override;
    // The player reports that it stopped: the sound has played to its end.
    void MediaPlayer1Notify();

protected:
    QString settingName() const override { return QStringLiteral("Show Preface"); }
    void showEvent(QShowEvent *event) override;

private:
    void FormShow();
    void prepareSound();
    void startSound();
    void soundPlayingChanged();
    void finish();

    bool m_soundStarted = false;
    bool m_shown = false;
    bool m_finished = false;
};

class TfrmScroll : public GreetingWindow {
    Q_OBJECT

public:
    enum class Mode { Introduction, Donors };
    TfrmScroll(TfrmMain *main, Mode mode);

    Mode mode() const { return m_mode; }

protected:
    QString settingName() const override { return QStringLiteral("Show Intro"); }
    void showEvent(QShowEvent *event) override;

private:
    void FormShow();

    Mode m_mode;
    bool m_shown = false;
};

} // namespace palora::shell
