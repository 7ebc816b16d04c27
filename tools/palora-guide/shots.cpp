/*
 * Drives the reader through the guide's demonstrations by clicking its widgets and calling its
 * handlers, and photographs the steps. TakeGuidePictures runs the groups in a fixed order over one
 * Shots object, which holds the main window, the camera, the names already used and the pointer
 * places that missed. The demonstrations change which books are open and which is in front, so
 * each group first brings the reader to a known state and fetches a window's parts again after a
 * switch. Dialogs are handled inside WithModal, whose callback must close them before the run can
 * go on.
 */
#include "tools/palora-guide/shots.h"

#include "controls/tmyrichedit.h"
#include "controls/trgnbtn.h"
#include "guide/guidefiles.h"
#include "shell/bookswitch.h"
#include "shell/catalog.h"
#include "shell/mainmenu.h"
#include "shell/mainwindow.h"
#include "shell/searchbox.h"
#include "views/canonview.h"
#include "views/contentpicker.h"
#include "views/plainview.h"
#include "views/readingwindow.h"
#include "views/requestcode.h"
#include "views/saraview.h"
#include "views/searchresults.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPainter>
#include <QScreen>
#include <QSet>
#include <QTableWidget>
#include <QTest>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QToolButton>

#include <stdexcept>

namespace palora::guideshots {
namespace {

using shell::MakeRequest;
using shell::TfrmMain;

// The parts of a reading window the demonstrations point at; null where a view has none.
struct ViewParts {
    // The fields are filled by position in PartsOf, and many share the type QWidget *, so a
    // changed order here would still compile but hand out the wrong widgets.
    shell::ReadingWindow *window = nullptr;
    controls::TMyRichEdit *text = nullptr;
    QWidget *contents = nullptr, *search = nullptr, *copy = nullptr, *compare = nullptr,
            *switcher = nullptr, *print = nullptr, *close = nullptr, *swap = nullptr;
    QWidget *pageLabel = nullptr, *itemLabel = nullptr;
    QLineEdit *pageBox = nullptr, *itemBox = nullptr;
    QMenu *menu = nullptr;
};

// Tries the known view classes in turn. A null window fails each cast and gives parts that are all
// null; a view of another class gives only `window`.
ViewParts PartsOf(shell::ReadingWindow *window) {
    ViewParts parts;
    parts.window = window;
    if (auto *view = qobject_cast<views::TfrmBodyHCNT *>(window)) {
        // The values follow the order of the fields in ViewParts; the null in the middle is
        // `swap`, which this view does not have.
        parts = {window,
                 view->reBody,
                 view->btnContentOpen,
                 view->btnSearch,
                 view->btnCopyText,
                 view->btnT_ASwitch,
                 view->btnBookSwitch,
                 view->btnPrint,
                 view->btnClose,
                 nullptr,
                 view->stPage,
                 view->stNum,
                 view->edPage,
                 view->edNum,
                 view->PopupMenu1};
    } else if (auto *sara = qobject_cast<views::TfrmSara *>(window)) {
        parts.text = sara->reBody;
        parts.copy = sara->btnCopy;
        parts.switcher = sara->btnBookSwitch;
        parts.print = sara->btnPrint;
        parts.close = sara->btnClose;
        parts.swap = sara->btnSwapAlign;
        parts.menu = sara->PopupMenu2;
    } else if (auto *plain = qobject_cast<views::TfrmBodyHNCNT *>(window)) {
        parts.text = plain->reBody;
        parts.copy = plain->btnCopyText;
        parts.switcher = plain->btnBookSwitch;
        parts.print = plain->btnPrint;
        parts.close = plain->btnClose;
        parts.menu = plain->PopupMenu1;
    }
    return parts;
}

// Names the guide looks up without regard to case: each picture is written once, under the
// first spelling that asks for it.
class Shots {
public:
    // Both are kept as references, so the window and the camera must outlive this object.
    Shots(TfrmMain &main, Camera &camera) : m_main(main), m_camera(camera) {}

    // An empty name is skipped without a photo, which lets callers ask for pages a topic does not
    // have. The name is claimed before the photo is taken, so a repeated name costs no second
    // grab.
    void shoot(const QString &name, Pointer pointer = Pointer::None, QPoint at = {}) {
        if (!name.isEmpty() && claim(name))
            m_camera.shoot(name, pointer, at);
    }
    // The place is worked out at the moment of the call, so a widget that has moved is found where
    // it now stands. For a null widget On gives (0, 0).
    void point(const QString &name, const QWidget *widget, bool click = false) {
        shoot(name, click ? Pointer::Clicking : Pointer::Resting, On(widget));
    }

