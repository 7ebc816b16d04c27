#include "views/saraview.h"

#include "controls/listrows.h"
#include "controls/menulooks.h"
#include "controls/tmyrichedit.h"
#include "controls/viewicons.h"
#include "core/data/libraryfolders.h"
#include "core/data/saraproc.h"
#include "platform/fontmap.h"
#include "platform/thaicodec.h"
#include "views/citation.h"
#include "views/printing.h"
#include "views/readerhost.h"
#include "views/requestcode.h"
#include "views/textplaces.h"
#include "views/viewparts.h"

#include <QApplication>
#include <QClipboard>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPrinter>
#include <QTextBlock>
#include <QTextCursor>
#include <QVBoxLayout>

#include <algorithm>
#include <functional>

namespace palora::views {

namespace {

const QColor HeadwordBlue(0, 0, 255);
constexpr int ListWidth = 207;
constexpr int FunctionsWidth = 170;
constexpr int ItemHeight = 36;
// Typed text beyond this takes no part in the lookup.
constexpr std::size_t LookupLimit = 255;

// The list box: no search by typing (the word box does the finding), and a choice reported
// after the list has moved its selection: a left click on a line, even the one already selected,
// a drag to another line, or a key that moves the selection. Only the left button selects.
class HeadwordList : public QListWidget {
public:
    using QListWidget::QListWidget;

    std::function<void()> chose;

