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

} // namespace palora::platform
