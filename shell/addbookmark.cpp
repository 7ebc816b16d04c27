/*
 * Builds the small modal window that asks for a bookmark's name and note, and the title strip that
 * the bookmarks window uses too. The constructor lays out the controls and ties the buttons and
 * Return to QDialog's accept and reject. The window saves nothing itself: the caller runs exec()
 * and, when it returns Accepted, reads name() and note() while the dialog still exists.
 */
#include "shell/addbookmark.h"

#include "controls/listrows.h"
#include "controls/readercolors.h"
#include "controls/trgnbtn.h"

#include <QLabel>

namespace palora::shell {

namespace {

const QColor TitleBackground(101, 75, 10);

// Label and box share one row, and the box ends at 135 + 365 = 500, the right edge of the title
// strip (60 + 440). Both are children of `parent`, which deletes them.
QLineEdit *ThaiBox(QWidget *parent, const QString &caption, int top) {
    auto *label = new QLabel(caption, parent);
    label->setGeometry(60, top, 70, 34);
    auto *box = new controls::ThaiLineEdit(parent);
    box->setGeometry(135, top, 365, 34);
    box->setAttribute(Qt::WA_InputMethodEnabled);
    return box;
}

} // namespace

// The parent's font must be set before this call, since the text is fitted with that font.
QLabel *BookmarkTitle(QWidget *parent, const QString &text, const QRect &place) {
    auto *title = new QLabel(text, parent);
    title->setObjectName(QStringLiteral("lbTitle"));
    title->setGeometry(place);
    title->setAlignment(Qt::AlignCenter);
    // Without this Qt leaves the label's background unfilled, and the Window colour set below
    // would not be seen.
    title->setAutoFillBackground(true);
    QPalette colours = title->palette();
    colours.setColor(QPalette::Window, TitleBackground);
    colours.setColor(QPalette::WindowText, Qt::yellow);
    title->setPalette(colours);
    controls::FitLabelText(title, parent->font());
    return title;
}

TfrmAddBookmark::TfrmAddBookmark(QWidget *owner, const QString &where, const QString &words)
    : controls::SkinnedDialog(owner, QSize(560, 320)) {
    setObjectName(QStringLiteral("frmAddBookmark"));
    setModal(true);
    setDraggableByBody(true);
    setFont(ThaiFont(QStringLiteral("AngsanaUPC"), 27));

    lbTitle = BookmarkTitle(this, QStringLiteral("เพิ่มที่คั่นหน้า"), {60, 52, 440, 36});
    lbPlace = new QLabel(where, this);
    lbPlace->setObjectName(QStringLiteral("lbPlace"));
    lbPlace->setGeometry(60, 94, 440, 34);
    controls::FitLabelText(lbPlace, font());
    edName = ThaiBox(this, QStringLiteral("ชื่อ"), 134);
    edName->setObjectName(QStringLiteral("edName"));
    // A placeholder is not part of text(): when nothing is typed, name() returns an empty string
    // and not these words.
    edName->setPlaceholderText(words);
    edNote = ThaiBox(this, QStringLiteral("บันทึก"), 174);
    edNote->setObjectName(QStringLiteral("edNote"));
    edNote->setPlaceholderText(QStringLiteral("(ไม่ใส่ก็ได้)"));

    btnAdd = new controls::TRGNBtn(QStringLiteral("เพิ่ม"), this);
    btnAdd->setObjectName(QStringLiteral("btnAdd"));
    btnAdd->setGeometry(170, 222, 100, 32);
    btnCancel = new controls::TRGNBtn(QStringLiteral("ยกเลิก"), this);
    btnCancel->setObjectName(QStringLiteral("btnCancel"));
    btnCancel->setGeometry(290, 222, 100, 32);
    btnCancel->setCancel(true);
    for (controls::TRGNBtn *button : {btnAdd, btnCancel}) {
        controls::useReaderColors(*button);
        button->setFocusPolicy(Qt::StrongFocus);
    }
    setTabOrder(edName, edNote);
    setTabOrder(edNote, btnAdd);
    setTabOrder(btnAdd, btnCancel);
    connect(btnAdd, &controls::TRGNBtn::clicked, this, &QDialog::accept);
    connect(btnCancel, &controls::TRGNBtn::clicked, this, &QDialog::reject);
    // Return in either box adds: the note is optional.
    connect(edName, &QLineEdit::returnPressed, this, &QDialog::accept);
    connect(edNote, &QLineEdit::returnPressed, this, &QDialog::accept);
    edName->setFocus();
}

// A name of spaces alone also comes out empty.
QString TfrmAddBookmark::name() const { return edName->text().trimmed(); }
QString TfrmAddBookmark::note() const { return edNote->text().trimmed(); }

} // namespace palora::shell
