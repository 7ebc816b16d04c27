/*
 * Lists the open books with check boxes and brings one of them, or two as upper and lower halves,
 * to the front. A row's number is the book's index in the main window's openBooks(), so the books
 * must be sorted before listOpenBooks() and keep their order while the window is open. Button,
 * Return and double click meet in cklBookListDblClick(), which reads the ticks and moves the
 * reading windows before it closes the dialog. RunBookSwitch() holds the whole sequence, and
 * ShowTogether() can be called without the dialog.
 */
#include "shell/bookswitch.h"

#include "controls/listrows.h"
#include "controls/readercolors.h"
#include "controls/trgnbtn.h"
#include "shell/mainwindow.h"
#include "shell/msgbox.h"
#include "shell/viewnames.h"

#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QMessageBox>
#include <QSignalBlocker>

namespace palora::shell {

namespace {

const QColor TitleBackground(101, 75, 10);
constexpr int ItemHeight = 36;
constexpr int MostShownTogether = 2;

} // namespace

TfrmBookSwitch::TfrmBookSwitch(QWidget *owner, TfrmMain *main)
    : controls::SkinnedDialog(owner, QSize(578, 489)), m_main(main) {
    setObjectName(QStringLiteral("frmBookSwitch"));
    setModal(true);
    setFont(ThaiFont(QStringLiteral("AngsanaUPC"), 27));

    lbBookName = new QLabel(QStringLiteral("รายชื่อหนังสือที่เปิดอยู่ในขณะนี้"), this);
    lbBookName->setObjectName(QStringLiteral("lbBookName"));
    lbBookName->setGeometry(60, 69, 462, 36);
    lbBookName->setAlignment(Qt::AlignCenter);
    lbBookName->setAutoFillBackground(true);
    QPalette titleColours = lbBookName->palette();
    titleColours.setColor(QPalette::Window, TitleBackground);
    titleColours.setColor(QPalette::WindowText, Qt::yellow);
    lbBookName->setPalette(titleColours);
    controls::FitLabelText(lbBookName, font());

    // The list is given the handler that btnOpen uses, so both ways of opening obey the same
    // limit.
    cklBookList = new controls::OpeningList(this, [this] { cklBookListDblClick(); });
    cklBookList->setObjectName(QStringLiteral("cklBookList"));
    cklBookList->setGeometry(60, 106, 461, 265);
    controls::SetFixedRowHeight(cklBookList, ItemHeight);
    cklBookList->setUniformItemSizes(true);
    cklBookList->setSelectionMode(QAbstractItemView::SingleSelection);
    cklBookList->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    connect(cklBookList, &QListWidget::itemChanged, this, &TfrmBookSwitch::cklBookListClickCheck);

    btnOpen = new controls::TRGNBtn(QStringLiteral("เปิด"), this);
    btnOpen->setObjectName(QStringLiteral("btnOpen"));
    btnOpen->setGeometry(186, 382, 100, 32);
    btnCancel = new controls::TRGNBtn(QStringLiteral("ยกเลิก"), this);
    btnCancel->setObjectName(QStringLiteral("btnCancel"));
    btnCancel->setGeometry(290, 382, 100, 32);
    btnCancel->setCancel(true);
    for (controls::TRGNBtn *button : {btnOpen, btnCancel}) {
        controls::useReaderColors(*button);
        button->setFocusPolicy(Qt::StrongFocus);
    }
    setTabOrder(cklBookList, btnOpen);
    setTabOrder(btnOpen, btnCancel);
    connect(btnOpen, &controls::TRGNBtn::clicked, this, &TfrmBookSwitch::cklBookListDblClick);
    connect(btnCancel, &controls::TRGNBtn::clicked, this, &TfrmBookSwitch::btnCancelClick);
    cklBookList->setFocus();
}

void TfrmBookSwitch::listOpenBooks() {
    // itemChanged also fires for changes made by code; blocked, filling the list does not run the
    // tick handler.
    const QSignalBlocker quiet(cklBookList);
    cklBookList->clear();
    const OpenBookList &books = m_main->openBooks();
    // Rows are added in index order with none left out, which is what lets a row number serve as a
    // book index later.
    for (int i = 0; i < books.count(); ++i) {
        auto *line = new QListWidgetItem(views::DisplayNameOfKey(books.at(i).key));
        line->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
        line->setCheckState(Qt::Unchecked);
        cklBookList->addItem(line);
    }
    // A current book outside the rows is passed over, and no row is chosen here.
    if (m_main->currentBook() >= 0 && m_main->currentBook() < cklBookList->count())
        cklBookList->setCurrentRow(m_main->currentBook());
    btnOpen->setEnabled(true);
}

// Walks from the top down, so the result is in list order whatever order the user ticked in.
QList<int> TfrmBookSwitch::tickedLines() const {
    QList<int> ticked;
    for (int line = 0; line < cklBookList->count(); ++line)
        if (cklBookList->item(line)->checkState() != Qt::Unchecked)
            ticked.append(line);
    return ticked;
}

// Asks for the selection, not the current row, and gives -1 when nothing is selected.
int TfrmBookSwitch::highlightedLine() const {
    const QModelIndexList selected = cklBookList->selectionModel()->selectedIndexes();
    return selected.isEmpty() ? -1 : selected.first().row();
}

void TfrmBookSwitch::showEvent(QShowEvent *event) {
    controls::SkinnedDialog::showEvent(event);
    // The list knows its rows' places only once it is laid out.
    if (QListWidgetItem *current = cklBookList->currentItem())
        cklBookList->scrollToItem(current);
}

void TfrmBookSwitch::cklBookListClickCheck() {
    const qsizetype ticked = tickedLines().size();
    // Up to two ticks leave the button enabled. A third disables it and warns; going back to two
    // enables it again. With no ticks it stays enabled, because the highlighted row can then be
    // opened.
    btnOpen->setEnabled(ticked <= MostShownTogether);
    // The check stays: the user clears one to go on.
    if (ticked > MostShownTogether)
        warnTooMany();
}

void TfrmBookSwitch::warnTooMany() {
    QMessageBox box(QMessageBox::Warning, QStringLiteral("ข้อความเตือน"),
                    QStringLiteral("แสดงหนังสือพร้อมกันได้ไม่เกิน 2 เล่ม"), QMessageBox::Ok, this);
    box.exec();
}

void TfrmBookSwitch::cklBookListDblClick() {
    const QList<int> ticked = tickedLines();
    // A double click and Return reach here even while "เปิด" is disabled. Acting on the first
    // two ticks would show books the user did not mean; saying the limit again tells why
    // nothing happens.
    if (ticked.size() > MostShownTogether) {
        warnTooMany();
        return;
    }
    // Ticks on rows 1 and 4 put book 1 above book 4, even if 4 was ticked first.
    if (ticked.size() == MostShownTogether) {
        showPair(ticked.at(0), ticked.at(1));
    } else {
        // A single tick wins over the highlight; the highlight counts only when nothing is ticked.
        const int chosen = ticked.isEmpty() ? highlightedLine() : ticked.first();
        if (m_main->openBooks().windowAt(chosen) == nullptr)
            return; // nothing ticked and nothing highlighted: nothing to open
        showAlone(chosen);
    }
    accept();
}

void TfrmBookSwitch::showPair(int upper, int lower) { ShowTogether(m_main, upper, lower); }

// `chosen` must have a window, since it is used here without a test; cklBookListDblClick() checks
// that before the call.
void TfrmBookSwitch::showAlone(int chosen) {
    ReadingWindow *c = m_main->openBooks().windowAt(chosen);
    const QRect page = m_main->imgMainPage()->geometry();
    m_main->setCurrentBook(chosen);
    // A former partner keeps its half and its PartnerIndex; the raise after the run puts this
    // window in front of it.
    c->hide();
    // Leaves 50 free above and 50 below, hence the 100 taken off: a page at top 20 and 700 high
    // gives a window at 70, 600 high.
    c->setGeometry(c->x(), page.top() + 50, c->width(), page.height() - 100);
    // -1 stands for no partner, as any index from 0 up would name a book.
    c->PartnerIndex = -1;
    c->show();
}

void TfrmBookSwitch::btnCancelClick() { reject(); }

void TfrmBookSwitch::keyPressEvent(QKeyEvent *event) {
    const bool isReturn = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    const bool typed = (event->modifiers() & (Qt::ControlModifier | Qt::AltModifier)) == 0;
    // On a focused button Return presses that button; the button itself takes care of it.
    QWidget *focused = focusWidget();
    // Return with Ctrl or Alt, and Return on either button, go on to the base class.
    if (isReturn && typed && focused != btnOpen && focused != btnCancel) {
        event->accept();
        cklBookListDblClick();
        return;
    }
    controls::SkinnedDialog::keyPressEvent(event);
}

// The two indexes must differ, or a window would become its own partner. If either has no window,
// nothing is changed.
void ShowTogether(TfrmMain *main, int upper, int lower) {
    ReadingWindow *a = main->openBooks().windowAt(upper);
    ReadingWindow *b = main->openBooks().windowAt(lower);
    if (a == nullptr || b == nullptr)
        return;
    const QRect page = main->imgMainPage()->geometry();
    // The halves share the height left after 50 above and 50 below. A page at top 20 and 701 high
    // gives 601 / 2 = 300: the upper window starts at 70, the lower at 370, and the odd pixel
    // stays free at the bottom.
    const int half = (page.height() - 100) / 2;
    // Both are hidden until they are placed, so neither is seen with the old and new layout mixed.
    a->hide();
    b->hide();
    // Only heights and tops change: every window keeps the book area's left edge and width.
    a->setGeometry(a->x(), page.top() + 50, a->width(), half);
    b->setGeometry(b->x(), a->y() + a->height(), b->width(), half);
    // The upper window is raised last and so ends in front, in keeping with its becoming the
    // current book below.
    b->raise();
    a->raise();
    b->show();
    a->show();
    // The link is crossed: each window holds the other's index among the open books.
    a->PartnerIndex = lower;
    b->PartnerIndex = upper;
    main->setCurrentBook(upper);
}

// Sorting comes before the list is filled, because the rows are book indexes, and it stays in
// force even if the user cancels.
void RunBookSwitch(TfrmMain *main, ReadingWindow *owner, bool sortFirst) {
    if (sortFirst)
        main->openBooks().sort();
    {
        TfrmBookSwitch switcher(owner, main);
        switcher.listOpenBooks();
        switcher.exec();
    }
    // Runs after the dialog is destroyed and whatever its result, so a cancel also gives the focus
    // back to the current book. With no current window there is nothing to raise.
    if (ReadingWindow *current = main->currentWindow()) {
        current->raise();
        current->focusText();
    }
}

} // namespace palora::shell
