// The user's bookmarks as the program keeps them: read from "bookmarks.json" in the user's data
// folder when first needed, written whole after every change. A damaged file is told, moved
// aside and kept; the bookmarks it still held stay.
#pragma once

#include "core/places/bookmarks.h"

#include <QString>

#include <vector>

namespace palora::shell {

class TfrmMain;

class BookmarkFile {
public:
    explicit BookmarkFile(TfrmMain *main) : m_main(main) {}

    // The file; empty when the system names no data folder.
    static QString path();

    // The bookmarks, read from the file the first time.
    std::vector<places::Bookmark> &list();
    // Writes the list; false, told to the user, when it cannot be written (the list stays).
    bool save();

private:
    TfrmMain *m_main;
    bool m_loaded = false;
    std::vector<places::Bookmark> m_list;
};

} // namespace palora::shell
