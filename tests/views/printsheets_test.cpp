// Drawing the sheets: where a line starts (its indent, the right-edge rule) and what a printer
// writing PDF puts on each page: the heading, the lines and the labels, in Thai.
#include "reader/views/printsheets.h"

#include "platform/fontmap.h"
#include "tests/support/tempdir.h"

#include <QFontMetrics>
#include <QPainter>
#include <QPrinter>
#include <QProcess>
#include <gtest/gtest.h>

namespace palora::views {
namespace {

QString U(const char *utf8) { return QString::fromUtf8(utf8); }

TEST(PrintSheets, ALineStartsAtItsIndentOrEndsAtTheRightEdge) {
    const QFont font(QStringLiteral("Sans"), 12);
    const QFontMetrics metrics(font);
    const int space = metrics.horizontalAdvance(QLatin1Char(' '));
    const struct {
        const char *what;
        QString line;
        QString text;
        int x; // in space widths, or -1: ends at the right edge
    } cases[] = {
        {"plain", U("ธรรม"), U("ธรรม"), 10},
        {"two tabs and a space", U("\t\t ธรรม  "), U("ธรรม"), 31},
        {"tabs inside become six spaces", U("ก\tข"), U("ก      ข"), 10},
        {"control characters trimmed", U("\x01 ก \x02"), U("ก"), 10},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        const PreparedLine prepared = PrepareLine(c.line, metrics, 100000);
        EXPECT_EQ(prepared.text, c.text);
        EXPECT_EQ(prepared.x, c.x * space);
    }
    const QString wide(200, QLatin1Char('m'));
    const PreparedLine moved = PrepareLine(wide, metrics, 500);
    EXPECT_EQ(moved.x, 500 - metrics.horizontalAdvance(wide)) << "may be negative";
}

// The text pdftotext finds on each page of a PDF.
QStringList PdfPages(const QString &pdf) {
    QProcess process;
    process.start(QStringLiteral("pdftotext"),
                  {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    if (!process.waitForFinished(20000) || process.exitCode() != 0)
        return {};
    QStringList pages = QString::fromUtf8(process.readAllStandardOutput()).split(QLatin1Char('\f'));
    if (!pages.isEmpty() && pages.back().trimmed().isEmpty())
        pages.removeLast();
    return pages;
}

TEST(PrintSheets, APrinterWritingPdfGetsOneSheetAPageWithHeadingLinesAndLabel) {
    test::TempDir folder;
    const QString pdf = QString::fromStdString((folder / "print.pdf").string());
    PrintJob job;
    job.heading = U("ธรรมบท ภาค ๑"); // marks above and below come out of pdftotext apart
    for (int i = 0; i < 30; ++i)
        job.lines << U("บรรทัดที่ ") + QString::number(i);
    job.sheets = printplan::PlanLines(printplan::SheetNumbering(4), {0, 30});
    job.font = platform::MapFont(QStringLiteral("AngsanaUPC"), 27);

    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(pdf);
    QPainter painter;
    ASSERT_TRUE(painter.begin(&printer));
    DrawSheets(painter, printer, job);
    painter.end();

    const QStringList pages = PdfPages(pdf);
    ASSERT_EQ(pages.size(), 2);
    EXPECT_TRUE(pages[0].contains(job.heading)) << pages[0].toStdString();
    EXPECT_FALSE(pages[1].contains(job.heading)) << "the heading is on the first sheet only";
    EXPECT_TRUE(pages[0].contains(U("บรรทัดที่ 24")));
    EXPECT_FALSE(pages[0].contains(U("บรรทัดที่ 25")));
    EXPECT_TRUE(pages[1].contains(U("บรรทัดที่ 29")));
    EXPECT_TRUE(pages[0].trimmed().endsWith(U("๔"))) << "the label closes the sheet";
    EXPECT_TRUE(pages[1].trimmed().endsWith(U("๕")));
}

} // namespace
} // namespace palora::views
