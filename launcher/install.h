// TfrmInstall: the installer wizard. It greets the user, lets them choose the installation
// folder while watching the free space there, then copies the files the medium's
// "filelist.txt" names, makes the shortcuts and records the folder as "Install Path".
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
struct FileListEntry;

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
    // The disk's answer: the volume of the nearest existing folder above (or at) `folder`,
    // which on Linux stands in for the drive root; nothing for an empty or relative path.
    static std::optional<qint64> FreeBytes(const QString &folder);
    // Where the folder choice starts: "/opt" when this user may write there (an administrator's
    // install), else the user's own data folder (~/.local/share), where a user's programs go.
    static QString ProgramFilesDir();

    // For tests: another free-space answer, other shortcut folders, a shorter closing pause.
    // Empty values bring back the real ones.
    static void setFreeSpaceQuery(FreeSpaceQuery query);
    static void setShortcutFolders(const QString &desktop, const QString &programs);
    static void setFinishPause(std::chrono::milliseconds pause);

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
    void install();
    bool copyFiles(const QString &folder, const QStringList &lines);
    QString copyFile(const FileListEntry &entry, const QString &folder, const QString &root);
    void record(const QString &folder);
    void finishPause();
    // A problem that leaves the installation incomplete, and one that does not.
    void fail(const QString &text);
    void note(const QString &text);

    QString m_sourceFolder;
    QString *m_remembered;
    bool m_mayClose = false;
    bool m_lowSpace = false;
    bool m_shown = false;
    bool m_nextCancels = false;
    bool m_failed = false;
    QStringList m_problems;
};

} // namespace palora::launcher
