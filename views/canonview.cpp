/*
 * Shows one open book, or the volume behind a list of search hits, in a read-only text with a
 * title strip above it and a status bar below. Every scroll goes through reBodyVScroll, which
 * takes the top line and looks up its page, item and cross-link in the book's tables to refresh
 * the bar and the compare button. The contents picker, the number boxes and the compare button go
 * the other way, from a heading, number or link to a line that is scrolled to. Lookups ask for
 * shownCollection(), not collection(), because a results window shows text of another collection.
 * Table errors arrive as DataError and are caught in the handlers: passive updates swallow them,
 * user actions report them.
 */
#include "views/canonview.h"

#include "controls/menulooks.h"
#include "controls/readerkeys.h"
#include "controls/tmyrichedit.h"
#include "controls/trgnbtn.h"
#include "controls/viewicons.h"
#include "core/data/canonvolume.h"
#include "core/data/cataloglists.h"
#include "core/data/dataerror.h"
#include "core/data/libraryfolders.h"
#include "core/data/singlebook.h"
#include "core/data/thaidigits.h"
#include "core/data/tlinkaproc.h"
#include "platform/fontmap.h"
#include "platform/thaicodec.h"
#include "views/booktables.h"
#include "views/citation.h"
#include "views/contentpicker.h"
#include "views/printing.h"
#include "views/readerhost.h"
#include "views/searchresults.h"
#include "views/textplaces.h"
#include "views/viewparts.h"

#include <QAction>
#include <QApplication>
#include <QFocusEvent>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QMouseEvent>
#include <QPainter>
#include <QPrinter>
#include <QRegularExpressionValidator>
#include <QScopedValueRollback>
#include <QScrollBar>
#include <QStatusTipEvent>
#include <QTextBlock>
#include <QToolTip>
#include <QVBoxLayout>

#include <optional>

namespace palora::views {

namespace {

constexpr int MilindapanhaLinesPerPage = 25;

} // namespace

void ClickLabel::mousePressEvent(QMouseEvent *event) {
    // The signal runs its slots at once, so stNumClick or stPageClick has already hidden this
    // label and opened the number box when the base handler is called. The label is only hidden,
    // not deleted, so that call is still valid.
    if (event->button() == Qt::LeftButton)
        emit clicked();
    QLabel::mousePressEvent(event);
}

// The status bar: four panels without bevels; panels 1 and 2 draw their own text ("หน้า",
// "ข้อ" or a page header) in small blue letters at their top-left corner.
class StatusBar : public QWidget {
public:
    explicit StatusBar(QWidget *parent) : QWidget(parent) { setFixedHeight(StatusHeight); }

    // Pixel widths from left to right. A width of 0 takes a panel out of the painting while its
    // text is kept; setPanel2 changes only the third entry while the window is in use.
    int widths[4] = {250, 100, 100, 238};
    QString texts[4] = {{}, QStringLiteral("หน้า"), QStringLiteral("ข้อ"), {}};

