// The print flow every reading view shares: the print dialog with All, Pages and Selection,
// a preview of the sheets before paper, and the print itself with its failures told.
#pragma once

#include "views/printplan.h"
#include "views/printsheets.h"

#include <functional>
#include <memory>
#include <optional>

class QPlainTextEdit;
class QPrinter;
class QWidget;

namespace palora::views {

// What every print of a text view starts from: its lines, its font, the heading (also the job
// name).
PrintJob JobFromText(const QPlainTextEdit &text, const QString &heading);
// A book key without its request part: everything up to and including the first "|" removed.
QString HeadingOfKey(const QString &bookKey);
// The selected text as sheets, each line taking the rows `rowsOf` gives; none when nothing is
// selected.
std::vector<printplan::Sheet> SelectionSheets(const QPlainTextEdit &text,
                                              const printplan::Numbering &numbering,
                                              const printplan::RowsOf &rowsOf);
// Prepares every printer a print uses (tests send it to a PDF file).
void SetPrinterSetup(std::function<void(QPrinter &)> setup);
// A printer as every print starts with: high resolution, then that setup.
std::unique_ptr<QPrinter> NewPrinter();
// Whether a print may go to `printer` without the print dialog: it is the default printer, which
// is there and not in an error state, or it already writes to a file it was given.
bool CanPrintWithoutDialog(const QPrinter &printer);

struct RangeChoice {
    enum class Kind { All, Pages, Selection };
    Kind kind = Kind::All;
    int from = 1;
    int to = 1;
};

// The range a dialog choice stands for: Selection without a selected text is the current page.
printplan::Range RangeOf(const RangeChoice &choice);

// The print dialog with the pages of `bounds` offered (From and To set to them) and the range
// `preset` chosen; nothing when cancelled.
std::optional<RangeChoice> AskPrintRange(QWidget *parent, QPrinter &printer,
                                         printplan::PageBounds bounds,
                                         RangeChoice::Kind preset = RangeChoice::Kind::All);
// The print dialog for a print that has no pages to choose from, so that the user can pick a
// printer or a file: All, and Selection when that is the `preset`. Nothing when cancelled.
std::optional<RangeChoice> AskPrinter(QWidget *parent, QPrinter &printer, RangeChoice::Kind preset);

// Shows the sheets as they will print ("frmPrintPreview") and prints them when the user says
// so. False when the user went back or the printer failed (then told).
bool PreviewAndPrint(QWidget *parent, QPrinter &printer, const PrintJob &job);

// Prints at once, without a dialog or preview. A printer that fails is told.
bool PrintNow(QWidget *parent, QPrinter &printer, const PrintJob &job);

} // namespace palora::views
