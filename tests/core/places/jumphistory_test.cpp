// The way back and forward: a browser's rules over the reader's places.
#include "core/places/jumphistory.h"

#include <gtest/gtest.h>

#include <vector>

namespace palora::places {
namespace {

Place At(int volume, int line) { return {{0, volume}, line, std::nullopt, false}; }

std::vector<int> Lines(const std::deque<Place> &way) {
    std::vector<int> lines;
    for (const Place &place : way)
        lines.push_back(place.line);
    return lines;
}

TEST(JumpHistory, BackAndForwardRetraceTheJumps) {
    JumpHistory history;
    EXPECT_FALSE(history.back(At(0, 0)).has_value()) << "nowhere to go back to";
    // Line 10 → jump to 20 → jump to 30 (in another book).
    history.leave(At(0, 10));
    history.leave(At(0, 20));
    EXPECT_EQ(history.back(At(1, 30)), At(0, 20));
    EXPECT_EQ(history.back(At(0, 20)), At(0, 10));
    EXPECT_FALSE(history.canGoBack());
    EXPECT_EQ(Lines(history.onward()), (std::vector<int>{30, 20}));
    EXPECT_EQ(history.forward(At(0, 10)), At(0, 20));
    EXPECT_EQ(history.forward(At(0, 20)), At(1, 30));
    EXPECT_FALSE(history.forward(At(1, 30)).has_value());
    EXPECT_EQ(Lines(history.backward()), (std::vector<int>{10, 20}));

    // Scrolled after going back, the reader is where it scrolled to.
    EXPECT_EQ(history.back(At(1, 35)), At(0, 20));
    EXPECT_EQ(history.forward(At(0, 22)), At(1, 35));

    // A new jump forgets the way forward.
    history.back(At(1, 35));
    history.leave(At(0, 20));
    EXPECT_FALSE(history.canGoForward());
}

TEST(JumpHistory, APlaceLeftTwiceIsKeptOnceAndTheOldestGo) {
    JumpHistory history(3);
    Place selected = At(0, 10);
    history.leave(At(0, 10));
    selected.selection = Selection{10, 0, 10, 4};
    history.leave(selected);
    EXPECT_EQ(history.backward().size(), 1u);
    EXPECT_EQ(history.backward().back().selection, selected.selection) << "the latest is kept";
    Place results = At(0, 10);
    results.searchResults = true;
    history.leave(results);
    EXPECT_EQ(history.backward().size(), 2u) << "the same line in the results view is another";

    for (int line : {40, 50, 60})
        history.leave(At(0, line));
    EXPECT_EQ(Lines(history.backward()), (std::vector<int>{40, 50, 60}));
    // Going back with no place to leave (nothing shown) keeps no way forward.
    EXPECT_EQ(history.back(std::nullopt), At(0, 60));
    EXPECT_FALSE(history.canGoForward());
}

} // namespace
} // namespace palora::places
