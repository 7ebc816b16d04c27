/*
 * Shows the outcome of one search as a word grid, a volume grid and a list of places, and walks
 * the reader from hit to hit in the text of the owning view. Filling starts with the first word
 * and first volume; a new word row rebuilds the volumes and empties the places, and a new volume
 * row rebuilds the places. Choosing a place loads and marks the volume's text when VolumeShown is
 * false, then selects a hit. The browser's cursor, HitInPlace and PlaceCountList must agree for
 * the arrows to work. The searched collection has to be set before filling, which reads it.
 */
#include "views/searchresults.h"

#include "controls/listrows.h"
#include "controls/tmyrichedit.h"
#include "controls/trgnbtn.h"
#include "core/data/cataloglists.h"
#include "core/data/libraryfolders.h"
#include "core/data/thaidigits.h"
#include "platform/fontmap.h"
#include "platform/thaicodec.h"
#include "views/canonview.h"
#include "views/readerhost.h"
#include "views/viewparts.h"

#include <QApplication>
#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QPainter>
#include <QTableWidget>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWheelEvent>

#include <algorithm>

namespace palora::views {

namespace {

// Equal to the starting ResultPanelHeight, so the first fitHeight changes nothing unless the view
// is short of room.
constexpr int PanelHeight = 213;
constexpr int TopHeight = 29;
// With TopHeight this makes 73 pixels, the least height of the panel: caption and arrow bar stay
// when the grids are hidden.
constexpr int BottomHeight = 44;
constexpr int WhereFoundWidth = 258;
constexpr int GridRowHeight = 32;
const QColor MarkRed(255, 0, 0);

QFont PanelFont() {
    QFont font = platform::MapFont(QStringLiteral("FreesiaUPC"), 21);
    font.setBold(true);
    return font;
}

// Picture 0 of the show/hide button shows the grids (an open triangle), picture 1 hides them.
QIcon ToggleIcon(bool hide) {
    QPixmap picture(20, 20);
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(TitleBackground);
    // y grows downwards, so the triangle with its tip at y 15 points down and the one with its tip
    // at y 5 points up.
    const QPolygonF down{{4, 6}, {16, 6}, {10, 15}};
    const QPolygonF up{{4, 14}, {16, 14}, {10, 5}};
    painter.drawPolygon(hide ? up : down);
    return QIcon(picture);
}

// Starts with no rows and two columns; the fill methods set the row count. A click chooses a whole
// row, so handlers need to look at the row number alone.
QTableWidget *MakeGrid(QWidget *parent, const QString &left, const QString &right) {
    auto *grid = new QTableWidget(0, 2, parent);
    grid->setFont(PanelFont());
    grid->setHorizontalHeaderLabels({left, right});
    grid->verticalHeader()->hide();
    grid->verticalHeader()->setDefaultSectionSize(GridRowHeight);
    // The reader cannot drag fixed columns; pnBottomResize shares out the width instead.
    grid->horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    grid->horizontalHeader()->setFont(PanelFont());
    grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid->setSelectionMode(QAbstractItemView::SingleSelection);
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid->setWordWrap(false);
    // Tab goes on to the next list, not the next cell: the lists are reached by the keyboard.
    grid->setTabKeyNavigation(false);
    controls::ShowFocusAsSelection(grid);
    return grid;
}

// Used both for the label's text and for measuring its widest text in fillPlaces, so the reserved
// width follows any change of wording.
QString FoundText(std::int64_t count) {
    return QStringLiteral("มีจำนวน %1 ตำแหน่ง").arg(ThaiNumber(count));
}

// The grid takes ownership of the new item and deletes the one it replaces. The row must already
// exist, so callers set the row count first.
void SetCell(QTableWidget *grid, int row, int column, const QString &text, bool right) {
    auto *item = new QTableWidgetItem(text);
    item->setTextAlignment(right ? Qt::AlignRight | Qt::AlignVCenter
                                 : Qt::AlignLeft | Qt::AlignVCenter);
    grid->setItem(row, column, item);
}

} // namespace

PanelSplitter::PanelSplitter(SearchResultsPanel *panel, QWidget *parent)
    : QWidget(parent), m_panel(panel) {
    setFixedHeight(4);
    setCursor(Qt::SizeVerCursor);
    Paint(this, TitleBackground);
}

void PanelSplitter::mousePressEvent(QMouseEvent *event) {
    if (!isEnabled() || event->button() != Qt::LeftButton)
        return;
    // Global coordinates are needed because the bar moves along with the panel's edge while it is
    // dragged; a position relative to the bar would shift under the pointer. A value of -1 means
    // that no drag is going on, and moves are then ignored.
    m_pressY = event->globalPosition().toPoint().y();
    m_pressHeight = m_panel->height();
}

void PanelSplitter::mouseMoveEvent(QMouseEvent *event) {
    if (m_pressY < 0)
        return;
    // The height is worked out from the press each time, not from the last move, so rounding or
    // clamping does not add up. Pressed at y 500 with a height of 213, a move to 540 gives 253; a
    // move to 340 gives 53, which is raised to 73.
    const int height = m_pressHeight + event->globalPosition().toPoint().y() - m_pressY;
    m_panel->setGridsHeight(std::max(TopHeight + BottomHeight, height));
}

void PanelSplitter::mouseReleaseEvent(QMouseEvent *) { m_pressY = -1; }

SearchResultsPanel::SearchResultsPanel(TfrmBodyHCNT *view, ReaderHost *host)
    : QWidget(view), m_view(view), m_host(host) {
    setObjectName(QStringLiteral("pnSearchResult"));
    Paint(this, WindowColor);
    setFixedHeight(PanelHeight);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    pnSearchTop = new QWidget(this);
    pnSearchTop->setFixedHeight(TopHeight);
    btnShowSearchResult = FlatButton(pnSearchTop, ViewIcon::Search, QString());
    btnShowSearchResult->setGeometry(3, 3, 24, 24);
    btnShowSearchResult->setIconSize(QSize(20, 20));
    Label1 = new QLabel(pnSearchTop);
    Label1->setFont(PanelFont());
    Label1->move(31, 0);
    Label1->setFixedHeight(TopHeight);
    layout->addWidget(pnSearchTop);

    auto *grids = new QHBoxLayout;
    grids->setSpacing(0);
    stgWordFound = MakeGrid(this, QStringLiteral("คำที่พบ"), QStringLiteral("จำนวน"));
    stgWordFound->horizontalHeaderItem(1)->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
    stgWhereFound = MakeGrid(this, QStringLiteral("เล่มที่"), QStringLiteral("จำนวน"));
    for (int column : {0, 1})
        stgWhereFound->horizontalHeaderItem(column)->setTextAlignment(Qt::AlignRight |
                                                                      Qt::AlignVCenter);
    stgWhereFound->setFixedWidth(WhereFoundWidth);
    grids->addWidget(stgWordFound, 1);
    grids->addWidget(stgWhereFound);
    layout->addLayout(grids, 1);

    pnBottom = new QWidget(this);
    pnBottom->setFixedHeight(BottomHeight);
    pnNavSearch = new QWidget(pnBottom);
    btnPrev = new controls::TRGNBtn(pnNavSearch);
    btnNext = new controls::TRGNBtn(pnNavSearch);
    btnPrev->setObjectName(QStringLiteral("btnPrev"));
    btnNext->setObjectName(QStringLiteral("btnNext"));
    stSP = new QLabel(QStringLiteral("ในข้อ"), pnNavSearch);
    cbxWords = new QComboBox(pnNavSearch);
    stAllFound = new QLabel(FoundText(0), pnNavSearch);
    for (QWidget *part :
         std::initializer_list<QWidget *>{btnPrev, btnNext, stSP, cbxWords, stAllFound})
        part->setFont(PanelFont());
    // The bar is as wide as its parts ask, centred under the grids: the count's label grows
    // with the number of digits instead of being cut.
    auto *bar = new QHBoxLayout(pnNavSearch);
    bar->setSizeConstraint(QLayout::SetFixedSize);
    bar->setContentsMargins(39, 2, 8, 2);
    bar->setSpacing(4);
    for (controls::TRGNBtn *button : {btnPrev, btnNext}) {
        button->setFixedSize(32, 32);
        bar->addWidget(button);
    }
    bar->addWidget(stSP);
    cbxWords->setFixedHeight(36);
    cbxWords->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    cbxWords->setMinimumWidth(89);
    bar->addWidget(cbxWords);
    bar->addWidget(stAllFound);
    auto *centred = new QHBoxLayout(pnBottom);
    centred->setContentsMargins(0, 0, 0, 0);
    centred->addStretch(1);
    centred->addWidget(pnNavSearch, 0, Qt::AlignTop);
    centred->addStretch(1);
    layout->addWidget(pnBottom);

    // The filters go on after both grids exist, because eventFilter calls viewport() on them
    // whatever object the event is for.
    pnBottom->installEventFilter(this);
    stgWhereFound->installEventFilter(this);
    for (QTableWidget *grid : {stgWordFound, stgWhereFound})
        grid->viewport()->installEventFilter(this);
    // The signal also comes when just the column changes, and with row -1 when the current cell is
    // cleared; both are ignored. Grid rows count from 0 while the select methods count from 1.
    connect(stgWordFound, &QTableWidget::currentCellChanged, this,
            [this](int row, int, int previous, int) {
                if (row >= 0 && row != previous)
                    stgWordFoundSelect(row + 1);
            });
    connect(stgWhereFound, &QTableWidget::currentCellChanged, this,
            [this](int row, int, int previous, int) {
                if (row >= 0 && row != previous)
                    stgWhereFoundSelect(row + 1);
            });
    connect(stgWhereFound, &QTableWidget::cellDoubleClicked, this,
            &SearchResultsPanel::showFirstPlace);
    // activated comes from the reader's choice and not from setCurrentIndex, so the arrows and
    // showFirstPlace can move the index and then call ShowHit themselves without the hit being
    // shown twice.
    connect(cbxWords, &QComboBox::activated, this, [this] { ShowHit(Sender::None); });
    connect(btnNext, &controls::TRGNBtn::clicked, this, &SearchResultsPanel::NextClick);
    connect(btnPrev, &controls::TRGNBtn::clicked, this, &SearchResultsPanel::PreviousClick);
    connect(btnShowSearchResult, &QToolButton::clicked, this, &SearchResultsPanel::ToggleResults);
    setToggleLook(true);
}

SearchResultsPanel::~SearchResultsPanel() = default;

// The flag also decides which collection loadCurrentVolume and volumeName read. It must match the
// stored browser: changed alone, it would look up the browser's volume number in the other
// collection.
void SearchResultsPanel::setSearchedCollection(bool atthakatha) {
    m_atthakatha = atthakatha;
    stSP->setText(atthakatha ? QStringLiteral("ในหน้า") : QStringLiteral("ในข้อ"));
    stSP->adjustSize();
}

bool SearchResultsPanel::eventFilter(QObject *watched, QEvent *event) {
    if (watched == pnBottom && event->type() == QEvent::Resize)
        pnBottomResize();
    // Ctrl and the wheel over a grid size the text as over the text itself.
    const bool overGrid =
        watched == stgWordFound->viewport() || watched == stgWhereFound->viewport();
    // Wheel events over a table arrive at its viewport, whereas keys go to the table that has the
    // focus; that is why different objects are watched here and below.
    if (overGrid && event->type() == QEvent::Wheel) {
        auto *wheel = static_cast<QWheelEvent *>(event);
        if (wheel->modifiers().testFlag(Qt::ControlModifier)) {
            // A result of 0 changes no size, but the event is still consumed, so the grid does not
            // scroll while Ctrl is held.
            if (const int notches = m_wheelNotches.add(wheel->angleDelta().y()))
                m_host->changeTextSize(notches);
            return true;
        }
    }
    if (watched == stgWhereFound && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            showFirstPlace();
            return true; // Enter goes no further
        }
    }
    return QWidget::eventFilter(watched, event);
}

