// A place's line and selection in a reading window's text, taken and shown again.
#pragma once

#include "core/places/place.h"

#include <QString>

#include <optional>

class QPlainTextEdit;

namespace palora::controls {
class TMyRichEdit;
}

namespace palora::views {

// The selection of `text` in its lines and columns; nothing when nothing is selected.
std::optional<places::Selection> SelectionIn(const QPlainTextEdit &text);

// The first words of line `line` of `text`, as a list shows them: at most about 40 characters,
// cut after a whole word where there is one.
QString FirstWords(const QPlainTextEdit &text, int line);

// Scrolls `line` to the top of `text` and selects `selection` (else puts the caret at the line's
// start). A line the text does not have shows the text from its start, unselected: false then.
// A selection the text cannot hold is left out.
bool ShowLineAndSelection(controls::TMyRichEdit &text, int line,
                          const std::optional<places::Selection> &selection);

} // namespace palora::views
