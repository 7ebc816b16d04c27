/*
 * Runs the pdftotext program on a PDF and turns its output into page texts, or into page sizes and
 * words with their boxes. Both readers share one process helper, and a failed run reaches their
 * callers as an empty result.
 */
#include "tests/views/pdftext.h"

#include <QProcess>
#include <QRegularExpression>

namespace palora::test {

namespace {

QString Run(const QStringList &arguments) {
    QProcess process;
    process.start(QStringLiteral("pdftotext"), arguments);
    // A program that cannot start, takes over 20 seconds or exits with an error gives an empty
    // string.
    if (!process.waitForFinished(20000) || process.exitCode() != 0)
        return {};
    return QString::fromUtf8(process.readAllStandardOutput());
}

} // namespace

QStringList PdfPages(const QString &pdf) {
    QStringList pages =
        Run({QStringLiteral("-layout"), pdf, QStringLiteral("-")}).split(QLatin1Char('\f'));
    // A form feed ends each page, so "a\fb\f" splits into "a", "b" and an empty rest, which is
    // dropped.
    if (!pages.isEmpty() && pages.back().trimmed().isEmpty())
        pages.removeLast();
    return pages;
}

PdfLayout PdfWords(const QString &pdf) {
    static const QRegularExpression element(QStringLiteral(
        R"re(<page width="([\d.]+)" height="([\d.]+)">|)re"
        R"re(<word xMin="([\d.]+)" yMin="([\d.]+)" xMax="([\d.]+)" yMax="([\d.]+)">)re"
        R"re(([^<]*)</word>)re"));
    PdfLayout layout;
    const QString html = Run({QStringLiteral("-bbox"), pdf, QStringLiteral("-")});
    for (const QRegularExpressionMatch &match : element.globalMatch(html)) {
        // Group 1 is filled only by a page element, which precedes its words; a word therefore
        // belongs to the page added last.
        if (match.capturedLength(1) > 0) {
            layout.pages.emplace_back(match.captured(1).toDouble(), match.captured(2).toDouble());
            continue;
        }
        PdfWord word;
        word.page = static_cast<int>(layout.pages.size()) - 1;
        word.text = match.captured(7);
        word.box = QRectF(QPointF(match.captured(3).toDouble(), match.captured(4).toDouble()),
                          QPointF(match.captured(5).toDouble(), match.captured(6).toDouble()));
        layout.words.push_back(word);
    }
    return layout;
}

} // namespace palora::test
