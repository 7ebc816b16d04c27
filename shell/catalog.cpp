#include "shell/catalog.h"

#include "controls/readercolors.h"
#include "controls/trgnbtn.h"
#include "core/data/attaproc.h"
#include "core/data/cataloglists.h"
#include "core/data/chantbooks.h"
#include "core/data/dataerror.h"
#include "core/data/libraryfolders.h"
#include "core/data/libraryparts.h"
#include "core/data/milinproc.h"
#include "core/data/puttaproc.h"
#include "core/data/saraproc.h"
#include "core/data/tipiproc.h"
#include "core/data/wisutproc.h"
#include "platform/thaicodec.h"
#include "shell/mainwindow.h"
#include "shell/missingpart.h"
#include "shell/viewnames.h"

#include <QFocusEvent>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QStyledItemDelegate>

#include <functional>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

namespace palora::shell {

namespace {

constexpr QSize WindowSize(673, 463);
constexpr int ItemHeight = 26;
constexpr int StripHeight = 37;

// Captions by which "เปิด" tells a single book's headings from a plain list.
const QString MilindapanhaCaption = QStringLiteral("มิลินทปัญหา");
const QString VisuddhimaggaCaption = QStringLiteral("วิสุทธิมรรค");
const QString BuddhadhammaCaption = QStringLiteral("พุทธธรรม");

// The list box: Return typed in it and a double click anywhere in it go to the window, and a
// press below the last line leaves the selection alone, as a list box of the platform did. A
// line the library lacks takes no press and no double click: neither may open another line.
class BookList : public QListWidget {
public:
    using QListWidget::QListWidget;

    std::function<void(int key)> keyPressed;
    std::function<void()> doubleClicked;

protected:
    void keyPressEvent(QKeyEvent *event) override {
        if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
            event->accept();
            keyPressed('\r');
            return;
        }
        QListWidget::keyPressEvent(event);
    }

    void focusInEvent(QFocusEvent *event) override {
        QListWidget::focusInEvent(event);
        // The view makes the first line current on focus without selecting it; the arrow
        // keys would then skip it.
        if (selectionModel() != nullptr && !selectionModel()->hasSelection())
            selectionModel()->setCurrentIndex(QModelIndex(), QItemSelectionModel::NoUpdate);
    }

    void mousePressEvent(QMouseEvent *event) override {
        if (!enabledAt(event->position().toPoint())) {
            setFocus(Qt::MouseFocusReason);
            event->accept();
            return;
        }
        QListWidget::mousePressEvent(event);
    }

    void mouseDoubleClickEvent(QMouseEvent *event) override {
        const QModelIndex at = indexAt(event->position().toPoint());
        if (at.isValid() && !(at.flags() & Qt::ItemIsEnabled)) {
            event->accept();
            return;
        }
        QListWidget::mouseDoubleClickEvent(event);
        if (event->button() == Qt::LeftButton)
            doubleClicked();
    }

private:
    bool enabledAt(QPoint point) const {
        const QModelIndex at = indexAt(point);
        return at.isValid() && (at.flags() & Qt::ItemIsEnabled);
    }
};

// The list's rows, all one height. A line the library lacks carries its mark at the right end,
// where no long name can push it out of sight: the name is cut short before it instead.
class CatalogLineDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override {
        return {QStyledItemDelegate::sizeHint(option, index).width(), ItemHeight};
    }

    void paint(QPainter *painter, const QStyleOptionViewItem &option,
               const QModelIndex &index) const override {
        const QString mark = index.data(TfrmCntBook::AbsentMarkRole).toString();
        if (mark.isEmpty()) {
            QStyledItemDelegate::paint(painter, option, index);
            return;
        }
        constexpr int gap = 8;
        QStyleOptionViewItem named(option);
        named.rect.setRight(option.rect.right() - option.fontMetrics.horizontalAdvance(mark) -
                            2 * gap);
        QStyledItemDelegate::paint(painter, named, index);
        painter->save();
        painter->setPen(option.palette.color(QPalette::Disabled, QPalette::Text));
        painter->drawText(option.rect.adjusted(0, 0, -gap, 0), Qt::AlignRight | Qt::AlignVCenter,
                          mark);
        painter->restore();
    }
};

