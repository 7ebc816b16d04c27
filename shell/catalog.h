// TfrmCntBook: the book catalog. The user chooses a collection, a volume or a heading; the only
// result is the request it leaves in the main window's Request and RequestArg.
#pragma once

#include "controls/skinneddialog.h"

#include <QStringList>

#include <vector>

class QGroupBox;
class QLabel;
class QListWidget;
class QWidget;

namespace palora::controls {
class TRGNBtn;
}

namespace palora::shell {

class TfrmMain;

class TfrmCntBook : public controls::SkinnedDialog {
    Q_OBJECT

public:
    explicit TfrmCntBook(TfrmMain *main);

    // The data of a list line whose volume or book the library lacks: the mark shown beside it.
    static constexpr int AbsentMarkRole = Qt::UserRole + 1;

    int ListCollection = 0;
    bool ContentsMode = false;
    int ContentsVolume = 0;

    controls::TRGNBtn *btnTripiList = nullptr;
    controls::TRGNBtn *btnAttaList = nullptr;
    controls::TRGNBtn *btnMilinList = nullptr;
    controls::TRGNBtn *btnWisutList = nullptr;
    controls::TRGNBtn *RGNBtn1 = nullptr; // Buddhadhamma
    controls::TRGNBtn *btnSara = nullptr;
    controls::TRGNBtn *btnReadMine = nullptr;
    controls::TRGNBtn *btnClose = nullptr;
    QGroupBox *gbxBookName = nullptr;
    QListWidget *lsbBookIndex = nullptr;
    // Over the empty list when the library does not hold the collection: what it lacks.
    QLabel *lbMissingPart = nullptr;
    controls::TRGNBtn *btnContent = nullptr;
    controls::TRGNBtn *btnOpenBook = nullptr;

    // The line the user has selected in the list, or -1.
    int selectedLine() const;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void btnTripiListEnter(controls::TRGNBtn *button);
    void btnTripiListClick();
    void btnLastUsageEnter();
    void lsbBookIndexClick();
    void btnContentClick();
    void btnOpenBookClick();
    void lsbBookIndexKeyPress(int key);
    void fillList(const QStringList &lines);
    // Dims the lines whose volume or book has no text in the library and marks them
    // "ไม่มีในคลังนี้": they can be neither selected nor opened.
    void markAbsentLines(const std::vector<bool> &present);
    bool lineAbsent(int line) const;
    controls::TRGNBtn *collectionButton(QObject *object) const;

    TfrmMain *m_main;
    // The control that last took the focus inside this window; a focus that only comes back
    // with the window is no entry.
    QWidget *m_focusedControl = nullptr;
    bool m_programSelection = false; // the program changes the list: no click on it
};

} // namespace palora::shell
