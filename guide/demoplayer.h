// Plays a guide demonstration: its frames one after another, each after its pause. The window
// shows the frames; the player keeps the time and what is playing.
#pragma once

#include "guide/guidefiles.h"

#include <QTimer>

#include <cstddef>
#include <functional>

namespace palora::guide {

class DemoPlayer {
public:
    struct Running {
        const Demonstration *demo = nullptr;
        int topic = 0;       // SearchDemoTopic or a book topic + BookDemoOffset
        int searchItem = -1; // for search demonstrations
        std::size_t next = 0;
    };

    // `showFrame` shows a frame; it may run a message box, during which the player may be
    // stopped or started again. `frameShown` follows each frame that was shown and is still
    // current; `ended` follows the last frame.
    DemoPlayer(std::function<void(const Running &running, int frame)> showFrame,
               std::function<void(int frame)> frameShown, std::function<void()> ended);

    // Makes `running` the demonstration playing (and the one to play again), without showing
    // anything yet; `next` shows its first frame.
    void load(const Running &running);
    void next();
    void stop();
    bool isPlaying() const { return m_running.demo != nullptr; }
    // The last demonstration started, for "play again".
    const Running &last() const { return m_last; }
    void setLast(const Running &running) { m_last = running; }

    // Pauses are multiplied by `scale`; tests shorten them this way.
    static void setPauseScale(double scale);

private:
    std::function<void(const Running &, int)> m_showFrame;
    std::function<void(int)> m_frameShown;
    std::function<void()> m_ended;
    QTimer m_timer;
    Running m_running;
    Running m_last;
    static double s_pauseScale;
};

} // namespace palora::guide
