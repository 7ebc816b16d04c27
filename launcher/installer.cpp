/*
 * Copies the files named in a list into a folder, makes desktop and menu entries for them, and can
 * later take all of that away again. The install run passes one InstallRecord through its steps:
 * copying adds files and sub-folders, the entry and path steps add theirs, and the record is saved
 * last so that it covers them. Uninstalling is static and works from that saved record alone,
 * checking each item against the real folder before deleting it. Problems are collected as text
 * rather than thrown, so one bad item does not keep the others from being handled.
 */
#include "launcher/installer.h"

#include "launcher/filelist.h"
#include "launcher/installrecord.h"
#include "launcher/shortcut.h"
#include "platform/settings.h"
#include "platform/shell.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QSettings>
#include <QStandardPaths>
#include <QStorageInfo>
#include <QTemporaryFile>

namespace palora::launcher {

namespace {

// This name is joined to the folder exactly as written, while the manual is looked up ignoring
// case. The file list must therefore produce this very spelling, or the entries point at nothing.
const QString ProgramName = QStringLiteral("setulan");
const QString ManualName = QStringLiteral("HelpTripitaka.doc");
// RemoveEntry refuses names that do not end in ".desktop", so both entry names must keep that
// ending. After a rename, entries made under the old name stay listed through the merged record
// and can still be uninstalled.
const QString ProgramEntry = QStringLiteral("พระไตรปิฎก ฉบับเวฬุโมรา.desktop");
const QString ManualEntry = QStringLiteral("คู่มือพระไตรปิฎกฉบับเวฬุโมรา.desktop");
// Menus show the comment as the entry's tooltip: it says what the program is.
const QString ProgramComment =
    QStringLiteral("โปรแกรมอ่านและค้นพระไตรปิฎก อรรถกถา และสารานุกรมพระไตรปิฎก "
                   "(read and search the Thai Tipitaka, its commentaries and encyclopedia)");
const QString ManualComment = QStringLiteral("คู่มือการใช้โปรแกรมพระไตรปิฎก ฉบับเวฬุโมรา "
                                             "(the manual of the Thai Tipitaka reader)");

// One MiB per read. A file of 2.5 MiB takes three rounds and emits working() three times, so a
// larger value makes the window wait longer between signals.
constexpr qint64 CopyChunk = 1 << 20;

// Both paths must already be canonical, as this compares text only. The slash added to the root
// keeps neighbours apart: "/opt/app2/x" starts with "/opt/app" but not with "/opt/app/".
bool Inside(const QString &canonical, const QString &root) {
    return canonical == root || canonical.startsWith(WithSlash(root));
}

// The nearest folder above (or at) `path` that exists; a link counts as existing, so that a
// dangling one is found out instead of walked past.
QString NearestExisting(const QString &path) {
    // With only "/opt" present, "/opt/a/b" is shortened to "/opt/a" and then to "/opt". The test
    // for "/" ends the loop, since the parent of the root is the root itself.
    QString existing = QDir::cleanPath(path);
    while (!QFileInfo::exists(existing) && !QFileInfo(existing).isSymLink() &&
           existing != QLatin1String("/"))
        existing = QFileInfo(existing).path();
    return existing;
}

// A file as the record holds it: what a file-list line may name, spelled with "/".
bool IsRecordedFile(const QString &value) {
    // Parsing the value with the same reader that install uses applies the same refusals to a
    // record that was edited by hand. The comparison then demands that the parsed path gives back
    // the whole value, so nothing the reader dropped or changed slips through.
    const FileListEntry entry = ReadFileListLine(value);
    return entry.kind == FileListEntry::Kind::File && entry.sourcePath() == value;
}

// A sub-folder as the record holds it: one name, right in the installation folder.
bool IsRecordedFolder(const QString &value) {
    return IsRecordedFile(value) && !value.contains(QLatin1Char('/'));
}

// Deletes one shortcut if its working folder, once cleaned, equals the canonical root. The entry
// lies outside the installation folder, so this match takes the place of the Inside test used for
// files. An entry that fails a check is reported and kept.
void RemoveEntry(const QString &entry, const QString &root, Installer::Removal &removal) {
    const QFileInfo info(entry);
    // exists() follows links and is false for a dangling one, hence the second test. Such a link
    // is then reported below instead of being taken for an entry that is already gone.
    if (!info.exists() && !info.isSymLink())
        return;
    // Only an entry that still starts this installation is ours to remove.
    if (!QDir::isAbsolutePath(entry) || !entry.endsWith(QLatin1String(".desktop")) ||
        info.isSymLink() || !info.isFile() ||
        QDir::cleanPath(ShortcutWorkingFolder(entry)) != root) {
        removal.problems.append(QStringLiteral("ไม่ลบ %1 เพราะไม่ใช่ icon ของการติดตั้งนี้ (left "
                                               "alone: not an entry of this installation)")
                                    .arg(entry));
        return;
    }
    if (!QFile::remove(entry))
        removal.problems.append(
            QStringLiteral("ลบ icon %1 ไม่ได้ (cannot remove the entry)").arg(entry));
}

// Deletes one recorded file, given relative to the canonical root. The text of the path is checked
// first and the real location of its parent second, because a harmless-looking name can still pass
// through a linked folder.
void RemoveFile(const QString &relative, const QString &root, Installer::Removal &removal) {
    if (!IsRecordedFile(relative)) {
        removal.problems.append(QStringLiteral("ไม่ลบ \"%1\" เพราะอยู่นอกโฟลเดอร์ติดตั้ง "
                                               "(left alone: not inside the installation folder)")
                                    .arg(relative));
        return;
    }
    const QString path = root + QLatin1Char('/') + relative;
    const QFileInfo info(path);
    if (!info.exists() && !info.isSymLink())
        return; // gone already
    // A link put in place of a sub-folder must not lead the removal out of the folder.
    const QString parent = QFileInfo(info.path()).canonicalFilePath();
    // With root "/opt/app" and "pics" replaced by a link to "/home/x", the parent of "pics/a.bmp"
    // resolves to "/home/x" and the file is left alone. An empty result means the parent could not
    // be resolved.
    if (parent.isEmpty() || !Inside(parent, root)) {
        removal.problems.append(QStringLiteral("ไม่ลบ %1 เพราะอยู่นอกโฟลเดอร์ติดตั้ง (left alone: "
                                               "its folder leads outside the installation folder)")
                                    .arg(path));
        return;
    }
    // A link is removed itself; what it points at is not ours.
    if (info.isDir() && !info.isSymLink()) {
        removal.problems.append(
            QStringLiteral("ไม่ลบ %1 เพราะเป็นโฟลเดอร์ (left alone: now a folder)").arg(path));
        return;
    }
    if (!QFile::remove(path))
        removal.problems.append(QStringLiteral("ลบ %1 ไม่ได้ (cannot remove the file)").arg(path));
}

// An empty folder goes; one that holds what the installation did not write stays, and is told.
void RemoveFolderIfEmpty(const QString &path, Installer::Removal &removal) {
    const QFileInfo info(path);
    if (!info.exists() || info.isSymLink() || !info.isDir())
        return;
    // Hidden and System widen the listing to dot files, dangling links, sockets and the like.
    // Without them a folder holding just those would look empty, and rmdir would fail with a less
    // helpful message.
    if (!QDir(path).isEmpty(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden |
                            QDir::System)) {
        removal.problems.append(QStringLiteral("ไม่ลบโฟลเดอร์ %1 เพราะยังมีไฟล์อื่นอยู่ (kept: it "
                                               "holds files the installation did not write)")
                                    .arg(path));
        return;
    }
    if (!QDir().rmdir(path))
        removal.problems.append(
            QStringLiteral("ลบโฟลเดอร์ %1 ไม่ได้ (cannot remove the folder)").arg(path));
}

// Clears the stored folder in the scope the record names. Three things must agree: a scope was
// recorded, the recorded path is this root once cleaned of its trailing slash, and the setting
// still holds that recorded path.
void RemoveInstallPath(const InstallRecord &record, const QString &root,
                       Installer::Removal &removal) {
    // Only the value that names this folder is this installation's.
    if (record.pathScope == InstallRecord::Scope::None ||
        QDir::cleanPath(record.installPath) != root)
        return;
    const platform::SettingValue<QString> setting =
        record.pathScope == InstallRecord::Scope::Machine ? platform::InstallPathSetting()
                                                          : platform::UserInstallPathSetting();
    // A later installation elsewhere has recorded itself since: that one stays.
    if (setting.get() != record.installPath)
        return;
    if (!setting.clear())
        removal.problems.append(QStringLiteral("ลบ Install Path ไม่ได้ ต้องใช้สิทธิ์ผู้ดูแลระบบ "
                                               "(cannot remove the recorded installation folder: "
                                               "uninstall as administrator)"));
}

} // namespace

// Leaves a path that already ends in a slash as it is, so "/" stays "/" and repeated calls do no
// harm. An empty string becomes "/", so callers should not pass one to mean "no folder".
QString WithSlash(const QString &folder) {
    return folder.endsWith(QLatin1Char('/')) ? folder : folder + QLatin1Char('/');
}

Installer::Installer(QString sourceFolder, QObject *parent)
    : QObject(parent), m_sourceFolder(std::move(sourceFolder)) {}

Installer::~Installer() = default;

void Installer::setDesktopFolder(const QString &folder) { m_desktop = folder; }

void Installer::setMenuFolder(const QString &folder) { m_menu = folder; }

// The default is worked out on each call and not stored, so a changed environment shows up at the
// next one.
QString Installer::desktopFolder() const {
    return m_desktop.isEmpty() ? DefaultDesktopFolder() : m_desktop;
}

// While no folder is set, each call goes through DefaultMenuFolder and so creates and removes a
// probe file on the disk.
QString Installer::menuFolder() const { return m_menu.isEmpty() ? DefaultMenuFolder() : m_menu; }

QString Installer::DefaultDesktopFolder() {
    const QString named = qEnvironmentVariable("XDG_DESKTOP_DIR");
    // An unset variable reads as an empty string, which is not absolute, and neither is an
    // unexpanded "$HOME/Desktop". Both fall through to Qt's own answer.
    if (QDir::isAbsolutePath(named))
        return named;
    return QStandardPaths::writableLocation(QStandardPaths::DesktopLocation);
}

// Relative names are dropped and the rest cleaned before comparing. "/opt/share:/usr/share/"
// yields "/usr/share/applications" although it comes second, while "/a:/b" yields
// "/a/applications".
QString Installer::SystemMenuFolder() {
    const QString shared = QStringLiteral("/usr/share");
    QStringList folders;
    for (const QString &folder :
         qEnvironmentVariable("XDG_DATA_DIRS").split(QLatin1Char(':'), Qt::SkipEmptyParts))
        if (QDir::isAbsolutePath(folder))
            folders.append(QDir::cleanPath(folder));
    // /usr/share is in every user's data folders; the first of a session's may belong to a
    // sandbox or to this user alone.
    if (folders.isEmpty() || folders.contains(shared))
        return shared + QStringLiteral("/applications");
    return folders.first() + QStringLiteral("/applications");
}

QString Installer::DefaultMenuFolder() {
    const QString system = SystemMenuFolder();
    // The probe decides between the two places, not the user's identity. The system folder need
    // not exist yet: it is enough that its nearest existing parent can be written.
    if (FolderProblem(system).isEmpty())
        return system;
    return QStandardPaths::writableLocation(QStandardPaths::ApplicationsLocation);
}

std::optional<qint64> Installer::FreeBytes(const QString &folder) {
    if (folder.isEmpty() || !QDir::isAbsolutePath(folder))
        return std::nullopt;
    QString existing = QDir::cleanPath(folder);
    // Unlike NearestExisting, this climbs past plain files and dangling links too, as it only
    // needs some folder on the volume. For "/data/new/app" with just "/data" present, the volume
    // of "/data" is measured.
    while (!QFileInfo(existing).isDir() && existing != QLatin1String("/"))
        existing = QFileInfo(existing).path();
    const QStorageInfo storage(existing);
    if (!storage.isValid() || !storage.isReady())
        return std::nullopt;
    // What this user may write, not counting blocks kept for the administrator.
    return storage.bytesAvailable();
}

QString Installer::FolderProblem(const QString &folder) {
    // Giving both values to a single arg() call fills them in one pass, so a "%2" inside a folder
    // name is not mistaken for a placeholder.
    const auto problem = [&](const QString &why) {
        return QStringLiteral("สร้างโฟลเดอร์ติดตั้ง %1 ไม่ได้ หรือเขียนลงไปไม่ได้ โปรดเลือกโฟลเดอร์อื่น\n"
                              "(cannot create the installation folder, or write into it: %2; "
                              "please choose another folder)")
            .arg(folder, why);
    };
    if (!QDir::isAbsolutePath(folder))
        return problem(QStringLiteral("not a full path"));
    // The first existing thing on the way up decides the answer. A plain file or a dangling link
    // there blocks the creation of folders beneath it, so it is reported instead of the folder
    // above it being probed.
    const QString existing = NearestExisting(folder);
    if (!QFileInfo(existing).isDir())
        return problem(QStringLiteral("%1 is not a folder").arg(existing));
    // Asking the file system is the only sure answer: rights, read-only mounts, quotas and
    // the administrator's exemption all take part.
    QTemporaryFile probe(WithSlash(existing) + QStringLiteral(".setulan-probe-XXXXXX"));
    if (!probe.open())
        return problem(
            QStringLiteral("%1 cannot be written (%2)").arg(existing, probe.errorString()));
    return {};
}

// Marks the run as Incomplete before telling listeners. Use note() for what the user should hear
// about but which leaves the installation whole, such as an empty line in the list.
void Installer::fail(const QString &text) {
    m_failed = true;
    note(text);
}

void Installer::note(const QString &text) {
    // Stored before the signal goes out, so a directly connected slot already finds the text in
    // problems().
    m_problems.append(text);
    emit problemFound(text);
}

// Runs the steps in an order they depend on: copy, then entries, stored folder and manual
// protection if every line succeeded, then the record. The first two returns happen before
// anything is written and before copyStarted().
Installer::Outcome Installer::install(const QString &typedFolder) {
    // Results of an earlier run are dropped, so one Installer can be used again after a failure.
    m_problems.clear();
    m_failed = false;
    m_installed.clear();
    const QString list =
        platform::FindFileIgnoringCase(m_sourceFolder, QStringLiteral("filelist.txt"));
    if (!QFileInfo(list).isFile())
        return Outcome::NoFileList;
    QFile file(list);
    if (!file.open(QIODevice::ReadOnly))
        return Outcome::UnreadableFileList;
    const QStringList lines = SplitFileList(file.readAll());
    const QString folder = WithSlash(typedFolder);

    InstallRecord record;
    emit copyStarted();
    const bool copied = copyFiles(folder, lines, record);
    // Emitted after a failed copy as well, so a listener sees the copying phase end in both cases.
    emit entriesStarted();
    if (copied) {
        makeEntries(folder, record);
        recordFolder(folder, record);
        protectManual(folder);
    } else {
        fail(QStringLiteral("ไม่ได้สร้าง icon และไม่ได้บันทึกที่ติดตั้ง เพราะคัดลอกไฟล์ไม่ครบ "
                            "แก้ไขแล้วติดตั้งใหม่ได้ (no shortcuts were made and the folder was "
                            "not recorded, as files are missing; install again once fixed)"));
    }
    // Whatever was written is recorded, so that even an incomplete installation can be removed.
    if (QFileInfo(folder).isDir())
        writeRecord(folder, record);
    return m_failed ? Outcome::Incomplete : Outcome::Complete;
}

// Handles the list line by line and returns true if no line was refused or failed. Expects
// `folder` to end in a slash, as install() passes it.
bool Installer::copyFiles(const QString &folder, const QStringList &lines, InstallRecord &record) {
    // Must be asked before mkpath, after which the folder exists either way. The answer decides
    // whether uninstalling may remove the folder itself.
    const bool existed = QFileInfo::exists(folder);
    // Every level, so that a typed folder whose parents are missing works as well.
    if (!QDir().mkpath(folder)) {
        fail(QStringLiteral("สร้างโฟลเดอร์ %1 ไม่ได้ (cannot create the installation folder)")
                 .arg(folder));
        return false;
    }
    record.madeFolder = !existed;
    // Resolved once, after the folder exists, since canonicalFilePath() is empty for a missing
    // path. copyFile measures each target folder against it.
    const QString root = QFileInfo(folder).canonicalFilePath();
    bool complete = true;
    const int total = int(lines.size());
    for (int i = 0; i < total; ++i) {
        const QString &line = lines[i];
        emit fileStarted(line);
        const FileListEntry entry = ReadFileListLine(line);
        switch (entry.kind) {
        case FileListEntry::Kind::Empty:
            note(QStringLiteral("ข้ามบรรทัดว่างที่ %1 ของ filelist.txt (line %1 is empty: skipped)")
                     .arg(i + 1));
            break;
        case FileListEntry::Kind::Refused:
            fail(entry.fault);
            complete = false;
            break;
        case FileListEntry::Kind::File:
            if (const QString fault = copyFile(entry, folder, root, record); !fault.isEmpty()) {
                fail(fault);
                complete = false;
            }
            break;
        }
        // Counts lines handled and not files copied: skipped and failed lines count too, so
        // progress reaches total in any case.
        emit fileDone(i + 1, total);
    }
    return complete;
}

// Copies one file and returns the fault text, or an empty string on success. The record gains a
// folder as soon as it is made but a file only after its commit, so a failed copy is not listed as
// written.
QString Installer::copyFile(const FileListEntry &entry, const QString &folder, const QString &root,
                            InstallRecord &record) {
    // The record is later written to this path in the installation folder and would replace the
    // copied file, while uninstalling would take the name for its own.
    if (entry.targetPath() == InstallRecord::FileName)
        return QStringLiteral("ไม่คัดลอก \"%1\": ชื่อนี้เป็นบันทึกการติดตั้ง (refused: the name of "
                              "the installation record)")
            .arg(entry.line);
    // The medium may spell names in another case than the list does.
    const QString sourceFolder =
        entry.subFolder.isEmpty() ? m_sourceFolder
                                  : platform::FindFileIgnoringCase(m_sourceFolder, entry.subFolder);
    const QString source = platform::FindFileIgnoringCase(sourceFolder, entry.sourceName);
    QFile input(source);
    if (!QFileInfo(source).isFile() || !input.open(QIODevice::ReadOnly))
        return QStringLiteral("คัดลอก \"%1\" ไม่ได้: ไม่พบไฟล์ %2 (source file missing or "
                              "unreadable)")
            .arg(entry.line, QDir::toNativeSeparators(source));

    const QString targetFolder = entry.subFolder.isEmpty() ? folder : folder + entry.subFolder;
    // The order of tests matters, as mkdir is part of the condition: a folder that was there
    // before is not recorded and so not removed later. A failed mkdir needs no message here,
    // because the canonical path below then comes out empty and the line is refused.
    if (!entry.subFolder.isEmpty() && !QFileInfo::exists(targetFolder) &&
        QDir().mkdir(targetFolder) && !record.folders.contains(entry.subFolder))
        record.folders.append(entry.subFolder);
    // A link already in the installation folder must not carry the copy out of it.
    const QString canonical = QFileInfo(targetFolder).canonicalFilePath();
    if (root.isEmpty() || canonical.isEmpty() || !Inside(canonical, root))
        return QStringLiteral("ไม่คัดลอก \"%1\": %2 ไม่อยู่ในโฟลเดอร์ติดตั้ง (refused: the "
                              "folder leads outside the installation folder)")
            .arg(entry.line, targetFolder);

    const QString target = WithSlash(targetFolder) + entry.targetName;
    const QFileInfo existing(target);
    // QSaveFile writes through a link to the file behind it, so the link has to go first.
    // QSaveFile also refuses to open over a read-only target, which is why the other branch
    // restores the owner's write permission.
    if (existing.isSymLink())
        QFile::remove(target);
    else if (existing.isFile() && !existing.isWritable())
        // The manual of an earlier install is read-only.
        QFile::setPermissions(target, existing.permissions() | QFileDevice::WriteOwner |
                                          QFileDevice::WriteUser);
    const auto writeFault = [&](const QString &reason) {
        return QStringLiteral("คัดลอก \"%1\" ไม่ได้: เขียน %2 ไม่ได้ (cannot write: %3)")
            .arg(entry.line, target, reason);
    };
    // A fresh QFileInfo is needed, since `existing` holds what was seen before the removal. If the
    // link could not be removed, the copy stops here.
    if (QFileInfo(target).isSymLink())
        return writeFault(QStringLiteral("a link is in the way"));
    // Data goes to a temporary file that takes the target's name at commit(). A read or write
    // error halfway leaves an earlier copy of the file as it was. An empty source skips the loop
    // and commits an empty file.
    QSaveFile output(target);
    if (!output.open(QIODevice::WriteOnly))
        return writeFault(output.errorString());
    while (!input.atEnd()) {
        const QByteArray chunk = input.read(CopyChunk);
        if (chunk.isEmpty() && input.error() != QFileDevice::NoError) {
            output.cancelWriting();
            return QStringLiteral("คัดลอก \"%1\" ไม่ได้: อ่าน %2 ไม่ได้ (cannot read: %3)")
                .arg(entry.line, source, input.errorString());
        }
        if (output.write(chunk) != chunk.size()) {
            const QString reason = output.errorString();
            output.cancelWriting();
            return writeFault(reason);
        }
        emit working();
    }
    if (!output.commit())
        return writeFault(output.errorString());
    // A list may name the same target twice; the later copy replaces the earlier one, and the
    // record keeps one line.
    if (!record.files.contains(entry.targetPath()))
        record.files.append(entry.targetPath());
    // Programs stay programs; the copy stays writable for a later install over it.
    QFile::setPermissions(target, QFileInfo(source).permissions() | QFileDevice::ReadOwner |
                                      QFileDevice::WriteOwner | QFileDevice::ReadUser |
                                      QFileDevice::WriteUser);
    return QString();
}

// Writes the program and manual entries to both the desktop and the menu. The folder is passed
// with links resolved because uninstalling compares an entry's working folder with the canonical
// root. A failed entry does not stop the others, and only those written are recorded.
void Installer::makeEntries(const QString &typedFolder, InstallRecord &record) {
    // The launcher compares its own folder, links resolved, with the recorded one.
    const QString canonical = QFileInfo(typedFolder).canonicalFilePath();
    const QString folder = canonical.isEmpty() ? typedFolder : WithSlash(canonical);
    const QString program = folder + ProgramName;
    const QString manual = platform::FindFileIgnoringCase(folder, ManualName);
    const struct {
        QString place;
        QString file;
        QString target;
        QString comment;
    } entries[] = {{desktopFolder(), ProgramEntry, program, ProgramComment},
                   {desktopFolder(), ManualEntry, manual, ManualComment},
                   {menuFolder(), ProgramEntry, program, ProgramComment},
                   {menuFolder(), ManualEntry, manual, ManualComment}};
    for (const auto &entry : entries) {
        const QString file = WithSlash(entry.place) + entry.file;
        if (CreateShortcut(entry.target, QString(), folder, program, 0, entry.comment, file))
            record.entries.append(file);
        else
            fail(QStringLiteral("สร้าง icon %1 ไม่ได้ (cannot write the shortcut)").arg(file));
    }
}

void Installer::recordFolder(const QString &typedFolder, InstallRecord &record) {
    const QString canonical = QFileInfo(typedFolder).canonicalFilePath();
    const QString folder = canonical.isEmpty() ? typedFolder : WithSlash(canonical);
    // Without the rights to the machine-wide file, the folder is recorded for this user, as
    // a user's own installation on Linux usually is.
    if (platform::InstallPathSetting().set(folder)) {
        record.pathScope = InstallRecord::Scope::Machine;
    } else if (platform::UserInstallPathSetting().set(folder)) {
        record.pathScope = InstallRecord::Scope::User;
    } else {
        // Opened just to learn the file's path for the message; nothing is read from it or stored
        // through it.
        const QSettings machine(QSettings::IniFormat, QSettings::SystemScope,
                                QStringLiteral("Velumora"));
        fail(QStringLiteral("บันทึก Install Path ลงใน %1 ไม่ได้ ต้องติดตั้งด้วยสิทธิ์ผู้ดูแลระบบ "
                            "(cannot record the installation folder; the launcher will not find "
                            "this installation: install as administrator)")
                 .arg(machine.fileName()));
        return;
    }
    record.installPath = folder;
    m_installed = folder;
}

// Must run after the copying, since copyFile gives each file owner write permission. On a later
// install over this one, copyFile lifts the protection again before replacing the manual.
void Installer::protectManual(const QString &folder) {
    const QString manual = platform::FindFileIgnoringCase(folder, ManualName);
    const QFileInfo manualInfo(manual);
    if (!manualInfo.isFile()) {
        fail(QStringLiteral("ไม่พบคู่มือ %1 (the manual is missing)").arg(manual));
        return;
    }
    // Masking keeps the read permissions the file has and adds none: mode 0644 becomes 0444, and
    // 0640 becomes 0440.
    const QFileDevice::Permissions readOnly =
        manualInfo.permissions() & (QFileDevice::ReadOwner | QFileDevice::ReadUser |
                                    QFileDevice::ReadGroup | QFileDevice::ReadOther);
    if (!QFile::setPermissions(manual, readOnly))
        fail(QStringLiteral("ตั้งคู่มือ %1 ให้อ่านได้อย่างเดียวไม่ได้ (cannot make the manual "
                            "read-only)")
                 .arg(manual));
}

// Merges before writing, because the new file replaces the old one. A second install finds the
// folder present and has madeFolder false; the merge brings back true from the first, so
// uninstalling can still remove the folder.
void Installer::writeRecord(const QString &folder, InstallRecord &record) {
    QString unreadable;
    if (const auto earlier = InstallRecord::Read(folder, &unreadable))
        record.merge(*earlier);
    else if (!unreadable.isEmpty())
        note(unreadable + QStringLiteral(" — แทนที่ด้วยบันทึกใหม่ (replaced by a new one)"));
    if (const QString fault = record.write(folder); !fault.isEmpty())
        fail(QStringLiteral("เขียนบันทึกการติดตั้ง %1 ไม่ได้ จึงถอนการติดตั้งด้วย setulan "
                            "--uninstall ไม่ได้ (cannot write the installation record, so "
                            "setulan --uninstall cannot remove this installation: %2)")
                 .arg(folder + InstallRecord::FileName, fault));
}

// Entries go first, then files, then the sub-folders they may have left empty. If `found` is false
// and there are no problems, the folder simply holds no record.
Installer::Removal Installer::Uninstall(const QString &folder) {
    Removal removal;
    QString unreadable;
    const std::optional<InstallRecord> record = InstallRecord::Read(folder, &unreadable);
    if (!record) {
        if (!unreadable.isEmpty())
            removal.problems.append(unreadable);
        return removal;
    }
    removal.found = true;
    const QString root = QFileInfo(folder).canonicalFilePath();
    // The menus stop offering the program first.
    for (const QString &entry : record->entries)
        RemoveEntry(entry, root, removal);
    // Files that are already gone are passed over silently, so a run that was interrupted before
    // the record was removed can be started again.
    for (const QString &file : record->files)
        RemoveFile(file, root, removal);
    for (const QString &sub : record->folders)
        if (IsRecordedFolder(sub))
            RemoveFolderIfEmpty(root + QLatin1Char('/') + sub, removal);
    RemoveInstallPath(*record, root, removal);
    // The record goes after all that is read from it, and before the folder, which could not be
    // empty while the record is still inside.
    if (!QFile::remove(QDir(root).filePath(InstallRecord::FileName)))
        removal.problems.append(QStringLiteral("ลบบันทึกการติดตั้งไม่ได้ (cannot remove the "
                                               "installation record)"));
    if (record->madeFolder)
        RemoveFolderIfEmpty(root, removal);
    return removal;
}

} // namespace palora::launcher
