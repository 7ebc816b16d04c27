#include "platform/shell.h"

#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QUrl>

namespace palora::platform {

bool StartProgram(const QString &folder, const QString &fileName, const QStringList &arguments) {
    // Looked up in the folder only, never on the search path.
    const QString program = QDir(folder).absoluteFilePath(fileName);
    const QFileInfo info(program);
    if (!info.isFile() || !info.isExecutable())
        return false;
    return QProcess::startDetached(program, arguments, QDir(folder).absolutePath());
}

bool OpenDocument(const QString &path) {
    if (!QFileInfo::exists(path))
        return false;
    return QDesktopServices::openUrl(QUrl::fromLocalFile(QFileInfo(path).absoluteFilePath()));
}

QString FindFileIgnoringCase(const QString &folder, const QString &name) {
    const QDir dir(folder);
    const QString exact = dir.filePath(name);
    if (QFileInfo::exists(exact))
        return exact;
    // Sorted, so that two names differing only in case always give the same one.
    const QStringList entries =
        dir.entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
    for (const QString &entry : entries)
        if (entry.compare(name, Qt::CaseInsensitive) == 0)
            return dir.filePath(entry);
    return exact;
}

} // namespace palora::platform