    // A frame of a search demonstration: the guide draws its own pointer over it, at the
    // place its table gives; that place must fall on `target` (screen coordinates), the part
    // of the window the frame is about.
    void search(int item, int frame, QRect target) {
        const guide::SearchFrameFiles files = guide::SearchFrame(item, frame);
        QString name = files.picture;
        // Camera::save adds the extension itself, so it is taken off here.
        name.chop(4); // ".jpg"
        shoot(name);
        // One scale serves both directions, which holds because the screen is exactly twice the
        // picture each way. At 1200 wide it is 0.5, and a target from (100, 40) to (299, 99)
        // becomes (50, 20) to (149, 49), both corners included.
        const double scale = double(ShotWidth) / QApplication::primaryScreen()->size().width();
        const QRect area(QPoint(int(target.left() * scale), int(target.top() * scale)),
                         QPoint(int(target.right() * scale), int(target.bottom() * scale)));
        // A miss is noted and the run goes on, so that TakeGuidePictures can report the misses
        // together at the end.
        if (!area.contains(files.pointer))
            m_mismatches << QStringLiteral(
                                "%1: the pointer at (%2, %3) is not on (%4, %5)-(%6, %7)")
                                .arg(name)
                                .arg(files.pointer.x())
                                .arg(files.pointer.y())
                                .arg(area.left())
                                .arg(area.top())
                                .arg(area.right())
                                .arg(area.bottom());
    }
    const QStringList &mismatches() const { return m_mismatches; }

    TfrmMain &main() { return m_main; }

    // Runs the request as the main window would and returns the parts of the window in front
    // afterwards. The argument is set on each call too, so one left by an earlier request does not
    // carry over.
    ViewParts open(shell::RequestCode request) {
        m_main.setRequest(request);
        m_main.setRequestArg(-1);
        m_main.RunRequest();
        Settle(150);
        auto *window = m_main.currentWindow();
        if (window == nullptr)
            throw std::runtime_error("a book the guide shows did not open");
        return PartsOf(window);
    }

    // Asks again which window is in front; parts fetched before a switch of books still belong to
    // the earlier window.
    ViewParts current() { return PartsOf(m_main.currentWindow()); }

    // Opens `request` and closes every other book. A book always stays open: with none the
    // reader brings up its main menu.
    ViewParts keepOnly(shell::RequestCode request) {
        // The wanted book is opened before the others are closed, so the list does not run empty
        // on the way.
        const ViewParts parts = open(request);
        // Counts down because closing a book can shorten the list: the places still to be visited
        // keep their numbers.
        for (int i = m_main.openBooks().count() - 1; i >= 0; --i) {
            shell::ReadingWindow *window = m_main.openBooks().windowAt(i);
            if (window != nullptr && window != parts.window) {
                window->btnCloseClick();
                Settle(80);
            }
        }
        // Closing the others may have changed the window in front, so the request is run once more
        // and the parts are read from the result.
        return open(request);
    }

private:
    // Returns true only for the first use of a name: after "a001", a request for "A001" is
    // refused.
    bool claim(const QString &name) {
        const QString key = name.toLower();
        if (m_written.contains(key))
            return false;
        m_written.insert(key);
        return true;
    }

