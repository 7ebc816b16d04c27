// Drawing a print plan: the heading on the first sheet, 25 lines a sheet at fixed rows of the
// font's height, each line indented as its leading spaces and tabs say, and the label centred
// at the foot of every sheet. The text is drawn as it is, line for line, never reflowed.
#pragma once

#include "reader/views/printplan.h"

#include <QFont>
#include <QStringList>

class QFontMetrics;
class QPagedPaintDevice;
class QPainter;

namespace palora::views {

struct PrintJob {
    QString heading;
    QString jobName;
    QStringList lines; // the view's text, one entry a line
    std::vector<printplan::Sheet> sheets;
    QFont font;          // the view's font: a pixel size is taken at `screenDpi`
    int screenDpi = 96;
    int firstBodyRow = 2;       // the encyclopedia's whole article starts a row lower
    bool boldFirstLine = false; // ... and its headword line (line 0) is bold
};

// The text of a line as printed and where it starts: indented by its leading spaces (one space
// width each) and tabs (ten each) beyond a margin of ten space widths, trimmed, tabs as six
// spaces; a line too wide ends at the right edge instead.
struct PreparedLine {
    QString text;
    int x = 0;
};
PreparedLine PrepareLine(const QString &line, const QFontMetrics &metrics, int pageWidth);

// Draws the sheets on `device` through `painter` (already begun on it), a new page for each
// sheet after the first.
void DrawSheets(QPainter &painter, QPagedPaintDevice &device, const PrintJob &job);

} // namespace palora::views
