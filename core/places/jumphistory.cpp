/*
 * Keeps two stacks of places with the latest at the back. Going back or forward pops the target
 * from one and pushes the current place onto the other, so the two calls undo each other.
 */
#include "core/places/jumphistory.h"

namespace palora::places {

namespace {

// Where a jump goes back to: the selection made there does not make it another place.
bool SamePlace(const Place &a, const Place &b) {
    return a.book == b.book && a.line == b.line && a.searchResults == b.searchResults;
}

} // namespace

void JumpHistory::push(std::deque<Place> &way, const Place &place, std::size_t depth) {
    // Replaced and not just skipped, so that the way keeps the newest selection made there.
    if (!way.empty() && SamePlace(way.back(), place)) {
        way.back() = place;
        return;
    }
    way.push_back(place);
    while (way.size() > depth)
        way.pop_front();
}

void JumpHistory::leave(const Place &from) {
    push(m_back, from, m_depth);
    m_forward.clear();
}

std::optional<Place> JumpHistory::back(const std::optional<Place> &current) {
    if (m_back.empty())
        return std::nullopt;
    // Copied before the pop, which destroys the element.
    const Place target = m_back.back();
    m_back.pop_back();
    if (current)
        push(m_forward, *current, m_depth);
    return target;
}

std::optional<Place> JumpHistory::forward(const std::optional<Place> &current) {
    if (m_forward.empty())
        return std::nullopt;
    const Place target = m_forward.back();
    m_forward.pop_back();
    if (current)
        push(m_back, *current, m_depth);
    return target;
}

} // namespace palora::places
