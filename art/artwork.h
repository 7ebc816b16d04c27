// Every picture of the two libraries: the reader's skin ("kestrum") and the launcher's title
// ("glendor").
#pragma once

#include "art/library.h"

namespace palora::art {

PictureList ReaderPictures();
PictureList LauncherPictures();

} // namespace palora::art
