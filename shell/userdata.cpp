/*
 * Places the reader's files in the platform's per-user data location and hands their paths on as
 * encoded bytes.
 */
#include "shell/userdata.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

namespace palora::shell {

QString UserDataFile(const QString &name) {
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    if (folder.isEmpty())
        return {};
    // Only the path is built; its folder may not exist until MakeFolderOf makes it.
    return folder + QLatin1Char('/') + name;
}

bool MakeFolderOf(const QString &path) { return QDir().mkpath(QFileInfo(path).absolutePath()); }

std::string FileBytes(const QString &path) { return QFile::encodeName(path).toStdString(); }

} // namespace palora::shell
