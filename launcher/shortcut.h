// Shortcuts as freedesktop desktop entries: one file that starts a program, or opens a
// document, in a given working folder.
#pragma once

#include <QString>

namespace palora::launcher {

// Writes the desktop entry `shortcutFile` for `target`. A program (an executable file that is a
// binary or a script) is run directly with `arguments`; anything else is opened through
// "xdg-open", which menus list as well as desktops (link entries are shown by desktops only).
// The entry's name is the shortcut file's name without ".desktop"; its icon is an image beside
// `iconFile` with the same base name (".png", ".svg" or ".xpm") when there is one, otherwise
// `iconFile` itself; desktops have no icon index, so `iconIndex` is not used. Menus file it
// under Education and Literature. The file is made executable, which desktops ask of entries
// they launch. False when it could not be written.
bool CreateShortcut(const QString &target, const QString &arguments, const QString &workingFolder,
                    const QString &iconFile, int iconIndex, const QString &description,
                    const QString &shortcutFile);

// The working folder (the "Path" key) of the desktop entry `shortcutFile`; empty when it has
// none or cannot be read.
QString ShortcutWorkingFolder(const QString &shortcutFile);

// `value` quoted as one argument of an entry's Exec key, ready to be written to the file.
QString QuoteExecArgument(const QString &value);

} // namespace palora::launcher
