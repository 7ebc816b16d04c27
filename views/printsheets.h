// Drawing a print plan: the heading on the first sheet, 25 rows a sheet at fixed rows of the
// font's height, each line indented as its leading spaces and tabs say, and the label centred
// at the foot of every sheet. The text is drawn as it is, never reflowed; only a line too wide
// for the paper is condensed a little, or continued on the rows below it.
#pragma once

#include "views/printplan.h"

#include <QFont>
#include <QStringList>

class QFontMetrics;
class QPagedPaintDevice;
class QPaintDevice;
class QPainter;

namespace palora::views {

struct PrintJob {
    QString heading;
    QString jobName;
    QStringList lines; // the view's text, one entry a line
    std::vector<printplan::Sheet> sheets;
    QFont font; // the view's font: a pixel size is taken at `screenDpi`
    int screenDpi = 96;
    int firstBodyRow = 2;       // the encyclopedia's whole article starts a row lower
    bool boldFirstLine = false; // ... and its headword line (line 0) is bold
};

// The narrowest a line is condensed to keep it on one row: down to four fifths of its width a
// Thai line keeps the loops of its letters open and its stacked marks apart, no narrower than
// the narrow faces Thai books are set in. A line that would need more continues on the next row.
inline constexpr double NarrowestCondense = 0.8;

// The text of a line as printed and where it starts: indented by its leading spaces (one space
// width each) and tabs (ten each) beyond a margin of ten space widths, trimmed, tabs as six
// spaces. The right margin is as wide as the left. A line too wide for its indent moves left,
// never past the left margin; one wider than the room between the margins is condensed to it.
struct PreparedLine {
    QString text;
    int x = 0;
    double scale = 1; // horizontal scale: below 1 for a condensed line
};
PreparedLine PrepareLine(const QString &line, const QFontMetrics &metrics, int pageWidth);

// The view's font at the same point size on paper.
QFont PaperFont(const PrintJob &job);

// The rows each line of `job` takes on the pages of `device`: one for a line that fits between
// the margins, if need be condensed down to NarrowestCondense; else as many as it fills, broken
// after spaces where it can and never inside a letter with its marks. The first row keeps the
// line's indent, the rows that continue it start at the margin, as a paragraph's lines do.
printplan::RowsOf RowsOnPaper(const PrintJob &job, const QPaintDevice &device);

// Draws the sheets on `device` through `painter` (already begun on it), a new page for each
// sheet after the first. Paper too short for the 29 rows down to the label takes the sheet
// drawn smaller as a whole.
void DrawSheets(QPainter &painter, QPagedPaintDevice &device, const PrintJob &job);

} // namespace palora::views
