// Asking the desktop to start programs and open documents.
#pragma once

#include <QString>
#include <QStringList>

namespace palora::platform {

// Starts the program `fileName` found in `folder`, with `folder` as its working folder, and
// does not wait for it. False when there is no such program or it could not be started.
bool StartProgram(const QString &folder, const QString &fileName,
                  const QStringList &arguments = {});

// Opens a document with the application the desktop associates with it. False when the
// desktop has nothing to open it with (or the file is missing).
bool OpenDocument(const QString &path);

// The path of the file `name` in `folder`, matching the name without regard to case: the
// system's own texts spell one file in two cases, which a case-sensitive file system keeps
// apart. An exact match wins; with none at all, `folder` + "/" + `name`.
QString FindFileIgnoringCase(const QString &folder, const QString &name);

} // namespace palora::platform
