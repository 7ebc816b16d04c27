// The installation without its window: the folder checks, the copy of what the medium's
// "filelist.txt" names, the desktop and menu entries, the recorded "Install Path", and the
// record of all it wrote, which uninstalling removes again. The wizard drives it and shows
// its progress.
#pragma once

#include <QObject>
#include <QString>
#include <QStringList>

#include <optional>

namespace palora::launcher {

struct FileListEntry;
struct InstallRecord;

// `folder` with a slash at its end.
QString WithSlash(const QString &folder);

class Installer : public QObject {
    Q_OBJECT

public:
    enum class Outcome {
        NoFileList,         // the medium has no "filelist.txt": nothing was done
        UnreadableFileList, // it cannot be read: nothing was done
        Complete,
        Incomplete, // something is missing; problems() says what
    };

    // What an uninstall did: whether the folder held a record, and what it left and why.
    struct Removal {
        bool found = false;
        QStringList problems;
    };

    // `sourceFolder` holds "filelist.txt" and the files it names (the medium's root).
    explicit Installer(QString sourceFolder, QObject *parent = nullptr);
    ~Installer() override;

    // Where the entries go; an empty folder brings back the default.
    void setDesktopFolder(const QString &folder);
    void setMenuFolder(const QString &folder);
    QString desktopFolder() const;
    QString menuFolder() const;

    // $XDG_DESKTOP_DIR, else the desktop folder of the user's folders.
    static QString DefaultDesktopFolder();
    // The menu folder every user sees when this process may write it (an administrator's
    // installation), else the user's own ($XDG_DATA_HOME/applications).
    static QString DefaultMenuFolder();
    // "applications" under /usr/share when that is among $XDG_DATA_DIRS or the variable is
    // unset, else under the first folder it names.
    static QString SystemMenuFolder();

    // The free bytes this user may write at `folder`: the volume of the nearest existing
    // folder above (or at) it, which on Linux stands in for the drive root; nothing for an
    // empty or relative path.
    static std::optional<qint64> FreeBytes(const QString &folder);
    // Why `folder` cannot be made or written into, in Thai and English; empty when it can.
    // Asking leaves nothing behind.
    static QString FolderProblem(const QString &folder);

    // Installs into `folder` (absolute): makes it, copies every line of the file list in
    // order, makes the four entries, records the folder as "Install Path" (machine-wide, else
    // for this user) and writes the record of what it wrote into the folder, merged with an
    // earlier installation's record there. A line that cannot be copied does not stop the
    // others; with any file missing no entries are made and no folder is recorded.
    Outcome install(const QString &folder);
    // What went wrong, in the order met: the first is the cause of those after it.
    const QStringList &problems() const { return m_problems; }
    // The installation folder as recorded: links resolved, with its trailing "/".
    const QString &installedFolder() const { return m_installed; }

    // Removes what the record in `folder` lists: the files, the sub-folders and the folder
    // the installation made (when nothing else is left in them), its entries (those that
    // still start this installation) and its "Install Path" (while it still names this
    // folder); then the record. Nothing outside the folder but those entries and that value
    // is touched, whatever the record says.
    static Removal Uninstall(const QString &folder);

signals:
    void copyStarted();
    void fileStarted(const QString &line);
    void fileDone(int done, int total);
    void entriesStarted();
    // A problem, as it is met.
    void problemFound(const QString &text);
    // Between pieces of a long copy, so that the window stays responsive.
    void working();

private:
    bool copyFiles(const QString &folder, const QStringList &lines, InstallRecord &record);
    QString copyFile(const FileListEntry &entry, const QString &folder, const QString &root,
                     InstallRecord &record);
    void makeEntries(const QString &folder, InstallRecord &record);
    void recordFolder(const QString &folder, InstallRecord &record);
    void protectManual(const QString &folder);
    void writeRecord(const QString &folder, InstallRecord &record);
    // A problem that leaves the installation incomplete, and one that does not.
    void fail(const QString &text);
    void note(const QString &text);

    QString m_sourceFolder;
    QString m_desktop;
    QString m_menu;
    QString m_installed;
    QStringList m_problems;
    bool m_failed = false;
};

} // namespace palora::launcher