// Scales from the unscaled PanelFont each time, so repeated calls do not compound. The row height
// multiplies before it divides: 32 at 150 percent gives 48, while dividing first would leave it at
// 32.
void SearchResultsPanel::setTextPercent(int percent) {
    const QFont font = controls::ScaledFont(PanelFont(), percent);
    for (QTableWidget *grid : {stgWordFound, stgWhereFound}) {
        grid->setFont(font);
        grid->horizontalHeader()->setFont(font);
        grid->verticalHeader()->setDefaultSectionSize(GridRowHeight * percent / 100);
    }
}

// pnBottom spans the panel, so its resize stands for a change in the grids' width. Division comes
// first and drops the remainder: the volume grid's 258 pixels count as 2 hundreds, giving columns
// of 120 and 80 and leaving 58 unused. A grid narrower than 100 gets columns of width 0.
void SearchResultsPanel::pnBottomResize() {
    const int words = stgWordFound->width() / 100;
    stgWordFound->setColumnWidth(0, words * 80);
    stgWordFound->setColumnWidth(1, words * 20);
    const int where = stgWhereFound->width() / 100;
    stgWhereFound->setColumnWidth(0, where * 60);
    stgWhereFound->setColumnWidth(1, where * 40);
}

// Leaves no volume in the text view. With VolumeShown false the next hit shown reads its volume
// from the file again, even when the volume number has not changed.
void SearchResultsPanel::emptyText() {
    VolumeShown = false;
    m_text.clear();
    m_loadedVolume = 0;
    m_view->reBody->clearMarks();
    m_view->reBody->loadWindows874Text({});
}

