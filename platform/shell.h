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

} // namespace palora::platform
