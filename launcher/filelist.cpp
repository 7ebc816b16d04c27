/*
 * Reads the lines of a copy list into entries that say which file goes where, and works out how
 * far the copying is. The text is split into lines first, then each line is read by itself into an
 * empty, a refused or a usable entry. The checks run on the line as written before any name is
 * taken from it, and the target name is checked again after its ending has changed.
 */
#include "launcher/filelist.h"

#include "platform/thaicodec.h"

#include <QStringDecoder>

#include <string_view>

namespace palora::launcher {

namespace {

FileListEntry Refused(const QString &line, const QString &reason) {
    FileListEntry entry;
    entry.kind = FileListEntry::Kind::Refused;
    entry.line = line;
    entry.fault = QStringLiteral("ไม่คัดลอก \"%1\": %2").arg(line, reason);
    return entry;
}

bool IsAbsolute(const QString &line) {
    if (line.startsWith(QLatin1Char('/')) || line.startsWith(QLatin1Char('\\')))
        return true;
    // "C:" and "C:\..." mean a drive wherever the list was written.
    return line.size() >= 2 && line[1] == QLatin1Char(':') && line[0].isLetter() &&
           line[0].unicode() < 0x80;
}

bool HasControlCharacter(const QString &line) {
    for (const QChar c : line)
        if (c.unicode() < 0x20 || c.unicode() == 0x7f)
            return true;
    return false;
}

QString Joined(const QString &folder, const QString &name) {
    return folder.isEmpty() ? name : folder + QLatin1Char('/') + name;
}

} // namespace

// Both paths are empty for empty and refused entries, whose names are never filled in, so the kind
// has to be looked at first.
QString FileListEntry::sourcePath() const { return Joined(subFolder, sourceName); }

QString FileListEntry::targetPath() const { return Joined(subFolder, targetName); }

QStringList SplitFileList(const QByteArray &bytes) {
    QStringDecoder utf8(QStringDecoder::Utf8);
    // The decoder does its work while the result is converted to QString. With auto here,
    // hasError() below would be asked before anything was decoded.
    QString text = utf8.decode(bytes);
    if (utf8.hasError())
        text = platform::FromWindows874(std::string_view(bytes.constData(), bytes.size()));
    QStringList lines = text.split(QLatin1Char('\n'));
    // The break after the last line ends it; it does not start an empty one.
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    for (QString &line : lines)
        if (line.endsWith(QLatin1Char('\r')))
            line.chop(1);
    return lines;
}

FileListEntry ReadFileListLine(const QString &line) {
    if (line.trimmed().isEmpty()) {
        FileListEntry entry;
        entry.line = line;
        return entry;
    }
    // This comes after the blank test, so a line holding just a tab counts as empty, while a tab
    // inside a name is refused.
    if (HasControlCharacter(line))
        return Refused(line, QStringLiteral("มีอักขระควบคุมในชื่อ (refused: control character)"));
    if (IsAbsolute(line))
        return Refused(line, QStringLiteral("ต้องเป็นชื่อภายในโฟลเดอร์ติดตั้ง "
                                            "(refused: an absolute path)"));
    QString normalized = line;
    normalized.replace(QLatin1Char('\\'), QLatin1Char('/'));
    const QStringList parts = normalized.split(QLatin1Char('/'));
    for (const QString &part : parts) {
        if (part == QLatin1String("..") || part == QLatin1String("."))
            return Refused(line, QStringLiteral("ชื่อ \".\" หรือ \"..\" ออกนอกโฟลเดอร์ติดตั้งได้ "
                                                "(refused: \".\" or \"..\" in the path)"));
        if (part.isEmpty())
            return Refused(line, QStringLiteral("ชื่อโฟลเดอร์หรือชื่อไฟล์ว่าง "
                                                "(refused: an empty folder or file name)"));
    }
    if (parts.size() > 2)
        return Refused(line, QStringLiteral("ลึกเกินหนึ่งโฟลเดอร์ย่อย "
                                            "(refused: more than one sub-folder level)"));
    FileListEntry entry;
    entry.kind = FileListEntry::Kind::File;
    entry.line = line;
    entry.subFolder = parts.size() == 2 ? parts.first() : QString();
    entry.sourceName = parts.last();
    entry.targetName = entry.sourceName;
    if (entry.targetName.endsWith(QLatin1Char('$')))
        entry.targetName.chop(1);
    // The parts were checked with their "$" still on: "..$" passes there and becomes ".." only
    // now, so the shortened name needs its own check.
    if (entry.targetName.isEmpty() || entry.targetName == QLatin1String("..") ||
        entry.targetName == QLatin1String("."))
        return Refused(line, QStringLiteral("ชื่อไฟล์ปลายทางว่าง (refused: no name is left for "
                                            "the copy)"));
    return entry;
}

// Integer arithmetic keeps ties exact: 3 of 8 gives 300 / 8 = 37, rest 4; twice the rest equals
// the total and 37 is odd, so the result is 38. An empty list counts as finished.
int ProgressPercent(int done, int total) {
    if (total <= 0)
        return 100;
    const long long scaled = static_cast<long long>(done) * 100;
    long long percent = scaled / total;
    const long long twiceRest = (scaled % total) * 2;
    if (twiceRest > total || (twiceRest == total && percent % 2 != 0))
        ++percent;
    return static_cast<int>(percent);
}

} // namespace palora::launcher
