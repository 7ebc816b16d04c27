/*
 * Asks for a word, a collection and a volume, and runs the search from inside the dialog.
 * RunSearchBox fills a dialog on the stack and runs it; btnSearchClick then hands the choices to
 * the main window and calls its RunRequest while the dialog stays open. During that call
 * m_searching blocks a second search and closing, and ReportSearchProgress reaches the progress
 * bar through the global frmSearchBox. On success the query goes into the history file and the
 * dialog is accepted; on failure the buttons come back for another try.
 */
#include "shell/searchbox.h"

#include "controls/listrows.h"
#include "controls/readercolors.h"
#include "controls/trgnbtn.h"
#include "core/data/dataerror.h"
#include "core/search/searchfiles.h"
#include "core/search/searchhistory.h"
#include "guide/guidepage.h"
#include "platform/thaicodec.h"
#include "shell/mainwindow.h"
#include "shell/msgbox.h"
#include "shell/userdata.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QProgressBar>
#include <QSignalBlocker>
#include <QStandardPaths>

#include <algorithm>
#include <iterator>
#include <string>
#include <vector>

namespace palora::shell {

// Set at the end of the constructor and cleared by the destructor. It owns nothing, and users must
// check it for null.
TfrmSearchBox *frmSearchBox = nullptr;

namespace {

constexpr QSize WindowSize(608, 339);
// The value keeps blue in its high byte: 11 * 65536 + 82 * 256 + 108 = 741996.
const QColor TitleBackground = controls::readercolors::fromColorValue(741996); // RGB(108, 82, 11)

controls::TRGNBtn *RegionButton(QWidget *parent, const char *name, const QString &caption,
                                QRect place) {
    auto *button = new controls::TRGNBtn(caption, parent);
    button->setObjectName(QLatin1String(name));
    controls::useReaderColors(*button);
    button->setGeometry(place);
    button->setFocusPolicy(Qt::StrongFocus);
    return button;
}

QComboBox *DropDownList(QWidget *parent, const char *name, QPoint at, int width) {
    auto *list = new QComboBox(parent);
    list->setObjectName(QLatin1String(name));
    list->setGeometry(QRect(at, QSize(width, list->sizeHint().height())));
    return list;
}

QLabel *PlainLabel(QWidget *parent, const char *name, const QString &text, QPoint at) {
    auto *label = new QLabel(text, parent);
    label->setObjectName(QLatin1String(name));
    label->move(at);
    label->adjustSize();
    return label;
}

bool IsEnter(const QEvent *event) {
    if (event->type() != QEvent::KeyPress)
        return false;
    const int key = static_cast<const QKeyEvent *>(event)->key();
    return key == Qt::Key_Return || key == Qt::Key_Enter;
}

} // namespace

TfrmSearchBox::TfrmSearchBox(TfrmMain *main)
    : controls::SkinnedDialog(main, WindowSize), m_main(main) {
    setObjectName(QStringLiteral("frmSearchBox"));
    setModal(true);
    // Set before the children are made, so that their size hints and adjustSize() use this font.
    setFont(ThaiFont(QStringLiteral("AngsanaUPC"), 27));

    Label3 = new QLabel(QStringLiteral("ค้นหา"), this);
    Label3->setObjectName(QStringLiteral("Label3"));
    Label3->setGeometry(202, 47, 228, 37);
    Label3->setAlignment(Qt::AlignCenter);
    Label3->setAutoFillBackground(true);
    QPalette titleColours = Label3->palette();
    titleColours.setColor(QPalette::Window, TitleBackground);
    titleColours.setColor(QPalette::WindowText, Qt::white);
    Label3->setPalette(titleColours);
    controls::FitLabelText(Label3, ThaiFont(QStringLiteral("AngsanaUPC"), 27, true));

    RGNBtn7 = RegionButton(this, "RGNBtn7", QStringLiteral("?"), {167, 50, 32, 32});
    RGNBtn7->setStatusTip(QStringLiteral("ขอคำแนะนำการใช้งาน"));

    Label1 = PlainLabel(this, "Label1", QStringLiteral("คำที่ต้องการค้นหา"), {42, 97});
    // The installed Thai fonts are wider than the design's: the label must end before the box.
    Label1->setFixedWidth(180 - 42 - 4);
    controls::FitLabelText(Label1, font());
    edWordSearch = DropDownList(this, "edWordSearch", {180, 95}, 381);
    auto *queryEdit = new controls::ThaiLineEdit(edWordSearch);
    queryEdit->setAttribute(Qt::WA_InputMethodEnabled);
    queryEdit->setInputMethodHints(Qt::ImhNoAutoUppercase | Qt::ImhNoPredictiveText);
    edWordSearch->setLineEdit(queryEdit);
    // The history is offered in the list only: completing a query from it would search for
    // what the user did not type, and Return must never add to the list by itself.
    edWordSearch->setCompleter(nullptr);
    edWordSearch->setInsertPolicy(QComboBox::NoInsert);
    edWordSearch->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);