void SearchResultsPanel::fillWhereFound(const std::vector<searchproc::VolumeTally> &tally) {
    // Kept in the order of the rows: grid row r, counted from 1, is m_volumes[r - 1], which
    // stgWhereFoundSelect relies on.
    m_volumes = tally;
    // Without the block, changes of the current row during the rebuild would run
    // stgWhereFoundSelect and tally places for a half-filled grid.
    stgWhereFound->blockSignals(true);
    stgWhereFound->clearContents();
    stgWhereFound->setRowCount(static_cast<int>(tally.size()));
    for (std::size_t i = 0; i < tally.size(); ++i) {
        SetCell(stgWhereFound, int(i), 0, platform::FromWindows874(ThaiDigitsIn(tally[i].label)),
                true);
        SetCell(stgWhereFound, int(i), 1, ThaiNumber(tally[i].count), true);
    }
    // No volume stays current, so that a later click on the first row counts as a change and lists
    // its places.
    stgWhereFound->setCurrentCell(-1, -1);
    stgWhereFound->blockSignals(false);
}

void SearchResultsPanel::fillPlaces(const std::vector<searchproc::PlaceTally> &tally) {
    cbxWords->clear();
    // Filled in step with cbxWords: the count at index i belongs to the item at index i, and
    // placeCount looks it up that way.
    PlaceCountList.clear();
    std::int64_t most = 0;
    for (const searchproc::PlaceTally &place : tally) {
        // The place is kept as the item's data: its text is for the eye.
        cbxWords->addItem(ThaiNumber(place.place), place.place);
        PlaceCountList.push_back(place.count);
        most = std::max(most, place.count);
    }
    // A combo box selects the first item added to it when it was empty. Setting -1 keeps the place
    // unchosen, and ShowHit does nothing until one is picked.
    cbxWords->setCurrentIndex(-1);
    // Room for the largest count of this volume, so that the bar does not move from hit to hit.
    stAllFound->setMinimumWidth(stAllFound->fontMetrics().horizontalAdvance(FoundText(most)));
}

