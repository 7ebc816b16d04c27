// Gold leaf on lacquer and paper: lettering and ornaments filled with a graded gold, outlined
// and lifted by a soft shadow; and the Thai serif face the titles are set in.
#pragma once

#include <QFont>
#include <QPainter>
#include <QPainterPath>

namespace palora::art {

// Kinnari Bold at `pixelSize` (the looped serif face); throws when the font is not installed.
QFont TitleFont(double pixelSize);

// The outline of `text` in `font`, centred horizontally on `centreX` with its baseline at
// `baseline`.
QPainterPath TextOutline(const QString &text, const QFont &font, double centreX, double baseline);

// Gilds `shape`: a shadow to the lower right, a gold fill graded from pale at the top of the
// shape to deep at its bottom, and a dark hairline `outline` wide.
void Gild(QPainter &painter, const QPainterPath &shape, double outline, double shadowDistance);

// Engraved lines over gilding (a flower's inner petals, say): a dark hairline `width` wide.
void Engrave(QPainter &painter, const QPainterPath &lines, double width);

} // namespace palora::art
