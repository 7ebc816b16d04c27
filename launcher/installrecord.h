// The record an installation keeps in its folder of everything it wrote, so that uninstalling
// removes exactly that: the files, the sub-folders and the folder it made, the desktop and
// menu entries, and the recorded "Install Path".
#pragma once

#include <QString>
#include <QStringList>

#include <optional>

namespace palora::launcher {

struct InstallRecord {
    // The record's name in the installation folder.
    static const QString FileName;

    enum class Scope { None, Machine, User };

    bool madeFolder = false; // the installation folder did not exist before
    QStringList folders;     // sub-folders made, relative to the installation folder
    QStringList files;       // files written, relative, "/" separated
    QStringList entries;     // desktop and menu entries, absolute paths
    Scope pathScope = Scope::None;
    QString installPath; // the "Install Path" value written in that scope

    // Adds what an earlier installation into the same folder wrote, so that one uninstall
    // removes both; the "Install Path" stays this one's.
    void merge(const InstallRecord &earlier);

    // The record of `folder`; nothing when it has none. A record that cannot be read or
    // holds lines of no known kind is refused, with the reason in `problem`.
    static std::optional<InstallRecord> Read(const QString &folder, QString *problem = nullptr);
    // Writes it into `folder`, replacing the old one at once; the reason when it cannot.
    QString write(const QString &folder) const;
};

} // namespace palora::launcher
