// The way back and forward through the reader's jumps, as a browser keeps it: every jump leaves
// a place on the way back, going back puts the place left on the way forward, and a new jump
// forgets the way forward.
#pragma once

#include "core/places/place.h"

#include <cstddef>
#include <deque>
#include <optional>

namespace palora::places {

class JumpHistory {
public:
    // At most `depth` places each way; the oldest go first.
    explicit JumpHistory(std::size_t depth = 100) : m_depth(depth) {}

    // A jump leaves `from`. A place equal to the last one left (book, line and view) is not
    // kept twice.
    void leave(const Place &from);

    bool canGoBack() const { return !m_back.empty(); }
    bool canGoForward() const { return !m_forward.empty(); }

    // The place to show when going back from `current` (nothing when the reader is nowhere),
    // which joins the way forward; nothing when there is no way back.
    std::optional<Place> back(const std::optional<Place> &current);
    std::optional<Place> forward(const std::optional<Place> &current);

    const std::deque<Place> &backward() const { return m_back; }
    const std::deque<Place> &onward() const { return m_forward; }

private:
    static void push(std::deque<Place> &way, const Place &place, std::size_t depth);

    std::size_t m_depth;
    std::deque<Place> m_back;    // the latest last
    std::deque<Place> m_forward; // the nearest last
};

} // namespace palora::places
