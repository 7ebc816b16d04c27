/*
 * Runs a modal dialog that lists headings and hands the chosen row back through a pointer to the
 * owner's field. A selection change switches the open button on or off; opening writes the row and
 * accepts, while cancelling goes through reject, which writes -1. Title and headings are to be
 * filled in before the dialog runs.
 */
#include "views/contentpicker.h"

#include "controls/listrows.h"
#include "controls/readercolors.h"
#include "controls/skinneddialog.h"
#include "controls/trgnbtn.h"

#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>

namespace palora::views {

namespace {

const QColor PickerTitleBackground(108, 82, 11);
const QColor PressedColor(128, 255, 128);
constexpr int ItemHeight = 36;

QFont TitleFont() {
    return controls::SkinnedDialog::ThaiFont(QStringLiteral("EucrosiaUPC"), 21, true);
}

} // namespace

TfrmContent::TfrmContent(QWidget *owner, int *chosenHeading)
    : controls::SkinnedDialog(owner, QSize(592, 460)), m_chosenHeading(chosenHeading) {
    setObjectName(QStringLiteral("frmContent"));
    setModal(true);
    setFont(ThaiFont(QStringLiteral("AngsanaUPC"), 27));

    Label1 = new QLabel(QStringLiteral("หัวข้อ"), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setGeometry(41, 58, 513, 25);
    Label1->setAlignment(Qt::AlignCenter);
    Label1->setFont(TitleFont());
    Label1->setAutoFillBackground(true);
    QPalette titleColours = Label1->palette();
    titleColours.setColor(QPalette::Window, PickerTitleBackground);
    titleColours.setColor(QPalette::WindowText, Qt::white);
    Label1->setPalette(titleColours);

    ListBox1 = new controls::OpeningList(this, [this] { btnOpenClick(); });
    ListBox1->setObjectName(QStringLiteral("ListBox1"));
    ListBox1->setGeometry(40, 92, 514, 261);
    controls::SetFixedRowHeight(ListBox1, ItemHeight);
    ListBox1->setUniformItemSizes(true);
    ListBox1->setSelectionMode(QAbstractItemView::SingleSelection);
    ListBox1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    controls::SelectTheCurrentRow(ListBox1);
    connect(ListBox1, &QListWidget::itemSelectionChanged, this, &TfrmContent::ListBox1Click);

    btnOpen = new controls::TRGNBtn(QStringLiteral("เปิด"), this);
    btnOpen->setObjectName(QStringLiteral("btnOpen"));
    btnOpen->setGeometry(133, 367, 169, 32);
    btnOpen->setDefault(true);
    // Off from the start, because the list is still empty; ListBox1Click turns it on once a row is
    // selected.
    btnOpen->setEnabled(false);
    RGNBtn2 = new controls::TRGNBtn(QStringLiteral("ยกเลิก"), this);
    RGNBtn2->setObjectName(QStringLiteral("RGNBtn2"));
    RGNBtn2->setGeometry(325, 367, 169, 32);
    RGNBtn2->setCancel(true);
    for (controls::TRGNBtn *button : {btnOpen, RGNBtn2}) {
        controls::useReaderColors(*button);
        button->setMouseDownColor(PressedColor);
        button->setFocusPolicy(Qt::StrongFocus);
    }
    // Tab goes from the list to the open button and then to cancel; the second call continues the
    // chain where the first one ends.
    setTabOrder(ListBox1, btnOpen);
    setTabOrder(btnOpen, RGNBtn2);
    connect(btnOpen, &controls::TRGNBtn::clicked, this, &TfrmContent::btnOpenClick);
    connect(RGNBtn2, &controls::TRGNBtn::clicked, this, &TfrmContent::RGNBtn2Click);
}

void TfrmContent::setTitle(const QString &title) {
    Label1->setText(title);
    // The full title font is passed, not the one the label has at the moment, which may come from
    // fitting an earlier title.
    controls::FitLabelText(Label1, TitleFont());
}

void TfrmContent::setHeadings(const QStringList &lines) {
    ListBox1->clear();
    ListBox1->addItems(lines);
    // Called directly, so the button is right for the new lines even if refilling the list reports
    // no selection change.
    ListBox1Click();
}

int TfrmContent::selectedIndex() const {
    // Asks for the selected row, not the current one, since a Qt list can have a current row that
    // is not selected. Single selection means there is at most one.
    const QModelIndexList selected = ListBox1->selectionModel()->selectedIndexes();
    return selected.isEmpty() ? -1 : selected.first().row();
}

void TfrmContent::ListBox1Click() { btnOpen->setEnabled(selectedIndex() >= 0); }

void TfrmContent::btnOpenClick() {
    // The field tells the owner what was chosen, not the dialog's result: with no row selected it
    // receives -1 although the dialog is accepted.
    if (m_chosenHeading != nullptr)
        *m_chosenHeading = selectedIndex();
    done(Accepted);
}

void TfrmContent::RGNBtn2Click() { reject(); }

void TfrmContent::reject() {
    // Every other way of closing counts as a cancel.
    if (m_chosenHeading != nullptr)
        *m_chosenHeading = -1;
    // The base class sends the rejected and finished signals, so the field is written before this
    // call and a listener already finds -1.
    controls::SkinnedDialog::reject();
}

} // namespace palora::views
