/*
 * Builds and runs a modal question box with a title, a text and two buttons. Each button ends the
 * dialog through done(), with 1 for OK and 2 for cancel, and exec() folds any other result into 2.
 * The setters are called before exec(); AskToQuit shows the whole sequence with a box on the
 * stack.
 */
#include "shell/msgbox.h"

#include "controls/readercolors.h"
#include "controls/trgnbtn.h"

#include <QLabel>

#include <algorithm>

namespace palora::shell {

namespace {

const QColor TitleBackground(108, 82, 11);

} // namespace

TfrmMsgBox::TfrmMsgBox(QWidget *owner) : controls::SkinnedDialog(owner, QSize(286, 204)) {
    setObjectName(QStringLiteral("frmMsgBox"));
    setModal(true);
    setDraggableByBody(true);
    const QFont font = ThaiFont(QStringLiteral("AngsanaUPC"), 24, true);
    setFont(font);

    Label1 = new QLabel(QStringLiteral("หัวข้อ"), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setGeometry(53, 38, 179, 31);
    Label1->setAlignment(Qt::AlignCenter);
    // A QLabel leaves its background unpainted by default, so the palette's Window colour shows
    // only with this on.
    Label1->setAutoFillBackground(true);
    QPalette titleColours = Label1->palette();
    titleColours.setColor(QPalette::Window, TitleBackground);
    titleColours.setColor(QPalette::WindowText, Qt::white);
    Label1->setPalette(titleColours);

    Label2 = new QLabel(this);
    Label2->setObjectName(QStringLiteral("Label2"));
    Label2->setGeometry(32, 79, 221, 33);
    Label2->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);

    btnOK = new controls::TRGNBtn(QStringLiteral("ตกลง"), this);
    btnOK->setObjectName(QStringLiteral("btnOK"));
    btnOK->setGeometry(29, 121, 100, 32);
    btnOK->setDefault(true);
    btnCancel = new controls::TRGNBtn(QStringLiteral("ยกเลิก"), this);
    btnCancel->setObjectName(QStringLiteral("btnCancel"));
    btnCancel->setGeometry(155, 121, 100, 32);
    btnCancel->setCancel(true);
    for (controls::TRGNBtn *button : {btnOK, btnCancel}) {
        controls::useReaderColors(*button);
        button->setFocusPolicy(Qt::StrongFocus);
    }
    setTabOrder(btnOK, btnCancel);
    connect(btnOK, &controls::TRGNBtn::clicked, this, [this] { done(1); });
    connect(btnCancel, &controls::TRGNBtn::clicked, this, [this] { done(2); });
}

void TfrmMsgBox::setTitle(const QString &title) {
    Label1->setText(title);
    setWindowTitle(title); // not drawn (no frame), but named to the desktop
    // The fit is given the dialog's font on each call, not the label's current one, so one title's
    // fit is not the base for the next.
    controls::FitLabelText(Label1, font());
}

void TfrmMsgBox::setText(const QString &text) {
    Label2->setText(text);
    controls::FitLabelText(Label2, font());
}
void TfrmMsgBox::setOkCaption(const QString &caption) { btnOK->setCaption(caption); }
void TfrmMsgBox::setCancelCaption(const QString &caption) { btnCancel->setCaption(caption); }

int TfrmMsgBox::exec() {
    // Closed in any other way than by OK, the box answers cancel.
    return controls::SkinnedDialog::exec() == 1 ? 1 : 2;
}

// Esc reaches QDialog through reject(), which would set the result to 0; going to done(2) gives it
// the same code as the cancel button.
void TfrmMsgBox::reject() { done(2); }

bool AskToQuit(QWidget *owner) {
    TfrmMsgBox box(owner);
    box.setTitle(QStringLiteral("คำยืนยัน"));
    box.setText(QStringLiteral("ต้องการออกจากโปรแกรมหรือไม่?"));
    box.setOkCaption(QStringLiteral("ใช่"));
    box.setCancelCaption(QStringLiteral("ไม่"));
    // Esc gives 2 here, so only the OK button counts as a yes.
    return box.exec() == 1;
}

} // namespace palora::shell
