// What a PDF that a test printed holds, read back with poppler's tools: the text of each page,
// and every word with its box on the page.
#pragma once

#include <QRectF>
#include <QStringList>

#include <vector>

namespace palora::test {

// The text of each page, laid out as on the page.
QStringList PdfPages(const QString &pdf);

struct PdfWord {
    int page = 0; // from 0
    QString text;
    QRectF box; // in points from the page's top left
};

struct PdfLayout {
    std::vector<QSizeF> pages; // each page's size in points
    std::vector<PdfWord> words;
};
PdfLayout PdfWords(const QString &pdf);

} // namespace palora::test
