// Where the reader finds its library: `--library DIR`, else PALORA_LIBRARY, else the program's
// own folder.
#pragma once

#include <QString>
#include <QStringList>

namespace palora::shell {

// The data root, ending with a separator; `arguments` are the program's (the first is skipped).
QString ResolveDataRoot(const QStringList &arguments);

// True when the folder holds any part of a library the reader can open.
bool HoldsLibrary(const QString &root);

// The message for a folder without a library: what is missing and how to make a demo library.
QString MissingLibraryMessage(const QString &root);

} // namespace palora::shell