    // Adds up the widths before the panel: with the starting values panel 1 begins at 250 and
    // panel 2 at 350. Widening a panel therefore moves the ones after it, but not the ones before.
    int panelLeft(int panel) const {
        int left = 0;
        for (int i = 0; i < panel; ++i)
            left += widths[i];
        return left;
    }

protected:
    void paintEvent(QPaintEvent *) override {
        QPainter painter(this);
        painter.fillRect(rect(), palette().color(QPalette::Window));
        QFont small = platform::MapFont(QStringLiteral("AngsanaUPC"), 19);
        painter.setFont(small);
        painter.setPen(NumberBlue);
        for (int panel : {1, 2}) {
            // The text is drawn in a rectangle as wide as the panel, so a panel closed with width
            // 0 is left out altogether.
            if (widths[panel] <= 0)
                continue;
            const QRect area(panelLeft(panel), 0, widths[panel], height());
            painter.drawText(area, Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, texts[panel]);
        }
    }
};

// Builds all the controls first and connects them afterwards, because the connections and the two
// settings at the end use the text, the buttons and the boxes. Positions in the status bar are
// left to FormShow, and what depends on the collection to applyCollectionSettings.
TfrmBodyHCNT::TfrmBodyHCNT(ReaderHost *host, QWidget *parent)
    : ReadingWindow(host, "frmBodyHCNT", parent) {
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    TitleStrip title = MakeTitleStrip(this, 127);
    m_panel1 = title.panel;
    lbBookName = title.name;
    m_pnFunc = title.functions;
    btnCopyText = title.addFunction(ViewIcon::Copy, QStringLiteral("คัดลอกข้อความ"));
    // Nothing is selected yet; reBodySelectionChange turns the button on and off from here.
    btnCopyText->setEnabled(false);
    btnPrint = title.addFunction(ViewIcon::Print, QStringLiteral("พิมพ์"));
    btnClose = title.addFunction(ViewIcon::Close, QStringLiteral("ปิดคัมภีร์"));
    layout->addWidget(m_panel1);

    reBody = new controls::TMyRichEdit(this);
    SetUpReadingText(reBody);
    reBody->setThaiStyleLineNumber(false);
    reBody->setGutterColor(QColor(155, 117, 15));
    reBody->setLineNumberColor(QColor(202, 202, 255));
    layout->addWidget(reBody, 1);

    m_stbar = new StatusBar(this);
    layout->addWidget(m_stbar);
    btnBookSwitch = FlatButton(m_stbar, ViewIcon::BookSwitch, QStringLiteral("ดูคัมภีร์ที่เปิดอยู่"));
    btnSearch = FlatButton(m_stbar, ViewIcon::Search, QStringLiteral("ค้นหา"));
    btnContentOpen = FlatButton(m_stbar, ViewIcon::Contents, QStringLiteral("เปิดสารบัญ"));
    btnT_ASwitch = FlatButton(m_stbar, ViewIcon::CompareToAtthakatha, QString());

    QFont numberFont = platform::MapFont(QStringLiteral("AngsanaUPC"), 32);
    numberFont.setBold(true);
    // The loop runs over the addresses of the members, so each pass creates one label and stores
    // it in the field itself. The number boxes below are made in the same way.
    for (ClickLabel **number : {&stPage, &stNum}) {
        *number = new ClickLabel(QStringLiteral("๐๐๐๐"), m_stbar);
        (*number)->setFont(numberFont);
        (*number)->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        (*number)->setFixedSize(60, 26);
        QPalette blue = (*number)->palette();
        blue.setColor(QPalette::WindowText, NumberBlue);
        (*number)->setPalette(blue);
    }
    stPage->setStatusTip(QStringLiteral("คลิกเพื่อเปลี่ยนหมายเลขหน้าในอรรถกถา"));
    stNum->setStatusTip(QStringLiteral("คลิกเพื่อเปลี่ยนหมายเลขข้อในพระไตรปิฎก"));
    stNum->setCursor(Qt::PointingHandCursor);
    // Each box takes up to four characters and stays hidden until its label is clicked. The
    // validator also lets spaces and an empty text through, so TypedNumber still has to decide
    // whether a number was typed.
    for (QLineEdit **box : {&edNum, &edPage}) {
        *box = new QLineEdit(m_stbar);
        (*box)->setMaxLength(4);
        // Thai digits as well: the bar shows them, so readers type them.
        (*box)->setValidator(new QRegularExpressionValidator(
            QRegularExpression(QStringLiteral("[0-9๐-๙ ]{0,4}")), *box));
        (*box)->setFixedSize(60, 22);
        (*box)->setProperty(TakesEscapeProperty, true);
        (*box)->hide();
    }

    PopupMenu1 = new QMenu(this);
    imnLink = PopupMenu1->addAction(QStringLiteral("เทียบ"));
    N4 = PopupMenu1->addAction(QStringLiteral("ค้นหา"));
    pimLookUp = PopupMenu1->addAction(QStringLiteral("เปิดในสารานุกรม"));
    PopupMenu1->addSeparator();
    pimCopy = PopupMenu1->addAction(QStringLiteral("คัดลอกข้อความ"));
    pimCopyWithReference = PopupMenu1->addAction(QStringLiteral("คัดลอกพร้อมที่มา"));
    pimSelPrint = PopupMenu1->addAction(QStringLiteral("พิมพ์ข้อความที่เลือกไว้"));
    PopupMenu1->addSeparator();
    N2 = PopupMenu1->addAction(QStringLiteral("เลือกทั้งหมด"));
    PopupMenu1->addSeparator();
    pimAddBookmark = PopupMenu1->addAction(QStringLiteral("เพิ่มที่คั่นหน้า..."));
    pimBookmarks = PopupMenu1->addAction(QStringLiteral("ที่คั่นหน้าทั้งหมด..."));
    // The window's own font is the program's small default: the menu takes the font of every
    // other menu of the reader, whatever size the text is read at.
    PopupMenu1->setFont(platform::MapFont(QStringLiteral("AngsanaUPC"), 27));
    m_menuLook = new controls::ReadingMenuLook(nullptr);
    // Gives the menu look an owner: it is created without one and would otherwise outlive the
    // window.
    m_menuLook->setParent(this);
    m_menuLook->applyTo(PopupMenu1);
    reBody->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(reBody, &QWidget::customContextMenuRequested, this, [this](const QPoint &at) {
        // The items are enabled and named just before the menu opens, so they match the selection
        // and the compare button of that moment.
        PopupMenu1Popup();
        PopupMenu1->exec(reBody->mapToGlobal(at));
    });

    connect(reBody, &controls::TMyRichEdit::vScroll, this, &TfrmBodyHCNT::reBodyVScroll);
    reportPlaceChanges(reBody);
    reportTextSizeWheel(reBody);
    connect(reBody, &QPlainTextEdit::selectionChanged, this, &TfrmBodyHCNT::reBodySelectionChange);
    connect(btnCopyText, &QToolButton::clicked, reBody, &QPlainTextEdit::copy);
    connect(pimCopy, &QAction::triggered, reBody, &QPlainTextEdit::copy);
    connect(pimCopyWithReference, &QAction::triggered, this,
            &TfrmBodyHCNT::pimCopyWithReferenceClick);
    connect(N2, &QAction::triggered, reBody, &QPlainTextEdit::selectAll);
    connectBookmarkItems(pimAddBookmark, pimBookmarks);
    // Tab leaves the read-only text for the result lists and back.
    reBody->setTabChangesFocus(true);
    connect(btnClose, &QToolButton::clicked, this, &TfrmBodyHCNT::btnCloseClick);
    connect(btnContentOpen, &QToolButton::clicked, this, &TfrmBodyHCNT::btnContentOpenClick);
    connect(btnT_ASwitch, &QToolButton::clicked, this, &TfrmBodyHCNT::btnT_ASwitchClick);
    connect(imnLink, &QAction::triggered, this, &TfrmBodyHCNT::btnT_ASwitchClick);
    // The search opens with the selection and this book's collection and volume.
    auto searchFromHere = [this] {
        // Only a results window passes a volume. A window on one book passes 0 beside its
        // BookCode, and both pass the collection whose text is on screen.
        const bool results = collection() == SearchCollectionCode;
        this->host().openSearch(this->host().searchText(), BookCode, results ? volume() : 0,
                                shownCollection());
    };
    connect(btnSearch, &QToolButton::clicked, this, searchFromHere);
    connect(N4, &QAction::triggered, this, searchFromHere);
    connect(pimLookUp, &QAction::triggered, this, [this] {
        if (reBody->textCursor().hasSelection())
            this->host().lookUp(reBody->textCursor().selectedText());
    });
    connect(btnBookSwitch, &QToolButton::clicked, this, &TfrmBodyHCNT::pressBookSwitch);
    connect(btnPrint, &QToolButton::clicked, this, &TfrmBodyHCNT::btnPrintClick);
    connect(pimSelPrint, &QAction::triggered, this, &TfrmBodyHCNT::pimSelPrintClick);
    connect(stNum, &ClickLabel::clicked, this, &TfrmBodyHCNT::stNumClick);
    connect(stPage, &ClickLabel::clicked, this, &TfrmBodyHCNT::stPageClick);
    // Return runs the jump and goes no further; so does leaving the box, changed or not.
    connect(edNum, &QLineEdit::returnPressed, this, &TfrmBodyHCNT::jumpToItem);
    connect(edPage, &QLineEdit::returnPressed, this, &TfrmBodyHCNT::jumpToPage);
    // The filter is what sees Esc and the loss of focus in the boxes; returnPressed alone would
    // cover only the Return key.
    edNum->installEventFilter(this);
    edPage->installEventFilter(this);
    // Comes last because it acts on reBody. The results panel does not exist yet and takes its
    // size over in makeSearchResultsView.
    setTextPercent(host->textPercent());
    setWrapLines(host->wrapLines());
}

TfrmBodyHCNT::~TfrmBodyHCNT() = default;

// The volume counted from 1. A results window asks its panel and gives 0 when there is no panel; a
// book window adds one to the 0-based index in its code, so index 4 is volume 5.
int TfrmBodyHCNT::volume() const {
    if (collection() == SearchCollectionCode)
        return pnSearchResult != nullptr ? pnSearchResult->CurrentVolume() : 0;
    return IndexOf(BookCode) + 1;
}

// The collection the text belongs to. For a results window this is the searched one, Atthakatha or
// Tipitaka, which lets the page, item and link lookups treat a hit's volume like an opened book.
// Without a panel it falls back to Tipitaka.
int TfrmBodyHCNT::shownCollection() const {
    if (collection() != SearchCollectionCode)
        return collection();
    return pnSearchResult != nullptr && pnSearchResult->searchedAtthakatha() ? AtthakathaCollection
                                                                             : TipitakaCollection;
}

// Makes the panel on the first call and does nothing on later ones. Other methods test
// pnSearchResult against null to tell a results window from a book window.
void TfrmBodyHCNT::makeSearchResultsView() {
    if (pnSearchResult != nullptr)
        return;
    pnSearchResult = new SearchResultsPanel(this, &host());
    splSearch = new PanelSplitter(pnSearchResult, this);
    // The cast holds because the constructor gave this window a QVBoxLayout. Indexes 0 and 1 put
    // the panel and its splitter above the title strip, the text and the status bar.
    auto *column = static_cast<QVBoxLayout *>(layout());
    column->insertWidget(0, pnSearchResult);
    column->insertWidget(1, splSearch);
    pnSearchResult->setTextPercent(reBody->textPercent());
}

bool TfrmBodyHCNT::searchResultsShown() const {
    return pnSearchResult != nullptr && !pnSearchResult->isHidden();
}

void TfrmBodyHCNT::btnShowSearchResultClick() {
    if (pnSearchResult != nullptr)
        pnSearchResult->ToggleResults();
}

// The height the results panel may take while three lines of text stay readable. With a window of
// 700, a strip of 30, a bar of 35, a splitter of 5 and text needing 122, the panel may have 508.
// The number can go below zero in a very low window.
int TfrmBodyHCNT::roomForResults() const {
    constexpr int TextLinesKept = 3;
    // Unless the horizontal scroll bar is switched off for good, its height is set aside even
    // while it is not showing, so its appearance does not eat into the kept lines.
    const int scrollBar = reBody->horizontalScrollBarPolicy() == Qt::ScrollBarAlwaysOff
                              ? 0
                              : reBody->horizontalScrollBar()->sizeHint().height();
    const int text =
        reBody->fontMetrics().lineSpacing() * TextLinesKept + 2 * reBody->frameWidth() + scrollBar;
    const int splitter = splSearch != nullptr ? splSearch->height() : 0;
    return height() - m_panel1->height() - m_stbar->height() - splitter - text;
}

void TfrmBodyHCNT::resizeEvent(QResizeEvent *event) {
    ReadingWindow::resizeEvent(event);
    // The room for the results depends on the window's height, so the panel is fitted again after
    // each resize.
    if (pnSearchResult != nullptr)
        pnSearchResult->fitHeight();
}

// The folders are worked out from the host's library folder on each call, so nothing here has to
// be refreshed if the host's answer changes.
std::string TfrmBodyHCNT::bibleFolder() const { return BibleFolder(host().libraryFolder()); }
std::string TfrmBodyHCNT::othersFolder() const { return OthersFolder(host().libraryFolder()); }
ShownBook TfrmBodyHCNT::shownBook() const { return {host().libraryFolder(), volume()}; }

// The number boxes page the two canon collections; a page box opens only on them.
canon::Collection TfrmBodyHCNT::pagedCollection() const {
    return shownCollection() == AtthakathaCollection ? canon::Collection::Atthakatha
                                                     : canon::Collection::Tipitaka;
}

void TfrmBodyHCNT::loadCanonText(canon::Collection collection, int volume) {
    reBody->loadWindows874Text(canon::ReadText(bibleFolder(), collection, volume));
}

// Any code other than the two named ones loads Buddhadhamma. Errors are not caught here and pass
// to the caller.
void TfrmBodyHCNT::loadSingleBookText(int collection) {
    const singlebook::Book book =
        collection == MilindapanhaCollection    ? singlebook::Book::Milindapanha
        : collection == VisuddhimaggaCollection ? singlebook::Book::Visuddhimagga
                                                : singlebook::Book::Buddhadhamma;
    reBody->loadWindows874Text(singlebook::ReadText(othersFolder(), book));
}

// Sets what stays fixed for a kind of book. It goes by collection(), so a results window takes the
// default branch; what depends on the line, including whether the compare button shows, is filled
// in later by reBodyVScroll.
void TfrmBodyHCNT::applyCollectionSettings() {
    switch (collection()) {
    case TipitakaCollection:
        // The button gets its direction but stays hidden until reBodyVScroll finds that the top
        // line's item has a link.
        setCompare(false, true);
        stNum->show();
        stPage->setStatusTip(QStringLiteral("คลิกเพื่อเปลี่ยนหมายเลขหน้าในพระไตรปิฎก"));
        stPage->setCursor(Qt::PointingHandCursor);
        break;
    case AtthakathaCollection:
        setCompare(false, false);
        // Closes the item panel by width alone and passes its own text back unchanged. In this
        // collection reBodyVScroll later opens the same panel at 400 for the page header.
        setPanel2(0, m_stbar->texts[2]);
        stNum->hide();
        stPage->setCursor(Qt::PointingHandCursor);
        break;
    default:
        btnT_ASwitch->hide();
        setPanel2(0, m_stbar->texts[2]);
        stNum->hide();
        stPage->setStatusTip(QString());
        break;
    }
}

// Sets picture, hint and visibility together so they cannot disagree about the direction. The tool
// tip is also read by PopupMenu1Popup as the text of the menu item.
void TfrmBodyHCNT::setCompare(bool visible, bool toCommentary) {
    btnT_ASwitch->setIcon(
        IconFor(toCommentary ? ViewIcon::CompareToAtthakatha : ViewIcon::CompareToTipitaka));
    const QString hint =
        toCommentary ? QStringLiteral("เทียบอรรถกถา") : QStringLiteral("เทียบพระไตรปิฎก");
    btnT_ASwitch->setToolTip(hint);
    btnT_ASwitch->setStatusTip(hint);
    btnT_ASwitch->setVisible(visible);
}

// Opens or closes the item panel together with its number, which is a separate label lying over
// the bar and would stay visible if only the width changed.
void TfrmBodyHCNT::showItemPanel(bool items) {
    setPanel2(items ? 70 : 0, m_stbar->texts[2]);
    stNum->setVisible(items);
}

void TfrmBodyHCNT::setPanel2(int width, const QString &text) {
    m_stbar->widths[2] = width;
    m_stbar->texts[2] = text;
    m_stbar->update();
}

QString TfrmBodyHCNT::statusPanelText(int panel) const { return m_stbar->texts[panel]; }
int TfrmBodyHCNT::statusPanelWidth(int panel) const { return m_stbar->widths[panel]; }

// Asks isHidden rather than isVisible, since isVisible is also false whenever the window around
// the button is not on screen.
bool TfrmBodyHCNT::compareShown() const { return !btnT_ASwitch->isHidden(); }

QString TfrmBodyHCNT::bookName() const { return DisplayNameOfKey(BookKey); }

void TfrmBodyHCNT::showEvent(QShowEvent *event) {
    ReadingWindow::showEvent(event);
    // Qt sends a show event each time the window is shown again, but the layout and the first
    // focus belong to the first time only. The flag is set before the call so that a nested show
    // event cannot run FormShow twice.
    if (!m_shownOnce) {
        m_shownOnce = true;
        FormShow();
    }
}

void TfrmBodyHCNT::FormShow() {
    lbBookName->setText(bookName());
    const int buttonHeight = StatusHeight - 4;
    int left = 3;
    // The buttons stand side by side, each 20 wider than it is high. The compare button comes
    // last, so hiding it leaves no gap between the others.
    for (QToolButton *button : {btnBookSwitch, btnSearch, btnContentOpen, btnT_ASwitch}) {
        button->setGeometry(left, 3, buttonHeight + 20, buttonHeight);
        button->setIconSize(QSize(buttonHeight - 4, buttonHeight - 4));
        left += buttonHeight + 20;
    }
    // Labels and boxes are placed once, 25 to the right of their panel's edge: with the starting
    // widths at 275 for the page and 375 for the item. This holds while the window is open because
    // only the third panel changes its width, and both places depend on the first two.
    stPage->move(m_stbar->widths[0] + 25, -3);
    stNum->move(m_stbar->widths[0] + m_stbar->widths[1] + 25, -3);
    edPage->move(m_stbar->widths[0] + 25, 5);
    edNum->move(m_stbar->widths[0] + m_stbar->widths[1] + 25, 5);
    const bool results = pnSearchResult != nullptr && BookKey == SearchResultsKey;
    if (results)
        pnSearchResult->formShow(); // the volume list takes the keys: Return shows its first hit
    // Fills the bar for the top line without waiting for the first scroll. With no text loaded it
    // returns at once.
    reBodyVScroll();
    // In a results window the focus must stay with the volume list, so the text takes it only in a
    // book window.
    if (!results)
        reBody->setFocus();
}

void TfrmBodyHCNT::focusText() { reBody->setFocus(); }

// The keys that reach the hits, the result lists and the number boxes without the mouse.
void TfrmBodyHCNT::readerKey(controls::ReaderKeyAction action) {
    using controls::ReaderKeyAction;
    // Each key does what its button or label does and respects its state: a disabled button or
    // hidden label is not triggered by the keyboard either.
    switch (action) {
    case ReaderKeyAction::NextHit:
        if (pnSearchResult != nullptr && pnSearchResult->btnNext->isEnabled())
            pnSearchResult->NextClick();
        break;
    case ReaderKeyAction::PreviousHit:
        if (pnSearchResult != nullptr && pnSearchResult->btnPrev->isEnabled())
            pnSearchResult->PreviousClick();
        break;
    case ReaderKeyAction::GoToItem:
        // Books without an item number fall through to the page box, and stPageClick itself
        // refuses books whose pages cannot be jumped to.
        if (!stNum->isHidden() && stNum->isEnabled())
            stNumClick();
        else if (stPage->isEnabled())
            stPageClick();
        break;
    case ReaderKeyAction::GoToPage:
        if (!stPage->isHidden() && stPage->isEnabled())
            stPageClick();
        break;
    case ReaderKeyAction::CopyWithReference: pimCopyWithReferenceClick(); break;
    default: ReadingWindow::readerKey(action); break;
    }
}

int TfrmBodyHCNT::firstVisibleLine() const { return reBody->FirstRow(); }

// Where the reader is now, in a form that showPlace can go back to. There is no place while the
// text is empty or the results view has not loaded a volume.
std::optional<places::Place> TfrmBodyHCNT::place() const {
    if (reBody->document()->isEmpty())
        return std::nullopt;
    places::Place place;
    // The results view shows a volume of the searched collection; a single book is the one
    // book of its collection.
    const bool results = collection() == SearchCollectionCode;
    // Only these two collections are split into volumes that a place has to tell apart.
    const bool volumes = collection() == TipitakaCollection || collection() == AtthakathaCollection;
    // The results view may have chosen the next volume before showing its text.
    const int shown = !results                    ? volume()
                      : pnSearchResult != nullptr ? pnSearchResult->loadedVolume()
                                                  : 0;
    if (shown <= 0)
        return std::nullopt;
    // A place counts volumes from 0 while the window counts from 1, so volume 3 is stored as 2. A
    // single book is stored as 0.
    place.book = {shownCollection(), results || volumes ? shown - 1 : 0};
    place.searchResults = results;
    place.line = reBody->topLine();
    place.selection = SelectionIn(*reBody);
    return place;
}

bool TfrmBodyHCNT::showPlace(const places::Place &place) {
    return ShowLineAndSelection(*reBody, place.line, place.selection);
}

LineFacts TfrmBodyHCNT::factsOfLine(int line) const {
    LineFacts facts;
    facts.bookName = pnSearchResult != nullptr ? pnSearchResult->volumeName() : bookName();
    facts.words = FirstWords(*reBody, line);
    try {
        // The table counts pages from 0, the bookmark from 1. The page is stored before the item
        // is looked up, so a failing item table still leaves the page in place.
        facts.page = TablesOf(shownCollection()).pageOfLine(shownBook(), line) + 1;
        if (shownCollection() == TipitakaCollection)
            facts.item = canon::ItemNamedAt(bibleFolder(), volume(), line);
    } catch (const DataError &) {
        // Without the tables the bookmark names no page or item; its line is enough to go back.
    }
    return facts;
}

void TfrmBodyHCNT::setTextPercent(int percent) {
    reBody->setTextPercent(percent);
    if (pnSearchResult != nullptr)
        pnSearchResult->setTextPercent(percent);
}

// Brings the status bar and the compare button in line with the top visible line. It runs on every
// scroll, so it shows no error message: one bad table would otherwise raise a box at each
// movement.
void TfrmBodyHCNT::reBodyVScroll() {
    // An empty text has no line to look up, as in a results window before its first hit.
    if (reBody->document()->isEmpty())
        return;
    const int line = firstVisibleLine();
    const ShownBook book = shownBook();
    const std::string bible = bibleFolder();
    const std::string links = LinkFolder(book.libraryFolder);
    try {
        // Looked up before any control is touched, so a failure here leaves the bar as it was. The
        // page counts from 0: index 4 is shown as 5.
        const int page = TablesOf(shownCollection()).pageOfLine(book, line);
        stPage->setText(ThaiNumber(page + 1));
        switch (shownCollection()) {
        case TipitakaCollection: {
            // The item the top line belongs to, or, above an item's first line, the one that
            // follows: what the bar names is what the compare button compares.
            const int item = canon::ItemNamedAt(bible, book.volume, line);
            stNum->setText(ThaiNumber(item));
            // The button shows only for a real item whose link names a volume; link volume 0 means
            // there is nothing to compare with. btnT_ASwitchClick makes the same two tests.
            setCompare(item != 0 && tlinkaproc::LinkVolume(
                                        tlinkaproc::TALinkIn(links, book.volume, item)) != 0,
                       true);
            break;
        }
        case AtthakathaCollection:
            setPanel2(400, platform::FromWindows874(canon::PageHeader(bible, book.volume, line)));
            // The link table counts pages from 1, hence page + 1, while the test is on the 0-based
            // index: the first page offers no comparison even if it has a link.
            setCompare(page != 0 && tlinkaproc::LinkVolume(
                                        tlinkaproc::ATLinkIn(links, book.volume, page + 1)) != 0,
                       false);
            break;
        // The third panel stays as applyCollectionSettings left it, closed.
        case MilindapanhaCollection: break;
        default: setPanel2(400, QString()); break;
        }
    } catch (const DataError &) {
        // A table that cannot be read leaves the numbers as they were; the user's actions that
        // need it report the file.
    }
}

// Used by the number boxes: moves the focus, the cursor and the view to a line, so that reading
// and selecting go on from there.
void TfrmBodyHCNT::goToLine(int line) {
    reBody->ScrollToLine(line);
    reBody->setFocus();
    // A negative line counts as the first one, because findBlockByNumber gives an invalid block
    // for it.
    QTextCursor cursor(reBody->document()->findBlockByNumber(std::max(0, line)));
    reBody->setTextCursor(cursor);
    // Setting the cursor makes Qt scroll just far enough to show it, which may undo the first
    // scroll; the second call puts the line back where it belongs.
    reBody->ScrollToLine(line);
}

void TfrmBodyHCNT::positionAtHeading(int heading) {
    // A negative heading means that none was chosen, and the view stays where it is.
    if (heading < 0)
        return;
    int line = 0;
    try {
        line = TablesOf(shownCollection()).headingLine(shownBook(), heading);
    } catch (const DataError &error) {
        // The cursor has not moved yet, so after the message the reader is still at the old place.
        reportTableError(error);
        return;
    }
    QTextCursor cursor(reBody->document()->findBlockByNumber(line));
    reBody->setTextCursor(cursor);
    // Scrolls after the cursor is set, for the reason given in goToLine.
    reBody->ScrollToLine(line);
}

void TfrmBodyHCNT::btnContentOpenClick() {
    QStringList headings;
    // A contents file that cannot be read opens an empty picker.
    const ShownBook book = shownBook();
    const BookTables &tables = TablesOf(shownCollection());
    for (const std::string &line :
         LoadOrNothing([&] { return tables.contents(book); }).value_or(std::vector<std::string>()))
        headings.append(platform::FromWindows874(line));
    {
        // The picker writes the choice into ChosenHeading through the pointer. The inner block
        // destroys it before the jump, so the dialog is gone when the text is moved and takes the
        // focus.
        TfrmContent picker(this, &ChosenHeading);
        picker.setTitle(QStringLiteral("สารบัญ ") +
                        (pnSearchResult != nullptr ? pnSearchResult->volumeName() : bookName()));
        picker.setHeadings(headings);
        picker.exec();
    }
    if (ChosenHeading < 0)
        return;
    // The host is told before the view moves, while this window still stands at the place being
    // left.
    host().jumpFrom(this);
    positionAtHeading(ChosenHeading);
    reBody->setFocus();
}

// Opens the matching place in the other collection: from a Tipitaka item to a commentary page, or
// from a commentary page to a Tipitaka item. The direction follows shownCollection(), so it also
// works from a results window. Line, volume and folders are read before the other book is opened.
void TfrmBodyHCNT::btnT_ASwitchClick() {
    const int line = firstVisibleLine();
    const int v = volume();
    const std::string bible = bibleFolder();
    const std::string links = LinkFolder(host().libraryFolder());
    try {
        if (shownCollection() == TipitakaCollection) {
            const int item = canon::ItemNamedAt(bible, v, line);
            const std::uint32_t link = tlinkaproc::TALinkIn(links, v, item);
            // Without an item or a linked volume there is no target, and the click does nothing.
            if (tlinkaproc::LinkVolume(link) == 0 || item == 0)
                return;
            // Links count volumes from 1 and requests from 0, so a link to volume 12 asks for
            // index 11. The table lookups below take the link's number unchanged.
            ReadingWindow *opened = host().openBook(
                MakeRequest(AtthakathaCollection, tlinkaproc::LinkVolume(link) - 1));
            // Lets the events waiting for the opened window, such as showing and layout, run
            // before it is scrolled; a scroll made earlier could be lost when the text is laid
            // out.
            QApplication::processEvents();
            // The host may hand back nothing or another kind of window; the cast then gives null
            // and the scroll is left out.
            if (auto *view = qobject_cast<TfrmBodyHCNT *>(opened))
                view->reBody->ScrollToLine(canon::PageToLine(bible, canon::Collection::Atthakatha,
                                                             tlinkaproc::LinkVolume(link),
                                                             tlinkaproc::LinkNumber(link)));
            return;
        }
        const int page = canon::LineToPage(bible, canon::Collection::Atthakatha, v, line);
        const std::uint32_t link = tlinkaproc::ATLinkIn(links, v, page + 1);
        if (tlinkaproc::LinkVolume(link) == 0 || page == 0)
            return;
        ReadingWindow *opened =
            host().openBook(MakeRequest(TipitakaCollection, tlinkaproc::LinkVolume(link) - 1));
        QApplication::processEvents();
        if (auto *view = qobject_cast<TfrmBodyHCNT *>(opened)) {
            const std::uint32_t lines =
                canon::ItemLines(bible, tlinkaproc::LinkVolume(link), tlinkaproc::LinkNumber(link));
            view->reBody->ScrollToLine(static_cast<int>(lines & 0xFFFF));
        }
    } catch (const DataError &error) {
        reportTableError(error);
    }
}

void TfrmBodyHCNT::stNumClick() {
    // The box takes the place of the label, so the label is hidden first. jumpToItem or
    // cancelNumberBox shows it again.
    stNum->hide();
    openNumberBox(edNum, stNum->text());
}

void TfrmBodyHCNT::stPageClick() {
    // Only these two collections have page tables a typed number can be looked up in. Going by
    // shownCollection() lets a results window page as well.
    if (shownCollection() != TipitakaCollection && shownCollection() != AtthakathaCollection)
        return;
    stPage->hide();
    openNumberBox(edPage, stPage->text());
}

void TfrmBodyHCNT::openNumberBox(QLineEdit *box, const QString &shown) {
    // The number as the bar shows it, in Thai digits, selected: what is typed replaces it.
    box->setText(shown);
    box->show();
    box->setFocus(Qt::OtherFocusReason);
    box->selectAll();
}

// Hides the box and everything it has said. Callers set m_jumping first, because hiding a focused
// box makes it lose the focus, which eventFilter would take as a request to jump.
void TfrmBodyHCNT::closeNumberBox(QLineEdit *box) {
    box->hide();
    QToolTip::hideText();
    // What the box told about a number that was not there no longer holds.
    if (box->statusTip().isEmpty())
        return;
    box->setStatusTip(QString());
    // An empty status tip event clears the message tellNoSuchNumber left in the status line;
    // changing the property alone would not do so.
    QStatusTipEvent cleared{QString()};
    QApplication::sendEvent(box, &cleared);
}

namespace {

// The number typed into a box, in Thai or Arabic digits; nothing when none was typed.
std::optional<int> TypedNumber(const QLineEdit *box) {
    // Thai digits are turned into Arabic ones in Windows-874 bytes and then parsed: "๑๒" becomes
    // "12" and gives 12. An empty box, or one with a space between digits such as "1 2", fails to
    // parse and gives nothing.
    bool number = false;
    const int value =
        platform::FromWindows874(ArabicDigits(platform::ToWindows874(box->text().trimmed())))
            .toInt(&number);
    return number ? std::optional<int>(value) : std::nullopt;
}

} // namespace

// The range of items for the message about a missing number. It reads the volume's table once and
// walks over its slots, where a zero entry is an item the volume lacks. If slots 3 to 150 are
// filled, first stays at 3 and last ends at 150. A volume with no items gives an empty text.
QString TfrmBodyHCNT::itemRangeText() const {
    try {
        const std::string block = canon::ReadItemBlock(bibleFolder(), volume());
        int first = 0;
        int last = 0;
        for (int item = 1; item <= canon::ItemSlots; ++item) {
            if (canon::ItemLinesIn(block, item) == 0)
                continue;
            // Set at the first filled slot only; last moves on with each one found.
            first = first == 0 ? item : first;
            last = item;
        }
        if (last != 0)
            return QStringLiteral(" (ข้อ %1–%2)").arg(ThaiNumber(first), ThaiNumber(last));
    } catch (const DataError &) {
        // Without the table the message names no range.
    }
    return {};
}

QString TfrmBodyHCNT::pageRangeText() const {
    const int lastLine = reBody->document()->blockCount() - 1;
    try {
        const int last =
            canon::LineToPage(bibleFolder(), pagedCollection(), volume(), lastLine) + 1;
        return QStringLiteral(" (หน้า ๑–%1)").arg(ThaiNumber(last));
    } catch (const DataError &) {
        return {};
    }
}

// Puts the label back with the number it had, since its text was never changed. Both hiding the
// box and focusing the text cause a focus-out event, and the raised flag makes the jump methods
// return when it arrives.
void TfrmBodyHCNT::cancelNumberBox(QLineEdit *box) {
    // Leaving the box this way jumps nowhere.
    const QScopedValueRollback<bool> cancelling(m_jumping, true);
    (box == edNum ? stNum : stPage)->show();
    closeNumberBox(box);
    reBody->setFocus();
}

// The tip is stored on the box as well as sent, because closeNumberBox looks at it to decide
// whether the status line must be cleared.
void TfrmBodyHCNT::tellNoSuchNumber(QLineEdit *box, const QString &why) {
    // Said where the eye is (beside the box) and kept in the status line while the box is open.
    box->setStatusTip(why);
    QStatusTipEvent tip(why);
    QApplication::sendEvent(box, &tip);
    // The point lies one box height above the top edge, so the message does not cover the number
    // being corrected.
    QToolTip::showText(box->mapToGlobal(QPoint(0, -box->height())), why, box);
}

bool TfrmBodyHCNT::eventFilter(QObject *watched, QEvent *event) {
    // Esc in a number box gives up the jump; it is not the main menu's key while a box is open.
    if (event->type() == QEvent::KeyPress && (watched == edNum || watched == edPage) &&
        static_cast<QKeyEvent *>(event)->key() == Qt::Key_Escape) {
        cancelNumberBox(static_cast<QLineEdit *>(watched));
        // Returning true stops the key here, so neither the box nor anything above it sees Esc a
        // second time.
        return true;
    }
    // Leaving the box for another control acts as Return (a jump that fails leaves it open);
    // the window losing the focus, a pop-up or the program ending is no leaving.
    const auto reason = event->type() == QEvent::FocusOut
                            ? static_cast<QFocusEvent *>(event)->reason()
                            : Qt::OtherFocusReason;
    // Focus also leaves the box when a jump succeeds or is cancelled. Those cases reach the calls
    // below too, and are turned away there by m_jumping or by the hidden box.
    if (event->type() == QEvent::FocusOut && reason != Qt::ActiveWindowFocusReason &&
        reason != Qt::PopupFocusReason) {
        if (watched == edNum)
            jumpToItem();
        else if (watched == edPage)
            jumpToPage();
    }
    // The event still goes on to the box after a jump, because the line edit needs its own
    // focus-out handling.
    return ReadingWindow::eventFilter(watched, event);
}

void TfrmBodyHCNT::reportTableError(const DataError &error) {
    host().showError(QStringLiteral("อ่านแฟ้มข้อมูลไม่ได้ (a data file cannot be read):\n") +
                         QString::fromLocal8Bit(error.path()),
                     QString::fromLocal8Bit(error.fault()));
}

// Checks the typed number, then moves. On a missing number or an unreadable table the box stays
// open and neither the label nor the text has changed, so the reader can correct the number or
// press Esc.
void TfrmBodyHCNT::jumpToItem() {
    // Return and the loss of focus can both call this for one jump: goToLine takes the focus away
    // from the box while the first call is still running. The flag stops the second call, and the
    // hidden box stops any later one.
    if (edNum->isHidden() || m_jumping)
        return;
    const QScopedValueRollback<bool> jumping(m_jumping, true);
    const std::optional<int> item = TypedNumber(edNum);
    if (!item) {
        tellNoSuchNumber(edNum, QStringLiteral("พิมพ์หมายเลขข้อ แล้วกด Enter (Esc: ยกเลิก)"));
        return;
    }
    int first = 0;
    try {
        // The lower 16 bits are the item's first line, and 0 there means the volume has no such
        // item.
        first = static_cast<int>(canon::ItemLines(bibleFolder(), volume(), *item) & 0xFFFF);
        if (first == 0) {
            tellNoSuchNumber(
                edNum, QStringLiteral("ไม่มีข้อ %1 ในเล่มนี้%2").arg(ThaiNumber(*item), itemRangeText()));
            return;
        }
    } catch (const DataError &error) {
        reportTableError(error);
        return;
    }
    const int itemNumber = *item;
    // Reached only when the target is known, so a failed attempt is not reported to the host as a
    // jump.
    host().jumpFrom(this);
    stNum->setText(ThaiNumber(itemNumber));
    stNum->show();
    goToLine(first);
    closeNumberBox(edNum);
}

void TfrmBodyHCNT::jumpToPage() {
    if (edPage->isHidden() || m_jumping)
        return;
    const QScopedValueRollback<bool> jumping(m_jumping, true);
    const std::optional<int> typed = TypedNumber(edPage);
    if (!typed) {
        tellNoSuchNumber(edPage, QStringLiteral("พิมพ์หมายเลขหน้า แล้วกด Enter (Esc: ยกเลิก)"));
        return;
    }
    const int page = *typed;
    int first = -1;
    try {
        first = canon::PageToLine(bibleFolder(), pagedCollection(), volume(), page);
    } catch (const DataError &error) {
        reportTableError(error);
        return;
    }
    if (first < 0 && page != 1) {
        tellNoSuchNumber(
            edPage, QStringLiteral("ไม่มีหน้า %1 ในเล่มนี้%2").arg(ThaiNumber(page), pageRangeText()));
        return;
    }
    host().jumpFrom(this);
    stPage->setText(ThaiNumber(page));
    stPage->show();
    // Page 1 is reached even when its record gives no line: the top of the text.
    goToLine(std::max(first, 0));
    closeNumberBox(edPage);
}

void TfrmBodyHCNT::reBodySelectionChange() {
    // While this flag is off, changes of the selection leave both the copy button and the host's
    // search text alone.
    if (!selectionHandlerAttached)
        return;
    const std::string selected = reBody->selectedBytes();
    btnCopyText->setEnabled(!selected.empty());
    // An emptied selection is passed on as well, as an empty text.
    host().setSearchText(platform::FromWindows874(selected));
}

void TfrmBodyHCNT::PopupMenu1Popup() {
    const bool selection = reBody->textCursor().hasSelection();
    pimCopy->setEnabled(selection);
    pimCopyWithReference->setEnabled(selection);
    pimLookUp->setEnabled(selection);
    pimSelPrint->setEnabled(pimCopy->isEnabled());
    // The item follows the button's own state, so the menu offers a comparison exactly when the
    // bar does.
    imnLink->setVisible(compareShown());
    // The item reads as the compare button's hint, which says which way it goes.
    imnLink->setText(btnT_ASwitch->toolTip());
}

void TfrmBodyHCNT::pimCopyWithReferenceClick() {
    if (!reBody->textCursor().hasSelection())
        return;
    const auto [first, last] = SelectedLines(*reBody);
    const QString name = pnSearchResult != nullptr ? pnSearchResult->volumeName() : bookName();
    try {
        // The citation is built before the copy call begins, so if a table cannot be read nothing
        // is copied and only the error is shown.
        CopyWithCitation(*reBody, CanonCitation(shownBook(), shownCollection(), name, first, last));
    } catch (const DataError &error) {
        reportTableError(error);
    }
}

// The canon view does not sort: the list is in order after every request.
void TfrmBodyHCNT::pressBookSwitch() { host().showOpenBooks(this, false); }
void TfrmBodyHCNT::pressPrint() { btnPrintClick(); }

// Chooses between the book's own pages and plain blocks of lines. Reading the page table may throw
// DataError, which both printing methods catch.
printplan::Numbering TfrmBodyHCNT::printNumbering(int lineCount) const {
    // The search results print their lines in blocks, as the Milindapanha does.
    const auto printPages =
        collection() == SearchCollectionCode ? nullptr : TablesOf(collection()).printPages;
    if (printPages == nullptr)
        return printplan::BlockNumbering(lineCount);
    printplan::Numbering numbering;
    numbering.kind = printplan::Numbering::Kind::BookPages;
    numbering.pages = printPages(shownBook(), lineCount);
    return numbering;
}

QString TfrmBodyHCNT::printHeading() const {
    if (pnSearchResult != nullptr)
        return pnSearchResult->volumeName();
    return HeadingOfKey(BookKey);
}

// A results window can have a volume chosen without its text loaded; it is loaded now. With no
// volume chosen, or if loading fails, there is nothing to print and the answer is false.
bool TfrmBodyHCNT::textReadyToPrint() {
    if (pnSearchResult == nullptr || !reBody->document()->isEmpty())
        return true;
    return pnSearchResult->CurrentVolume() > 0 && pnSearchResult->loadCurrentVolume();
}

// The range chosen in the print dialog, in the collection's pages; Selection without a selected
// text prints the page at the top of the view.
void TfrmBodyHCNT::btnPrintClick() { printThroughDialog(RangeChoice::Kind::All); }

// Shared by the print button and by the selection printing that needs a dialog; the preset only
// decides which range the dialog starts with.
void TfrmBodyHCNT::printThroughDialog(RangeChoice::Kind preset) {
    if (!textReadyToPrint())
        return;
    try {
        // Counted after textReadyToPrint, which may just have loaded the text; the numbering and
        // the offered pages are both built on this count.
        const int lineCount = reBody->document()->blockCount();
        const printplan::Numbering numbering = printNumbering(lineCount);
        const auto printer = NewPrinter();
        const auto choice =
            AskPrintRange(this, *printer, printplan::OfferedPages(numbering, lineCount), preset);
        if (!choice)
            return;
        PrintJob job = JobFromText(*reBody, printHeading());
        // Measured after the dialog and on the printer it was given, because the rows that fit a
        // sheet depend on that printer's paper.
        const printplan::RowsOf rows = RowsOnPaper(job, *printer);
        if (choice->kind == RangeChoice::Kind::Selection && reBody->textCursor().hasSelection()) {
            job.sheets = SelectionSheets(*reBody, numbering, rows);
        } else {
            const printplan::Lines lines =
                printplan::CanonLines(numbering, lineCount, RangeOf(*choice), choice->from,
                                      choice->to, reBody->FirstRow());
            job.sheets = printplan::PlanLines(numbering, lines, rows);
        }
        PreviewAndPrint(this, *printer, job);
    } catch (const DataError &error) {
        reportTableError(error);
    }
}

// At once on the default printer; without one that can print, through the print dialog.
void TfrmBodyHCNT::pimSelPrintClick() {
    if (!reBody->textCursor().hasSelection())
        return;
    const auto printer = NewPrinter();
    if (!CanPrintWithoutDialog(*printer)) {
        printThroughDialog(RangeChoice::Kind::Selection);
        return;
    }
    // A selection implies a loaded text, so textReadyToPrint is not needed on this path. The
    // sheets are planned from the job's own text and the same numbering the dialog path uses.
    try {
        PrintJob job = JobFromText(*reBody, printHeading());
        job.sheets = SelectionSheets(*reBody, printNumbering(reBody->document()->blockCount()),
                                     RowsOnPaper(job, *printer));
        PrintNow(this, *printer, job);
    } catch (const DataError &error) {
        reportTableError(error);
    }
}

} // namespace palora::views
