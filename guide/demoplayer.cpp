/*
 * Steps through a demonstration's frames with a single-shot timer: load() sets the position,
 * next() shows one frame and starts the timer for the one after it, and the timer calls next()
 * again. The handlers run inside next() and may change the playing state there, so next() checks
 * it after showing a frame.
 */
#include "guide/demoplayer.h"

#include <algorithm>
#include <cmath>

namespace palora::guide {

double DemoPlayer::s_pauseScale = 1.0;

void DemoPlayer::setPauseScale(double scale) { s_pauseScale = std::max(0.0, scale); }

DemoPlayer::DemoPlayer(std::function<void(const Running &, int)> showFrame,
                       std::function<void(int)> frameShown, std::function<void()> ended)
    : m_showFrame(std::move(showFrame)), m_frameShown(std::move(frameShown)),
      m_ended(std::move(ended)) {
    m_timer.setSingleShot(true);
    QObject::connect(&m_timer, &QTimer::timeout, &m_timer, [this] { next(); });
}

void DemoPlayer::load(const Running &running) {
    stop();
    m_last = running;
    m_running = running;
}

void DemoPlayer::next() {
    if (m_running.demo == nullptr)
        return;
    const Running running = m_running;
    const std::vector<Frame> &frames = running.demo->frames;
    const Frame frame = frames[running.next];
    m_running.next = running.next + 1;
    m_showFrame(running, frame.number);
    // Stopped or started again while the frame was shown (a file it could not read was told).
    if (m_running.demo != running.demo || m_running.next != running.next + 1)
        return;
    m_frameShown(frame.number);
    if (m_running.next < frames.size()) {
        const int pause = frames[m_running.next].pauseBeforeMs;
        m_timer.start(int(std::lround(pause * s_pauseScale)));
        return;
    }
    // Cleared before the handler runs, so that isPlaying() is already false there and a
    // demonstration the handler loads is not wiped afterwards.
    m_running = {};
    m_ended();
}

void DemoPlayer::stop() {
    m_timer.stop();
    m_running = {};
}

} // namespace palora::guide
