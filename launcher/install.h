// TfrmInstall: the installer wizard. It greets the user, lets them choose the installation
// folder while watching the free space there, then has the Installer copy the files the
// medium's "filelist.txt" names, make the shortcuts and record the folder as "Install Path",
// and shows its progress.
#pragma once

#include <QDialog>
#include <QString>
#include <QStringList>

#include <chrono>
#include <functional>
#include <optional>

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QStackedWidget;

namespace palora::launcher {

class TFolderTree;

class TfrmInstall : public QDialog {
    Q_OBJECT

public:
    static constexpr qint64 RequiredBytes = 170000000;

    // `sourceFolder` holds "filelist.txt" and the files it names (the launcher's own folder).
    // `rememberedFolder` is the launcher's remembered installation folder: a cancel empties it.
    TfrmInstall(const QString &sourceFolder, QString *rememberedFolder, QWidget *parent = nullptr);
    ~TfrmInstall() override;

    // The free bytes this user may write at `folder`, or nothing when that cannot be told.
    using FreeSpaceQuery = std::function<std::optional<qint64>(const QString &folder)>;
    // Where the folder choice starts: "/opt" when this user may write there (an administrator's
    // install), else the user's own data folder (~/.local/share), where a user's programs go.
    static QString ProgramFilesDir();

    // For tests: another free-space answer, a shorter closing pause. Empty values bring back
    // the real ones.
    static void setFreeSpaceQuery(FreeSpaceQuery query);
    static void setFinishPause(std::chrono::milliseconds pause);

    // Offers `folder` instead of the programs folder: a reinstall over an installation.
    void setInstallFolder(const QString &folder);

    QStackedWidget *Notebook1 = nullptr;
    QWidget *Panel1 = nullptr;
    QLabel *lbFreeSpace = nullptr;
    QPushButton *btnNext = nullptr;   // "ทำต่อไป", the default button
    QPushButton *btnCancel = nullptr; // "ยกเลิก", the cancel button
    // Page 0, "First Step".
    QPlainTextEdit *Memo1 = nullptr;
    // Page 1, "Second Step".
    TFolderTree *FldTree = nullptr;
    QLabel *Label1 = nullptr;
    QLineEdit *edInstallPath = nullptr;
    // Page 2, "Finish".
    QLabel *lbDesc = nullptr;
    QProgressBar *ProgressBar1 = nullptr;
    QLabel *lbPercent = nullptr;
    // What went wrong during the installation, one problem a line; shown only when there is one.
    QPlainTextEdit *memoProblems = nullptr;

    bool lowSpace() const { return m_lowSpace; }
    QStringList problems() const { return m_problems; }

    void FldTreeChange();
    void edInstallPathChange();
    // Leaving the box: the folder gets its trailing "/".
    void edInstallPathExit();
    void btnNextClick();
    void btnCancelClick();
    // Esc: the cancel button, which is btnCancel on pages 0 and 1 and btnNext after the copy.
    void reject() override;

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void FormShow();
    void checkFreeSpace();
    // The checks of "เริ่มติดตั้ง" before anything is written; false keeps the folder page.
    bool folderAccepted();
    void install();
    void showProblem(const QString &text);
    void finishPause();

    QString m_sourceFolder;
    QString *m_remembered;
    QString m_installFolder;
    bool m_mayClose = false;
    bool m_lowSpace = false;
    bool m_shown = false;
    bool m_nextCancels = false;
    QStringList m_problems;
};

} // namespace palora::launcher
