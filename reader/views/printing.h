// The print flow every reading view shares: the print dialog with All, Pages and Selection,
// a preview of the sheets before paper, and the print itself with its failures told.
#pragma once

#include "reader/views/printplan.h"
#include "reader/views/printsheets.h"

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
// The selected text as sheets; none when nothing is selected.
std::vector<printplan::Sheet> SelectionSheets(const QPlainTextEdit &text,
                                              const printplan::Numbering &numbering);
// Prepares every printer a print uses (tests send it to a PDF file).
void SetPrinterSetup(std::function<void(QPrinter &)> setup);
// A printer as every print starts with: high resolution, then that setup.
std::unique_ptr<QPrinter> NewPrinter();

struct RangeChoice {
    enum class Kind { All, Pages, Selection };
    Kind kind = Kind::All;
    int from = 1;
    int to = 1;
};

// The range a dialog choice stands for: Selection without a selected text is the current page.
printplan::Range RangeOf(const RangeChoice &choice);

// The print dialog with the pages of `bounds` offered and preset; nothing when cancelled.
std::optional<RangeChoice> AskPrintRange(QWidget *parent, QPrinter &printer,
                                         printplan::PageBounds bounds);

// Shows the sheets as they will print ("frmPrintPreview") and prints them when the user says
// so. False when the user went back or the printer failed (then told).
bool PreviewAndPrint(QWidget *parent, QPrinter &printer, const PrintJob &job);

// Prints at once, without a dialog or preview. A printer that fails is told.
bool PrintNow(QWidget *parent, QPrinter &printer, const PrintJob &job);
// The same on a new printer: the selection prints and the encyclopedia.
bool PrintNow(QWidget *parent, const PrintJob &job);

} // namespace palora::views
