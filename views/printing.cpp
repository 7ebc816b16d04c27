/*
 * Turns a text into a print job, asks what to print and sends the job to a preview or a printer. A
 * caller gets a printer from NewPrinter, may ask for a range, fills a PrintJob with lines and
 * sheets, and ends with PreviewAndPrint or PrintNow. Both draw through DrawSheets, so preview and
 * paper come from the same sheets. The choice of pages is made in those sheets, which is why the
 * dialogs reset the printer's own range. One setup function is shared by all printers made here.
 */
#include "views/printing.h"

#include "controls/tmyrichedit.h"

#include <QDialog>
#include <QHBoxLayout>
#include <QMessageBox>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPrintDialog>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QPrinterInfo>
#include <QPushButton>
#include <QScreen>
#include <QTextBlock>
#include <QVBoxLayout>
#include <QWindow>

namespace palora::views {

namespace {

// The function-local static is built on first use, so setting it does not depend on the order in
// which files initialise their globals.
std::function<void(QPrinter &)> &Setup() {
    static std::function<void(QPrinter &)> setup;
    return setup;
}

void TellPrinterFailure(QWidget *parent) {
    QMessageBox::warning(parent, QStringLiteral("พิมพ์"),
                         QStringLiteral("พิมพ์ไม่ได้: เครื่องพิมพ์ไม่พร้อม หรือเขียนแฟ้มที่จะพิมพ์ไม่ได้\n"
                                        "(the printer could not print this)"));
}

// The choice a print dialog that was accepted stands for.
RangeChoice::Kind KindOf(QAbstractPrintDialog::PrintRange range) {
    switch (range) {
    case QAbstractPrintDialog::PageRange: return RangeChoice::Kind::Pages;
    case QAbstractPrintDialog::Selection:
    // The dialog's current page counts as Selection, which without selected text means the lines
    // at the top of the view.
    case QAbstractPrintDialog::CurrentPage: return RangeChoice::Kind::Selection;
    case QAbstractPrintDialog::AllPages: break;
    }
    return RangeChoice::Kind::All;
}

void Preset(QPrintDialog &dialog, RangeChoice::Kind preset) {
    // Only Selection is preset as such; Pages opens the dialog on all pages, like All.
    dialog.setPrintRange(preset == RangeChoice::Kind::Selection ? QAbstractPrintDialog::Selection
                                                                : QAbstractPrintDialog::AllPages);
}

// The sheets are chosen by the caller; the printer must not drop any of them again.
void PrintEverySheet(QPrinter &printer) {
    printer.setPrintRange(QPrinter::AllPages);
    // In Qt 0 and 0 mean that no range is set. If pages 5 to 7 were chosen, the job holds just
    // those sheets, and a printer still set to 5–7 would count from the job's first sheet and
    // could skip them.
    printer.setFromTo(0, 0);
}

// The most of `wanted` that the available part of `screen` holds with a window frame around it:
// one like `frame`, the frame of a window beside it, or as Qt guesses one before it is shown.
QSize FitScreen(QSize wanted, const QScreen *screen, QMargins frame) {
    if (screen == nullptr)
        return wanted;
    // A top margin under 10 means the frame is not known yet, so a usual one is assumed. With 1366
    // x 728 available, 10 is taken off the width and 40 off the height, and a wanted 720 x 860
    // becomes 720 x 688.
    if (frame.top() < 10)
        frame = QMargins(5, 35, 5, 5);
    return wanted.boundedTo(screen->availableGeometry().size().shrunkBy(frame));
}

} // namespace

PrintJob JobFromText(const QPlainTextEdit &text, const QString &heading) {
    PrintJob job;
    job.heading = heading;
    job.jobName = heading;
    // Empty blocks are added too, so an index in job.lines equals the block number in the text.
    for (QTextBlock block = text.document()->begin(); block.isValid(); block = block.next())
        job.lines << block.text();
    // The paper keeps the normal size, whatever size the screen shows.
    const auto *reading = qobject_cast<const controls::TMyRichEdit *>(&text);
    job.font = reading != nullptr ? reading->unzoomedFont() : text.font();
    job.screenDpi = text.logicalDpiY();
    return job;
}

QString HeadingOfKey(const QString &bookKey) {
    // Only the first bar divides the key: "a|b|c" gives "b|c", and a key without a bar is returned
    // whole.
    const qsizetype bar = bookKey.indexOf(QLatin1Char('|'));
    return bar < 0 ? bookKey : bookKey.mid(bar + 1);
}

std::vector<printplan::Sheet> SelectionSheets(const QPlainTextEdit &text,
                                              const printplan::Numbering &numbering,
                                              const printplan::RowsOf &rowsOf) {
    const QTextCursor cursor = text.textCursor();
    if (!cursor.hasSelection())
        return {};
    std::vector<int> lengths;
    // A block's length includes its separator, hence the -1: "abc" and "de" give 3 and 2. The
    // cursor positions passed on below do count separators, so "de" starts at position 4.
    for (QTextBlock block = text.document()->begin(); block.isValid(); block = block.next())
        lengths.push_back(static_cast<int>(block.length()) - 1);
    return printplan::PlanSelection(numbering, lengths, cursor.selectionStart(),
                                    cursor.selectionEnd(), rowsOf);
}

printplan::Range RangeOf(const RangeChoice &choice) {
    switch (choice.kind) {
    case RangeChoice::Kind::Pages: return printplan::Range::Pages;
    // Selected text is planned by SelectionSheets; Selection is turned into the current page for
    // the case where nothing is selected.
    case RangeChoice::Kind::Selection: return printplan::Range::CurrentPage;
    case RangeChoice::Kind::All: break;
    }
    return printplan::Range::All;
}

void SetPrinterSetup(std::function<void(QPrinter &)> setup) { Setup() = std::move(setup); }

std::unique_ptr<QPrinter> NewPrinter() {
    auto printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
    // Calling an empty std::function throws, so the hook is tested first. It runs last and can
    // override the defaults; printers made before SetPrinterSetup are not touched.
    if (Setup())
        Setup()(*printer);
    return printer;
}

bool CanPrintWithoutDialog(const QPrinter &printer) {
    // Without a printer to print on, Qt sets the printer to write a PDF file, but names none.
    if (printer.outputFormat() == QPrinter::PdfFormat)
        return !printer.outputFileName().isEmpty();
    // Looks at the system's default printer, not at the one passed in; a missing printer or one in
    // an error state sends the caller to the dialog.
    const QPrinterInfo standard = QPrinterInfo::defaultPrinter();
    return !standard.isNull() && standard.state() != QPrinter::Error;
}

std::optional<RangeChoice> AskPrintRange(QWidget *parent, QPrinter &printer,
                                         printplan::PageBounds bounds, RangeChoice::Kind preset) {
    QPrintDialog dialog(&printer, parent);
    dialog.setOption(QAbstractPrintDialog::PrintPageRange, true);
    dialog.setOption(QAbstractPrintDialog::PrintSelection, true);
    // Bounds whose last page lies before the first, such as 1 and 0, become the single page 1, so
    // the dialog gets a valid range.
    const int last = std::max(bounds.first, bounds.last);
    dialog.setMinMax(bounds.first, last);
    printer.setFromTo(bounds.first, last);
    Preset(dialog, preset);
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    RangeChoice choice;
    choice.kind = KindOf(dialog.printRange());
    if (choice.kind == RangeChoice::Kind::Pages) {
        // The pages are brought inside the bounds and into order: 5 to 3 within 1 to 12 prints
        // page 5 alone.
        choice.from = std::max(bounds.first, printer.fromPage());
        choice.to = std::clamp(printer.toPage(), choice.from, last);
    }
    // Must follow the reading of fromPage and toPage above, because it clears them.
    PrintEverySheet(printer);
    return choice;
}

std::optional<RangeChoice> AskPrinter(QWidget *parent, QPrinter &printer,
                                      RangeChoice::Kind preset) {
    QPrintDialog dialog(&printer, parent);
    dialog.setOption(QAbstractPrintDialog::PrintPageRange, false);
    // No page range is offered here, and Selection can be picked only when the caller presets it.
    dialog.setOption(QAbstractPrintDialog::PrintSelection, preset == RangeChoice::Kind::Selection);
    Preset(dialog, preset);
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    RangeChoice choice;
    choice.kind = KindOf(dialog.printRange());
    PrintEverySheet(printer);
    return choice;
}

bool PrintNow(QWidget *parent, QPrinter &printer, const PrintJob &job) {
    printer.setDocName(job.jobName);
    QPainter painter;
    // begin opens the print job, so the document name is set before it. If it fails, nothing is
    // drawn.
    if (!painter.begin(&printer)) {
        TellPrinterFailure(parent);
        return false;
    }
    DrawSheets(painter, printer, job);
    // Ended by hand because the destructor would give no result, and some failures show only when
    // the job is closed.
    const bool ended = painter.end();
    if (!ended || printer.printerState() == QPrinter::Error) {
        TellPrinterFailure(parent);
        return false;
    }
    return true;
}

bool PreviewAndPrint(QWidget *parent, QPrinter &printer, const PrintJob &job) {
    QDialog preview(parent);
    preview.setObjectName(QStringLiteral("frmPrintPreview"));
    preview.setWindowTitle(QStringLiteral("ตัวอย่างก่อนพิมพ์ - ") + job.heading);
    auto *sheets = new QPrintPreviewWidget(&printer, &preview);
    QObject::connect(sheets, &QPrintPreviewWidget::paintRequested, &preview,
                     [&job](QPrinter *target) {
                         QPainter painter(target);
                         DrawSheets(painter, *target, job);
                     });
    auto *print = new QPushButton(QStringLiteral("พิมพ์"), &preview);
    print->setObjectName(QStringLiteral("btnPrint"));
    print->setDefault(true);
    auto *back = new QPushButton(QStringLiteral("ยกเลิก"), &preview);
    back->setObjectName(QStringLiteral("btnCancel"));
    QObject::connect(print, &QPushButton::clicked, &preview, &QDialog::accept);
    QObject::connect(back, &QPushButton::clicked, &preview, &QDialog::reject);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(print);
    buttons->addWidget(back);
    auto *column = new QVBoxLayout(&preview);
    column->addWidget(sheets, 1);
    column->addLayout(buttons);
    // The sheet is scaled to the window, which the screen it opens on must hold whole.
    const QWindow *beside = parent != nullptr ? parent->window()->windowHandle() : nullptr;
    preview.resize(FitScreen(QSize(720, 860),
                             parent != nullptr ? parent->screen() : preview.screen(),
                             beside != nullptr ? beside->frameMargins() : QMargins()));
    sheets->fitInView();
    // False stands for a cancelled preview as well as for a failed print; only the failure has
    // shown a message.
    if (preview.exec() != QDialog::Accepted)
        return false;
    return PrintNow(parent, printer, job);
}

} // namespace palora::views
