// The small pictures of the reading windows' and the guide's buttons, drawn in code in the reader's
// colours.
#pragma once

#include <QIcon>
#include <QString>

class QToolButton;
class QWidget;

namespace palora::controls {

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

// A flat button with a picture and a hint; it never takes the focus from the text.
QToolButton *FlatButton(QWidget *parent, ViewIcon icon, const QString &hint);

} // namespace palora::controls
