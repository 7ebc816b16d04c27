// TfrmBodyHCNT: the reading window of every book with a table of contents — Tipitaka and
// Atthakatha volumes, Milindapanha, Visuddhimagga and Buddhadhamma. It shows the book's name,
// its text and a status bar with the page and item of the first visible line.
#pragma once

#include "core/data/canonvolume.h"
#include "core/data/dataerror.h"
#include "views/booktables.h"
#include "views/printing.h"
#include "views/printplan.h"
#include "views/readingwindow.h"
#include "views/requestcode.h"

#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QToolButton>

namespace palora::controls {
class TMyRichEdit;
class ReadingMenuLook;
} // namespace palora::controls

namespace palora::views {

// A static text that reports clicks (the page and item numbers).
class ClickLabel : public QLabel {
    Q_OBJECT

public:
    using QLabel::QLabel;

signals:
    void clicked();

protected:
    void mousePressEvent(QMouseEvent *event) override;
};

class StatusBar;
class SearchResultsPanel;
class PanelSplitter;

class TfrmBodyHCNT : public ReadingWindow {
    Q_OBJECT

public:
    TfrmBodyHCNT(ReaderHost *host, QWidget *parent);
    ~TfrmBodyHCNT() override;

    RequestCode BookCode = 0;
    int ChosenHeading = -1;

    // The collection code of BookCode (0, 1, 2, 3, 7; 15 for search results) and the volume:
    // in the search-results view the volume of the hits shown.
    int collection() const { return CollectionOf(BookCode); }
    int volume() const;
    // The collection whose tables the text follows: the searched one in the results view.
    int shownCollection() const;

    // Loading, as the dispatcher does it. A text that cannot be read throws DataError: the
    // dispatcher tells the user which file and opens no empty window.
    void loadCanonText(canon::Collection collection, int volume);
    void loadSingleBookText(int collection);
    // The settings of the window's collection (compare button, panels, numbers).
    void applyCollectionSettings();
    // Puts the caret at heading `heading` and scrolls it to the top; -1 leaves the view.
    void positionAtHeading(int heading);
    // Scrolls line `line` to the top, focuses the text and puts the caret at its start.
    void goToLine(int line);

    // The position update: page, item and compare button for the first visible line.
    void reBodyVScroll();
    void btnContentOpenClick();
    void btnT_ASwitchClick();
    bool compareShown() const;
    // Enables the menu's items for the selection and the compare button.
    void PopupMenu1Popup();
    // Makes this the search-results view: the panel and its splitter above the title.
    void makeSearchResultsView();
    bool searchResultsShown() const;
    void btnShowSearchResultClick();
    // The height the results panel may take and leave the title and a few lines of text.
    int roomForResults() const;

    void pressBookSwitch() override;
    void pressPrint() override;
    void focusText() override;
    void readerKey(controls::ReaderKeyAction action) override;
    std::optional<places::Place> place() const override;
    bool showPlace(const places::Place &place) override;
    void setTextPercent(int percent) override;
    LineFacts factsOfLine(int line) const override;
    void btnPrintClick();
    void pimSelPrintClick();
    // The selection, a blank line and its reference (volume, pages, items) to the clipboard.
    void pimCopyWithReferenceClick();

    // Parts other windows and tests reach.
    QLabel *lbBookName = nullptr;
    QToolButton *btnCopyText = nullptr;
    QToolButton *btnPrint = nullptr;
    QToolButton *btnClose = nullptr;
    controls::TMyRichEdit *reBody = nullptr;
    QToolButton *btnBookSwitch = nullptr;
    QToolButton *btnSearch = nullptr;
    QToolButton *btnContentOpen = nullptr;
    QToolButton *btnT_ASwitch = nullptr;
    ClickLabel *stPage = nullptr;
    ClickLabel *stNum = nullptr;
    QLineEdit *edNum = nullptr;
    QLineEdit *edPage = nullptr;
    QMenu *PopupMenu1 = nullptr;
    QAction *imnLink = nullptr;
    QAction *N4 = nullptr;
    QAction *pimLookUp = nullptr; // the selection in the encyclopedia
    QAction *pimCopy = nullptr;
    QAction *pimCopyWithReference = nullptr;
    QAction *pimSelPrint = nullptr;
    QAction *N2 = nullptr;
    QAction *pimAddBookmark = nullptr;
    QAction *pimBookmarks = nullptr;
    SearchResultsPanel *pnSearchResult = nullptr; // only in the search-results view
    PanelSplitter *splSearch = nullptr;
    // The results panel detaches the selection handler while it loads and marks a volume.
    bool selectionHandlerAttached = true;
    // The status bar's panels: 1 "หน้า", 2 "ข้อ" or the page header.
    QString statusPanelText(int panel) const;
    // The item panel and number shown (the Tipitaka) or taken away (the Atthakatha).
    void showItemPanel(bool items);
    int statusPanelWidth(int panel) const;

protected:
    void showEvent(QShowEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void FormShow();
    // The numbering of the printed text: book pages of the collection, or blocks of 25 lines.
    printplan::Numbering printNumbering(int lineCount) const;
    QString printHeading() const;
    // The print dialog (`preset` chosen), the preview and the print.
    void printThroughDialog(RangeChoice::Kind preset);
    // The search-results view prints the whole volume: loaded when it is not shown yet.
    bool textReadyToPrint();
    void stNumClick();
    void stPageClick();
    void jumpToItem();
    void jumpToPage();
    void openNumberBox(QLineEdit *box, const QString &shown);
    void closeNumberBox(QLineEdit *box);
    // Esc in a number box: no jump, the number is shown again and the text has the keys.
    void cancelNumberBox(QLineEdit *box);
    // Why a typed number makes no jump, beside the box and in the status line.
    void tellNoSuchNumber(QLineEdit *box, const QString &why);
    QString itemRangeText() const; // " (ข้อ ๑–๔๐)", or nothing
    QString pageRangeText() const;
    void reBodySelectionChange();
    void setCompare(bool visible, bool toCommentary);
    void setPanel2(int width, const QString &text);
    void reportTableError(const DataError &error);
    int firstVisibleLine() const;
    QString bookName() const;
    std::string bibleFolder() const;
    std::string othersFolder() const;
    ShownBook shownBook() const;
    canon::Collection pagedCollection() const;

    QWidget *m_panel1 = nullptr;
    QWidget *m_pnFunc = nullptr;
    StatusBar *m_stbar = nullptr;
    controls::ReadingMenuLook *m_menuLook = nullptr;
    bool m_shownOnce = false;
    bool m_jumping = false; // a jump's own message box takes the focus from its box
};

} // namespace palora::views
