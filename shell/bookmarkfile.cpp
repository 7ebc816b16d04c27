/*
 * Loads the bookmarks once into a vector in memory and writes that vector back whole. Callers
 * change the vector through the reference from list() and then call save(); until then the change
 * is in memory alone.
 */
#include "shell/bookmarkfile.h"

#include "core/data/bytefile.h"
#include "core/data/dataerror.h"
#include "shell/mainwindow.h"
#include "shell/userdata.h"

#include <QFile>

namespace palora::shell {

QString BookmarkFile::path() { return UserDataFile(QLatin1String(places::BookmarksFileName)); }

std::vector<places::Bookmark> &BookmarkFile::list() {
    if (m_loaded)
        return m_list;
    // Set before the read, so that a missing or damaged file is read once and not at every call.
    m_loaded = true;
    if (path().isEmpty())
        return m_list;
    places::BookmarksRead read = places::ReadBookmarks(FileBytes(path()));
    m_list = std::move(read.parsed.bookmarks);
    if (read.outcome != places::BookmarksRead::Outcome::Damaged)
        return m_list;
    // Kept as it was under another name: the next save must not write over what it holds.
    QString kept;
    try {
        kept = QFile::decodeName(MoveAside(FileBytes(path())).c_str());
    } catch (const DataError &error) {
        kept = QString::fromLocal8Bit(error.what());
    }
    // The count is filled in before the name, so a % sign in the name is not taken for a place to
    // fill.
    m_main->showError(
        QStringLiteral("อ่านแฟ้มที่คั่นหน้าได้ไม่ครบ (the bookmarks file is damaged): %1 รายการอ่านได้\n"
                       "แฟ้มเดิมเก็บไว้ที่ (the file is kept as)\n%2")
            .arg(m_list.size())
            .arg(kept),
        QString::fromStdString(read.fault));
    return m_list;
}

bool BookmarkFile::save() {
    const QString file = path();
    if (file.isEmpty())
        return false;
    MakeFolderOf(file);
    try {
        // list() reads the file first if nothing has yet, so a save cannot put an empty list over
        // bookmarks that were never loaded.
        places::WriteBookmarks(FileBytes(file), list());
        return true;
    } catch (const DataError &error) {
        m_main->showError(QStringLiteral("บันทึกที่คั่นหน้าไม่ได้ (the bookmarks cannot be saved):\n") +
                              QFile::decodeName(error.path().c_str()),
                          QString::fromLocal8Bit(error.fault()));
        return false;
    }
}

} // namespace palora::shell