controls::TRGNBtn *RegionButton(QWidget *parent, const QString &caption, QRect place) {
    auto *button = new controls::TRGNBtn(caption, parent);
    controls::useReaderColors(*button);
    button->setGeometry(place);
    return button;
}

QStringList ThaiLines(const std::vector<std::string> &lines) {
    QStringList shown;
    shown.reserve(static_cast<qsizetype>(lines.size()));
    for (const std::string &line : lines)
        shown.append(platform::FromWindows874(line));
    return shown;
}

} // namespace

TfrmCntBook::TfrmCntBook(TfrmMain *main) : controls::SkinnedDialog(main, WindowSize), m_main(main) {
    setObjectName(QStringLiteral("frmCntBook"));
    setFont(ThaiFont(QStringLiteral("AngsanaUPC"), 27));

    struct CollectionButton {
        controls::TRGNBtn **button;
        const char *name;
        const char *caption;
        int tag;
        QRect place;
    };
    const CollectionButton collections[] = {
        {&btnTripiList, "btnTripiList", "พระไตรปิฎก", TipitakaCollection, {504, 50, 135, 32}},
        {&btnAttaList, "btnAttaList", "อรรถกถา", AtthakathaCollection, {504, 89, 135, 32}},
        {&btnMilinList, "btnMilinList", "มิลินทปัญหา", MilindapanhaCollection, {504, 128, 135, 32}},
        {&btnWisutList, "btnWisutList", "วิสุทธิมรรค", VisuddhimaggaCollection, {504, 167, 135, 32}},
        {&RGNBtn1, "RGNBtn1", "พุทธธรรม", BuddhadhammaCollection, {505, 207, 135, 32}},
        {&btnSara, "btnSara", "สารานุกรม", EncyclopediaCollection, {504, 247, 135, 32}},
        {&btnReadMine, "btnReadMine", "บทสวดต่างๆ", ChantCollection, {504, 285, 135, 32}},
    };
    for (const CollectionButton &collection : collections) {
        controls::TRGNBtn *button =
            RegionButton(this, QString::fromUtf8(collection.caption), collection.place);
        button->setObjectName(QLatin1String(collection.name));
        button->setProperty("Tag", collection.tag);
        button->installEventFilter(this);
        connect(button, &controls::TRGNBtn::clicked, this, &TfrmCntBook::btnTripiListClick);
        *collection.button = button;
    }

    btnClose = RegionButton(this, QStringLiteral("ปิด"), {253, 373, 173, 32});
    btnClose->setObjectName(QStringLiteral("btnClose"));
    btnClose->setCancel(true);
    btnClose->installEventFilter(this);
    connect(btnClose, &controls::TRGNBtn::clicked, this, &QDialog::reject);

    gbxBookName = new QGroupBox(QStringLiteral("พระไตรปิฎก ฉบับภาษาไทย"), this);
    gbxBookName->setObjectName(QStringLiteral("gbxBookName"));
    gbxBookName->setGeometry(29, 39, 429, 316);
    gbxBookName->setFocusPolicy(Qt::NoFocus);

    // The list fills the group box under its caption, above the strip with the two buttons,
    // inside a frame of 2 pixels.
    constexpr int frame = 2;
    const int stripTop = gbxBookName->height() - frame - StripHeight;
    auto *list = new BookList(gbxBookName);
    lsbBookIndex = list;
    lsbBookIndex->setObjectName(QStringLiteral("lsbBookIndex"));
    lsbBookIndex->setGeometry(frame, stripTop - 239, 425, 239);
    lsbBookIndex->setFont(ThaiFont(QStringLiteral("EucrosiaUPC"), 21, true));
    lsbBookIndex->setItemDelegate(new CatalogLineDelegate(lsbBookIndex));
    lsbBookIndex->setUniformItemSizes(true);
    lsbBookIndex->setSelectionMode(QAbstractItemView::SingleSelection);
    lsbBookIndex->setEditTriggers(QAbstractItemView::NoEditTriggers);
    lsbBookIndex->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    lsbBookIndex->setTextElideMode(Qt::ElideNone);
    lsbBookIndex->installEventFilter(this);
    list->keyPressed = [this](int key) { lsbBookIndexKeyPress(key); };
    list->doubleClicked = [this] { btnOpenBookClick(); };
    connect(lsbBookIndex, &QListWidget::itemSelectionChanged, this, [this] {
        if (!m_programSelection)
            lsbBookIndexClick();
    });
    // A click on the line already selected changes no selection but is a click all the same.
    connect(lsbBookIndex, &QAbstractItemView::clicked, this, &TfrmCntBook::lsbBookIndexClick);

    lbMissingPart = new QLabel(gbxBookName);
    lbMissingPart->setObjectName(QStringLiteral("lbMissingPart"));
    lbMissingPart->setGeometry(lsbBookIndex->geometry().adjusted(24, 0, -24, 0));
    lbMissingPart->setFont(ThaiFont(QStringLiteral("EucrosiaUPC"), 21, true));
    lbMissingPart->setWordWrap(true);
    lbMissingPart->setAlignment(Qt::AlignCenter);
    lbMissingPart->setAttribute(Qt::WA_TransparentForMouseEvents);
    lbMissingPart->hide();

    auto *strip = new QWidget(gbxBookName);
    strip->setObjectName(QStringLiteral("pnButtons"));
    strip->setGeometry(frame, stripTop, 425, StripHeight);
    btnContent = RegionButton(strip, QStringLiteral("ดูสารบัญ"), {37, 3, 173, 32});
    btnContent->setObjectName(QStringLiteral("btnContent"));
    btnContent->setEnabled(false);
    btnContent->installEventFilter(this);
    connect(btnContent, &controls::TRGNBtn::clicked, this, &TfrmCntBook::btnContentClick);
    btnOpenBook = RegionButton(strip, QStringLiteral("เปิด"), {216, 3, 173, 32});
    btnOpenBook->setObjectName(QStringLiteral("btnOpenBook"));
    btnOpenBook->setEnabled(false);
    btnOpenBook->installEventFilter(this);
    connect(btnOpenBook, &controls::TRGNBtn::clicked, this, &TfrmCntBook::btnOpenBookClick);

    QWidget *const order[] = {btnTripiList, btnAttaList, btnMilinList, btnWisutList,
                              btnSara,      btnReadMine, btnClose,     lsbBookIndex,
                              btnContent,   btnOpenBook, RGNBtn1};
    for (std::size_t i = 1; i < std::size(order); ++i)
        setTabOrder(order[i - 1], order[i]);

    // The first control in tab order takes the focus as the window opens: the Tipitaka list.
    btnTripiList->setFocus(Qt::OtherFocusReason);
    m_focusedControl = btnTripiList;
    btnTripiListEnter(btnTripiList);
}

