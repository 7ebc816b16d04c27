// The reader's own files in the user's data folder: the search history, the remembered books,
// the bookmarks. The data root is read-only; these are the user's.
#pragma once

#include <QString>

#include <string>

namespace palora::shell {

// The path of `name` in the user's data folder; empty when the system names no such folder.
QString UserDataFile(const QString &name);
// Makes the folder of `path`; false when it cannot be made.
bool MakeFolderOf(const QString &path);
// A path as the core's file functions take it.
std::string FileBytes(const QString &path);

} // namespace palora::shell