// Replaces the previous search as a whole. The steps go from words to volumes to places because
// each list is tallied from the first entry of the one before; the text is emptied last and loaded
// later by formShow or ShowHit.
void SearchResultsPanel::fill(searchproc::HitBrowser browser) {
    m_browser.emplace(std::move(browser));
    const std::vector<searchproc::FoundRow> &rows = m_browser->outcome().rows;
    std::int64_t total = 0;
    stgWordFound->blockSignals(true);
    stgWordFound->clearContents();
    stgWordFound->setRowCount(static_cast<int>(rows.size()));
    for (std::size_t i = 0; i < rows.size(); ++i) {
        SetCell(stgWordFound, int(i), 0, platform::FromWindows874(rows[i].text), false);
        SetCell(stgWordFound, int(i), 1, ThaiNumber(rows[i].count), true);
        total += rows[i].count;
    }
    // The first word becomes current with signals blocked, so stgWordFoundSelect does not run; its
    // volumes are tallied below instead, together with the first volume's places.
    stgWordFound->setCurrentCell(0, 0);
    stgWordFound->blockSignals(false);

    // TallyVolumes counts words from 0, so this is the word of the first grid row.
    fillWhereFound(m_browser->TallyVolumes(0));
    stgWhereFound->blockSignals(true);
    if (!m_volumes.empty())
        stgWhereFound->setCurrentCell(0, 0);
    stgWhereFound->blockSignals(false);
    try {
        fillPlaces(m_volumes.empty() ? std::vector<searchproc::PlaceTally>{}
                                     : m_browser->TallyPlaces(m_volumes.front().volume));
    } catch (const DataError &error) {
        // When the places cannot be read the list is left empty, which keeps ShowHit and the arrow
        // handlers from acting on places of the earlier search.
        fillPlaces({});
        reportError(error);
    }
    emptyText();
    stAllFound->setText(FoundText(0));

    const bool atthakatha = searchedAtthakatha();
    m_view->showItemPanel(!atthakatha);
    // The first number is the count of rows and the second the sum of their counts: rows with 3, 5
    // and 2 hits give 3 words and 10 positions.
    Label1->setText(QStringLiteral("พบ %1 คำ โดยมีจำนวนทั้งหมด %2 ตำแหน่ง")
                        .arg(ThaiNumber(static_cast<long long>(rows.size())), ThaiNumber(total)));
    Label1->adjustSize();
    for (QLabel *number :
         {static_cast<QLabel *>(m_view->stPage), static_cast<QLabel *>(m_view->stNum)}) {
        // The page and item numbers stay disabled until showChosenPlace has a volume on show.
        number->setEnabled(false);
        number->setCursor(Qt::ArrowCursor);
    }
    m_view->stPage->setStatusTip(atthakatha ? QStringLiteral("คลิกเพื่อเปลี่ยนหมายเลขหน้าในอรรถกถา")
                                            : QStringLiteral("คลิกเพื่อเปลี่ยนหมายเลขหน้าในพระไตรปิฎก"));
}

