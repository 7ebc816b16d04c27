// TfrmContent: the contents picker a canon view opens. It lists the book's headings and writes
// the chosen heading's index, or -1 for a cancel, into its owner's ChosenHeading.
#pragma once

#include "controls/skinneddialog.h"

#include <QStringList>

class QLabel;
class QListWidget;

namespace palora::controls {
class TRGNBtn;
}

namespace palora::views {

// The opener holds the picker for one modal run (on the stack) and reads its own field after.
class TfrmContent : public controls::SkinnedDialog {
    Q_OBJECT

public:
    // `chosenHeading` is the owner's ChosenHeading field; it must outlive the picker's run.
    TfrmContent(QWidget *owner, int *chosenHeading);

    void setTitle(const QString &title);        // Label1's caption
    void setHeadings(const QStringList &lines); // ListBox1's lines

    QLabel *Label1 = nullptr;
    QListWidget *ListBox1 = nullptr;
    controls::TRGNBtn *btnOpen = nullptr;
    controls::TRGNBtn *RGNBtn2 = nullptr; // "ยกเลิก"

    // The selected line of ListBox1, or -1.
    int selectedIndex() const;

    void ListBox1Click(); // also every change of the selection by the keyboard
    void btnOpenClick();  // also a double click and Return in the list
    void RGNBtn2Click();
    // Esc and every close but "เปิด": the owner's ChosenHeading := -1.
    void reject() override;

private:
    int *m_chosenHeading;
};

} // namespace palora::views
