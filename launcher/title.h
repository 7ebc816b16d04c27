// The launcher's title window: a shaped picture over the desktop that decides, half a second
// after it shows, whether to start the installed reader, hand over to the installed launcher
// or run the installer wizard (also over an installation, when the medium is newer or the
// user asks for it).
#pragma once

#include <QImage>
#include <QString>
#include <QWidget>

class QTimer;

namespace palora::launcher {

inline constexpr int TitleWindowWidth = 640;
inline constexpr int TitleWindowHeight = 480;

class TfrmMain : public QWidget {
    Q_OBJECT

public:
    // `ownFolder` is where this launcher runs from; `titleLibrary` the picture library of its
    // title ("glendor.rcc" beside the program when empty).
    explicit TfrmMain(const QString &ownFolder, const QString &titleLibrary = {},
                      QWidget *parent = nullptr);
    ~TfrmMain() override;

    const QString &ownFolder() const { return m_ownFolder; }
    // Empty when nothing is remembered, or after the installer was cancelled.
    QString &rememberedFolder() { return m_rememberedFolder; }
    bool mayClose() const { return m_mayClose; }
    const QImage &titlePicture() const { return m_title; }
    // `setulan --install`: from a medium, install even over an installation.
    void setInstallRequested(bool requested) { m_installRequested = requested; }

    QTimer *Timer1; // title animation of an older build: never started here
    QTimer *Timer2; // one second after creation: the window may close
    QTimer *Timer3; // half a second after showing: the decision
    QTimer *Timer4; // eight seconds of title before the installed reader starts

signals:
    // The decision found this launcher to be the installed copy and waits for Timer4.
    void waitingToStartReader();

protected:
    void showEvent(QShowEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    void prepareTitle(const QString &library);
    void Timer2Timer();
    void Timer3Timer();
    void Timer4Timer();
    // Whether to install from this medium over the installation in the remembered folder:
    // asked for (--install, or Shift held while the title shows), or offered when the medium
    // is newer.
    bool reinstallWanted();
    void runInstaller(const QString &installFolder = {});
    void closeNow();

    QString m_ownFolder;
    QString m_rememberedFolder;
    QImage m_title;
    bool m_mayClose = false;
    bool m_installRequested = false;
};

// The running program's folder with its trailing separator.
QString OwnFolder();

// A distribution medium: the folder holds "filelist.txt".
bool IsMedium(const QString &folder);

// The version in the "VERSION" file the medium writer puts on a medium, and the installation
// copies; empty when `folder` has none.
QString VersionIn(const QString &folder);

// Whether a medium of version `medium` is newer than an installation of version `installed`
// (dotted numbers). An unknown medium version is not newer; an installation without one is
// older than any, as it predates versioned media.
bool IsNewerVersion(const QString &medium, const QString &installed);

} // namespace palora::launcher
