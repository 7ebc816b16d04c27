// Printing from the reading views through the real print dialog and preview to PDF: the range
// chosen, the sheets and labels printed, a line wider than the paper, a cancelled dialog, the
// encyclopedia's job name, a selection with no printer to print on, and a printer that fails.
#include "controls/tmyrichedit.h"
#include "shell/mainwindow.h"
#include "tests/shell/shellfixture.h"
#include "tests/support/tempdir.h"
#include "tests/support/widgethelpers.h"
#include "tests/views/pdftext.h"
#include "views/canonview.h"
#include "views/plainview.h"
#include "views/printing.h"
#include "views/saraview.h"

#include <QFile>
#include <QLineEdit>
#include <QMessageBox>
#include <QPrintDialog>
#include <QPrinter>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTest>
#include <QTextBlock>
#include <QTextCursor>
#include <gtest/gtest.h>

#include <functional>
#include <set>

namespace palora::views {
namespace {

using shell::MakeRequest;
using test::ModalScript;
using test::PdfPages;

using test::U;

// Waits up to 20 seconds and returns only the standard output, read as UTF-8. A tool that can't
// start yields an empty string, so a check for some text in it fails.
QString RunTool(const QString &tool, const QStringList &arguments) {
    QProcess process;
    process.start(tool, arguments);
    process.waitForFinished(20000);
    return QString::fromUtf8(process.readAllStandardOutput());
}

// A sheet's label is its last line, so it is the page's last word once simplified() has turned
// line breaks and runs of spaces into single spaces: "ก49", a break and "๒" give "๒". An empty
// page gives an empty string.
QString LastWord(const QString &page) {
    const QStringList words = page.simplified().split(QLatin1Char(' '));
    return words.isEmpty() ? QString() : words.back();
}

// Sends what the views print to a PDF in a temporary folder, through the setup function applied to
// their printers, so that a test can read the pages back. The dialogs are modal: a test fills its
// ModalScript first and then calls the view's print handler, which returns when the scripted
// answers have closed them.
class Printing : public ::testing::Test {
protected:
    Printing() {
        // Set here and not in an initialiser, because m_folder is declared after m_pdf and is
        // built later.
        m_pdf = QString::fromStdString((m_folder / "print.pdf").string());
        SetPrinterSetup([this](QPrinter &printer) {
            printer.setOutputFormat(QPrinter::PdfFormat);
            printer.setOutputFileName(m_pdf);
        });
    }
    // The setup function holds this fixture's pointer and isn't owned by the fixture, so it is
    // taken away before the fixture goes.
    ~Printing() override { SetPrinterSetup({}); }

    // Answers the print dialog with a range (from = 0: All; -1: Selection; else Pages) and
    // prints from the preview.
    static void ChooseRange(ModalScript &script, int from, int to, bool cancel = false) {
        // Captures by value: the handler runs when the dialog opens, long after ChooseRange has
        // returned.
        script.then<QPrintDialog>([=](QPrintDialog *dialog) {
            if (cancel) {
                dialog->reject();
                return;
            }
            const char *radio = from == 0 ? "printAll" : from < 0 ? "printSelection" : "printRange";
            // These are the object names inside Qt's own print dialog, as are those of the two
            // spin boxes; a dialog that lacks the button fails the assertion.
            auto *button = dialog->findChild<QRadioButton *>(QString::fromLatin1(radio));
            ASSERT_NE(button, nullptr) << radio;
            button->setChecked(true);
            if (from > 0) {
                dialog->findChild<QSpinBox *>(QStringLiteral("from"))->setValue(from);
                dialog->findChild<QSpinBox *>(QStringLiteral("to"))->setValue(to);
            }
            dialog->accept();
        });
        // A cancelled dialog leads to no preview, and a step waiting for one would stay
        // unanswered.
        if (!cancel)
            script.then<QDialog>([](QDialog *preview) {
                ASSERT_EQ(preview->objectName(), QStringLiteral("frmPrintPreview"));
                preview->findChild<QPushButton *>(QStringLiteral("btnPrint"))->click();
            });
    }

