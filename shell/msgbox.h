// TfrmMsgBox: the reader's own two-button question box, in its skin. Exec gives 1 for OK and 2
// for cancel (the cancel button, Esc, or closing the box any other way).
#pragma once

#include "controls/skinneddialog.h"

class QLabel;

namespace palora::controls {
class TRGNBtn;
}

namespace palora::shell {

class TfrmMsgBox : public controls::SkinnedDialog {
    Q_OBJECT

public:
    explicit TfrmMsgBox(QWidget *owner);

    void setTitle(const QString &title);           // Label1
    void setText(const QString &text);             // Label2
    void setOkCaption(const QString &caption);     // btnOK
    void setCancelCaption(const QString &caption); // btnCancel

    // 1 for OK, 2 for anything else. The caller holds the box for one run (on the stack).
    int exec() override;
    void reject() override;

    QLabel *Label1 = nullptr;
    QLabel *Label2 = nullptr;
    controls::TRGNBtn *btnOK = nullptr;
    controls::TRGNBtn *btnCancel = nullptr;
};

// The exit confirmation: "คำยืนยัน", "ต้องการออกจากโปรแกรมหรือไม่?", "ใช่" / "ไม่".
// True when the user answered "ใช่".
bool AskToQuit(QWidget *owner);

} // namespace palora::shell