int TfrmCntBook::selectedLine() const {
    const QModelIndexList selected = lsbBookIndex->selectionModel()->selectedIndexes();
    return selected.isEmpty() ? -1 : selected.first().row();
}

controls::TRGNBtn *TfrmCntBook::collectionButton(QObject *object) const {
    for (controls::TRGNBtn *button :
         {btnTripiList, btnAttaList, btnMilinList, btnWisutList, RGNBtn1, btnSara, btnReadMine}) {
        if (object == button)
            return button;
    }
    return nullptr;
}

bool TfrmCntBook::eventFilter(QObject *watched, QEvent *event) {
    if (event->type() == QEvent::FocusIn) {
        auto *control = static_cast<QWidget *>(watched);
        // Coming back to the front, or the dialog announcing its focus once more, is not an
        // entry: the list must keep its lines and its mode.
        if (control != m_focusedControl) {
            m_focusedControl = control;
            if (controls::TRGNBtn *button = collectionButton(watched))
                btnTripiListEnter(button);
            else if (watched == btnClose)
                btnLastUsageEnter();
        }
    }
    return controls::SkinnedDialog::eventFilter(watched, event);
}

void TfrmCntBook::fillList(const QStringList &lines) {
    m_programSelection = true;
    lsbBookIndex->clear();
    lsbBookIndex->addItems(lines);
    lsbBookIndex->setCurrentRow(-1);
    m_programSelection = false;
}

