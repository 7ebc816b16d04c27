// `setulan --uninstall`: asks, as the wizard asks before it is left, then removes what the
// installer's record lists and tells what it could not.
#pragma once

#include <QString>

class QWidget;

namespace palora::launcher {

// The installation removed is the one in `ownFolder` when that holds an installation record,
// else the one in the recorded "Install Path". True when it was removed whole.
bool RunUninstall(const QString &ownFolder, QWidget *parent = nullptr);

} // namespace palora::launcher