    Label2 = PlainLabel(this, "Label2", QStringLiteral("ค้นจาก"), {102, 151});
    cbxBooks = DropDownList(this, "cbxBooks", {159, 149}, 160);
    // The order matters: indexes 0 and 1 serve as collection numbers in applyPreset,
    // cbxBooksChange and the request argument.
    cbxBooks->addItems({QStringLiteral("พระไตรปิฎก"), QStringLiteral("อรรถกถา")});
    cbxBookNum = DropDownList(this, "cbxBookNum", {322, 148}, 161);

    ckbTogether = new QCheckBox(QStringLiteral("โดยอยู่ในข้อหรือหน้าเดียวกัน"), this);
    ckbTogether->setObjectName(QStringLiteral("ckbTogether"));
    ckbTogether->move(181, 202);
    ckbTogether->adjustSize();

    // The bar has the same top as the two buttons below, so they are hidden while it shows.
    pgbar1 = new QProgressBar(this);
    pgbar1->setObjectName(QStringLiteral("pgbar1"));
    pgbar1->setGeometry(48, 249, 511, 16);
    pgbar1->setRange(0, 100);
    pgbar1->setTextVisible(false);
    pgbar1->hide();

    btnSearch = RegionButton(this, "btnSearch", QStringLiteral("ค้นหา"), {196, 249, 101, 32});
    btnSearch->setDefault(true);
    btnSearch->setEnabled(false);
    btnClose = RegionButton(this, "btnClose", QStringLiteral("ปิด"), {306, 249, 101, 32});
    btnClose->setCancel(true);

    QWidget *const order[] = {edWordSearch, cbxBooks, cbxBookNum, ckbTogether,
                              btnSearch,    btnClose, RGNBtn7};
    for (std::size_t i = 1; i < std::size(order); ++i)
        setTabOrder(order[i - 1], order[i]);

    connect(edWordSearch, &QComboBox::editTextChanged, this, &TfrmSearchBox::edWordSearchChange);
    // activated comes only from the user's choice, so code that sets the index must call
    // cbxBooksChange itself.
    connect(cbxBooks, &QComboBox::activated, this, &TfrmSearchBox::cbxBooksChange);
    connect(btnSearch, &controls::TRGNBtn::clicked, this, &TfrmSearchBox::btnSearchClick);
    connect(btnClose, &controls::TRGNBtn::clicked, this, &TfrmSearchBox::btnCloseClick);
    connect(RGNBtn7, &controls::TRGNBtn::clicked, this, &TfrmSearchBox::RGNBtn7Click);
    for (QObject *control :
         {static_cast<QObject *>(queryEdit), static_cast<QObject *>(edWordSearch),
          static_cast<QObject *>(cbxBooks), static_cast<QObject *>(cbxBookNum)})
        control->installEventFilter(this);

    // FormCreate: an empty query, the Tipitaka and all its volumes.
    edWordSearch->clearEditText();
    cbxBooks->setCurrentIndex(0);
    cbxBooksChange();
    edWordSearch->setFocus(Qt::OtherFocusReason);
    frmSearchBox = this;
}

TfrmSearchBox::~TfrmSearchBox() {
    // If a newer dialog has taken the pointer over, it is left alone.
    if (frmSearchBox == this)
        frmSearchBox = nullptr;
}

QString TfrmSearchBox::HistoryPath() {
    return UserDataFile(QLatin1String(searchhistory::HistoryFileName));
}

