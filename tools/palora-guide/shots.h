// The guide's pictures: every page and demonstration frame the guide window shows, taken from
// the real reader's windows as a user would work them.
#pragma once

#include "tools/palora-guide/camera.h"

namespace palora::shell {
class TfrmMain;
}

namespace palora::guideshots {

// Drives `main` (shown, at the screen's size, over a library) through the guide's scenes and
// writes their pictures with `camera`.
void TakeGuidePictures(shell::TfrmMain &main, Camera &camera);

// The twelve function-key pictures "hkf1" … "hkf12" and the two mouse pointers.
void DrawKeyPictures(const QString &guideFolder, Camera &camera);

} // namespace palora::guideshots
