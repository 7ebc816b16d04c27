/*
 * Shows the bookmarks in a tree grouped by book and lets the user open, rename, annotate, delete,
 * export and import them. The vector behind the main window's bookmarks() is the one store: a
 * bookmark's row carries its index there, a book's heading carries -1. Edits change the vector,
 * save it and then update the row. Erasing or merging can make the stored indexes stale, so
 * listBookmarks() must rebuild the rows afterwards. Opening only records a place and closes the
 * window; the caller reads chosenPlace() after exec().
 */
#include "shell/bookmarkswindow.h"

#include "controls/listrows.h"
#include "controls/readercolors.h"
#include "controls/trgnbtn.h"
#include "core/data/dataerror.h"
#include "shell/addbookmark.h"
#include "shell/bookmarkfile.h"
#include "shell/mainwindow.h"
#include "shell/msgbox.h"
#include "shell/readermemory.h"
#include "shell/userdata.h"
#include "views/viewparts.h"

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QMessageBox>
#include <QSignalBlocker>
#include <QTreeWidget>

#include <algorithm>
#include <functional>
#include <numeric>

namespace palora::shell {

namespace {

constexpr QSize WindowSize(760, 540);
constexpr int IndexRole = Qt::UserRole;

// The list: Return and a double click open a bookmark, Delete deletes it.
class BookmarkTree : public QTreeWidget {
public:
    BookmarkTree(QWidget *parent, std::function<void()> open, std::function<void()> erase)
        : QTreeWidget(parent), m_open(std::move(open)), m_erase(std::move(erase)) {}

protected:
    void keyPressEvent(QKeyEvent *event) override {
        // Shift is not looked at, so Shift+Return opens as well. With Ctrl or Alt the key goes on
        // to QTreeWidget.
        const bool plain = (event->modifiers() & (Qt::ControlModifier | Qt::AltModifier)) == 0;
        if (plain && (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)) {
            // Accepted and not passed on: a Return that reached the dialog could press its default
            // button as well.
            event->accept();
            m_open();
            return;
        }
        if (plain && event->key() == Qt::Key_Delete) {
            event->accept();
            m_erase();
            return;
        }
        QTreeWidget::keyPressEvent(event);
    }
    void mouseDoubleClickEvent(QMouseEvent *event) override {
        // The base class goes first, so the click is handled as usual. m_open then acts on the
        // tree's current row, not on the mouse position.
        QTreeWidget::mouseDoubleClickEvent(event);
        m_open();
    }

private:
    std::function<void()> m_open;
    std::function<void()> m_erase;
};

// Where a bookmark stands, as the list shows it: "หน้า ๑๒ ข้อ ๓๔", or the line in books without
// pages.
QString WhereText(const places::Bookmark &bookmark) {
    QStringList parts;
    if (bookmark.page > 0)
        parts << QStringLiteral("หน้า ") + views::ThaiNumber(bookmark.page);
    if (bookmark.item > 0)
        parts << QStringLiteral("ข้อ ") + views::ThaiNumber(bookmark.item);
    if (parts.isEmpty())
        parts << QStringLiteral("บรรทัด ") + views::ThaiNumber(bookmark.place.line + 1);
    return parts.join(QLatin1Char(' '));
}

// Books in the catalog's order of collections, then by volume; a book's bookmarks by line.
bool ListedBefore(const places::Bookmark &a, const places::Bookmark &b) {
    // Gives the collection's position in Catalog, not its number: 7 gives 4, 4 gives 5 and 5 gives
    // 6. A collection that is not in the array gives 7, the array's length, and so sorts last.
    auto order = [](int collection) {
        constexpr int Catalog[] = {0, 1, 2, 3, 7, 4, 5};
        return static_cast<int>(std::ranges::find(Catalog, collection) - std::begin(Catalog));
    };
    // Tuples compare from left to right, so the volume decides only within one collection position
    // and the line only within one volume.
    const auto key = [&](const places::Bookmark &m) {
        return std::tuple(order(m.place.book.collection), m.place.book.index, m.place.line);
    };
    return key(a) < key(b);
}

QString Utf8(const std::string &text) { return QString::fromUtf8(text); }

} // namespace

TfrmBookmarks::TfrmBookmarks(TfrmMain *main)
    : controls::SkinnedDialog(main, WindowSize), m_main(main) {
    setObjectName(QStringLiteral("frmBookmarks"));
    setModal(true);
    // Set before the title strip is made, because BookmarkTitle() reads this window's font to fit
    // its text.
    setFont(ThaiFont(QStringLiteral("AngsanaUPC"), 27));

    lbTitle = BookmarkTitle(this, QStringLiteral("ที่คั่นหน้า"), {55, 46, 650, 36});
    // Both functions go through the button handlers, so a key or a double click meets the same
    // checks as a button press.
    auto *tree = new BookmarkTree(
        this, [this] { btnOpenClick(); }, [this] { btnDeleteClick(); });
    tvBookmarks = tree;
    tvBookmarks->setObjectName(QStringLiteral("tvBookmarks"));
    tvBookmarks->setGeometry(55, 84, 650, 250);
    tvBookmarks->setColumnCount(4);
    tvBookmarks->setHeaderLabels({QStringLiteral("ที่"), QStringLiteral("ชื่อ"),
                                  QStringLiteral("ข้อความ"), QStringLiteral("บันทึก")});
    tvBookmarks->header()->setFont(ThaiFont(QStringLiteral("AngsanaUPC"), 22, true));
    tvBookmarks->setFont(ThaiFont(QStringLiteral("AngsanaUPC"), 24));
    tvBookmarks->setColumnWidth(0, 130);
    tvBookmarks->setColumnWidth(1, 150);
    tvBookmarks->setColumnWidth(2, 200);
    tvBookmarks->setRootIsDecorated(false);
    tvBookmarks->setSelectionMode(QAbstractItemView::SingleSelection);
    tvBookmarks->setUniformRowHeights(true);

    // A box starts disabled; showCurrent() enables it once the current row is a bookmark.
    auto box = [this](const QString &caption, int top) {
        auto *label = new QLabel(caption, this);
        label->setGeometry(55, top, 70, 34);
        auto *edit = new controls::ThaiLineEdit(this);
        edit->setGeometry(130, top, 575, 34);
        edit->setAttribute(Qt::WA_InputMethodEnabled);
        edit->setEnabled(false);
        return edit;
    };
    edName = box(QStringLiteral("ชื่อ"), 340);
    edName->setObjectName(QStringLiteral("edName"));
    edNote = box(QStringLiteral("บันทึก"), 378);
    edNote->setObjectName(QStringLiteral("edNote"));

    // Each entry holds the address of a member pointer, still null here, which the loop below
    // fills; code that uses the buttons must come after the loop. The first four stand 105 apart,
    // 100 wide with a gap of 5, and the last ends at 705, the right edge of the list.
    const struct {
        controls::TRGNBtn **button;
        const char *name;
        const char *caption;
        int left;
    } buttons[] = {
        {&btnOpen, "btnOpen", "เปิด", 55},           {&btnDelete, "btnDelete", "ลบ", 160},
        {&btnExport, "btnExport", "ส่งออก...", 265}, {&btnImport, "btnImport", "นำเข้า...", 370},
        {&btnClose, "btnClose", "ปิด", 605},
    };
    for (const auto &b : buttons) {
        auto *button = new controls::TRGNBtn(QString::fromUtf8(b.caption), this);
        button->setObjectName(QLatin1String(b.name));
        button->setGeometry(b.left, 418, 100, 32);
        controls::useReaderColors(*button);
        button->setFocusPolicy(Qt::StrongFocus);
        *b.button = button;
    }
    btnClose->setCancel(true);

    QFont small = ThaiFont(QStringLiteral("AngsanaUPC"), 21, true);
    ckbReopen = new QCheckBox(QStringLiteral("เปิดหนังสือที่อ่านค้างไว้เมื่อเริ่มโปรแกรม"), this);
    ckbReopen->setObjectName(QStringLiteral("ckbReopen"));
    ckbReopen->setFont(small);
    ckbReopen->setGeometry(55, 456, 330, 28);
    // Both check boxes get their state before `toggled` is connected, so showing a setting does
    // not write it back.
    ckbReopen->setChecked(m_main->memory().enabled());
    ckbWrapLines = new QCheckBox(QStringLiteral("ตัดบรรทัดยาวให้พอดีกับหน้าต่าง"), this);
    ckbWrapLines->setObjectName(QStringLiteral("ckbWrapLines"));
    ckbWrapLines->setFont(small);
    ckbWrapLines->setGeometry(55, 486, 330, 28);
    ckbWrapLines->setChecked(m_main->wrapLines());
    lbMessage = new QLabel(this);
    lbMessage->setObjectName(QStringLiteral("lbMessage"));
    lbMessage->setFont(small);
    lbMessage->setGeometry(390, 456, 315, 28);
    lbMessage->setAlignment(Qt::AlignRight | Qt::AlignVCenter);

    connect(tvBookmarks, &QTreeWidget::currentItemChanged, this, &TfrmBookmarks::showCurrent);
    connect(edName, &QLineEdit::editingFinished, this, &TfrmBookmarks::edNameEdited);
    connect(edNote, &QLineEdit::editingFinished, this, &TfrmBookmarks::edNoteEdited);
    connect(btnOpen, &controls::TRGNBtn::clicked, this, &TfrmBookmarks::btnOpenClick);
    connect(btnDelete, &controls::TRGNBtn::clicked, this, &TfrmBookmarks::btnDeleteClick);
    connect(btnExport, &controls::TRGNBtn::clicked, this, &TfrmBookmarks::btnExportClick);
    connect(btnImport, &controls::TRGNBtn::clicked, this, &TfrmBookmarks::btnImportClick);
    // Closing this way leaves m_chosen empty, which tells the caller that there is no place to go
    // to.
    connect(btnClose, &controls::TRGNBtn::clicked, this, &QDialog::reject);
    connect(ckbReopen, &QCheckBox::toggled, this,
            [this](bool on) { m_main->memory().setEnabled(on); });
    connect(ckbWrapLines, &QCheckBox::toggled, this, [this](bool on) { m_main->setWrapLines(on); });
    setTabOrder(tvBookmarks, edName);
    setTabOrder(edName, edNote);
    setTabOrder(edNote, btnOpen);

    // Comes after all the controls are made, because it ends in showCurrent(), which uses the
    // boxes and buttons.
    listBookmarks();
    tvBookmarks->setFocus();
}

void TfrmBookmarks::listBookmarks(int current) {
    // Clearing and refilling could otherwise emit currentItemChanged halfway, and showCurrent()
    // would run on a half-built list. The signals stay blocked to the end of the method, hence the
    // direct call to showCurrent() there.
    const QSignalBlocker quiet(tvBookmarks);
    tvBookmarks->clear();
    const std::vector<places::Bookmark> &bookmarks = m_main->bookmarks().list();
    std::vector<int> order(bookmarks.size());
    std::iota(order.begin(), order.end(), 0);
    // Stable, so bookmarks on the same line of the same book stay in the vector's order.
    std::ranges::stable_sort(order, [&](int a, int b) {
        return ListedBefore(bookmarks[std::size_t(a)], bookmarks[std::size_t(b)]);
    });
    QTreeWidgetItem *book = nullptr;
    QTreeWidgetItem *first = nullptr;
    QTreeWidgetItem *selected = nullptr;
    const places::Bookmark *previous = nullptr;
    for (const int index : order) {
        const places::Bookmark &bookmark = bookmarks[std::size_t(index)];
        // Relies on the sort: a heading is made whenever the book differs from the one before, so
        // a book's bookmarks must stand side by side to share one.
        if (previous == nullptr || !(previous->place.book == bookmark.place.book)) {
            book = new QTreeWidgetItem(tvBookmarks, {Utf8(bookmark.bookName)});
            // Takes effect only on an item that is already in a tree; the constructor above has
            // put it there.
            book->setFirstColumnSpanned(true);
            // Without ItemIsSelectable a heading cannot be selected, but it can still become the
            // current row; the -1 stored below covers that case.
            book->setFlags(Qt::ItemIsEnabled);
            QFont bold = tvBookmarks->font();
            bold.setBold(true);
            book->setFont(0, bold);
            book->setData(0, IndexRole, -1);
        }
        previous = &bookmark;
        auto *line = new QTreeWidgetItem(book, {WhereText(bookmark), Utf8(bookmark.name),
                                                Utf8(bookmark.words), Utf8(bookmark.note)});
        line->setData(0, IndexRole, index);
        first = first != nullptr ? first : line;
        selected = index == current ? line : selected;
    }
    tvBookmarks->expandAll();
    // When `current` matches no row, as with the default -1, the first bookmark in sorted order is
    // chosen. With no bookmarks there is no current row.
    if (QTreeWidgetItem *shown = selected != nullptr ? selected : first)
        tvBookmarks->setCurrentItem(shown);
    btnExport->setEnabled(!bookmarks.empty());
    showCurrent();
}

// Gives -1 both for no current row and for a heading, so callers test for a negative value before
// indexing. The index holds only until the vector changes.
int TfrmBookmarks::currentBookmark() const {
    const QTreeWidgetItem *item = tvBookmarks->currentItem();
    return item == nullptr ? -1 : item->data(0, IndexRole).toInt();
}

void TfrmBookmarks::showCurrent() {
    const int index = currentBookmark();
    const bool chosen = index >= 0;
    // Disabling a box that has the focus makes it lose the focus, which can emit editingFinished.
    // Unblocked, that would run the edit handlers while the boxes still hold the former row's
    // text.
    const QSignalBlocker quietName(edName);
    const QSignalBlocker quietNote(edNote);
    edName->setEnabled(chosen);
    edNote->setEnabled(chosen);
    btnOpen->setEnabled(chosen);
    btnDelete->setEnabled(chosen);
    const auto &bookmarks = m_main->bookmarks().list();
    edName->setText(chosen ? Utf8(bookmarks[std::size_t(index)].name) : QString());
    edNote->setText(chosen ? Utf8(bookmarks[std::size_t(index)].note) : QString());
    // The bookmark's words show through only while its name is empty, as in the window that adds
    // one.
    edName->setPlaceholderText(chosen ? Utf8(bookmarks[std::size_t(index)].words) : QString());
}

void TfrmBookmarks::edNameEdited() {
    const int index = currentBookmark();
    if (index < 0)
        return;
    std::string &name = m_main->bookmarks().list()[std::size_t(index)].name;
    const std::string typed = edName->text().trimmed().toStdString();
    // editingFinished comes on Return and again when the focus leaves the box, so unchanged text
    // stops here and the file is not written for nothing.
    if (typed == name)
        return;
    // An empty name is accepted. The reference points into the vector, so this assignment is the
    // change that save() writes.
    name = typed;
    m_main->bookmarks().save();
    tvBookmarks->currentItem()->setText(1, Utf8(name));
}

// Takes the same steps as edNameEdited(), but writes to column 3, the note's column.
void TfrmBookmarks::edNoteEdited() {
    const int index = currentBookmark();
    if (index < 0)
        return;
    std::string &note = m_main->bookmarks().list()[std::size_t(index)].note;
    const std::string typed = edNote->text().trimmed().toStdString();
    if (typed == note)
        return;
    note = typed;
    m_main->bookmarks().save();
    tvBookmarks->currentItem()->setText(3, Utf8(note));
}

void TfrmBookmarks::btnOpenClick() {
    const int index = currentBookmark();
    if (index < 0)
        return;
    // Stored before accept() ends exec(), so the caller finds it there as soon as the window
    // closes.
    m_chosen = m_main->bookmarks().list()[std::size_t(index)].place;
    accept();
}

void TfrmBookmarks::btnDeleteClick() {
    const int index = currentBookmark();
    if (index < 0)
        return;
    auto &bookmarks = m_main->bookmarks().list();
    // A note is the user's own writing and cannot be made again from the book: ask first.
    if (!bookmarks[std::size_t(index)].note.empty()) {
        TfrmMsgBox box(this);
        box.setTitle(QStringLiteral("คำยืนยัน"));
        box.setText(QStringLiteral("ต้องการลบที่คั่นหน้าที่มีบันทึกหรือไม่?"));
        box.setOkCaption(QStringLiteral("ใช่"));
        box.setCancelCaption(QStringLiteral("ไม่"));
        // Any result but 1 leaves the bookmark in place.
        if (box.exec() != 1)
            return;
    }
    // After this the rows' stored indexes no longer fit, so the list is rebuilt below. The index
    // passed on is held to the new last one: deleting index 4 of 5 gives min(4, 3) = 3, and
    // deleting the only bookmark gives min(0, -1) = -1. The size is cast to int first, because an
    // unsigned 0 - 1 would wrap round.
    bookmarks.erase(bookmarks.begin() + index);
    m_main->bookmarks().save();
    // The line that took its place in the list is the next one chosen.
    listBookmarks(std::min(index, static_cast<int>(bookmarks.size()) - 1));
    tell(QStringLiteral("ลบที่คั่นหน้าแล้ว"));
}

QString TfrmBookmarks::askFile(bool forSaving) {
    QFileDialog dialog(this,
                       forSaving ? QStringLiteral("ส่งออกที่คั่นหน้า") : QStringLiteral("นำเข้าที่คั่นหน้า"),
                       QDir::homePath(), QStringLiteral("ที่คั่นหน้า (*.json)"));
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setAcceptMode(forSaving ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    dialog.setFileMode(forSaving ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    // A file name typed without a suffix gets ".json".
    dialog.setDefaultSuffix(QStringLiteral("json"));
    if (forSaving)
        dialog.selectFile(QStringLiteral("palora-bookmarks.json"));
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    return dialog.selectedFiles().first();
}

void TfrmBookmarks::btnExportClick() {
    if (const QString path = askFile(true); !path.isEmpty())
        exportTo(path);
}

void TfrmBookmarks::btnImportClick() {
    if (const QString path = askFile(false); !path.isEmpty())
        importFrom(path);
}

bool TfrmBookmarks::exportTo(const QString &path) {
    const auto &bookmarks = m_main->bookmarks().list();
    // WriteBookmarks reports failure by throwing DataError. It is caught here, so callers see just
    // false, and the success message is not reached.
    try {
        places::WriteBookmarks(FileBytes(path), bookmarks);
    } catch (const DataError &error) {
        m_main->showError(QStringLiteral("ส่งออกที่คั่นหน้าไม่ได้ (cannot export the bookmarks):\n") + path,
                          QString::fromLocal8Bit(error.fault()));
        return false;
    }
    tell(QStringLiteral("ส่งออก %1 รายการแล้ว").arg(views::ThaiNumber(long(bookmarks.size()))));
    return true;
}

bool TfrmBookmarks::importFrom(const QString &path) {
    const places::BookmarksRead read = places::ReadBookmarks(FileBytes(path));
    const auto &found = read.parsed.bookmarks;
    // A damaged file is not refused for the damage alone: the bookmarks that could be read from it
    // are taken, and the import fails here only when there are none.
    if (read.outcome == places::BookmarksRead::Outcome::Missing || found.empty()) {
        m_main->showError(QStringLiteral("นำเข้าที่คั่นหน้าไม่ได้ (no bookmarks can be imported from):\n") +
                              path,
                          read.outcome == places::BookmarksRead::Outcome::Missing
                              ? QStringLiteral("ไม่พบแฟ้ม (the file is not there)")
                              : QString::fromStdString(read.fault));
        return false;
    }
    const int added = places::MergeBookmarks(m_main->bookmarks().list(), found);
    // With nothing added the file need not be written again. The import still counts as done and
    // reports ๐.
    if (added > 0)
        m_main->bookmarks().save();
    listBookmarks(currentBookmark());
    QString said = QStringLiteral("นำเข้า %1 รายการ").arg(views::ThaiNumber(added));
    // With 3 added and 2 unreadable the message gives both numbers; the second part is left off
    // when nothing was left out.
    if (read.parsed.leftOut > 0)
        said += QStringLiteral(", อ่านไม่ได้ %1").arg(views::ThaiNumber(read.parsed.leftOut));
    tell(said);
    return true;
}

void TfrmBookmarks::tell(const QString &what) { lbMessage->setText(what); }

} // namespace palora::shell
