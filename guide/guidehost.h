// What the user guide asks of the program it opens over. The main window implements it; the
// guide knows nothing else of the program.
#pragma once

#include <QString>

class QWidget;

namespace palora::guide {

class GuideHost {
public:
    virtual ~GuideHost() = default;

    // The window the guide opens over, and whose title its messages take.
    virtual QWidget *guideOwner() = 0;
    // The data root, ending with a separator; the guide's files are in its "guide" folder.
    virtual QString libraryPath() const = 0;
    // Puts `window` where the reading windows stand.
    virtual void placeInBookArea(QWidget *window) const = 0;
    // The page behind the reading windows: shown while the guide is up, as it was afterwards.
    virtual bool pageShown() const = 0;
    virtual void showPage(bool shown) = 0;
    // After the guide over the main window: the page and the main menu brought up to date.
    virtual void guideClosed() = 0;
};

} // namespace palora::guide
