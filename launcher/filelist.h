// The lines of "filelist.txt": which file of the medium is copied where in the installation
// folder, and which lines are refused because they could write outside it.
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace palora::launcher {

// One line, read. A usable line names a file at the top of the installation folder or in one
// sub-folder of it; a line ending in "$" names a medium file whose copy drops that "$".
struct FileListEntry {
    enum class Kind { File, Empty, Refused };

    Kind kind = Kind::Empty;
    QString line;       // as written in the list
    QString subFolder;  // the one sub-folder, empty for a file at the top
    QString sourceName; // the file's name on the medium
    QString targetName; // the copy's name
    QString fault;      // why the line is refused (Thai and English); empty otherwise

    // The paths relative to the medium's root and to the installation folder, "/" separated.
    QString sourcePath() const;
    QString targetPath() const;
};

// The list's text split into lines at CR LF or a lone LF; a final line break starts no further
// line. UTF-8 when the bytes are valid UTF-8, else Windows-874 (lists written on Thai Windows).
QStringList SplitFileList(const QByteArray &bytes);

// Reads one line. Backslash and "/" both separate the sub-folder from the file name. Refused:
// absolute paths (also "X:" drive forms), "." or ".." parts, empty parts, more than one
// sub-folder level, control characters, and a name that is nothing but "$".
FileListEntry ReadFileListLine(const QString &line);

// i of n files done as a whole percentage, halves rounded to even (1 of 8 is 12, 3 of 8 is 38).
int ProgressPercent(int done, int total);

} // namespace palora::launcher