// The volume grid is left with no current row and the text empty, so the reader has to choose a
// volume before any place is listed. Before the first search there is nothing to tally and the
// call returns.
void SearchResultsPanel::stgWordFoundSelect(int gridRow) {
    if (!m_browser)
        return;
    fillWhereFound(m_browser->TallyVolumes(gridRow - 1));
    // The places listed belonged to the previous word; choosing one would find nothing.
    fillPlaces({});
    emptyText();
}

void SearchResultsPanel::stgWhereFoundSelect(int gridRow) {
    if (!m_browser || gridRow < 1 || gridRow > int(m_volumes.size()))
        return;
    // The old text stays on screen until a place is chosen; the cleared flag then makes
    // showChosenPlace load and mark the new volume.
    VolumeShown = false;
    try {
        fillPlaces(m_browser->TallyPlaces(m_volumes[std::size_t(gridRow - 1)].volume));
    } catch (const DataError &error) {
        fillPlaces({});
        reportError(error);
    }
    for (QLabel *number :
         {static_cast<QLabel *>(m_view->stPage), static_cast<QLabel *>(m_view->stNum)}) {
        number->setEnabled(false);
        number->setCursor(Qt::ArrowCursor);
    }
}

void SearchResultsPanel::showFirstPlace() {
    // Setting the index shows nothing by itself, hence the call to ShowHit. With no places the
    // index is -1 and ShowHit returns at once.
    if (cbxWords->count() > 0)
        cbxWords->setCurrentIndex(0);
    ShowHit(Sender::None);
    // Comes after ShowHit, which moves the focus into the text.
    cbxWords->setFocus();
}