    QString m_pdf;
    test::TempDir m_folder;
    test::ShellFixture shell;
};

TEST_F(Printing, APlainViewPrintsTheChosenBlocksNumberedByBlock) {
    const struct {
        const char *what;
        int from, to;
        QStringList labels;
        const char *firstLine;
    } cases[] = {
        {"all: six sheets, the last of five lines", 0, 0, {"๑", "๒", "๓", "๔", "๕", "๖"}, "ก0"},
        {"pages 2 to 3", 2, 3, {"๒", "๓"}, "ก25"},
        {"selection without a selected text: 25 lines from the top", -1, 0, {"๒"}, "ก40"},
    };
    shell.openBook(MakeRequest(shell::ChantCollection, 0));
    auto *view = qobject_cast<TfrmBodyHNCNT *>(shell.main()->currentWindow());
    ASSERT_NE(view, nullptr);
    std::string text;
    for (int i = 0; i < 130; ++i)
        text += "\xA1" + std::to_string(i) + "\r\n"; // "กN"
    // Drops the last line break, which would otherwise leave an empty line after the 130th.
    view->loadText(text.substr(0, text.size() - 2));
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        // Without this, the PDF of the case before could pass for this one's.
        QFile::remove(m_pdf);
        // Only the selection case depends on the scroll position; the other two must print the
        // same lines in spite of it.
        view->reBody->ScrollToLine(40);
        ModalScript script;
        ChooseRange(script, c.from, c.to);
        view->btnPrintClick();
        ASSERT_TRUE(script.allRan());
        const QStringList pages = PdfPages(m_pdf);
        ASSERT_EQ(pages.size(), c.labels.size());
        for (qsizetype i = 0; i < pages.size(); ++i)
            EXPECT_EQ(LastWord(pages[i]), c.labels[i]) << pages[i].toStdString();
        EXPECT_TRUE(pages[0].contains(U(c.firstLine) + QLatin1Char('\n')))
            << pages[0].toStdString();
    }
}

// Volume 1: 120 lines, 30 to a page. Pages 2 to 3 are lines 30 to 89; each sheet is labelled by
// the pages of its second to last line, the last sheet from its first line.
TEST_F(Printing, ACanonViewOffersItsPagesAndLabelsSheetsByThem) {
    shell.openBook(MakeRequest(shell::TipitakaCollection, 0));
    QTest::qWait(50);
    auto *view = qobject_cast<TfrmBodyHCNT *>(shell.main()->currentWindow());
    ASSERT_NE(view, nullptr);
    int offeredFirst = 0;
    int offeredLast = 0;
    ModalScript script;
    // Written out instead of using ChooseRange, because the offered page bounds have to be read
    // while the dialog exists.
    script.then<QPrintDialog>([&](QPrintDialog *dialog) {
        offeredFirst = dialog->minPage();
        offeredLast = dialog->maxPage();
        dialog->findChild<QRadioButton *>(QStringLiteral("printRange"))->setChecked(true);
        dialog->findChild<QSpinBox *>(QStringLiteral("from"))->setValue(2);
        dialog->findChild<QSpinBox *>(QStringLiteral("to"))->setValue(3);
        dialog->accept();
    });
    script.then<QDialog>([](QDialog *preview) {
        preview->findChild<QPushButton *>(QStringLiteral("btnPrint"))->click();
    });
    view->btnPrintClick();
    ASSERT_TRUE(script.allRan());
    EXPECT_EQ(offeredFirst, 1);
    // 120 lines at 30 to a page make four pages.
    EXPECT_EQ(offeredLast, 4);
    const QStringList pages = PdfPages(m_pdf);
    ASSERT_EQ(pages.size(), 3);
    EXPECT_EQ(LastWord(pages[0]), U("๒"));
    EXPECT_EQ(LastWord(pages[1]), U("๒-๓"));
    EXPECT_EQ(LastWord(pages[2]), U("๓"));
    // The text read back may or may not keep the space before the number, so both forms pass.
    EXPECT_TRUE(pages[0].contains(U("บรรทัด 30\n")) || pages[0].contains(U("บรรทัด30\n")));
    // The heading names the job: the book's key without its request part.
    EXPECT_TRUE(RunTool(QStringLiteral("pdfinfo"), {m_pdf}).contains(U("พระวินัยปิฎก เล่ม ๑")));
}

// The search-results view prints the whole volume it shows, in blocks of 25 lines.
TEST_F(Printing, TheSearchResultsViewPrintsItsWholeVolumeInBlocks) {
    shell.openBook(MakeRequest(shell::ChantCollection, 0));
    {
        // The braces end this script before the one that answers the print dialog is made, so the
        // two are never alive together.
        ModalScript answers;
        // The request's text, volume and argument are handed over through the main window, so they
        // are set before RunRequest.
        shell.main()->setSearchText(U("บรรทัด"));
        shell.main()->setSearchVolume(1);
        shell.main()->setRequest(shell::SearchRequest);
        shell.main()->setRequestArg(0);
        shell.main()->RunRequest();
        answers.runUntil({}, 50);
    }
    auto *view = qobject_cast<TfrmBodyHCNT *>(shell.main()->currentWindow());
    ASSERT_NE(view, nullptr);
    // The canon view has the same class, so the cast alone doesn't tell the two apart; the results
    // panel does.
    ASSERT_NE(view->pnSearchResult, nullptr);
    ModalScript script;
    ChooseRange(script, 0, 0);
    view->btnPrintClick();
    ASSERT_TRUE(script.allRan());
    const QStringList pages = PdfPages(m_pdf);
    ASSERT_EQ(pages.size(), 5); // 120 lines
    EXPECT_EQ(LastWord(pages[0]), U("๑"));
    EXPECT_EQ(LastWord(pages[4]), U("๕"));
    // The heading is the volume's line of the catalog list.
    EXPECT_TRUE(RunTool(QStringLiteral("pdfinfo"), {m_pdf}).contains(U("พระวินัยปิฎก เล่ม ๑")));
}

TEST_F(Printing, ACancelledDialogPrintsNothing) {
    shell.openBook(MakeRequest(shell::ChantCollection, 0));
    auto *view = qobject_cast<TfrmBodyHNCNT *>(shell.main()->currentWindow());
    ASSERT_NE(view, nullptr);
    ModalScript script;
    ChooseRange(script, 0, 0, true);
    view->btnPrintClick();
    EXPECT_TRUE(script.allRan());
    // The folder is the fixture's own and nothing was printed in this test before, so a file here
    // could only come from the cancelled print.
    EXPECT_FALSE(QFile::exists(m_pdf));
}

TEST_F(Printing, ACanonSelectionPrintsOnlyTheSelectedWordLabelledByItsPage) {
    shell.openBook(MakeRequest(shell::TipitakaCollection, 0));
    QTest::qWait(50);
    auto *view = qobject_cast<TfrmBodyHCNT *>(shell.main()->currentWindow());
    ASSERT_NE(view, nullptr);
    // Line 35 "บรรทัด 35" lies on page 2 (30 lines a page); select its number.
    QTextCursor cursor(view->reBody->document()->findBlockByNumber(35));
    // From the line's start the cursor goes past the six letters of the word, then over the space
    // to column 7; only the last move keeps the anchor, so columns 7 to 9, "35", are selected.
    cursor.movePosition(QTextCursor::EndOfWord, QTextCursor::MoveAnchor);
    cursor.movePosition(QTextCursor::NextWord, QTextCursor::MoveAnchor);
    cursor.movePosition(QTextCursor::EndOfBlock, QTextCursor::KeepAnchor);
    view->reBody->setTextCursor(cursor);
    // No script is needed: the fixture's printer writes to a file, so the selection prints without
    // asking.
    view->pimSelPrintClick();
    const QStringList pages = PdfPages(m_pdf);
    ASSERT_EQ(pages.size(), 1);
    EXPECT_EQ(LastWord(pages[0]), U("๒"));
    EXPECT_TRUE(pages[0].contains(QStringLiteral("35\n"))) << pages[0].toStdString();
    EXPECT_FALSE(pages[0].contains(U("บรรทัด"))) << "only the selected word";
}

TEST_F(Printing, TheEncyclopediaPrintsTheArticleAtOnceNamedByTheHeadword) {
    shell.openBook(MakeRequest(shell::EncyclopediaCollection, 0));
    QTest::qWait(50);
    auto *view = qobject_cast<TfrmSara *>(shell.main()->currentWindow());
    ASSERT_NE(view, nullptr);
    // Setting the headword makes the view look up its article; the wait and the check that the
    // text isn't empty come before printing, so that there is an article to print.
    view->edWord->setText(U("ธรรม"));
    QTest::qWait(50);
    ASSERT_FALSE(view->reBody->document()->isEmpty());
    view->btnPrintClick();
    const QStringList pages = PdfPages(m_pdf);
    ASSERT_EQ(pages.size(), 1);
    EXPECT_EQ(LastWord(pages[0]), U("๑"));
    // The job's name isn't in the page text but in the PDF's document information, which pdfinfo
    // prints.
    const QString info = RunTool(QStringLiteral("pdfinfo"), {m_pdf});
    EXPECT_TRUE(info.contains(U("สารานุกรมพระไตรปิฎก : ธรรม"))) << info.toStdString();
}

// A line far wider than the paper, printed from a view on paper of any size: every word lands on
// the sheet, between margins as wide on the right as on the left, and the rows it continues on
// count among the sheet's 25.
TEST_F(Printing, ALineWiderThanThePaperLosesNoWord) {
    shell.openBook(MakeRequest(shell::ChantCollection, 0));
    auto *view = qobject_cast<TfrmBodyHNCNT *>(shell.main()->currentWindow());
    ASSERT_NE(view, nullptr);
    QStringList words;
    std::string text;
    // One line of 150 words, each with its own number so that a lost word can be named in the
    // failure.
    for (int i = 0; i < 150; ++i) {
        words << U("กข") + QString::number(i);
        text += "\xA1\xA2" + std::to_string(i) + " ";
    }
    // The line break comes before each word, so the long line is closed first and the text ends
    // without an empty line: 41 lines in all.
    for (int i = 0; i < 40; ++i) {
        words << U("ขค") + QString::number(i);
        text += "\r\n\xA2\xA4" + std::to_string(i);
    }
    view->loadText(text);
    const struct {
        const char *what;
        QPageSize::PageSizeId size;
        QPageLayout::Orientation orientation;
    } papers[] = {
        {"A4", QPageSize::A4, QPageLayout::Portrait},
        {"A4 landscape", QPageSize::A4, QPageLayout::Landscape},
        {"A5", QPageSize::A5, QPageLayout::Portrait},
    };
    for (const auto &paper : papers) {
        SCOPED_TRACE(paper.what);
        // Replaces the fixture's setup completely, so the format and file name are given again
        // along with the paper.
        SetPrinterSetup([this, paper](QPrinter &printer) {
            printer.setOutputFormat(QPrinter::PdfFormat);
            printer.setOutputFileName(m_pdf);
            printer.setPageSize(QPageSize(paper.size));
            printer.setPageOrientation(paper.orientation);
        });
        ModalScript script;
        ChooseRange(script, 0, 0);
        view->btnPrintClick();
        ASSERT_TRUE(script.allRan());

        const test::PdfLayout layout = test::PdfWords(m_pdf);
        ASSERT_FALSE(layout.pages.empty());
        // One print uses one paper size, so the first page's rectangle serves for the words of all
        // its sheets.
        const QRectF page(QPointF(0, 0), layout.pages.front());
        QStringList found;
        // Both start at the full page width and shrink to the smallest gap found on either side,
        // over all sheets, heading and labels included.
        double left = page.width();
        double right = page.width();
        std::set<long long> rowsOfFirstSheet;
        for (const test::PdfWord &word : layout.words) {
            EXPECT_TRUE(page.contains(word.box)) << word.text.toStdString();
            found << word.text;
            left = std::min(left, word.box.left());
            right = std::min(right, page.right() - word.box.right());
            // Words on one row share their top edge, rounded to whole points, so the set's size is
            // the number of rows on the sheet.
            if (word.page == 0)
                rowsOfFirstSheet.insert(qRound64(word.box.top()));
        }
        // Checked in this direction only, since the heading and the labels are among the words
        // found as well.
        for (const QString &word : words)
            EXPECT_TRUE(found.contains(word)) << word.toStdString();
        // Rows may end short of the margin, so the right gap may be larger than the left, but
        // smaller by one point at most.
        EXPECT_GE(right, left - 1) << "the right margin";
        // The heading, 25 rows and the label: the first line's rows leave its last lines out.
        EXPECT_EQ(rowsOfFirstSheet.size(), 27u);
        EXPECT_FALSE(PdfPages(m_pdf).front().contains(U("ขค23")));
    }
}

// With no printer to print on at once (here: none at all), the pop-up menu's selection print
// asks in the print dialog, Selection chosen, and the user can send it to a PDF file.
TEST_F(Printing, ASelectionWithoutAPrinterAsksWhereToPrintItWithSelectionChosen) {
    SetPrinterSetup({}); // the printer as the system gives it
    // Where the system has a usable default printer, the test would print on real paper, so it is
    // skipped before any view is opened.
    if (CanPrintWithoutDialog(*NewPrinter()))
        GTEST_SKIP() << "a default printer is installed: the selection would print on it";
    // What a case needs from its view, since the three view classes are reached through separate
    // casts. A null text means that the window was of another class; printSelection is empty then
    // and must not be called. Otherwise it holds a plain pointer to the view, so it is valid only
    // while the view is open.
    struct Parts {
        controls::TMyRichEdit *text = nullptr;
        std::function<void()> printSelection;
    };
    auto canon = [](QWidget *window) {
        auto *view = qobject_cast<TfrmBodyHCNT *>(window);
        return view ? Parts{view->reBody, [view] { view->pimSelPrintClick(); }} : Parts{};
    };
    auto plain = [](QWidget *window) {
        auto *view = qobject_cast<TfrmBodyHNCNT *>(window);
        return view ? Parts{view->reBody, [view] { view->pimSelPrintClick(); }} : Parts{};
    };
    auto encyclopedia = [](QWidget *window) {
        auto *view = qobject_cast<TfrmSara *>(window);
        return view ? Parts{view->reBody, [view] { view->pimSelPrintClick(); }} : Parts{};
    };
    // The offsets are columns in the line, the end not included: in "บรรทัด 35" the word takes six
    // letters and the space one, so 7 to 9 is "35". The field left is a word that must not be
    // printed. The encyclopedia prints with no preview.
    const struct {
        const char *what;
        shell::RequestCode request;
        std::function<Parts(QWidget *)> parts;
        int line, from, to; // the selection
        const char *printed;
        const char *left;
        bool preview;
    } cases[] = {
        {"canon view", MakeRequest(shell::TipitakaCollection, 0), canon, 35, 7, 9, "35", "บรรทัด",
         true},
        {"plain view", MakeRequest(shell::ChantCollection, 0), plain, 0, 0, 4, "นะโม", "ตัสสะ",
         true},
        {"encyclopedia: the first headword's article",
         MakeRequest(shell::EncyclopediaCollection, 0), encyclopedia, 0, 0, 4, "กรรม", "การ",
         false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        QFile::remove(m_pdf);
        shell.openBook(c.request);
        QTest::qWait(50);
        const Parts parts = c.parts(shell.main()->currentWindow());
        ASSERT_NE(parts.text, nullptr);
        QTextCursor cursor(parts.text->document()->findBlockByNumber(c.line));
        // The cursor starts at the line's beginning, s. It moves to s + from, and the second step
        // adds to - from, which gives s + to with the anchor left at from: for 7 and 9, s + 7 and
        // then s + 9.
        cursor.setPosition(cursor.position() + c.from);
        cursor.setPosition(cursor.position() + c.to - c.from, QTextCursor::KeepAnchor);
        parts.text->setTextCursor(cursor);

        bool selectionChosen = false;
        ModalScript script;
        script.then<QPrintDialog>([&](QPrintDialog *dialog) {
            auto *selection = dialog->findChild<QRadioButton *>(QStringLiteral("printSelection"));
            selectionChosen = selection != nullptr && selection->isChecked();
            // The system's dialog offers a file when there is no printer: the user names one.
            auto *file = dialog->findChild<QLineEdit *>(QStringLiteral("filename"));
            ASSERT_NE(file, nullptr);
            // The fixture's setup was removed above, so the path reaches the printer only through
            // this field.
            file->setText(m_pdf);
            dialog->accept();
        });
        // Queued only where a preview opens, since allRan must find no step left over.
        if (c.preview)
            script.then<QDialog>([](QDialog *preview) {
                preview->findChild<QPushButton *>(QStringLiteral("btnPrint"))->click();
            });
        parts.printSelection();
        EXPECT_TRUE(script.allRan());
        EXPECT_TRUE(selectionChosen);
        const QStringList pages = PdfPages(m_pdf);
        ASSERT_EQ(pages.size(), 1);
        EXPECT_TRUE(pages[0].contains(U(c.printed))) << pages[0].toStdString();
        EXPECT_FALSE(pages[0].contains(U(c.left))) << "only the selection";
    }
}

TEST_F(Printing, APrinterThatFailsIsTold) {
    // The folder "no folder" is never created, so the printer can't open its output file.
    SetPrinterSetup([this](QPrinter &printer) {
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(
            QString::fromStdString((m_folder / "no folder" / "x.pdf").string()));
    });
    shell.openBook(MakeRequest(shell::EncyclopediaCollection, 0));
    QTest::qWait(50);
    auto *view = qobject_cast<TfrmSara *>(shell.main()->currentWindow());
    ASSERT_NE(view, nullptr);
    QString told;
    ModalScript script;
    script.then<QMessageBox>([&](QMessageBox *box) {
        // The text is copied while the box is open, for the checks after the print handler
        // returns.
        told = box->text();
        box->accept();
    });
    view->btnPrintClick();
    EXPECT_TRUE(script.allRan());
    // Looks for the phrase only, so the message may say more around it.
    EXPECT_TRUE(told.contains(U("พิมพ์ไม่ได้"))) << told.toStdString();
}

} // namespace
} // namespace palora::views
