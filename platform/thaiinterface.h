// What makes Qt's own parts of the interface (message boxes, their buttons, the print and file
// dialogs) read in Thai: Qt's Thai translations where the system has them, Thai captions for
// the standard buttons, and a Thai font large enough to read in message boxes.
#pragma once

class QApplication;

namespace palora::platform {

void ApplyThaiInterface(QApplication &application);

} // namespace palora::platform