// The number of hits in the chosen place, or 0 when none is chosen, so callers need no check of
// their own before comparing HitInPlace with it.
std::int64_t SearchResultsPanel::placeCount() const {
    const int chosen = cbxWords->currentIndex();
    if (chosen < 0 || std::size_t(chosen) >= PlaceCountList.size())
        return 0;
    return PlaceCountList[std::size_t(chosen)];
}

QString SearchResultsPanel::volumeName() const {
    const canon::Collection which =
        searchedAtthakatha() ? canon::Collection::Atthakatha : canon::Collection::Tipitaka;
    const std::vector<std::string> names =
        catalog::ReadList(catalog::ListPath(m_host->libraryFolder(), which));
    // Volumes count from 1 and the list from 0. Volume 0, which stands for no search, gives -1 and
    // so an empty name, as does a volume beyond the list's end.
    const int index = CurrentVolume() - 1;
    if (index < 0 || std::size_t(index) >= names.size())
        return QString();
    return platform::FromWindows874(names[std::size_t(index)]);
}

// Reads the text into m_text before the view gets it, so the byte offsets of hits refer to the
// same bytes in both. On a DataError m_text and m_loadedVolume are reset, so no volume counts as
// loaded. VolumeShown is left to the caller, because the hits are not marked yet.
bool SearchResultsPanel::loadCurrentVolume() {
    const canon::Collection which =
        searchedAtthakatha() ? canon::Collection::Atthakatha : canon::Collection::Tipitaka;
    try {
        m_text = canon::ReadText(BibleFolder(m_host->libraryFolder()), which, CurrentVolume());
        m_view->reBody->loadWindows874Text(m_text);
        m_loadedVolume = CurrentVolume();
        m_view->lbBookName->setText(volumeName());
    } catch (const DataError &error) {
        m_text.clear();
        m_loadedVolume = 0;
        reportError(error);
        return false;
    }
    return true;
}

// Needs a browser, and m_text must hold its current volume, since the spans are byte offsets into
// that text.
void SearchResultsPanel::markHits() {
    std::vector<controls::TMyRichEdit::ByteSpan> spans;
    for (const searchproc::MarkSpan &hit : m_browser->MarkHits()) {
        // A hit that runs over a line break is marked over the whole phrase.
        const searchproc::MarkSpan whole = searchproc::SpanOverLineBreaks(m_text, hit);
        spans.push_back({std::size_t(whole.start), std::size_t(whole.length)});
    }
    m_view->reBody->markByteSpans(spans, MarkRed);
    // A new cursor on the document stands at its start with nothing selected, so no earlier
    // selection remains beside the marks.
    m_view->reBody->setTextCursor(QTextCursor(m_view->reBody->document()));
}

// Moves to another hit in the volume already shown; NextClick and PreviousClick use it for steps
// inside a place. The line is scrolled up and pending events are handled before the hit is
// selected, the same order as in showChosenPlace.
void SearchResultsPanel::selectHit(std::int32_t offset) {
    m_host->jumpFrom(m_view);
    controls::TMyRichEdit *text = m_view->reBody;
    text->ScrollToLine(text->lineOfByte(std::size_t(offset)));
    QApplication::processEvents();
    text->selectBytes(std::size_t(offset), std::size_t(m_browser->SelectionLength()));
}

// sender tells from which side the place is entered: Prev starts at its last hit, the other two at
// its first. Nothing happens without a search or a chosen place.
void SearchResultsPanel::ShowHit(Sender sender) {
    if (cbxWords->currentIndex() < 0 || !m_browser)
        return;
    // Where the reader was, before a volume is loaded over it.
    m_host->jumpFrom(m_view);
    showChosenPlace(sender, true);
}

