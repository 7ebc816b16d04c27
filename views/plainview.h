// TfrmBodyHNCNT: the plain book view of the chant books: the title, the text, and buttons to
// copy, print, switch between open books and close.
#pragma once

#include "views/printing.h"
#include "views/readingwindow.h"
#include "views/requestcode.h"

#include <QAction>
#include <QLabel>
#include <QMenu>
#include <QToolButton>

#include <string_view>

namespace palora::controls {
class TMyRichEdit;
}

namespace palora::views {

class TfrmBodyHNCNT : public ReadingWindow {
    Q_OBJECT

public:
    TfrmBodyHNCNT(ReaderHost *host, QWidget *parent);

    // The book's Windows-874 text.
    void loadText(std::string_view bytes);

    // The request that opened the book: the chant collection and the book's index.
    RequestCode BookCode = 0;

    void pressBookSwitch() override;
    void pressPrint() override;
    void focusText() override;
    std::optional<places::Place> place() const override;
    bool showPlace(const places::Place &place) override;
    void readerKey(controls::ReaderKeyAction action) override;
    void setTextPercent(int percent) override;
    LineFacts factsOfLine(int line) const override;
    void PopupMenu1Popup();
    // The selection, a blank line and the book's title to the clipboard.
    void pimCopyWithReferenceClick();
    void btnPrintClick();
    void pimSelPrintClick();

    QLabel *lbBookName = nullptr;
    controls::TMyRichEdit *reBody = nullptr;
    QToolButton *btnCopyText = nullptr;
    QToolButton *btnPrint = nullptr;
    QToolButton *btnClose = nullptr;
    QToolButton *btnBookSwitch = nullptr;
    QMenu *PopupMenu1 = nullptr;
    QAction *pimCopy = nullptr;
    QAction *pimCopyWithReference = nullptr;
    QAction *pimLookUp = nullptr; // the selection in the encyclopedia
    QAction *pimSelPrint = nullptr;
    QAction *N2 = nullptr;
    QAction *pimAddBookmark = nullptr;
    QAction *pimBookmarks = nullptr;

protected:
    void showEvent(QShowEvent *event) override;

private:
    void FormShow();
    void reBodySelectionChange();
    // The print dialog (`preset` chosen), the preview and the print.
    void printThroughDialog(RangeChoice::Kind preset);
    void btnCopyTextClick();
};

} // namespace palora::views
