// What the reading windows share: their colours, flat picture buttons, the dark title strip
// with the book's name and the function buttons, a one-panel status bar, and the settings of
// their text view.
#pragma once

#include "controls/viewicons.h"

#include <QColor>
#include <QHBoxLayout>
#include <QLabel>
#include <QString>
#include <QToolButton>
#include <QWidget>

namespace palora::controls {
class TMyRichEdit;
}

namespace palora::views {

inline const QColor WindowColor(249, 233, 193);
inline const QColor TextBackground(252, 241, 211);
inline const QColor TitleBackground(101, 62, 16);
inline const QColor TitleText(255, 230, 80);
inline const QColor NumberBlue(0, 0, 200);
constexpr int TitleHeight = 47;
constexpr int StatusHeight = 30;

// A number in Thai digits.
QString ThaiNumber(long long number);

using controls::FlatButton;
using controls::IconFor;
using controls::ViewIcon;

// The top strip: the book's name in yellow on dark brown, stretched up to the function
// buttons at the right edge.
struct TitleStrip {
    QWidget *panel = nullptr;
    QLabel *name = nullptr;
    QWidget *functions = nullptr;
    QHBoxLayout *functionsLayout = nullptr;

    QToolButton *addFunction(ViewIcon icon, const QString &hint);
};
TitleStrip MakeTitleStrip(QWidget *parent, int functionsWidth);

// The status bar of the plain and encyclopedia views: one panel, with the open-books button
// at its left end.
QWidget *MakeStatusBar(QWidget *parent, QToolButton **bookSwitch);
// Puts the open-books button where every view has it: (3, 3), status height − 4 high, 20 wider.
void PlaceBookSwitch(QToolButton *button);

// Read-only, plain text, no wrap, both scroll bars always, no gutter or line numbers, caret
// shown, the reading font and colours.
void SetUpReadingText(controls::TMyRichEdit *edit);

// Fills the widget's background with `colour`.
void Paint(QWidget *widget, const QColor &colour);

} // namespace palora::views