// Callers must make sure that there is a browser and a chosen place. The browser is told the place
// first, because FirstHitInPlace depends on it.
void SearchResultsPanel::showChosenPlace(Sender sender, bool feedSearchText) {
    const int chosen = cbxWords->currentIndex();
    const std::int64_t count = placeCount();
    m_browser->SetCurrentPlace(cbxWords->currentData().toInt());
    // Coming back into a place with 4 hits starts at 4, so further steps back count 3, 2, 1 before
    // the place before it is entered.
    HitInPlace = sender == Sender::Prev ? int(count) : 1;
    stAllFound->setText(FoundText(count));
    btnPrev->setEnabled(chosen > 0 || HitInPlace > 1);
    // count > 1 is enough even when entering at the last hit: that happens when stepping back from
    // a later place, so the first condition already holds.
    btnNext->setEnabled(chosen < cbxWords->count() - 1 || count > 1);

    controls::TMyRichEdit *text = m_view->reBody;
    // Loading and marking change the cursor, and these changes must not be taken for a selection
    // by the reader. Each way out of this method attaches the handler again.
    m_view->selectionHandlerAttached = false;
    std::optional<std::int32_t> offset;
    try {
        if (!VolumeShown) {
            // Hidden so that the text is not painted before its hits are marked. The error paths
            // show it again too; otherwise the view would stay blank.
            text->hide();
            if (!loadCurrentVolume()) {
                text->show();
                m_view->selectionHandlerAttached = true;
                return;
            }
            markHits();
        }
        if (sender == Sender::Prev) {
            // Steps the browser's own cursor back from the hit shown before. A negative result
            // means that there is none, and then no hit is selected.
            const std::int32_t previous = m_browser->PreviousHit();
            if (previous >= 0)
                offset = previous;
        } else {
            offset = m_browser->FirstHitInPlace();
        }
    } catch (const DataError &error) {
        text->show();
        m_view->selectionHandlerAttached = true;
        reportError(error);
        return;
    }
    text->show();
    // Set after loading and marking have succeeded; a failure leaves it false, so the next attempt
    // loads the volume again.
    VolumeShown = true;
    if (offset) {
        text->ScrollToLine(text->lineOfByte(std::size_t(*offset)));
        QApplication::processEvents();
    }
    // Holds for the one selection below: with false the hit is selected without reaching the
    // handler, and the query stays as it was.
    m_view->selectionHandlerAttached = feedSearchText;
    if (offset)
        text->selectBytes(std::size_t(*offset), std::size_t(m_browser->SelectionLength()));
    m_view->selectionHandlerAttached = true;
    if (offset && !feedSearchText)
        m_view->btnCopyText->setEnabled(true);
    text->setFocus();
    for (QLabel *number :
         {static_cast<QLabel *>(m_view->stPage), static_cast<QLabel *>(m_view->stNum)}) {
        number->setEnabled(true);
        number->setCursor(Qt::PointingHandCursor);
    }
}

// Steps inside the place while hits remain, otherwise goes on to the first hit of the next place.
// In a place with 3 hits, HitInPlace 1 becomes 2 and then 3, and the next click moves the list on.
// At the last hit of the last place nothing happens.
void SearchResultsPanel::NextClick() {
    if (!m_browser || cbxWords->currentIndex() < 0)
        return;
    const std::int64_t count = placeCount();
    const int chosen = cbxWords->currentIndex();
    if (HitInPlace >= count) {
        if (chosen + 1 < cbxWords->count()) {
            cbxWords->setCurrentIndex(chosen + 1);
            ShowHit(Sender::Next);
        }
        // showChosenPlace has already set the arrows and the focus for the new place.
        return;
    }
    ++HitInPlace;
    try {
        const std::int32_t offset = m_browser->NextHit();
        if (offset >= 0)
            selectHit(offset);
    } catch (const DataError &error) {
        reportError(error);
    }
    btnPrev->setEnabled(true);
    btnNext->setEnabled(chosen < cbxWords->count() - 1 || HitInPlace < count);
    // A disabled button cannot keep the keyboard focus, so it passes to the other arrow when this
    // one has reached its end.
    if (!btnNext->isEnabled() && btnPrev->isEnabled())
        btnPrev->setFocus();
    else
        cbxWords->setFocus();
}