void TfrmCntBook::markAbsentLines(const std::vector<bool> &present) {
    for (int row = 0; row < lsbBookIndex->count(); ++row) {
        if (static_cast<std::size_t>(row) >= present.size() || present[std::size_t(row)])
            continue;
        QListWidgetItem *line = lsbBookIndex->item(row);
        line->setData(AbsentMarkRole, NotInLibraryMark());
        line->setFlags(line->flags() & ~(Qt::ItemIsEnabled | Qt::ItemIsSelectable));
    }
}

bool TfrmCntBook::lineAbsent(int line) const {
    const QListWidgetItem *item = lsbBookIndex->item(line);
    return item != nullptr && !(item->flags() & Qt::ItemIsEnabled);
}

void TfrmCntBook::btnTripiListEnter(controls::TRGNBtn *button) {
    ContentsMode = false;
    btnOpenBook->setEnabled(false);
    btnContent->setEnabled(false);
    gbxBookName->setTitle(button->Caption());
    ListCollection = button->property("Tag").toInt();
    fillList({});
    lbMissingPart->hide();

    const std::string root = m_main->appPathBytes();
    if (const std::optional<parts::Part> part = PartOfCollection(ListCollection);
        part && !parts::HasPart(root, *part)) {
        lbMissingPart->setText(MissingPartMessage(*part));
        lbMissingPart->show();
        lbMissingPart->raise();
        return;
    }
    const std::string others = OthersFolder(root);
    std::optional<std::vector<std::string>> lines;
    const char *listFile = nullptr;
    switch (ListCollection) {
    case TipitakaCollection: listFile = catalog::TipitakaList; break;
    case AtthakathaCollection: listFile = catalog::AtthakathaList; break;
    case ChantCollection: listFile = catalog::ChantList; break;
    case MilindapanhaCollection:
        milinproc::SetFolder(others);
        lines = milinproc::LoadContents();
        break;
    case VisuddhimaggaCollection:
        wisutproc::SetFolder(others);
        lines = wisutproc::LoadContents();
        break;
    case BuddhadhammaCollection:
        puttaproc::SetFolder(others);
        lines = puttaproc::LoadContents();
        break;
    case EncyclopediaCollection:
        saraproc::SetFolder(others);
        lines = saraproc::LoadWordList();
        break;
    default: break;
    }
    if (listFile != nullptr) {
        try {
            lines = catalog::ReadList(JoinPath(root, listFile));
        } catch (const DataError &error) {
            // The list stays empty and the window usable; the error is told once this focus
            // change is over, so that the message does not take the focus in the middle of it.
            const QString path = QString::fromLocal8Bit(error.path());
            const QString fault = QString::fromLocal8Bit(error.fault());
            QMetaObject::invokeMethod(
                this,
                [this, path, fault] {
                    m_main->showError(
                        QStringLiteral("อ่านแฟ้มข้อมูลไม่ได้ (a data file cannot be read):\n") + path,
                        fault);
                    activateWindow();
                },
                Qt::QueuedConnection);
        }
    }
    // The single-book and word-list loaders report a missing file by nothing: an empty list.
    if (!lines)
        return;
    fillList(ThaiLines(*lines));
    const int count = static_cast<int>(lines->size());
    if (ListCollection == TipitakaCollection || ListCollection == AtthakathaCollection) {
        markAbsentLines(parts::VolumesWithText(root,
                                               ListCollection == TipitakaCollection
                                                   ? canon::Collection::Tipitaka
                                                   : canon::Collection::Atthakatha,
                                               count));
    } else if (ListCollection == ChantCollection) {
        std::vector<bool> present;
        for (int index = 0; index < count; ++index)
            present.push_back(index >= chant::ChantBookCount || parts::HasChantText(root, index));
        markAbsentLines(present);
    }
}