void TfrmSearchBox::setQuery(const QString &query) {
    edWordSearch->setEditText(query);
    // Set directly as well, because editTextChanged does not come when the text is already the
    // same.
    btnSearch->setEnabled(!query.isEmpty());
}

void TfrmSearchBox::applyPreset(const SearchBoxPreset &preset) {
    if (preset.collection != 0 && preset.collection != 1)
        return;
    // The collection goes first, since cbxBooksChange refills the volume list and resets it to
    // entry 0. A preset of {1, 3} ends on entry 3, the third volume of Atthakatha; a volume beyond
    // the list, such as 999, leaves every volume chosen.
    cbxBooks->setCurrentIndex(preset.collection);
    cbxBooksChange();
    if (preset.volumeIndex > 0 && preset.volumeIndex < cbxBookNum->count())
        cbxBookNum->setCurrentIndex(preset.volumeIndex);
}

void TfrmSearchBox::showEvent(QShowEvent *event) {
    controls::SkinnedDialog::showEvent(event);
    // A spontaneous show comes from the window system, such as after minimizing, and needs no new
    // read of the history.
    if (!event->spontaneous())
        FormShow();
}

void TfrmSearchBox::FormShow() {
    const QString path = HistoryPath();
    if (path.isEmpty() || !QFileInfo::exists(path))
        return;
    const std::vector<std::string> history =
        searchhistory::ReadHistory(QFile::encodeName(path).toStdString());
    QStringList shown;
    shown.reserve(static_cast<qsizetype>(history.size()));
    for (const std::string &entry : history)
        shown.append(platform::FromWindows874(entry));
    // The list is replaced; the query as typed stays.
    const QString typed = edWordSearch->currentText();
    // clear() empties the edit line too; without the blocker that would reach edWordSearchChange
    // and turn the search button off and on again.
    const QSignalBlocker quiet(edWordSearch);
    edWordSearch->clear();
    edWordSearch->addItems(shown);
    // Adding to an empty list selects its first entry, so the selection is taken back before the
    // typed text returns.
    edWordSearch->setCurrentIndex(-1);
    edWordSearch->setEditText(typed);
}

void TfrmSearchBox::cbxBooksChange() {
    const bool atthakatha = cbxBooks->currentIndex() == 1;
    const std::vector<std::string> &labels = searchproc::VolumeLabels(
        atthakatha ? searchproc::Collection::Atthakatha : searchproc::Collection::Tipitaka);
    // Every volume is entry 0, so entry n is the nth label.
    QStringList entries{QStringLiteral("ทุกเล่ม")};
    for (const std::string &label : labels)
        entries.append(QStringLiteral("เล่มที่ ") + QString::fromStdString(label));
    cbxBookNum->clear();
    cbxBookNum->addItems(entries);
    cbxBookNum->setCurrentIndex(0);
}

void TfrmSearchBox::edWordSearchChange() {
    btnSearch->setEnabled(!edWordSearch->currentText().isEmpty());
}

bool TfrmSearchBox::eventFilter(QObject *watched, QEvent *event) {
    // With an empty query the button is off, and Enter goes on to the base class; otherwise the
    // key is consumed and the watched control does not see it.
    if (IsEnter(event) && btnSearch->isEnabled()) {
        btnSearchClick();
        return true;
    }
    return controls::SkinnedDialog::eventFilter(watched, event);
}

void TfrmSearchBox::btnSearchClick() {
    // A hidden button still counts as enabled, so during a search it is the flag that stops Enter
    // from starting a second one through eventFilter.
    if (m_searching || !btnSearch->isEnabled())
        return;
    const QString query = edWordSearch->currentText();
    m_searching = true;
    btnSearch->hide();
    btnClose->hide();
    pgbar1->setValue(0);
    pgbar1->show();
    // Painted at once, since RunRequest below is called before control returns to the event loop.
    pgbar1->repaint();

    m_main->setSearchText(query);
    const int volumeIndex = cbxBookNum->currentIndex();
    // Entry 0, every volume, is sent as 999, and so is no selection; entry 3 is sent as 3.
    m_main->setSearchVolume(volumeIndex <= 0 ? 999 : volumeIndex);
    m_main->setRequest(SearchRequest);
    // The check box adds 16 to the collection index: Atthakatha with the box ticked is 1 + 16 =
    // 17.
    m_main->setRequestArg(cbxBooks->currentIndex() + (ckbTogether->isChecked() ? 16 : 0));
    m_main->RunRequest();
    // Cleared before the failure branch, or reject() would go on refusing to close the dialog
    // after a failed search.
    m_searching = false;

    if (m_main->searchFailed()) {
        edWordSearch->setFocus(Qt::OtherFocusReason);
        btnSearch->show();
        btnClose->show();
        pgbar1->hide();
        return;
    }
    // Saved while the dialog is still open; a failure to save is shown but does not undo the
    // search.
    saveHistory(query);
    accept();
}