    TfrmMain &m_main;
    Camera &m_camera;
    QSet<QString> m_written;
    QStringList m_mismatches;
};

// The 10 leaves the topic's first ten numbers to its pages: for topic 100 the pages are b100 to
// b109, and frame 0 is B110, frame 82 is B192.
QString Frame(int topic, int frame) { return QStringLiteral("B%1").arg(topic + 10 + frame); }

// The mouse events are delivered directly, so a click that opens a dialog returns only when the
// dialog has closed; that is why it can serve as the `open` of WithModal. A null or hidden widget
// gets no click, and WithModal then throws if no other window appears.
void Click(QWidget *widget) {
    if (widget != nullptr && widget->isVisible())
        QTest::mouseClick(widget, Qt::LeftButton, {}, widget->rect().center());
    Settle(100);
}

// `count` is the number of lines after the first, counted from 0 as text blocks: first 2 and count
// 1 selects blocks 2 and 3 whole, since the cursor moves one block on and then to that block's
// end.
void SelectLines(controls::TMyRichEdit *text, int first, int count) {
    if (text == nullptr)
        return;
    QTextCursor cursor(text->document()->findBlockByNumber(first));
    cursor.movePosition(QTextCursor::NextBlock, QTextCursor::KeepAnchor, count);
    cursor.movePosition(QTextCursor::EndOfBlock, QTextCursor::KeepAnchor);
    text->setTextCursor(cursor);
    text->setFocus();
    Settle();
}

// A rectangle of the text view around its `line`-th visible line.
QRect LineArea(controls::TMyRichEdit *text, int line) {
    if (text == nullptr)
        return {};
    const int height = text->fontMetrics().height();
    return {40, 6 + line * height, text->viewport()->width() / 3, height};
}

// Gives a point on the text in screen coordinates, as Camera expects. Without a text view it falls
// back to the centre of the window.
QPoint OnText(const ViewParts &parts, int line = 2) {
    if (parts.text == nullptr)
        return On(parts.window);
    return parts.text->viewport()->mapToGlobal(LineArea(parts.text, line).center());
}

// The main menu's pages: the menu with the pointer on each of its buttons in turn.
// Hides the page and the open books, as the main window stands with no book open; the
// returned function shows them again.
std::function<void()> EmptyMainWindow(TfrmMain &main) {
    main.imgMainPage()->hide();
    std::vector<QWidget *> hidden;
    // Only windows visible now are noted, so restoring does not bring up books that were hidden
    // before.
    for (int i = 0; i < main.openBooks().count(); ++i)
        if (QWidget *window = main.openBooks().windowAt(i);
            window != nullptr && window->isVisible()) {
            window->hide();
            hidden.push_back(window);
        }
    // The list is copied into the function because the local one is gone by the time it runs. The
    // main window and the noted books must still exist then, so no book may be closed in between.
    return [&main, hidden] {
        main.imgMainPage()->show();
        for (QWidget *window : hidden)
            window->show();
        Settle();
    };
}

// Takes the pictures while imgTitleBannerClick is still blocked in the menu, and shows the hidden
// books again only after the menu has gone.
void MainMenuPages(Shots &shots) {
    // The menu as it stands over the empty main window.
    const auto restore = EmptyMainWindow(shots.main());
    WithModal([&] { shots.main().imgTitleBannerClick(); },
              [&](QWidget *window) {
                  auto *menu = qobject_cast<shell::TfrmMainMenu *>(window);
                  if (menu == nullptr)
                      throw std::runtime_error("the main menu did not open");
                  // Gives the menu time to be fully drawn before the first picture.
                  Settle(400);
                  shots.point(QStringLiteral("a001"), menu->btnBooks);
                  shots.point(QStringLiteral("A002"), menu->btnTools);
                  shots.point(QStringLiteral("A003"), menu->btnGuide);
                  shots.point(QStringLiteral("a004"), menu->btnDonate);
                  shots.point(QStringLiteral("a005"), menu->btnClose);
                  // Ends the menu's modal loop; without it imgTitleBannerClick would not return
                  // and the run would stand still.
                  menu->reject();
              });
    Settle(400);
    restore();
}

// The catalog with each collection's list: the first page of every book topic.
void CatalogPages(Shots &shots) {
    // These pictures are page 0 of the book topics, which is why BookTopicPictures starts at page
    // 1. The request is only set here; RunRequest below blocks until the catalog closes.
    shots.main().setRequest(shell::CatalogRequest);
    WithModal([&] { shots.main().RunRequest(); },
              [&](QWidget *window) {
                  auto *catalog = qobject_cast<shell::TfrmCntBook *>(window);
                  if (catalog == nullptr)
                      throw std::runtime_error("the catalog did not open");
                  const struct {
                      const char *name;
                      controls::TRGNBtn *button;
                  } pages[] = {{"b100", catalog->btnTripiList}, {"b200", catalog->btnAttaList},
                               {"b300", catalog->btnMilinList}, {"b400", catalog->btnWisutList},
                               {"b500", catalog->btnSara},      {"b600", catalog->btnReadMine}};
                  for (const auto &page : pages) {
                      // The click comes before the picture, so the list shown is the one belonging
                      // to the button under the pointer. The first row is chosen only when the
                      // list has one.
                      Click(page.button);
                      if (catalog->lsbBookIndex->count() > 0)
                          catalog->lsbBookIndex->setCurrentRow(0);
                      shots.point(QString::fromLatin1(page.name), page.button, true);
                  }
                  Click(catalog->btnClose);
                  // Makes sure the dialog ends even when the close button did not end it, since
                  // RunRequest waits for that.
                  if (catalog->isVisible())
                      catalog->reject();
              });
    Settle(200);
}

// Frames 0-6: the contents picker, a heading chosen, the book at it.
void ContentsDemo(Shots &shots, int topic, const ViewParts &parts) {
    // The same button is photographed twice, first with the pointer resting and then clicking; the
    // real click follows in WithModal.
    shots.point(Frame(topic, 0), parts.contents);
    shots.point(Frame(topic, 1), parts.contents, true);
    WithModal([&] { Click(parts.contents); },
              [&](QWidget *window) {
                  auto *picker = qobject_cast<shell::TfrmContent *>(window);
                  shots.shoot(Frame(topic, 2));
                  if (picker != nullptr && picker->ListBox1->count() > 0) {
                      // The fourth heading, or the last one in a shorter list: with two headings
                      // min(3, 1) gives row 1.
                      const int row = std::min(3, picker->ListBox1->count() - 1);
                      picker->ListBox1->setCurrentRow(row);
                      // Choosing a row can scroll the list, so its rectangle is read only after
                      // the windows have settled.
                      Settle();
                      const QRect item =
                          picker->ListBox1->visualItemRect(picker->ListBox1->item(row));
                      shots.shoot(Frame(topic, 3), Pointer::Clicking,
                                  picker->ListBox1->viewport()->mapToGlobal(item.center()));
                      shots.point(Frame(topic, 4), picker->btnOpen, true);
                      Click(picker->btnOpen);
                  }
                  // Covers a picker with no headings and a window of another class, where the open
                  // button was not clicked.
                  if (window->isVisible())
                      window->close();
              });
    shots.shoot(Frame(topic, 5));
    shots.shoot(Frame(topic, 6), Pointer::Resting, OnText(parts, 1));
}

// Frames 10-12: the search dialog opened from the book, with the book's volume chosen.
void SearchInBookDemo(Shots &shots, int topic, const ViewParts &parts) {
    // The dialog is filled in and photographed but never searched, so the book stays without
    // results for the frames that follow.
    shots.point(Frame(topic, 10), parts.search, true);
    WithModal([&] { Click(parts.search); },
              [&](QWidget *window) {
                  auto *box = qobject_cast<shell::TfrmSearchBox *>(window);
                  shots.shoot(Frame(topic, 11));
                  if (box != nullptr) {
                      box->setQuery(QStringLiteral("ธรรม"));
                      shots.point(Frame(topic, 12), box->btnSearch);
                  }
                  // Closes the dialog in place of pressing its search button, and lets the click
                  // that opened it return.
                  window->close();
              });
}

// Frames 20-23: a selection copied through the menu or the button.
void CopyDemo(Shots &shots, int topic, const ViewParts &parts, int first) {
    // `first` moves the whole group: book topics use frames 20 to 23, the encyclopedia 30 to 33.
    shots.shoot(Frame(topic, first), Pointer::Resting, OnText(parts, 2));
    SelectLines(parts.text, 2, 1);
    shots.shoot(Frame(topic, first + 1), Pointer::Resting, OnText(parts, 3));
    if (parts.menu != nullptr) {
        const QPoint at = OnText(parts, 3);
        // popup returns at once, unlike exec, so the menu can be photographed while it is open and
        // hidden afterwards.
        parts.menu->popup(at);
        Settle(150);
        // The pointer is set 30 to the right and 12 down from the point where the menu was asked
        // to open, so that it falls on the menu and not on its corner.
        shots.shoot(Frame(topic, first + 2), Pointer::Clicking, at + QPoint(30, 12));
        parts.menu->hide();
    }
    // The button is only shown being clicked. A view without a menu leaves out frame `first` + 2,
    // and this one keeps its number.
    shots.point(Frame(topic, first + 3), parts.copy, true);
}

// Frames 30-33 (pages) and 40-43 (items): the number typed into the status bar.
void JumpDemo(Shots &shots, int topic, QWidget *label, QLineEdit *box, int first,
              const QString &number) {
    shots.point(Frame(topic, first), label, true);
    // The box is looked at only after this click, and used only if it is visible by then.
    Click(label);
    shots.shoot(Frame(topic, first + 1));
    if (box != nullptr && box->isVisible()) {
        box->setFocus();
        // With the old number selected, the typed digits replace it and are not added to it.
        box->selectAll();
        QTest::keyClicks(box, number);
        // Taken between typing and Return, while the new number still stands in the box.
        shots.point(Frame(topic, first + 2), box);
        QTest::keyClick(box, Qt::Key_Return);
        Settle(150);
    }
    // Has the same name as the picture of the filled box, so it is taken only when the box did not
    // show; otherwise Shots refuses it.
    shots.point(Frame(topic, first + 2), label);
    shots.shoot(Frame(topic, first + 3));
}

// Frames 50-56: to the commentary and back.
void CompareDemo(Shots &shots, int topic, const ViewParts &parts) {
    // The button shows only where the text has a link: go to the first such line.
    if (auto *view = qobject_cast<views::TfrmBodyHCNT *>(parts.window)) {
        const int lines = view->reBody->document()->blockCount();
        for (int line = 0; line < lines && !view->compareShown(); line += 3) {
            view->goToLine(line);
            view->reBodyVScroll();
        }
        Settle();
    }
    shots.point(Frame(topic, 50), parts.compare);
    shots.point(Frame(topic, 51), parts.compare, true);
    Click(parts.compare);
    // The click may have put another window in front, so the button for the way back is taken from
    // the window now current and not from `parts`.
    const ViewParts other = shots.current();
    shots.shoot(Frame(topic, 52));
    shots.point(Frame(topic, 53), other.compare);
    shots.point(Frame(topic, 54), other.compare, true);
    Click(other.compare);
    shots.shoot(Frame(topic, 55));
    shots.shoot(Frame(topic, 56), Pointer::Resting, OnText(shots.current(), 3));
}

// Frames 60-69 (or `first` to `first` + 9): two open books shown one above the other, then
// one again.
void SwitchDemo(Shots &shots, int topic, int first) {
    // Opens the switch dialog, ticks the books in `rows` and confirms. With `lastFrames` the
    // picture of the list is left out, so the round takes three frames in place of four.
    auto pick = [&](int frame, const std::vector<int> &rows, bool lastFrames) {
        // Fetched anew in each round, because the first one changes which windows are shown.
        const ViewParts parts = shots.current();
        shots.point(Frame(topic, frame), parts.switcher, true);
        WithModal([&] { Click(parts.switcher); },
                  [&](QWidget *window) {
                      auto *dialog = qobject_cast<shell::TfrmBookSwitch *>(window);
                      shots.shoot(Frame(topic, frame + 1));
                      if (dialog == nullptr) {
                          window->close();
                          return;
                      }
                      // The ticks are cleared first, so the result depends only on `rows` and not
                      // on what the dialog had ticked.
                      for (int i = 0; i < dialog->cklBookList->count(); ++i)
                          dialog->cklBookList->item(i)->setCheckState(Qt::Unchecked);
                      // Rows past the end of the list are passed over, so callers that want two
                      // books side by side must have two open.
                      for (int row : rows)
                          if (row < dialog->cklBookList->count())
                              dialog->cklBookList->item(row)->setCheckState(Qt::Checked);
                      Settle();
                      if (!lastFrames) {
                          shots.point(Frame(topic, frame + 2), dialog->cklBookList);
                      }
                      shots.point(Frame(topic, frame + (lastFrames ? 2 : 3)), dialog->btnOpen,
                                  true);
                      Click(dialog->btnOpen);
                      if (dialog->isVisible())
                          dialog->close();
                  });
    };
    // For first = 60 this round takes frames 60 to 63, the two pictures after it are 64 and 65,
    // the second round takes 66 to 68, and the last picture is 69.
    pick(first, {0, 1}, false);
    shots.shoot(Frame(topic, first + 4));
    shots.shoot(Frame(topic, first + 5), Pointer::Resting, OnText(shots.current(), 2));
    pick(first + 6, {0}, true);
    shots.shoot(Frame(topic, first + 9));
}

// Frames 70-72: the print dialog.
void PrintDemo(Shots &shots, int topic, const ViewParts &parts, int first, int frames) {
    // With one frame the button is shown being clicked and the dialog stays unopened; with more,
    // the pointer rests here and clicks in the next frame.
    shots.point(Frame(topic, first), parts.print, frames == 1);
    if (frames == 1)
        return;
    shots.point(Frame(topic, first + 1), parts.print, true);
    WithModal([&] { Click(parts.print); },
              [&](QWidget *window) {
                  shots.shoot(Frame(topic, first + 2));
                  // The dialog is closed and its print button left alone, so nothing goes to a
                  // printer.
                  window->close();
              });
    Settle(150);
}

// Frames 80-82: the book closed.
void CloseDemo(Shots &shots, int topic, const ViewParts &parts, int first, int frames) {
    // With a single frame the book is not closed. Otherwise the caller must have another book
    // open, since the reader brings up its main menu when none is left.
    shots.point(Frame(topic, first), parts.close, frames == 1);
    if (frames == 1)
        return;
    shots.point(Frame(topic, first + 1), parts.close, true);
    Click(parts.close);
    shots.shoot(Frame(topic, first + 2));
}

// One row of the table in TakeGuidePictures: which book a topic is about and which demonstrations
// its view can show.
struct BookTopic {
    // The topic's base number, a multiple of 100, from which both page and frame names are made.
    int topic;
    int pageCount; // the topic's pages, 0 (the catalog) included
    shell::RequestCode book;
    shell::RequestCode second; // the book the switch demonstration brings beside it
    // Each switches on one demonstration. `compare` also decides what pages 4 and 5 show.
    bool contents, search, pages, items, compare;
};

// Takes the pages and the numbered frames of one topic in a single pass, so a page shows the state
// the demonstration before it has left.
void BookTopicPictures(Shots &shots, const BookTopic &book) {
    const int t = book.topic;
    // Topic 300 gives "b30", so page 2 is "b302". With a page count of 4, pages 4 to 6 give an
    // empty name, which Shots skips.
    const QString prefix = QStringLiteral("b%1").arg(t / 100 * 10);
    // Pages past the topic's last are not asked for.
    auto page = [&](int p) { return p < book.pageCount ? prefix + QString::number(p) : QString(); };
    ViewParts parts = shots.keepOnly(book.book);
    shots.shoot(page(1));
    if (book.contents)
        ContentsDemo(shots, t, parts);
    if (book.search)
        SearchInBookDemo(shots, t, parts);
    CopyDemo(shots, t, parts, 20);
    shots.shoot(page(2), Pointer::Clicking, On(parts.copy));
    if (book.pages)
        JumpDemo(shots, t, parts.pageLabel, parts.pageBox, 30, QStringLiteral("5"));
    shots.shoot(page(3), Pointer::Resting, On(parts.pageLabel));
    if (book.items)
        JumpDemo(shots, t, parts.itemLabel, parts.itemBox, 40, QStringLiteral("12"));
    if (book.compare) {
        shots.shoot(page(4), Pointer::Resting, On(parts.compare));
        CompareDemo(shots, t, parts);
        shots.shoot(page(5));
    } else {
        shots.shoot(page(4), Pointer::Resting, On(parts.contents));
        shots.shoot(page(5), Pointer::Resting, On(parts.search));
    }
    // The comparison may have opened the second book already; the switch demonstration needs two
    // in the list either way.
    if (shots.main().openBooks().count() < 2)
        shots.open(book.second);
    SwitchDemo(shots, t, 60);
    shots.shoot(page(6));
    // Undoes whatever the switch left on the screen: only the second book stays, then the topic's
    // own book is opened in front of it.
    shots.keepOnly(book.second);
    // The parts are fetched again, because keepOnly has closed the window the earlier ones
    // belonged to.
    parts = shots.open(book.book);
    PrintDemo(shots, t, parts, 70, 3);
    // Comes last, as it closes the book the other demonstrations work on; the second one stays
    // open behind it.
    CloseDemo(shots, t, parts, 80, 3);
}

// Has its own course because this view has a word list and a swap button in place of contents and
// search. The names are written out, and the frame groups are numbered differently from those of
// the other books.
void EncyclopediaPictures(Shots &shots) {
    constexpr int t = 500;
    ViewParts parts = shots.keepOnly(MakeRequest(shell::EncyclopediaCollection, 0));
    auto *sara = qobject_cast<views::TfrmSara *>(parts.window);
    shots.shoot(QStringLiteral("b501"));
    if (sara != nullptr) {
        // Taken before anything is typed; the next picture shows the same box with the word in it.
        shots.point(QStringLiteral("b502"), sara->edWord);
        sara->edWord->setFocus();
        sara->edWord->insert(QStringLiteral("ธรรม")); // typed as an input method delivers it
        shots.point(QStringLiteral("b503"), sara->edWord);
        if (sara->lsbWord->count() > 0) {
            // A negative selectedHeadword counts as row 0, so that the list has a current item
            // when the pointer is placed on it.
            const int row = std::max(0, sara->selectedHeadword());
            sara->lsbWord->setCurrentRow(row);
            // Choosing the row from code is not a click, so the click handler is called by hand.
            sara->lsbWordClick();
            Settle(100);
        }
        shots.shoot(QStringLiteral("b504"), Pointer::Clicking,
                    sara->lsbWord->viewport()->mapToGlobal(
                        sara->lsbWord->visualItemRect(sara->lsbWord->currentItem()).center()));
    }
    CopyDemo(shots, t, parts, 30);
    shots.shoot(QStringLiteral("b505"), Pointer::Resting, On(parts.copy));
    shots.point(Frame(t, 40), parts.swap);
    shots.point(Frame(t, 41), parts.swap, true);
    Click(parts.swap);
    shots.shoot(Frame(t, 42));
    shots.shoot(QStringLiteral("b506"), Pointer::Resting, On(parts.swap));
    Click(parts.swap);
    shots.shoot(QStringLiteral("b507"), Pointer::Resting, OnText(parts, 2));
    // Puts a second book beside the encyclopedia, so that both rows the switch demonstration ticks
    // exist.
    shots.open(MakeRequest(shell::ChantCollection, 0));
    SwitchDemo(shots, t, 70);
    // Leaves one other book open and then brings the encyclopedia to the front, so `parts` belongs
    // to a window that is open for the last pictures.
    shots.keepOnly(MakeRequest(shell::ChantCollection, 0));
    parts = shots.open(MakeRequest(shell::EncyclopediaCollection, 0));
    shots.shoot(QStringLiteral("b50a"), Pointer::Resting, On(parts.print));
    PrintDemo(shots, t, parts, 80, 1);
    CloseDemo(shots, t, parts, 90, 1);
}

// Where a widget stands on the screen.
QRect Area(const QWidget *widget) { return {widget->mapToGlobal(QPoint(0, 0)), widget->size()}; }

// The centre of row `row` of a results grid on the screen.
QPoint RowOf(QTableWidget *grid, int row) {
    // Brings the row within the grid: row 2 of a grid with two rows becomes 1, and an empty grid
    // gives 0.
    const int shown = std::max(0, std::min(row, grid->rowCount() - 1));
    return grid->viewport()->mapToGlobal(grid->visualRect(grid->model()->index(shown, 0)).center());
}

// One search run through the dialog as the user runs it: `frame` names the pictures in turn.
// `frame` is the demonstration frame of the typed query, counted on; -1 takes no pictures.
void SearchThroughDialog(Shots &shots, int item, int &frame, const QString &query, bool together) {
    // `frame` is a reference, so the caller goes on from the next free number. A demonstration
    // starting at 8 uses 8 and 9 here; with `together` ticked, one starting at 28 uses 28, 29 and
    // 30.
    WithModal([&] { shots.main().ShowSearchBox(); },
              [&](QWidget *window) {
                  auto *box = qobject_cast<shell::TfrmSearchBox *>(window);
                  box->setQuery(query);
                  box->ckbTogether->setChecked(together);
                  Settle();
                  if (frame >= 0) {
                      shots.search(item, frame++, Area(box->edWordSearch));
                      if (together)
                          shots.search(item, frame++, Area(box->ckbTogether));
                      shots.search(item, frame++, Area(box->btnSearch));
                  }
                  // A search that finds nothing says so in a message: that is a fault of
                  // the guide's queries, not something to photograph.
                  bool told = false;
                  QTimer answer;
                  // The message blocks inside the click on the search button, so only a timer can
                  // close it. The search box is modal as well and is therefore left out by name.
                  QObject::connect(&answer, &QTimer::timeout, [&] {
                      QWidget *modal = QApplication::activeModalWidget();
                      if (modal != nullptr && modal != box) {
                          told = true;
                          modal->close();
                      }
                  });
                  // Started before the click and stopped right after it, so the timer watches only
                  // while the search runs.
                  answer.start(50);
                  Click(box->btnSearch);
                  answer.stop();
                  if (box->isVisible())
                      box->close();
                  // Thrown only after both the message and the search box have been closed.
                  if (told)
                      throw std::runtime_error("the guide's search for \"" + query.toStdString() +
                                               "\" found nothing");
              });
    Settle(300);
}

// Starts from a single open book, so the searches do not depend on what the earlier topics left
// open.
void SearchPictures(Shots &shots) {
    ViewParts parts = shots.keepOnly(MakeRequest(shell::TipitakaCollection, 0));
    // The search topic's page 1: the dialog over a book.
    WithModal([&] { shots.main().ShowSearchBox(); },
              [&](QWidget *window) {
                  shots.shoot(QStringLiteral("B700"));
                  window->close();
              });
    // The general demonstration, frames 2-7.
    shots.search(0, 2, Area(parts.text->viewport()));
    // The dialog is opened afresh: frame 3 shows the box before the query is typed, frame 4 after.
    WithModal([&] { shots.main().ShowSearchBox(); },
              [&](QWidget *window) {
                  auto *box = qobject_cast<shell::TfrmSearchBox *>(window);
                  shots.search(0, 3, Area(box->edWordSearch));
                  box->setQuery(QStringLiteral("ธรรม"));
                  shots.search(0, 4, Area(box->edWordSearch));
                  shots.search(0, 5, Area(box->cbxBookNum));
                  shots.search(0, 6, Area(box->btnSearch));
                  Click(box->btnSearch);
                  if (box->isVisible())
                      box->close();
              });
    Settle(300);
    // Looks the panel up in the window now in front, as a search may have changed it, and stops
    // the run when that window has none.
    auto resultsPanel = [&] {
        auto *view = qobject_cast<views::TfrmBodyHCNT *>(shots.main().currentWindow());
        if (view == nullptr || view->pnSearchResult == nullptr)
            throw std::runtime_error("a search of the guide shows no results");
        return view->pnSearchResult;
    };
    shots.search(0, 7, Area(resultsPanel()->stgWordFound->viewport()));
    // Each demonstration takes its search frames and two more of the results, so the first numbers
    // lie four apart: item 1 uses 8 to 11 and item 2 starts at 12. Item 6 ticks the extra box and
    // uses five, 28 to 32.
    const struct {
        int item;
        int first;
        const char *query;
        bool together;
    } demos[] = {{1, 8, "*ธรรม", false},           {2, 12, "ธรรม*", false},
                 {3, 16, "*ธรร*", false},          {4, 20, "*ประชุมกัน* * แล้ว*", false},
                 {5, 24, "*ประชุมกัน* แล้ว*", false}, {6, 28, "ภิกษุ ทั้งหลาย", true}};
    for (const auto &demo : demos) {
        // A copy of the start number, which SearchThroughDialog counts on and the two result
        // frames continue.
        int frame = demo.first;
        SearchThroughDialog(shots, demo.item, frame, QString::fromUtf8(demo.query), demo.together);
        views::SearchResultsPanel *panel = resultsPanel();
        shots.search(demo.item, frame++, Area(panel->stgWordFound->viewport()));
        // The first place found, its hit marked in the text.
        panel->stgWhereFoundSelect(1);
        panel->showFirstPlace();
        shots.search(demo.item, frame++, Area(panel->stgWhereFound->viewport()));
    }
    // Reading the results, pages 200-205, and hiding them, frames 100-106.
    int noFrames = -1;
    // With no frames asked for, the item number goes unused; the search is run only to fill the
    // panel.
    SearchThroughDialog(shots, 0, noFrames, QStringLiteral("ธรรม*"), false);
    views::SearchResultsPanel *panel = resultsPanel();
    shots.shoot(QStringLiteral("B77200"));
    // Limited in the same way as RowOf, so the chosen row and the pointer agree in a short list:
    // with two rows both come to row 1.
    panel->stgWordFoundSelect(std::min(2, panel->stgWordFound->rowCount() - 1));
    shots.shoot(QStringLiteral("B77201"), Pointer::Clicking, RowOf(panel->stgWordFound, 2));
    panel->stgWhereFoundSelect(1);
    panel->showFirstPlace();
    shots.shoot(QStringLiteral("B77202"), Pointer::Clicking, RowOf(panel->stgWhereFound, 1));
    // The button is shown clicked before NextClick runs, so B77203 still has the old place and
    // B77204 the new one.
    shots.point(QStringLiteral("B77203"), panel->btnNext, true);
    panel->NextClick();
    shots.shoot(QStringLiteral("B77204"), Pointer::Resting, On(panel->btnNext));
    panel->PreviousClick();
    shots.point(QStringLiteral("B77205"), panel->btnPrev, true);

    constexpr int hide = guide::HideResultsItem;
    // The same button hides the results and brings them back. Its place is read again for every
    // frame, since it may move when the panel folds.
    QWidget *toggle = panel->btnShowSearchResult;
    shots.search(hide, 100, Area(toggle));
    shots.search(hide, 101, Area(toggle));
    // Frames 100 and 101 show the results, 102 to 104 show them hidden, and after the second click
    // 105 and 106 show them again. Within a group only the pointer drawn by the guide differs.
    Click(toggle);
    shots.search(hide, 102, Area(toggle));
    shots.search(hide, 103, Area(toggle));
    shots.search(hide, 104, Area(toggle));
    Click(toggle);
    shots.search(hide, 105, Area(toggle));
    shots.search(hide, 106, Area(toggle));
}

// The guide topic's pages: the main menu's guide button, the search dialog's "?" and the
// manual.
void GuideTopicPictures(Shots &shots) {
    // Leaves one book open for the search dialog pictures; the menu is photographed with that book
    // hidden for a while.
    shots.keepOnly(MakeRequest(shell::TipitakaCollection, 0));
    const auto restore = EmptyMainWindow(shots.main());
    WithModal([&] { shots.main().imgTitleBannerClick(); },
              [&](QWidget *window) {
                  auto *menu = qobject_cast<shell::TfrmMainMenu *>(window);
                  Settle(400);
                  shots.point(QStringLiteral("B1000"), menu->btnGuide, true);
                  menu->reject();
              });
    Settle(400);
    // Must come before the search dialog is opened, so that the book stands behind it again.
    restore();
    WithModal([&] { shots.main().ShowSearchBox(); },
              [&](QWidget *window) {
                  auto *box = qobject_cast<shell::TfrmSearchBox *>(window);
                  // The button is photographed resting and clicked but not pressed, and the dialog
                  // is then closed without a search.
                  shots.point(QStringLiteral("B1001"), box->RGNBtn7);
                  shots.point(QStringLiteral("B1002"), box->RGNBtn7, true);
                  window->close();
              });
    // These two only point at the title banner; the menu is not opened.
    shots.point(QStringLiteral("B1003"), shots.main().imgTitleBanner());
    shots.point(QStringLiteral("B1004"), shots.main().imgTitleBanner(), true);
}

} // namespace

// The order matters where names meet, since the first picture under a name is the one kept. The
// book topics each set up their own books, so they do not rely on one another. An exception from
// any step ends the run, leaving the pictures already written in place.
void TakeGuidePictures(shell::TfrmMain &main, Camera &camera) {
    Shots shots(main, camera);
    MainMenuPages(shots);
    CatalogPages(shots);
    using shell::AtthakathaCollection, shell::TipitakaCollection;
    // The values follow the fields of BookTopic. Only the first two topics show the way to the
    // commentary and back, and the last one brings a second book of its own collection beside it.
    const BookTopic books[] = {
        {100, 7, MakeRequest(TipitakaCollection, 0), MakeRequest(AtthakathaCollection, 0), true,
         true, true, true, true},
        {200, 7, MakeRequest(AtthakathaCollection, 0), MakeRequest(TipitakaCollection, 0), true,
         true, true, false, true},
        {300, 4, MakeRequest(shell::MilindapanhaCollection, 0), MakeRequest(TipitakaCollection, 0),
         true, true, false, false, false},
        {400, 7, MakeRequest(shell::VisuddhimaggaCollection, 0), MakeRequest(TipitakaCollection, 0),
         true, true, false, false, false},
        {600, 4, MakeRequest(shell::ChantCollection, 0), MakeRequest(shell::ChantCollection, 1),
         false, false, false, false, false},
    };
    for (const BookTopic &book : books)
        BookTopicPictures(shots, book);
    EncyclopediaPictures(shots);
    SearchPictures(shots);
    GuideTopicPictures(shots);
    // Checked only after the last picture, so one message lists every pointer that missed; the
    // pictures themselves are already written by then.
    if (!shots.mismatches().isEmpty())
        throw std::runtime_error("the guide's pointers do not match its pictures:\n" +
                                 shots.mismatches().join('\n').toStdString());
}

// Draws the pictures that need no running reader: twelve key caps and the two pointers. The folder
// must exist already.
void DrawKeyPictures(const QString &guideFolder, Camera &camera) {
    for (int key = 1; key <= 12; ++key) {
        QImage cap(64, 48, QImage::Format_RGB888);
        cap.fill(QColor(249, 233, 193));
        QPainter painter(&cap);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(QPen(QColor(101, 75, 10), 2));
        QLinearGradient face(0, 0, 0, 48);
        face.setColorAt(0, QColor(255, 252, 240));
        face.setColorAt(1, QColor(214, 200, 170));
        painter.setBrush(face);
        painter.drawRoundedRect(QRectF(3, 3, 58, 42), 7, 7);
        QFont font(QStringLiteral("DejaVu Sans"));
        font.setPixelSize(18);
        font.setBold(true);
        painter.setFont(font);
        // The text's rectangle is 4 shorter than the key's face, which lifts the letters 2 above
        // the middle.
        painter.drawText(QRect(3, 3, 58, 38), Qt::AlignCenter, QStringLiteral("F%1").arg(key));
        // The painter has to let go of the image before it is handed on to be encoded.
        painter.end();
        camera.save(QStringLiteral("hkf%1").arg(key), cap);
    }
    for (const bool clicking : {false, true}) {
        const QString name =
            clicking ? QStringLiteral("mouse-click.bmp") : QStringLiteral("mouse-normal.bmp");
        // Saved as BMP because JPEG would blur the magenta the guide leaves out. The file does not
        // pass through Camera::save, so it is not in the camera's count.
        if (!PointerPicture(clicking).save(guideFolder + QLatin1Char('/') + name, "BMP"))
            throw std::runtime_error("cannot write " + name.toStdString());
    }
}

} // namespace palora::guideshots
