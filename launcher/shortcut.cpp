/*
 * Writes freedesktop desktop entries and reads one key back from them. CreateShortcut builds the
 * whole text in memory, choosing the Exec form and the icon by looking at the files on disk, then
 * replaces the shortcut file in one step and sets its mode. Plain values pass through EscapeValue
 * alone, while program arguments are first quoted by QuoteExecArgument, which applies EscapeValue
 * itself. ShortcutWorkingFolder goes the other way: it finds the Path key and undoes the escapes
 * with UnescapeValue.
 */
#include "launcher/shortcut.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace palora::launcher {

namespace {

// The escapes every string value of a desktop entry takes.
QString EscapeValue(const QString &value) {
    QString escaped;
    escaped.reserve(value.size());
    for (const QChar c : value) {
        switch (c.unicode()) {
        case '\\': escaped += QLatin1String("\\\\"); break;
        case '\n': escaped += QLatin1String("\\n"); break;
        case '\t': escaped += QLatin1String("\\t"); break;
        case '\r': escaped += QLatin1String("\\r"); break;
        default: escaped += c;
        }
    }
    // A leading space would be taken as part of the "=" separator.
    if (escaped.startsWith(QLatin1Char(' ')))
        escaped.replace(0, 1, QLatin1String("\\s"));
    return escaped;
}

// Reads left to right and consumes each escape as a pair, so an escaped backslash followed by "n"
// gives a backslash and an "n", not a line break. An unknown escape yields its second character,
// which also covers the doubled backslash. A lone backslash at the end is kept.
QString UnescapeValue(const QString &value) {
    QString plain;
    plain.reserve(value.size());
    for (qsizetype i = 0; i < value.size(); ++i) {
        if (value[i] != QLatin1Char('\\') || i + 1 == value.size()) {
            plain += value[i];
            continue;
        }
        switch (value[++i].unicode()) {
        case 's': plain += QLatin1Char(' '); break;
        case 'n': plain += QLatin1Char('\n'); break;
        case 't': plain += QLatin1Char('\t'); break;
        case 'r': plain += QLatin1Char('\r'); break;
        default: plain += value[i];
        }
    }
    return plain;
}

// The executable bit alone is not enough, as a document can carry it too, so the first bytes must
// also be the ELF magic or "#!".
bool IsProgram(const QString &path) {
    const QFileInfo info(path);
    if (!info.isFile() || !info.isExecutable())
        return false;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const QByteArray head = file.read(4);
    // The literal is split because "E" is a hex digit and would otherwise be read as part of the
    // \x7f escape.
    return head == QByteArray("\x7f"
                              "ELF",
                              4) ||
           head.startsWith("#!");
}

// Tries the extensions in the listed order and takes the first that exists: for "/x/reader.ico"
// that is "/x/reader.png", then ".svg", then ".xpm". The shared icon comes next, and the given
// path is the last resort.
QString IconFor(const QString &iconFile) {
    const QFileInfo info(iconFile);
    for (const char *extension : {".png", ".svg", ".xpm"}) {
        const QString image =
            info.absoluteDir().filePath(info.completeBaseName() + QLatin1String(extension));
        if (QFileInfo::exists(image))
            return image;
    }
    // The programs share one icon, installed beside them.
    const QString shared = info.absoluteDir().filePath(QStringLiteral("palora.png"));
    return QFileInfo::exists(shared) ? shared : iconFile;
}

// The result is already escaped, so CreateShortcut appends it as it is; a second EscapeValue would
// double the backslashes again. Arguments are used for programs only, and quotes inside them do
// not hold words together.
QString ExecLine(const QString &target, const QString &arguments) {
    if (!IsProgram(target))
        return QStringLiteral("xdg-open ") + QuoteExecArgument(target);
    QString line = QuoteExecArgument(target);
    // The arguments are one text, as a shell link holds them; they are split at spaces.
    const QStringList words = arguments.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    for (const QString &word : words)
        line += QLatin1Char(' ') + QuoteExecArgument(word);
    return line;
}

} // namespace

QString ShortcutWorkingFolder(const QString &shortcutFile) {
    QFile file(shortcutFile);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    // Only the main group counts, since other groups of an entry may have keys of the same name.
    bool inMainGroup = false;
    for (const QByteArray &raw : file.readAll().split('\n')) {
        const QString line = QString::fromUtf8(raw).trimmed();
        if (line.startsWith(QLatin1Char('[')))
            inMainGroup = line == QLatin1String("[Desktop Entry]");
        else if (inMainGroup && line.startsWith(QLatin1String("Path=")))
            return UnescapeValue(line.mid(5));
    }
    return {};
}

// Quoting comes first and escaping second. A "$" becomes \$ and is written as \\$, one backslash
// in the value ends up as four in the file, and "100%" is written as "100%%" inside the quotes.
QString QuoteExecArgument(const QString &value) {
    QString quoted = QStringLiteral("\"");
    for (const QChar c : value) {
        if (c == QLatin1Char('"') || c == QLatin1Char('`') || c == QLatin1Char('$') ||
            c == QLatin1Char('\\'))
            quoted += QLatin1Char('\\');
        // "%" starts a field code unless doubled.
        if (c == QLatin1Char('%'))
            quoted += QLatin1Char('%');
        quoted += c;
    }
    quoted += QLatin1Char('"');
    // Exec is a string value too, so the backslashes of the quoting are escaped once more.
    return EscapeValue(quoted);
}

bool CreateShortcut(const QString &target, const QString &arguments, const QString &workingFolder,
                    const QString &iconFile, int iconIndex, const QString &description,
                    const QString &shortcutFile) {
    Q_UNUSED(iconIndex);
    const QFileInfo shortcut(shortcutFile);
    QString name = shortcut.fileName();
    // sizeof counts the terminating null, so 9 - 1 removes the 8 characters of ".desktop".
    if (name.endsWith(QLatin1String(".desktop")))
        name.chop(int(sizeof(".desktop")) - 1);

    QString entry = QStringLiteral("[Desktop Entry]\n"
                                   "Version=1.0\n"
                                   "Type=Application\n");
    entry += QStringLiteral("Name=") + EscapeValue(name) + QLatin1Char('\n');
    entry += QStringLiteral("Comment=") + EscapeValue(description) + QLatin1Char('\n');
    entry += QStringLiteral("Exec=") + ExecLine(target, arguments) + QLatin1Char('\n');
    entry += QStringLiteral("Path=") + EscapeValue(workingFolder) + QLatin1Char('\n');
    entry += QStringLiteral("Icon=") + EscapeValue(IconFor(iconFile)) + QLatin1Char('\n');
    entry += QStringLiteral("Terminal=false\n");
    // Every entry this program makes is the reader or its manual.
    entry += QStringLiteral("Categories=Education;Literature;\n");

    if (!QDir().mkpath(shortcut.absolutePath()))
        return false;
    // QSaveFile writes to a temporary file and commit() renames it, so an older entry stays whole
    // until the new one is complete. A failed write also makes commit() return false, which is why
    // write() is not checked by itself.
    QSaveFile file(shortcutFile);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    file.write(entry.toUtf8());
    if (!file.commit())
        return false;
    // Mode 0755, set once the file has its final name. If this fails the result is false, although
    // the entry has been written.
    return QFile::setPermissions(shortcutFile, QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                                   QFileDevice::ExeOwner | QFileDevice::ReadUser |
                                                   QFileDevice::WriteUser | QFileDevice::ExeUser |
                                                   QFileDevice::ReadGroup | QFileDevice::ExeGroup |
                                                   QFileDevice::ReadOther | QFileDevice::ExeOther);
}

} // namespace palora::launcher