void TfrmSearchBox::saveHistory(const QString &query) {
    const QString path = HistoryPath();
    if (path.isEmpty())
        return;
    // The file holds the list the dialog shows, in bytes: entries the code page cannot show
    // are saved as they were read.
    const std::string file = QFile::encodeName(path).toStdString();
    QDir().mkpath(QFileInfo(path).absolutePath());
    try {
        searchhistory::SaveQuery(file, platform::ToWindows874(query));
    } catch (const DataError &error) {
        // The search itself succeeded; only the history misses this query.
        m_main->showError(
            QStringLiteral("บันทึกประวัติการค้นหาไม่ได้ (the search history cannot be saved):\n") +
                QFile::decodeName(error.path().c_str()),
            QString::fromLocal8Bit(error.fault()));
    }
}

void TfrmSearchBox::btnCloseClick() { reject(); }

void TfrmSearchBox::RGNBtn7Click() {
    guide::RunGuide(m_main, this, guide::SearchDialogCaller, guide::SearchTopic);
}

int TfrmSearchBox::exec() {
    // QDialog's own modal run ends when the dialog hides, and the guide hides it for a while:
    // this run ends only when the dialog is done.
    QEventLoop loop;
    connect(this, &QDialog::finished, &loop, &QEventLoop::quit);
    // accept() changes this; closing the dialog leaves it at Rejected.
    setResult(Rejected);
    show();
    loop.exec(QEventLoop::DialogExec);
    return result();
}

void TfrmSearchBox::reject() {
    // Esc while the search runs must not close the window under it.
    if (!m_searching)
        controls::SkinnedDialog::reject();
}

void RunSearchBox(TfrmMain *main, const QString &query,
                  const std::optional<SearchBoxPreset> &preset) {
    TfrmSearchBox dialog(main);
    dialog.setQuery(query);
    // Without a preset the constructor's choice stays: the Tipitaka, every volume.
    if (preset)
        dialog.applyPreset(*preset);
    dialog.exec();
}

std::optional<SearchBoxPreset> PresetForView(RequestCode bookCode, int lastSearchCollection,
                                             int resultsVolume) {
    switch (CollectionOf(bookCode)) {
    case SearchCollectionCode: return SearchBoxPreset{lastSearchCollection, resultsVolume};
    case TipitakaCollection:
    case AtthakathaCollection:
        // Book indexes count from 0, while entry 0 of the volume list is every volume: index 4
        // becomes entry 5.
        return SearchBoxPreset{CollectionOf(bookCode), IndexOf(bookCode) + 1};
    default: return std::nullopt;
    }
}

void ShowSearchBoxFromView(TfrmMain *main, const QString &selectedText, RequestCode bookCode,
                           int resultsVolume, int resultsCollection) {
    // Cleared first, so that a failure left from an earlier search is not taken for this one's
    // when the user closes without searching.
    main->setSearchFailed(false);
    // PresetForView takes the collection before the volume, the reverse of this function's order;
    // both are ints, so a swap would compile unnoticed.
    RunSearchBox(main, selectedText, PresetForView(bookCode, resultsCollection, resultsVolume));
    main->setBookClosed(false);
    main->UpdateMainPage();
}

void ReportSearchProgress(int percent) {
    // With no dialog alive there is no bar to draw, and the report is dropped.
    if (frmSearchBox == nullptr)
        return;
    frmSearchBox->pgbar1->setValue(std::clamp(percent, 0, 100));
    frmSearchBox->pgbar1->repaint();
}

} // namespace palora::shell
