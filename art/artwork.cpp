/*
 * Gathers the pictures of each library into one list: the reader's groups are drawn twice, at
 * scales 1 and 2, while the launcher's title is added once, without a scale.
 */
#include "art/artwork.h"

#include "art/banner.h"
#include "art/frame.h"
#include "art/menu.h"
#include "art/paper.h"
#include "art/title.h"

namespace palora::art {

PictureList ReaderPictures() {
    PictureList pictures;
    for (const int scale : {1, 2}) {
        AddFramePieces(pictures, scale);
        AddPaper(pictures, scale);
        AddBanner(pictures, scale);
        AddMainMenu(pictures, scale);
    }
    return pictures;
}

PictureList LauncherPictures() {
    PictureList pictures;
    AddTitle(pictures);
    return pictures;
}

} // namespace palora::art
