// TfrmBookSwitch: the open-books switcher. It lists every open book, brings one to the front
// at full size or shows two together, one above the other, each in half the book area.
#pragma once

#include "controls/skinneddialog.h"

#include <QList>

class QLabel;
class QListWidget;

namespace palora::controls {
class TRGNBtn;
}

namespace palora::views {
class ReadingWindow;
}

namespace palora::shell {

using views::ReadingWindow;
class TfrmMain;

// Works only on `main`'s OpenBooks, CurrentBook and the windows' PartnerIndex. Line i of the
// list is entry i of OpenBooks, so every index it writes is an OpenBooks index.
class TfrmBookSwitch : public controls::SkinnedDialog {
    Q_OBJECT

public:
    TfrmBookSwitch(QWidget *owner, TfrmMain *main);

    // One unticked line per open book, named by its key after the first "|", and the line at
    // CurrentBook highlighted.
    void listOpenBooks();

    QLabel *lbBookName = nullptr;
    QListWidget *cklBookList = nullptr;
    controls::TRGNBtn *btnOpen = nullptr;
    controls::TRGNBtn *btnCancel = nullptr;

    // The ticked lines, in list order.
    QList<int> tickedLines() const;
    // The highlighted line, or -1.
    int highlightedLine() const;

    void cklBookListClickCheck();
    void cklBookListDblClick(); // Open: also "เปิด" and Return
    void btnCancelClick();

protected:
    void keyPressEvent(QKeyEvent *event) override; // FormKeyPress
    void showEvent(QShowEvent *event) override;

private:
    void showPair(int upper, int lower);
    void showAlone(int chosen);
    void warnTooMany();

    TfrmMain *m_main;
};

// Shows the open books at `upper` and `lower` together, one above the other in the book area,
// partners of each other, the upper one in front.
void ShowTogether(TfrmMain *main, int upper, int lower);

// What a reading window's open-books button does: lists OpenBooks (sorted first when
// `sortFirst`, as the plain and encyclopedia views ask), highlights CurrentBook, runs the
// switcher modally, then brings the window of CurrentBook to the front.
void RunBookSwitch(TfrmMain *main, ReadingWindow *owner, bool sortFirst);

} // namespace palora::shell