void TfrmCntBook::btnTripiListClick() {
    int first = 0;
    while (first < lsbBookIndex->count() && lineAbsent(first))
        ++first;
    if (first == lsbBookIndex->count())
        return;
    m_programSelection = true;
    lsbBookIndex->setCurrentRow(first);
    m_programSelection = false;
    lsbBookIndex->setFocus(Qt::OtherFocusReason);
    // The line shown selected is the chosen one: it can be opened at once.
    lsbBookIndexClick();
}

void TfrmCntBook::btnLastUsageEnter() { gbxBookName->setTitle(QString()); }

void TfrmCntBook::lsbBookIndexClick() {
    btnContent->setEnabled((ListCollection == TipitakaCollection ||
                            ListCollection == AtthakathaCollection ||
                            ListCollection == VisuddhimaggaCollection) &&
                           !ContentsMode);
    btnOpenBook->setEnabled(selectedLine() >= 0 && !lineAbsent(selectedLine()));
}

void TfrmCntBook::btnContentClick() {
    const int volume = selectedLine();
    // A line deselected with Ctrl leaves the button enabled with nothing to show.
    if (volume < 0)
        return;
    ContentsMode = true;
    ContentsVolume = volume;
    const std::string bible = BibleFolder(m_main->appPathBytes());
    std::optional<std::vector<std::string>> headings;
    if (ListCollection == TipitakaCollection) {
        tipiproc::SetTipiPath(bible);
        headings = tipiproc::LoadTipiContents(ContentsVolume + 1);
    } else if (ListCollection == AtthakathaCollection) {
        attaproc::SetAttaPath(bible);
        headings = attaproc::LoadAttaContents(ContentsVolume + 1);
    }
    // Visuddhimagga already shows its headings. A contents member that cannot be read leaves
    // the lines as they are. Either way no heading is chosen yet, so none is highlighted.
    if (headings) {
        fillList(ThaiLines(*headings));
    } else {
        m_programSelection = true;
        lsbBookIndex->setCurrentRow(-1);
        m_programSelection = false;
    }
    // The list takes the focus first: a disabled button that still had it would hand it down
    // the tab order, to the Buddhadhamma button, which reloads the list.
    lsbBookIndex->setFocus(Qt::OtherFocusReason);
    btnContent->setEnabled(false);
    btnOpenBook->setEnabled(false);
}

void TfrmCntBook::btnOpenBookClick() {
    const int line = selectedLine();
    const QString caption = gbxBookName->title();
    const bool plainList = !ContentsMode && caption != MilindapanhaCaption &&
                           caption != BuddhadhammaCaption && caption != VisuddhimaggaCaption;
    // With no line selected outside contents mode (Return or a double click on a list without
    // a selection) nothing is posted and the window stays open: an index of -1 is no book.
    if (!ContentsMode && (line < 0 || lineAbsent(line)))
        return;
    if (plainList) {
        m_main->setRequest(MakeRequest(ListCollection, line));
    } else {
        m_main->setRequest(MakeRequest(ListCollection, ContentsVolume));
        m_main->setRequestArg(line);
    }
    accept();
}

void TfrmCntBook::lsbBookIndexKeyPress(int key) {
    if (key == '\r')
        btnOpenBookClick();
}

} // namespace palora::shell
