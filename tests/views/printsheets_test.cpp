// Drawing the sheets: where a line starts (its indent, the margins), the rows a line too wide for
// the paper takes, and what a printer writing PDF puts on each page: the heading, the lines and
// the labels, in Thai.
#include "views/printsheets.h"

#include "platform/fontmap.h"
#include "tests/support/tempdir.h"
#include "tests/support/widgethelpers.h"
#include "tests/views/pdftext.h"

#include <QFontMetrics>
#include <QPainter>
#include <QPrinter>
#include <gtest/gtest.h>

namespace palora::views {
namespace {

using test::U;

TEST(PrintSheets, ALineStartsAtItsIndentAndStaysBetweenTheMargins) {
    const QFont font(QStringLiteral("Sans"), 12);
    const QFontMetrics metrics(font);
    const int space = metrics.horizontalAdvance(QLatin1Char(' '));
    const struct {
        const char *what;
        QString line;
        QString text;
        int x; // in space widths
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
        EXPECT_EQ(prepared.scale, 1);
    }

    // The right margin is as wide as the left: ten space widths.
    const QString word = U("ธรรมบท");
    const int width = metrics.horizontalAdvance(word);
    const struct {
        const char *what;
        QString line;
        int pageWidth;
        int x; // in space widths
        double scale;
    } edges[] = {
        {"fits at its indent", U("\t") + word, width + 35 * space, 20, 1},
        {"too wide for its indent: ends at the right margin", U("\t\t") + word, width + 35 * space,
         25, 1},
        {"wider than the margins: at the left one, condensed to the room", word,
         width / 2 + 20 * space, 10, 0.5},
    };
    for (const auto &c : edges) {
        SCOPED_TRACE(c.what);
        const PreparedLine prepared = PrepareLine(c.line, metrics, c.pageWidth);
        EXPECT_EQ(prepared.x, c.x * space);
        EXPECT_NEAR(prepared.scale, c.scale, 0.01);
    }
}

// Thai letters that belong to the one before them: the marks above and below, and sara am.
bool JoinsTheLetterBefore(QChar c) { return c.isMark() || c == QChar(0x0E33); }

TEST(PrintSheets, ALineTooWideIsCondensedALittleOrContinuedOnRowsThatEachFit) {
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setPageSize(QPageSize(QPageSize::A4));
    PrintJob job;
    job.font = platform::MapFont(QStringLiteral("AngsanaUPC"), 27);
    const QFontMetrics metrics(PaperFont(job), &printer);
    const int space = metrics.horizontalAdvance(QLatin1Char(' '));
    const int room = printer.width() - 20 * space;
    // A word repeated until the line is `times` as wide as the room between the margins.
    auto lineOf = [&](const QString &word, double times) {
        QString line;
        while (metrics.horizontalAdvance(line.trimmed()) < times * room)
            line += word;
        return line.trimmed();
    };
    const struct {
        const char *what;
        QString line;
        int from;      // the column a selection starts at
        int rows;      // at least
        int mostRows;  // at most: rows are filled, not a word each
        bool atSpaces; // continued rows start after a space
    } cases[] = {
        {"fits", lineOf(U("ธรรม "), 0.5), 0, 1, 1, false},
        {"a little too wide: condensed on its row", lineOf(U("ธรรม "), 1.1), 0, 1, 1, false},
        {"far too wide: continued after spaces", lineOf(U("ธรรมบท "), 3), 0, 3, 4, true},
        {"a selection from its middle", lineOf(U("ธรรมบท "), 3), 14, 3, 4, true},
        {"no spaces: continued between letters with their marks", lineOf(U("ที่นั้นสำเร็จ"), 2.5), 0, 3,
         4, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        job.lines = QStringList{c.line};
        const auto rows = RowsOnPaper(job, printer)(printplan::SheetLine{0, c.from});
        ASSERT_GE(rows.size(), static_cast<std::size_t>(c.rows));
        ASSERT_LE(rows.size(), static_cast<std::size_t>(c.mostRows));
        if (rows.size() == 1) {
            EXPECT_EQ(rows[0], (printplan::SheetLine{0, c.from}));
            continue;
        }
        EXPECT_EQ(rows.front().from, c.from);
        EXPECT_EQ(rows.back().to, c.line.size());
        for (std::size_t i = 0; i < rows.size(); ++i) {
            SCOPED_TRACE(i);
            const QString text = c.line.mid(rows[i].from, rows[i].to - rows[i].from);
            EXPECT_LE(metrics.horizontalAdvance(text.trimmed()), room);
            if (i == 0)
                continue;
            EXPECT_TRUE(
                c.line.mid(rows[i - 1].to, rows[i].from - rows[i - 1].to).trimmed().isEmpty())
                << "nothing is left out between rows";
            EXPECT_FALSE(JoinsTheLetterBefore(c.line[rows[i].from])) << text.toStdString();
            if (c.atSpaces) {
                EXPECT_EQ(c.line[rows[i].from - 1], QLatin1Char(' ')) << text.toStdString();
            }
        }
    }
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

    const QStringList pages = test::PdfPages(pdf);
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