    void keyboardSearch(const QString &) override {}

protected:
    void mousePressEvent(QMouseEvent *event) override {
        if (event->button() != Qt::LeftButton) {
            event->accept();
            return;
        }
        QListWidget::mousePressEvent(event);
        if (itemAt(event->position().toPoint()) != nullptr)
            chose();
    }
    void mouseMoveEvent(QMouseEvent *event) override {
        const int before = currentRow();
        QListWidget::mouseMoveEvent(event);
        if ((event->buttons() & Qt::LeftButton) && currentRow() != before)
            chose();
    }
    void keyPressEvent(QKeyEvent *event) override {
        const int before = currentRow();
        QListWidget::keyPressEvent(event);
        if (currentRow() != before)
            chose();
    }
};

QToolButton *PlaceFunction(QToolButton *button, int left) {
    button->setIconSize(QSize(30, 30));
    button->setGeometry(left, 3, 40, 40);
    return button;
}

// How many of the first bytes of `word` and `typed` agree.
std::size_t CommonBeginning(const std::string &word, const std::string &typed) {
    const std::size_t most = std::min(word.size(), typed.size());
    const auto [mismatch, unused] =
        std::mismatch(typed.begin(), typed.begin() + most, word.begin());
    return static_cast<std::size_t>(mismatch - typed.begin());
}

} // namespace

TfrmSara::TfrmSara(ReaderHost *host, QWidget *parent) : ReadingWindow(host, "frmSara", parent) {
    BookKey = EncyclopediaKey;
    resize(650, 453);
    Paint(this, WindowColor);
    setFont(platform::MapFont(QStringLiteral("AngsanaUPC"), 27));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    // The top strip is placed by hand: the word box runs under the function panel, which
    // stands above it at the right edge.
    Panel1 = new QWidget(this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    Panel1->setFixedHeight(TitleHeight);
    Label1 = new QLabel(QStringLiteral("คำศัพท์"), Panel1);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setGeometry(4, 4, 55, 36);
    // The substitute font runs wider than the one the strip was drawn for: the caption shrinks
    // until it fits its box rather than lose its last letter under the word box.
    for (int pixels = 26;
         pixels > 12 && Label1->fontMetrics().horizontalAdvance(Label1->text()) > Label1->width();
         --pixels)
        Label1->setFont(platform::MapFont(QStringLiteral("AngsanaUPC"), pixels));
    // The word box does not switch the keyboard layout when it gets or loses the focus (there is
    // no portable way to): it asks input methods for Thai and takes whatever they deliver.
    edWord = new controls::ThaiLineEdit(Panel1);
    edWord->setObjectName(QStringLiteral("edWord"));
    edWord->setGeometry(63, 1, 100, 44);
    edWord->setAttribute(Qt::WA_InputMethodEnabled);
    edWord->setInputMethodHints(Qt::ImhNoAutoUppercase | Qt::ImhNoPredictiveText);
    edWord->installEventFilter(this);
    pnFunc = new QWidget(Panel1);
    pnFunc->setObjectName(QStringLiteral("pnFunc"));
    pnFunc->setFixedSize(FunctionsWidth, TitleHeight);
    Paint(pnFunc, WindowColor);
    btnCopy = PlaceFunction(FlatButton(pnFunc, ViewIcon::Copy, QStringLiteral("คัดลอกข้อความ")), 2);
    btnCopy->setEnabled(false);
    btnSwapAlign =
        PlaceFunction(FlatButton(pnFunc, ViewIcon::Copy, QStringLiteral("สลับชิดซ้าย-ขวา")), 43);
    btnSwapAlign->setIcon(IconFor(ViewIcon::SwapSides));
    btnPrint = PlaceFunction(FlatButton(pnFunc, ViewIcon::Print, QStringLiteral("พิมพ์")), 83);
    btnClose = PlaceFunction(FlatButton(pnFunc, ViewIcon::Close, QStringLiteral("ปิด")), 123);
    pnFunc->raise();
    layout->addWidget(Panel1);

    splSara = new QSplitter(Qt::Horizontal, this);
    splSara->setObjectName(QStringLiteral("splSara"));
    splSara->setHandleWidth(3);
    splSara->setChildrenCollapsible(false);
    reBody = new controls::TMyRichEdit(splSara);
    SetUpReadingText(reBody);
    reBody->setFont(font());
    auto *list = new HeadwordList(splSara);
    lsbWord = list;
    lsbWord->setObjectName(QStringLiteral("lsbWord"));
    lsbWord->setSelectionMode(QAbstractItemView::SingleSelection);
    lsbWord->setUniformItemSizes(true);
    controls::SetFixedRowHeight(lsbWord, ItemHeight);
    QPalette listColours = lsbWord->palette();
    listColours.setColor(QPalette::Base, TextBackground);
    lsbWord->setPalette(listColours);
    splSara->addWidget(reBody);
    splSara->addWidget(lsbWord);
    splSara->setStretchFactor(0, 1);
    splSara->setStretchFactor(1, 0);
    splSara->setSizes({width() - ListWidth - splSara->handleWidth(), ListWidth});
    layout->addWidget(splSara, 1);

    stbar = MakeStatusBar(this, &btnBookSwitch);
    QFont statusFont = platform::MapFont(QStringLiteral("AngsanaUPC"), 21);
    statusFont.setBold(true);
    stbar->setFont(statusFont);
    layout->addWidget(stbar);

    m_menuLook = new controls::ReadingMenuLook(this);
    PopupMenu1 = new QMenu(this);
    Copy1 = PopupMenu1->addAction(QStringLiteral("คัดลอกคำศัพท์"));
    N1 = PopupMenu1->addSeparator();
    imnAlign = PopupMenu1->addAction(QStringLiteral("ชิดขอบซ้าย"));
    PopupMenu2 = new QMenu(this);
    pimCopy = PopupMenu2->addAction(QStringLiteral("คัดลอกข้อความ"));
    pimCopyWithReference = PopupMenu2->addAction(QStringLiteral("คัดลอกพร้อมที่มา"));
    pimSelPrint = PopupMenu2->addAction(QStringLiteral("พิมพ์ข้อความที่เลือกไว้"));
    N3 = PopupMenu2->addSeparator();
    N4 = PopupMenu2->addAction(QStringLiteral("ชิดขอบขวา"));
    for (QMenu *menu : {PopupMenu1, PopupMenu2}) {
        menu->setFont(font());
        m_menuLook->applyTo(menu);
    }
    lsbWord->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(lsbWord, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &at) { PopupMenu1->exec(lsbWord->viewport()->mapToGlobal(at)); });
    reBody->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(reBody, &QWidget::customContextMenuRequested, this, [this](const QPoint &at) {
        PopupMenu2Popup();
        PopupMenu2->exec(reBody->viewport()->mapToGlobal(at));
    });

    list->chose = [this] { lsbWordClick(); };
    connect(edWord, &QLineEdit::textChanged, this, &TfrmSara::edWordChange);
    connect(reBody, &QPlainTextEdit::selectionChanged, this, &TfrmSara::reBodySelectionChange);
    reportPlaceChanges(reBody);
    reportTextSizeWheel(reBody);
    connect(Copy1, &QAction::triggered, this, &TfrmSara::Copy1Click);
    connect(pimCopy, &QAction::triggered, this, &TfrmSara::pimCopyClick);
    connect(pimCopyWithReference, &QAction::triggered, this, &TfrmSara::pimCopyWithReferenceClick);
    // A copy button that is enabled by a selection and then did nothing would puzzle: it
    // copies as the menu item does.
    connect(btnCopy, &QToolButton::clicked, this, &TfrmSara::pimCopyClick);
    connect(imnAlign, &QAction::triggered, this, &TfrmSara::imnAlignClick);
    connect(N4, &QAction::triggered, this, &TfrmSara::imnAlignClick);
    connect(btnSwapAlign, &QToolButton::clicked, imnAlign, &QAction::trigger);
    connect(btnPrint, &QToolButton::clicked, this, &TfrmSara::btnPrintClick);
    connect(pimSelPrint, &QAction::triggered, this, &TfrmSara::pimSelPrintClick);
    connect(btnClose, &QToolButton::clicked, this, &TfrmSara::btnCloseClick);
    connect(btnBookSwitch, &QToolButton::clicked, this, &TfrmSara::pressBookSwitch);

    FormCreate();
    setTextPercent(host->textPercent());
    setWrapLines(host->wrapLines());
}

TfrmSara::~TfrmSara() = default;

void TfrmSara::FormCreate() {
    saraproc::SetFolder(OthersFolder(host().libraryFolder()));
    m_words = saraproc::LoadWordList().value_or(std::vector<std::string>());
    QStringList lines;
    lines.reserve(static_cast<qsizetype>(m_words.size()));
    for (const std::string &word : m_words)
        lines.append(platform::FromWindows874(word));
    lsbWord->addItems(lines);
}

void TfrmSara::showEvent(QShowEvent *event) {
    ReadingWindow::showEvent(event);
    if (!m_shownOnce) {
        m_shownOnce = true;
        FormShow();
    }
}

void TfrmSara::FormShow() {
    layOutTopStrip();
    PlaceBookSwitch(btnBookSwitch);
}

void TfrmSara::resizeEvent(QResizeEvent *event) {
    ReadingWindow::resizeEvent(event);
    layOutTopStrip();
}

void TfrmSara::layOutTopStrip() {
    pnFunc->move(width() - FunctionsWidth, 0);
    // As wide as the function panel's left edge: its last stretch lies under the panel, so the
    // text keeps clear of it.
    const int hidden = edWord->x();
    edWord->resize(pnFunc->x(), edWord->height());
    edWord->setTextMargins(0, 0, hidden, 0);
}

int TfrmSara::selectedHeadword() const {
    const QList<QListWidgetItem *> selected = lsbWord->selectedItems();
    return selected.isEmpty() ? -1 : lsbWord->row(selected.first());
}

bool TfrmSara::listAtRight() const { return splSara->indexOf(lsbWord) == 1; }

// Only the user's choices in the list show an article; the program's selections do not.
void TfrmSara::selectQuietly(int row) { lsbWord->setCurrentRow(row); }

void TfrmSara::selectHeadword(int index) {
    selectQuietly(index);
    lsbWordClick();
}

void TfrmSara::lsbWordClick() {
    if (selectedHeadword() < 0)
        return;
    // The word box runs the lookup, which may select an earlier line: read the selection again.
    edWord->setText(lsbWord->item(selectedHeadword())->text());
    showArticle(selectedHeadword());
}

void TfrmSara::lookUp(const QString &word) {
    // The first line of a selection, as a word box holds one line.
    edWord->setText(word.section(QChar::ParagraphSeparator, 0, 0).trimmed());
    showArticle(selectedHeadword());
    focusText();
}

void TfrmSara::showArticle(int row) {
    if (row < 0 || static_cast<std::size_t>(row) >= m_words.size())
        return;

    // Plain text loads in the format at the caret, which sits on the last bold blue headword.
    QTextCharFormat plain;
    plain.setFontWeight(QFont::Normal);
    plain.setForeground(QColor(0, 0, 0));
    QTextCursor everything(reBody->document());
    everything.select(QTextCursor::Document);
    everything.setCharFormat(plain);
    reBody->setCurrentCharFormat(plain);

    saraproc::SetFolder(OthersFolder(host().libraryFolder()));
    if (const std::optional<std::string> article = saraproc::LoadEntry(row))
        reBody->loadWindows874Text(*article);
    highlightHeadword(static_cast<int>(m_words[static_cast<std::size_t>(row)].size()));

    QTextCursor start(reBody->document());
    reBody->setTextCursor(start);
    reBody->ensureCursorVisible();
    reBodySelectionChange();
}

void TfrmSara::highlightHeadword(int length) {
    // One byte is one character, so the headword's bytes count its characters; a line break
    // counts one.
    const int characters = reBody->document()->characterCount() - 1;
    QTextCursor headword(reBody->document());
    headword.setPosition(std::min(length, characters), QTextCursor::KeepAnchor);
    if (!headword.hasSelection())
        return;
    QTextCharFormat bold;
    bold.setFontWeight(QFont::Bold);
    bold.setForeground(HeadwordBlue);
    headword.mergeCharFormat(bold);
}

void TfrmSara::edWordChange() {
    std::string typed = platform::ToWindows874(edWord->text());
    typed.resize(std::min(typed.size(), LookupLimit));
    if (m_words.empty())
        return;
    if (typed.empty()) {
        selectQuietly(0);
        return;
    }
    // A headword matches at length L when its first L bytes are the typed text's; the longest
    // such L wins, and among its matches the first line. One pass finds both.
    std::size_t best = 0;
    int bestRow = -1;
    for (std::size_t row = 0; row < m_words.size(); ++row) {
        const std::size_t common = CommonBeginning(m_words[row], typed);
        if (common > best) {
            best = common;
            bestRow = static_cast<int>(row);
            if (best == typed.size())
                break;
        }
    }
    if (bestRow >= 0)
        selectQuietly(bestRow);
}

bool TfrmSara::edWordKeyPress(int key) {
    if (key != Qt::Key_Return && key != Qt::Key_Enter)
        return false;
    const int row = selectedHeadword();
    if (row >= 0) {
        edWord->setText(lsbWord->item(row)->text());
        lsbWordClick();
    }
    return true;
}

bool TfrmSara::eventFilter(QObject *watched, QEvent *event) {
    if (watched == edWord && event->type() == QEvent::KeyPress &&
        edWordKeyPress(static_cast<QKeyEvent *>(event)->key()))
        return true;
    return ReadingWindow::eventFilter(watched, event);
}

void TfrmSara::imnAlignClick() {
    const QList<int> sizes = splSara->sizes();
    const int listWidth = sizes.value(splSara->indexOf(lsbWord), ListWidth);
    const bool toLeft = listAtRight();
    splSara->insertWidget(0, toLeft ? static_cast<QWidget *>(lsbWord) : reBody);
    const int rest = std::max(0, splSara->width() - listWidth - splSara->handleWidth());
    splSara->setSizes(toLeft ? QList<int>{listWidth, rest} : QList<int>{rest, listWidth});
    imnAlign->setText(toLeft ? QStringLiteral("ชิดขอบขวา") : QStringLiteral("ชิดขอบซ้าย"));
    N4->setText(toLeft ? QStringLiteral("ชิดขอบซ้าย") : QStringLiteral("ชิดขอบขวา"));
}

void TfrmSara::Copy1Click() {
    const int row = selectedHeadword();
    if (row < 0)
        return;
    QGuiApplication::clipboard()->setText(lsbWord->item(row)->text());
}

void TfrmSara::pimCopyClick() { reBody->copy(); }

void TfrmSara::pimCopyWithReferenceClick() {
    const int row = selectedHeadword();
    if (row >= 0 && reBody->textCursor().hasSelection())
        CopyWithCitation(*reBody, EncyclopediaCitation(lsbWord->item(row)->text()));
}

LineFacts TfrmSara::factsOfLine(int line) const {
    const int row = selectedHeadword();
    const QString headword = row >= 0 ? lsbWord->item(row)->text() : QString();
    return {EncyclopediaKey + QStringLiteral(" : ") + headword, 0, 0, FirstWords(*reBody, line)};
}

void TfrmSara::setTextPercent(int percent) { reBody->setTextPercent(percent); }

void TfrmSara::readerKey(controls::ReaderKeyAction action) {
    if (action == controls::ReaderKeyAction::CopyWithReference)
        pimCopyWithReferenceClick();
    else
        ReadingWindow::readerKey(action);
}

void TfrmSara::PopupMenu2Popup() {
    pimCopy->setEnabled(reBody->textCursor().hasSelection());
    pimCopyWithReference->setEnabled(pimCopy->isEnabled());
    pimSelPrint->setEnabled(pimCopy->isEnabled());
}

void TfrmSara::reBodySelectionChange() {
    const std::string selected = reBody->selectedBytes();
    host().setSearchText(platform::FromWindows874(selected));
    btnCopy->setEnabled(!selected.empty());
}

// The plain and encyclopedia views list the open books sorted.
void TfrmSara::pressBookSwitch() { host().showOpenBooks(this, true); }
void TfrmSara::pressPrint() { btnPrintClick(); }

// The whole article, or the selection, at once: the encyclopedia has no print dialog of its own.
void TfrmSara::btnPrintClick() {
    printArticle(reBody->textCursor().hasSelection() ? RangeChoice::Kind::Selection
                                                     : RangeChoice::Kind::All);
}

void TfrmSara::pimSelPrintClick() {
    if (reBody->textCursor().hasSelection())
        printArticle(RangeChoice::Kind::Selection);
}

void TfrmSara::printArticle(RangeChoice::Kind range) {
    const auto printer = NewPrinter();
    if (!CanPrintWithoutDialog(*printer)) {
        const auto choice = AskPrinter(this, *printer, range);
        if (!choice)
            return;
        range = choice->kind;
    }
    const QString title = QStringLiteral("สารานุกรมพระไตรปิฎก");
    PrintJob job = JobFromText(*reBody, title);
    if (range == RangeChoice::Kind::Selection) {
        job.sheets =
            SelectionSheets(*reBody, printplan::SheetNumbering(1), RowsOnPaper(job, *printer));
    } else {
        job.jobName = title + QStringLiteral(" : ") + edWord->text();
        job.firstBodyRow = 3;
        job.boldFirstLine = true; // the headword line
        job.sheets = printplan::PlanLines(printplan::SheetNumbering(1),
                                          {0, static_cast<int>(job.lines.size())},
                                          RowsOnPaper(job, *printer));
    }
    if (!job.sheets.empty())
        PrintNow(this, *printer, job);
}

void TfrmSara::focusText() { reBody->setFocus(); }

std::optional<places::Place> TfrmSara::place() const {
    const int headword = selectedHeadword();
    if (headword < 0 || reBody->document()->isEmpty())
        return std::nullopt;
    places::Place place;
    place.book = {EncyclopediaCollection, headword};
    place.line = reBody->topLine();
    place.selection = SelectionIn(*reBody);
    return place;
}

bool TfrmSara::showPlace(const places::Place &place) {
    return ShowLineAndSelection(*reBody, place.line, place.selection);
}

} // namespace palora::views
