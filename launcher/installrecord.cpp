/*
 * Keeps the list of what an installation wrote as a small UTF-8 text file, and reads it back for
 * merging or uninstalling. The file is a heading followed by lines of a kind, a tab and a value,
 * such as "file", a tab and "pics/a.bmp". Reading is strict about the heading and the kinds but
 * does not judge the paths, so whoever deletes by them must check them first. Writing replaces the
 * whole file, so earlier contents survive only if they were merged in beforehand.
 */
#include "launcher/installrecord.h"

#include <QDir>
#include <QFile>
#include <QSaveFile>

namespace palora::launcher {

namespace {

// The first line names the format, so that a later change of it is told apart.
const QByteArray Heading = "palora installation record 1";

// These words are stored on disk and shared by Read and write. Changing one makes Read refuse
// records that hold the old word.
const QString MadeFolderKind = QStringLiteral("made-folder");
const QString FolderKind = QStringLiteral("folder");
const QString FileKind = QStringLiteral("file");
const QString EntryKind = QStringLiteral("entry");
const QString MachinePathKind = QStringLiteral("install-path-machine");
const QString UserPathKind = QStringLiteral("install-path-user");

// Keeps the order of `to` and puts new items at the end. Items are compared exactly, so names
// differing in case both stay.
void AddMissing(QStringList &to, const QStringList &from) {
    for (const QString &item : from)
        if (!to.contains(item))
            to.append(item);
}

// One "kind TAB value" line; values never hold a line break (the file list refuses control
// characters, and entries and folders that hold one are not recorded).
QString Line(const QString &kind, const QString &value) {
    return value.isEmpty() ? kind : kind + QLatin1Char('\t') + value;
}

// Linux allows line breaks in paths. An entry "/a\nb" would come back as two lines, and the
// second, "b", would make Read refuse the whole record.
bool Writable(const QString &value) {
    return !value.contains(QLatin1Char('\n')) && !value.contains(QLatin1Char('\r'));
}

} // namespace

const QString InstallRecord::FileName = QStringLiteral("uninstall.lst");

void InstallRecord::merge(const InstallRecord &earlier) {
    madeFolder = madeFolder || earlier.madeFolder;
    AddMissing(folders, earlier.folders);
    AddMissing(files, earlier.files);
    AddMissing(entries, earlier.entries);
    // Scope and path move together, as one means nothing without the other. A run that stored no
    // folder keeps the earlier pair, so that setting can still be cleared.
    if (pathScope == Scope::None) {
        pathScope = earlier.pathScope;
        installPath = earlier.installPath;
    }
}

// Nothing returned with `problem` untouched means there is no record; with `problem` set, there is
// one that cannot be used.
std::optional<InstallRecord> InstallRecord::Read(const QString &folder, QString *problem) {
    const QString path = QDir(folder).filePath(FileName);
    QFile file(path);
    if (!file.exists())
        return std::nullopt;
    const auto refuse = [&](const QString &why) -> std::optional<InstallRecord> {
        if (problem != nullptr)
            *problem = QStringLiteral("อ่านบันทึกการติดตั้ง %1 ไม่ได้ (cannot read the "
                                      "installation record: %2)")
                           .arg(path, why);
        return std::nullopt;
    };
    if (!file.open(QIODevice::ReadOnly))
        return refuse(file.errorString());
    const QList<QByteArray> lines = file.readAll().split('\n');
    // An empty file splits into one empty line, which differs from the heading and is refused.
    if (lines.isEmpty() || lines.first() != Heading)
        return refuse(QStringLiteral("not a record of this installer"));
    InstallRecord record;
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const QString line = QString::fromUtf8(lines[i]);
        if (line.isEmpty())
            continue;
        // Only the first tab divides the line, so a value may contain tabs itself.
        const qsizetype tab = line.indexOf(QLatin1Char('\t'));
        const QString kind = tab < 0 ? line : line.left(tab);
        const QString value = tab < 0 ? QString() : line.mid(tab + 1);
        if (kind == MadeFolderKind)
            record.madeFolder = true;
        else if (kind == FolderKind && !value.isEmpty())
            record.folders.append(value);
        else if (kind == FileKind && !value.isEmpty())
            record.files.append(value);
        else if (kind == EntryKind && !value.isEmpty())
            record.entries.append(value);
        else if (kind == MachinePathKind || kind == UserPathKind) {
            record.pathScope = kind == MachinePathKind ? Scope::Machine : Scope::User;
            record.installPath = value;
        } else
            return refuse(QStringLiteral("line %1 is of no known kind").arg(i + 1));
    }
    return record;
}

QString InstallRecord::write(const QString &folder) const {
    QStringList lines{QString::fromLatin1(Heading)};
    if (madeFolder)
        lines << MadeFolderKind;
    for (const QString &sub : folders)
        lines << Line(FolderKind, sub);
    for (const QString &file : files)
        lines << Line(FileKind, file);
    for (const QString &entry : entries)
        if (Writable(entry))
            lines << Line(EntryKind, entry);
    if (pathScope != Scope::None && Writable(installPath))
        lines << Line(pathScope == Scope::Machine ? MachinePathKind : UserPathKind, installPath);
    QSaveFile file(QDir(folder).filePath(FileName));
    if (!file.open(QIODevice::WriteOnly))
        return file.errorString();
    // The result needs no check here: QSaveFile remembers a failed write and commit() then returns
    // false, leaving the earlier record in place.
    file.write((lines.join(QLatin1Char('\n')) + QLatin1Char('\n')).toUtf8());
    if (!file.commit())
        return file.errorString();
    return {};
}

} // namespace palora::launcher
