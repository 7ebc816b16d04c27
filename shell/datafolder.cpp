/*
 * Turns the program's arguments, environment or location into one absolute folder path, tests that
 * path for library files and words the message for a folder without them.
 */
#include "shell/datafolder.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

namespace palora::shell {

QString ResolveDataRoot(const QStringList &arguments) {
    QString root;
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        const QString &argument = arguments[i];
        // The last option given wins; ++i steps over the value, and a closing "--library" with no
        // value is ignored.
        if (argument == QStringLiteral("--library") && i + 1 < arguments.size())
            root = arguments[++i];
        else if (argument.startsWith(QStringLiteral("--library=")))
            root = argument.mid(10);
    }
    // An empty value, as from "--library=", falls through to here too.
    if (root.isEmpty())
        root = qEnvironmentVariable("PALORA_LIBRARY");
    if (root.isEmpty())
        root = QCoreApplication::applicationDirPath();
    // absolutePath() drops a final slash except on "/", so /books and /books/ both return /books/.
    root = QDir(root).absolutePath();
    return root.endsWith(QLatin1Char('/')) ? root : root + QLatin1Char('/');
}

bool HoldsLibrary(const QString &root) {
    static const char *const markers[] = {
        "bible/tripi.lst",  "bible/atta.lst",  "others/MILIN.PAK",   "others/WISUT.PAK",
        "others/PUTTA.PAK", "others/SARA.LST", "others/readmine.lst"};
    // One file is enough; names are appended directly, so `root` must end with a slash.
    for (const char *marker : markers) {
        if (QFileInfo::exists(root + QLatin1String(marker)))
            return true;
    }
    return false;
}

QString MissingLibraryMessage(const QString &root) {
    // The single arg() fills both %1 places.
    return QStringLiteral("ไม่พบข้อมูลคัมภีร์ในโฟลเดอร์\n%1\n\n"
                          "The folder holds no library the reader can open "
                          "(no bible/tripi.lst, bible/atta.lst or books under others/).\n\n"
                          "Make the demo library there with\n"
                          "    palora-lib demo \"%1\"\n"
                          "or start the reader with --library DIR (or PALORA_LIBRARY=DIR) "
                          "naming a library folder.")
        .arg(QDir::toNativeSeparators(root));
}

} // namespace palora::shell
