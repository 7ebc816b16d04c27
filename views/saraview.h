// TfrmSara: the encyclopedia view: the headword list beside the article of the chosen headword,
// and a word box that finds a headword as the user types.
#pragma once

#include "views/printing.h"
#include "views/readingwindow.h"

#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QSplitter>
#include <QToolButton>

#include <string>
#include <vector>

namespace palora::controls {
class TMyRichEdit;
class ReadingMenuLook;
} // namespace palora::controls

namespace palora::views {

// The encyclopedia's key in the open books.
inline const QString EncyclopediaKey = QStringLiteral("สารานุกรมพระไตรปิฎก");

class TfrmSara : public ReadingWindow {
    Q_OBJECT

public:
    // Loads the headword list from the library's "others" folder.
    TfrmSara(ReaderHost *host, QWidget *parent);
    ~TfrmSara() override;

    // What the dispatcher does with a headword request: selects line `index` of the list
    // without showing it, then shows the selected headword's article.
    void selectHeadword(int index);

    // Shows the selected headword's article, its headword in bold blue; puts the headword into
    // the word box first, which may move the selection.
    void lsbWordClick();
    // The incremental lookup of the word box's text; it selects, it never shows an article.
    void edWordChange();
    // `word` typed into the word box, and the article of the headword it chose shown.
    void lookUp(const QString &word);
    // Moves the list (and the splitter) to the other side.
    void imnAlignClick();
    void Copy1Click();
    void pimCopyClick();
    // The selection, a blank line and the headword to the clipboard.
    void pimCopyWithReferenceClick();
    void PopupMenu2Popup();
    void reBodySelectionChange();

    // The list's selected line, or -1.
    int selectedHeadword() const;
    bool listAtRight() const;

    void pressBookSwitch() override;
    void pressPrint() override;
    void btnPrintClick();
    void pimSelPrintClick();
    void focusText() override;
    // The place of the article shown; its book names the headword.
    std::optional<places::Place> place() const override;
    bool showPlace(const places::Place &place) override;
    void readerKey(controls::ReaderKeyAction action) override;
    void setTextPercent(int percent) override;
    // The book is the encyclopedia, named with the headword.
    LineFacts factsOfLine(int line) const override;

    QWidget *Panel1 = nullptr;
    QLabel *Label1 = nullptr;
    QLineEdit *edWord = nullptr;
    QWidget *pnFunc = nullptr;
    QToolButton *btnCopy = nullptr;
    QToolButton *btnSwapAlign = nullptr;
    QToolButton *btnPrint = nullptr;
    QToolButton *btnClose = nullptr;
    QToolButton *btnBookSwitch = nullptr;
    QListWidget *lsbWord = nullptr;
    QSplitter *splSara = nullptr;
    controls::TMyRichEdit *reBody = nullptr;
    QWidget *stbar = nullptr;
    QMenu *PopupMenu1 = nullptr;
    QAction *Copy1 = nullptr;
    QAction *N1 = nullptr;
    QAction *imnAlign = nullptr;
    QMenu *PopupMenu2 = nullptr;
    QAction *pimCopy = nullptr;
    QAction *pimCopyWithReference = nullptr;
    QAction *pimSelPrint = nullptr;
    QAction *N3 = nullptr;
    QAction *N4 = nullptr;

protected:
    void showEvent(QShowEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void FormCreate();
    void FormShow();
    void layOutTopStrip();
    // Return in the word box; true when the key is taken.
    bool edWordKeyPress(int key);
    // Selects `row` without showing its article.
    void selectQuietly(int row);
    void highlightHeadword(int length);
    // Shows the article of headword `row`, the word box as it is.
    void showArticle(int row);
    // The whole article (All) or the selection, on the default printer or where the print
    // dialog says.
    void printArticle(RangeChoice::Kind range);

    std::vector<std::string> m_words; // the headwords as the list file holds them
    controls::ReadingMenuLook *m_menuLook = nullptr;
    bool m_shownOnce = false;
};

} // namespace palora::views
