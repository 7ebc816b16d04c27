/*
 * Shows one book as plain text without pages or items, and lets the reader copy, look up, bookmark
 * and print from it. The constructor builds the title strip, text and status bar and connects
 * buttons and menu items to shared handlers. A selection change sets the copy button and passes
 * the selected text to the host as search text. Printing goes through the dialog and preview, or
 * straight to the printer for a selection. BookKey must be set before the window is shown, because
 * the title is read from it then; place() relies on BookCode.
 */
#include "views/plainview.h"

#include "controls/menulooks.h"
#include "controls/tmyrichedit.h"
#include "platform/fontmap.h"
#include "platform/thaicodec.h"
#include "views/citation.h"
#include "views/printing.h"
#include "views/readerhost.h"
#include "views/textplaces.h"
#include "views/viewparts.h"

#include <QGuiApplication>
#include <QPrinter>
#include <QTextCursor>
#include <QVBoxLayout>

namespace palora::views {

TfrmBodyHNCNT::TfrmBodyHNCNT(ReaderHost *host, QWidget *parent)
    : ReadingWindow(host, "frmBodyHNCNT", parent) {
    Paint(this, WindowColor);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    TitleStrip title = MakeTitleStrip(this, 128);
    lbBookName = title.name;
    btnCopyText = title.addFunction(ViewIcon::Copy, QStringLiteral("คัดลอกข้อความ"));
    btnCopyText->setEnabled(false);
    btnPrint = title.addFunction(ViewIcon::Print, QStringLiteral("พิมพ์"));
    btnClose = title.addFunction(ViewIcon::Close, QStringLiteral("ปิดคัมภีร์"));
    layout->addWidget(title.panel);

    reBody = new controls::TMyRichEdit(this);
    SetUpReadingText(reBody);
    // The stretch gives the text all the spare height, while the title strip and status bar keep
    // theirs.
    layout->addWidget(reBody, 1);
    layout->addWidget(MakeStatusBar(this, &btnBookSwitch));

    PopupMenu1 = new QMenu(this);
    pimCopy = PopupMenu1->addAction(QStringLiteral("คัดลอกข้อความ"));
    pimCopyWithReference = PopupMenu1->addAction(QStringLiteral("คัดลอกพร้อมที่มา"));
    pimLookUp = PopupMenu1->addAction(QStringLiteral("เปิดในสารานุกรม"));
    pimSelPrint = PopupMenu1->addAction(QStringLiteral("พิมพ์ข้อความที่เลือกไว้"));
    PopupMenu1->addSeparator();
    N2 = PopupMenu1->addAction(QStringLiteral("เลือกทั้งหมด"));
    PopupMenu1->addSeparator();
    pimAddBookmark = PopupMenu1->addAction(QStringLiteral("เพิ่มที่คั่นหน้า..."));
    pimBookmarks = PopupMenu1->addAction(QStringLiteral("ที่คั่นหน้าทั้งหมด..."));
    // The window's own font is the program's small default: the menu takes the font of every
    // other menu of the reader, whatever size the text is read at.
    PopupMenu1->setFont(platform::MapFont(QStringLiteral("AngsanaUPC"), 27));
    auto *look = new controls::ReadingMenuLook(nullptr);
    // The window becomes the owner, so the menu's look lasts as long as the menu and is freed with
    // the window.
    look->setParent(this);
    look->applyTo(PopupMenu1);
    // Replaces the editor's built-in context menu. The items' states are refreshed just before the
    // menu opens, since no selection change updates them.
    reBody->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(reBody, &QWidget::customContextMenuRequested, this, [this](const QPoint &at) {
        PopupMenu1Popup();
        PopupMenu1->exec(reBody->mapToGlobal(at));
    });

    connect(reBody, &QPlainTextEdit::selectionChanged, this, &TfrmBodyHNCNT::reBodySelectionChange);
    reportPlaceChanges(reBody);
    reportTextSizeWheel(reBody);
    connect(btnCopyText, &QToolButton::clicked, this, &TfrmBodyHNCNT::btnCopyTextClick);
    connect(pimCopy, &QAction::triggered, this, &TfrmBodyHNCNT::btnCopyTextClick);
    connect(pimCopyWithReference, &QAction::triggered, this,
            &TfrmBodyHNCNT::pimCopyWithReferenceClick);
    connect(pimLookUp, &QAction::triggered, this, [this] {
        // The selection is tested again here because the item's enabled state dates from the last
        // time the menu was opened. "this->" is needed: the constructor's parameter host hides the
        // method of that name.
        if (reBody->textCursor().hasSelection())
            this->host().lookUp(reBody->textCursor().selectedText());
    });
    connect(N2, &QAction::triggered, reBody, &QPlainTextEdit::selectAll);
    connectBookmarkItems(pimAddBookmark, pimBookmarks);
    connect(btnClose, &QToolButton::clicked, this, &TfrmBodyHNCNT::btnCloseClick);
    connect(btnBookSwitch, &QToolButton::clicked, this, &TfrmBodyHNCNT::pressBookSwitch);
    connect(btnPrint, &QToolButton::clicked, this, &TfrmBodyHNCNT::btnPrintClick);
    connect(pimSelPrint, &QAction::triggered, this, &TfrmBodyHNCNT::pimSelPrintClick);
    // A new window starts with the host's current text size and wrapping. This has to follow the
    // creation of reBody, which setTextPercent uses without a check.
    setTextPercent(host->textPercent());
    setWrapLines(host->wrapLines());
}

void TfrmBodyHNCNT::loadText(std::string_view bytes) { reBody->loadWindows874Text(bytes); }

void TfrmBodyHNCNT::showEvent(QShowEvent *event) {
    ReadingWindow::showEvent(event);
    FormShow();
}

// Runs on every show event, not just the first: the new cursor stands at position 0 with no
// selection. A place to be restored with showPlace must therefore be shown after the window is, or
// the caret and selection it sets are lost.
void TfrmBodyHNCNT::FormShow() {
    lbBookName->setText(DisplayNameOfKey(BookKey));
    PlaceBookSwitch(btnBookSwitch);
    reBody->setTextCursor(QTextCursor(reBody->document()));
    reBody->setFocus();
}

// Also runs when a selection is cleared; the button then goes off and the host is given the empty
// selection. The text is taken as Windows-874 bytes and decoded again for the host.
void TfrmBodyHNCNT::reBodySelectionChange() {
    const std::string selected = reBody->selectedBytes();
    btnCopyText->setEnabled(!selected.empty());
    host().setSearchText(platform::FromWindows874(selected));
}

void TfrmBodyHNCNT::btnCopyTextClick() {
    // With nothing selected the clipboard keeps what it had.
    if (reBody->textCursor().hasSelection())
        reBody->copy();
}

void TfrmBodyHNCNT::PopupMenu1Popup() {
    // Must come first: the three items below take their state from this one.
    pimCopy->setEnabled(reBody->textCursor().hasSelection());
    pimCopyWithReference->setEnabled(pimCopy->isEnabled());
    pimLookUp->setEnabled(pimCopy->isEnabled());
    pimSelPrint->setEnabled(pimCopy->isEnabled());
}

void TfrmBodyHNCNT::pimCopyWithReferenceClick() {
    if (reBody->textCursor().hasSelection())
        CopyWithCitation(*reBody, ChantCitation(DisplayNameOfKey(BookKey)));
}

LineFacts TfrmBodyHNCNT::factsOfLine(int line) const {
    return {DisplayNameOfKey(BookKey), 0, 0, FirstWords(*reBody, line)};
}

void TfrmBodyHNCNT::setTextPercent(int percent) { reBody->setTextPercent(percent); }

// Copying with a reference is answered here because the reference is built from this book's title;
// every other key action is left to the base class.
void TfrmBodyHNCNT::readerKey(controls::ReaderKeyAction action) {
    if (action == controls::ReaderKeyAction::CopyWithReference)
        pimCopyWithReferenceClick();
    else
        ReadingWindow::readerKey(action);
}

void TfrmBodyHNCNT::pressBookSwitch() { host().showOpenBooks(this, true); }
void TfrmBodyHNCNT::pressPrint() { btnPrintClick(); }

// Sheets of 25 lines numbered by their block; Selection without a selected text prints the 25
// lines from the top of the view.
void TfrmBodyHNCNT::btnPrintClick() { printThroughDialog(RangeChoice::Kind::All); }

// The page limits offered in the dialog come from the whole text, numbered from sheet 1. A
// cancelled dialog leaves before a job is built.
void TfrmBodyHNCNT::printThroughDialog(RangeChoice::Kind preset) {
    const int lineCount = reBody->document()->blockCount();
    const auto printer = NewPrinter();
    const auto choice = AskPrintRange(
        this, *printer, printplan::OfferedPages(printplan::SheetNumbering(1), lineCount), preset);
    if (!choice)
        return;
    PrintJob job = JobFromText(*reBody, HeadingOfKey(BookKey));
    // Worked out after the dialog, in which the reader may have changed the printer or the paper
    // that the rows depend on.
    const printplan::RowsOf rows = RowsOnPaper(job, *printer);
    if (choice->kind == RangeChoice::Kind::Selection && reBody->textCursor().hasSelection()) {
        job.sheets = SelectionSheets(*reBody, printplan::SheetNumbering(1), rows);
    } else {
        // PlainLines settles both the lines to print and the number of the first sheet, so it must
        // run before the numbering is made from firstNumber. A Selection choice with no selected
        // text also comes this way, and the view's first row tells it where to start.
        int firstNumber = 1;
        const printplan::Lines lines = printplan::PlainLines(
            lineCount, RangeOf(*choice), choice->from, choice->to, reBody->FirstRow(), firstNumber);
        job.sheets = printplan::PlanLines(printplan::SheetNumbering(firstNumber), lines, rows);
    }
    PreviewAndPrint(this, *printer, job);
}

// At once on the default printer; without one that can print, through the print dialog.
void TfrmBodyHNCNT::pimSelPrintClick() {
    if (!reBody->textCursor().hasSelection())
        return;
    const auto printer = NewPrinter();
    if (!CanPrintWithoutDialog(*printer)) {
        printThroughDialog(RangeChoice::Kind::Selection);
        return;
    }
    PrintJob job = JobFromText(*reBody, HeadingOfKey(BookKey));
    // The rows are measured from the job's text and font, so the job is filled from the text first
    // and given its sheets last.
    job.sheets = SelectionSheets(*reBody, printplan::SheetNumbering(1), RowsOnPaper(job, *printer));
    PrintNow(this, *printer, job);
}

void TfrmBodyHNCNT::focusText() { reBody->setFocus(); }

std::optional<places::Place> TfrmBodyHNCNT::place() const {
    // An empty text has no line worth returning to, so it yields no place.
    if (reBody->document()->isEmpty())
        return std::nullopt;
    places::Place place;
    place.book = {CollectionOf(BookCode), IndexOf(BookCode)};
    // The line is the one at the top of the view, not the caret's; the selection is kept
    // separately.
    place.line = reBody->topLine();
    place.selection = SelectionIn(*reBody);
    return place;
}

// place.book is not compared with this window's book, so the caller must already have picked the
// right window.
bool TfrmBodyHNCNT::showPlace(const places::Place &place) {
    return ShowLineAndSelection(*reBody, place.line, place.selection);
}

} // namespace palora::views