// Mirror of NextClick: at HitInPlace 1 it enters the place before, at that place's last hit. From
// the first hit of index 2, a place at index 1 with 4 hits is entered with HitInPlace 4.
void SearchResultsPanel::PreviousClick() {
    if (!m_browser || cbxWords->currentIndex() < 0)
        return;
    const int chosen = cbxWords->currentIndex();
    if (HitInPlace <= 1) {
        if (chosen > 0) {
            cbxWords->setCurrentIndex(chosen - 1);
            ShowHit(Sender::Prev);
        }
        return;
    }
    --HitInPlace;
    try {
        const std::int32_t offset = m_browser->PreviousHit();
        if (offset >= 0)
            selectHit(offset);
    } catch (const DataError &error) {
        reportError(error);
    }
    btnNext->setEnabled(true);
    btnPrev->setEnabled(chosen > 0 || HitInPlace > 1);
    if (!btnPrev->isEnabled() && btnNext->isEnabled())
        btnNext->setFocus();
    else
        cbxWords->setFocus();
}

void SearchResultsPanel::setToggleLook(bool gridsVisible) {
    // The button pictures what a click will do, not the present state: visible grids give the
    // picture and hint for hiding.
    btnShowSearchResult->setIcon(ToggleIcon(gridsVisible));
    const QString hint =
        gridsVisible ? QStringLiteral("ซ่อนผลการค้นหา") : QStringLiteral("แสดงผลการค้นหา");
    btnShowSearchResult->setToolTip(hint);
    btnShowSearchResult->setStatusTip(hint);
}

void SearchResultsPanel::ToggleResults() {
    // isHidden asks about the grid itself; isVisible would also be false while a parent is not yet
    // shown, and the toggle would then go the wrong way.
    const bool visible = stgWordFound->isHidden();
    stgWordFound->setVisible(visible);
    stgWhereFound->setVisible(visible);
    setToggleLook(visible);
    // A disabled splitter starts no drag, so ResultPanelHeight keeps its value while the grids are
    // hidden and returns with them.
    m_view->splSearch->setEnabled(visible);
    fitHeight();
}

void SearchResultsPanel::setGridsHeight(int height) {
    // Stored as asked, before any limit, so a panel squeezed in a short view grows back once there
    // is room.
    ResultPanelHeight = height;
    fitHeight();
}

void SearchResultsPanel::fitHeight() {
    const int least = TopHeight + BottomHeight;
    const int wanted = stgWordFound->isHidden() ? least : ResultPanelHeight;
    // The floor of 73 wins over the room in the view: 300 wanted with room for 180 gives 180, but
    // with room for 50 gives 73.
    setFixedHeight(std::max(least, std::min(wanted, m_view->roomForResults())));
}

void SearchResultsPanel::showAfresh() {
    formShow();
    m_view->reBodyVScroll();
}

void SearchResultsPanel::formShow() {
    // Disabled first, because showChosenPlace below enables those that have somewhere to go; when
    // it does not run, both stay disabled.
    for (controls::TRGNBtn *button : {btnPrev, btnNext})
        button->setEnabled(false);
    // The first volume opens at its first place with every hit marked, so that the hit keys and
    // the number boxes work at once; the search is the jump, and the query stays the search text.
    if (m_browser && cbxWords->count() > 0 && !VolumeShown) {
        cbxWords->setCurrentIndex(0);
        showChosenPlace(Sender::None, false);
    } else if (CurrentVolume() >= 1) {
        // Reached with no places to choose from or with a volume already shown: text and name are
        // loaded, but no hit is chosen.
        loadCurrentVolume();
    }
    btnPrev->setCaption(platform::FromWingdings(QString(QChar(0xE7))));
    btnNext->setCaption(platform::FromWingdings(QString(QChar(0xE8))));
    if (!isHidden() && !stgWhereFound->isHidden()) {
        // Comes last, since showing a place puts the focus into the text; the volume grid takes it
        // when it is not hidden.
        stgWhereFound->setFocus();
        setToggleLook(true);
    }
}

void SearchResultsPanel::reportError(const DataError &error) {
    m_host->showError(QStringLiteral("อ่านแฟ้มข้อมูลไม่ได้ (a data file cannot be read):\n") +
                          QString::fromLocal8Bit(error.path()),
                      QString::fromLocal8Bit(error.fault()));
}

} // namespace palora::views
