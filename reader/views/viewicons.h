// The small pictures of the reading windows' buttons, drawn in code in the reader's colours.
#pragma once

#include <QIcon>

namespace palora::views {

enum class ViewIcon {
    BookSwitch,          // the open books
    Search,              // a magnifier
    Contents,            // a list of headings
    CompareToAtthakatha, // picture 0 of the compare button
    CompareToTipitaka,   // picture 1
    Copy,
    Print,
    Close,
    SwapSides, // the encyclopedia's list to the other side
};

QIcon IconFor(ViewIcon icon);

} // namespace palora::views
