/*
 * Runs the guide window: a header with title, topic menu and arrows above a picture and its text.
 * Choosing a topic or turning a page goes through showPage(), while a demonstration goes from
 * start() to the player, which calls back into showFrame(). Both routes settle the text first,
 * then hand a composed picture to present(), and report unreadable files last. TopicCode selects
 * the menu and the page range, and m_page holds a page or frame number. RunGuide() sets TopicCode
 * before the window is shown, because FormShow() opens the first topic from it.
 */
#include "guide/guidepage.h"

#include "controls/menulooks.h"
#include "controls/readercolors.h"
#include "controls/readerkeys.h"
#include "controls/trgnbtn.h"
#include "controls/viewicons.h"
#include "core/data/textlines.h"
#include "guide/guidehost.h"
#include "guide/rtfdocument.h"
#include "platform/fontmap.h"
#include "platform/jpeg.h"
#include "platform/shell.h"
#include "platform/thaicodec.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QMessageBox>
#include <QPainter>
#include <QPointer>
#include <QShowEvent>
#include <QTextCursor>
#include <QTextEdit>
#include <QToolButton>

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <utility>

namespace palora::guide {

namespace {

const QColor WindowColor(249, 233, 193);
const QColor HeaderColor(101, 75, 10);
const QColor TitleColor(255, 255, 0);
const QColor Transparent(255, 0, 255); // the pointer pictures' background
constexpr int HeaderHeight = 39;
constexpr int Margin = 10;
// The text beside or below the picture gets at least this much room; the picture shrinks for
// it on small screens.
constexpr int MinTextWidth = 260;
constexpr int MinTextHeight = 120;

QFont GuideFont(int pixelHeight, bool bold = false) {
    QFont font = platform::MapFont(QStringLiteral("AngsanaUPC"), pixelHeight);
    font.setBold(bold);
    return font;
}

// How much a picture of the page picture's size must shrink to fit `room`.
double FitScale(QSize room) {
    // The 1.0 keeps pictures from being enlarged. A room of 300 × 350 gives 0.5, as the tighter
    // side decides.
    return std::min(
        {1.0, room.width() / double(PictureWidth), room.height() / double(PictureHeight)});
}

// The pointer with its magenta background see-through; a picture with an alpha channel of its
// own keeps it.
QImage SeeThrough(const QImage &pointer) {
    if (pointer.hasAlphaChannel())
        return pointer;
    // A 32-bit format with alpha, so that a row can be read as QRgb values and a pixel set to 0 is
    // fully transparent. The comparison masks out the alpha byte and looks at the colour alone.
    QImage image = pointer.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < image.height(); ++y) {
        auto *row = reinterpret_cast<QRgb *>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x)
            if ((row[x] & 0xFFFFFF) == (Transparent.rgb() & 0xFFFFFF))
                row[x] = 0;
    }
    return image;
}

QAction *AddItem(QMenu *menu, const QString &caption, QObject *context,
                 const std::function<void()> &act) {
    QAction *action = menu->addAction(caption);
    QObject::connect(action, &QAction::triggered, context, act);
    return action;
}

} // namespace

TfrmGuidePage::TfrmGuidePage(GuideHost *host)
    : QDialog(host->guideOwner(), Qt::Dialog | Qt::FramelessWindowHint), m_host(host),
      m_files(QDir(host->libraryPath()).filePath(QStringLiteral("guide"))),
      m_player([this](const Running &running, int frame) { showFrame(running, frame); },
               [this](int frame) { emit demonstrationFrame(frame); },
               [this] { demonstrationEnded(); }) {
    setObjectName(QStringLiteral("frmGuidePage"));
    setAttribute(Qt::WA_DeleteOnClose);
    setAutoFillBackground(true);
    QPalette colours = palette();
    colours.setColor(QPalette::Window, WindowColor);
    setPalette(colours);
    setFont(GuideFont(27));

    buildHeader();
    Image1 = new QLabel(this);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setAlignment(Qt::AlignCenter);
    reBody = new QTextEdit(this);
    reBody->setObjectName(QStringLiteral("reBody"));
    reBody->setReadOnly(true);
    reBody->setFrameShape(QFrame::NoFrame);
    QPalette textColours = reBody->palette();
    textColours.setColor(QPalette::Base, WindowColor);
    reBody->setPalette(textColours);
    reBody->hide();
    buildMenus();

    // Placing the window can resize it, and resizeEvent() uses Panel1, reBody and Image1, so they
    // have to exist by now.
    host->placeInBookArea(this);
    host->showPage(true);
}

TfrmGuidePage::~TfrmGuidePage() { m_player.stop(); }

void TfrmGuidePage::buildHeader() {
    Panel1 = new QWidget(this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    Panel1->setAutoFillBackground(true);
    QPalette header = Panel1->palette();
    header.setColor(QPalette::Window, HeaderColor);
    header.setColor(QPalette::WindowText, TitleColor);
    header.setColor(QPalette::ButtonText, TitleColor);
    Panel1->setPalette(header);

    lbGuideName = new QLabel(Panel1);
    lbGuideName->setObjectName(QStringLiteral("lbGuideName"));
    lbGuideName->setFont(GuideFont(27));
    // With its width ignored, a long title is cut off instead of pushing the buttons out of the
    // header or widening the window.
    lbGuideName->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);

    btnTopic = new QToolButton(Panel1);
    btnTopic->setObjectName(QStringLiteral("btnTopic"));
    btnTopic->setAutoRaise(true);
    btnTopic->setText(QStringLiteral("หัวเรื่อง"));
    btnTopic->setFont(GuideFont(21, true));
    const QString topicHint = QStringLiteral("เลือกหัวข้อคำแนะนำการใช้งาน");
    btnTopic->setToolTip(topicHint);
    btnTopic->setStatusTip(topicHint);

    QFont arrows = platform::MapFont(QStringLiteral("Wingdings"), 27);
    arrows.setBold(true);
    // The loop goes over the addresses of the two members, so that it can create the buttons as
    // well as set them up. They stay disabled until updateArrows() knows the page, and FormShow()
    // gives them their captions.
    for (controls::TRGNBtn **button : {&btnPrev, &btnNext}) {
        *button = new controls::TRGNBtn(Panel1);
        controls::useReaderColors(**button);
        (*button)->setBorderColor((*button)->DefaultColor());
        (*button)->setFont(arrows);
        (*button)->setFixedSize(32, 32);
        (*button)->setEnabled(false);
    }
    btnPrev->setObjectName(QStringLiteral("btnPrev"));
    btnNext->setObjectName(QStringLiteral("btnNext"));

    btnClose = controls::FlatButton(Panel1, controls::ViewIcon::Close,
                                    QStringLiteral("ออกจากการแนะนำการใช้งาน"));
    btnClose->setObjectName(QStringLiteral("btnClose"));
    btnClose->setIconSize(QSize(28, 28));

    auto *row = new QHBoxLayout(Panel1);
    row->setContentsMargins(Margin, 0, 4, 0);
    row->setSpacing(6);
    row->addWidget(lbGuideName, 1);
    row->addWidget(btnTopic);
    row->addWidget(btnPrev);
    row->addWidget(btnNext);
    row->addWidget(btnClose);

    connect(btnTopic, &QToolButton::clicked, this, &TfrmGuidePage::btnTopicClick);
    connect(btnPrev, &controls::TRGNBtn::clicked, this, &TfrmGuidePage::btnPrevClick);
    connect(btnNext, &controls::TRGNBtn::clicked, this, &TfrmGuidePage::btnNextClick);
    connect(btnClose, &QToolButton::clicked, this, &TfrmGuidePage::btnCloseClick);
}

void TfrmGuidePage::buildMenus() {
    m_menuLook = new controls::GuideMenuLook(this);
    const QString toMain = QStringLiteral("กลับไปหัวข้อเมนูหลัก");
    const auto menu = [this](QMenu *&member, const char *name) {
        member = new QMenu(this);
        member->setObjectName(QLatin1String(name));
        return member;
    };
    // The code is captured by value, since the action runs long after this method has returned.
    const auto topic = [this](int code) { return [this, code] { chooseTopic(code); }; };

    menu(PopMain, "PopMain");
    AddItem(PopMain, QStringLiteral("การใช้งานเมนูหลัก - แนะนำ"), this, topic(IntroTopic));
    AddItem(PopMain, QStringLiteral("การใช้งานเมนูหลัก - คัมภีร์"), this, topic(BooksTopic));
    AddItem(PopMain, QStringLiteral("การใช้งานเมนูหลัก - ค้นหา"), this, topic(SearchTopic));
    PopMain->addSeparator();
    AddItem(PopMain, QStringLiteral("คีย์ลัดให้ทำหน้าที่ต่างๆ"), this, topic(KeysTopic));

    menu(PopM1, "PopM1");
    for (int book = 100; book <= 600; book += 100) {
        const QString title = TopicTitle(book);
        // Keeps the part after "> ": the 2 skips the sign and the space that TopicTitle() puts
        // between the books title and the book's name.
        AddItem(PopM1, title.mid(title.lastIndexOf(QLatin1Char('>')) + 2), this, topic(book));
    }
    PopM1->addSeparator();
    AddItem(PopM1, toMain, this, [this] { backToMain(); });

    menu(PopSearch, "PopSearch");
    const auto &searches = SearchDemonstrations();
    // The position in the list is the item number that playSearch() and SearchFrame() expect, so
    // the actions have to follow the list's order.
    for (std::size_t item = 0; item < searches.size(); ++item)
        AddItem(PopSearch, searches[item].caption, this, [this, item] { playSearch(int(item)); });
    PopSearch->addSeparator();
    AddItem(PopSearch, toMain, this, [this] { backToMain(); });

    menu(PopBack, "PopBack");
    AddItem(PopBack, toMain, this, [this] { backToMain(); });

    menu(PopDblBack, "PopDblBack");
    // Kept in m_replayActions together with the one in PopTriBack, so that popUp() can show or
    // hide both.
    m_replayActions << AddItem(PopDblBack, QStringLiteral("แนะนำอีกครั้ง"), this,
                               [this] { replay(); });
    PopDblBack->addSeparator();
    AddItem(PopDblBack, QStringLiteral("กลับไปหัวข้อเมนูค้นหา"), this, [this] { backToSearch(); });
    PopDblBack->addSeparator();
    AddItem(PopDblBack, toMain, this, [this] { backToMain(); });

    menu(PopBody, "PopBody");
    // The actions are kept in list order because popUp() passes their index to BodyItemShown().
    // TopicCode is read when an item is chosen, not here, which lets one menu serve several books.
    // `demo` refers into a static list and outlives the menu.
    for (const Demonstration &demo : BookDemonstrations())
        m_bodyActions << AddItem(PopBody, demo.caption, this,
                                 [this, &demo] { playBook(TopicCode, demo); });
    PopBody->addSeparator();
    AddItem(PopBody, QStringLiteral("กลับไปหัวข้อเมนูคัมภีร์"), this, topic(BooksTopic));
    PopBody->addSeparator();
    AddItem(PopBody, toMain, this, [this] { backToMain(); });

    menu(PopSara, "PopSara");
    // This menu belongs to topic 500 alone, so the topic is fixed here.
    for (const Demonstration &demo : EncyclopediaDemonstrations())
        AddItem(PopSara, demo.caption, this, [this, &demo] { playBook(500, demo); });
    PopSara->addSeparator();
    AddItem(PopSara, QStringLiteral("กลับไปหัวข้อเมนูเดิม"), this, topic(BooksTopic));
    PopSara->addSeparator();
    AddItem(PopSara, toMain, this, [this] { backToMain(); });

    menu(PopTriBack, "PopTriBack");
    m_replayActions << AddItem(PopTriBack, QStringLiteral("แนะนำอีกครั้ง"), this,
                               [this] { replay(); });
    PopTriBack->addSeparator();
    AddItem(PopTriBack, QStringLiteral("กลับไปยังหัวข้อเมนูเดิม"), this,
            [this] { chooseTopic(TopicCode - BookDemoOffset); });
    PopTriBack->addSeparator();
    AddItem(PopTriBack, QStringLiteral("กลับไปยังหัวข้อมูลเมนูคัมภีร์"), this, topic(BooksTopic));
    PopTriBack->addSeparator();
    AddItem(PopTriBack, QStringLiteral("กลับไปยังหัวข้อเมนูหลัก"), this, [this] { backToMain(); });

    for (QMenu *each :
         {PopMain, PopM1, PopSearch, PopBack, PopDblBack, PopBody, PopSara, PopTriBack})
        m_menuLook->applyTo(each);
}

void TfrmGuidePage::showEvent(QShowEvent *event) {
    QDialog::showEvent(event);
    // Spontaneous events come from the window system, for example when a minimized window is
    // restored. Without these checks the guide would go back to its opening topic then.
    if (m_shown || event->spontaneous())
        return;
    m_shown = true;
    // Once the window is up, so that a file it cannot read is told over it.
    QTimer::singleShot(0, this, &TfrmGuidePage::FormShow);
}

void TfrmGuidePage::FormShow() {
    // The call was queued by showEvent(), and the window may have been closed before it ran.
    if (m_closing)
        return;
    btnPrev->setCaption(platform::FromWingdings(QString(QChar(0xE7))));
    btnNext->setCaption(platform::FromWingdings(QString(QChar(0xE8))));
    // Other codes open no page by themselves here.
    if (TopicCode == MainTopic || TopicCode == SearchTopic || IsBookTopic(TopicCode))
        chooseTopic(TopicCode);
}

void TfrmGuidePage::resizeEvent(QResizeEvent *event) {
    QDialog::resizeEvent(event);
    // The header and the body are placed by hand, without a layout for the window, so both have to
    // follow each change of size.
    Panel1->setGeometry(0, 0, width(), HeaderHeight);
    layOutBody();
}

QMenu *TfrmGuidePage::topicMenu() const {
    const int topic = TopicCode;
    if (topic == MainTopic)
        return PopMain;
    if (topic == BooksTopic)
        return PopM1;
    if (topic == SearchTopic)
        return PopSearch;
    // Takes in the introduction (4) and the keys (6), which have no menu of their own and just
    // lead back.
    if (topic >= 3 && topic <= KeysTopic)
        return PopBack;
    // Has to come before the book test, because IsBookTopic(500) is true as well and would give
    // PopBody.
    if (topic == 500)
        return PopSara;
    if (IsBookTopic(topic))
        return PopBody;
    // The timed searches (700) and the paged results (701) share this menu.
    if (topic >= SearchDemoTopic && topic <= 703)
        return PopDblBack;
    if (topic > BookDemoOffset && IsBookTopic(topic - BookDemoOffset))
        return PopTriBack;
    return nullptr;
}

void TfrmGuidePage::btnTopicClick() { popUp(topicMenu()); }

void TfrmGuidePage::popUp(QMenu *menu) {
    if (menu == nullptr || m_closing)
        return;
    // The menus are built once, so what depends on the topic is set each time one opens. For topic
    // 300, for example, items 3, 4 and 5 of PopBody are hidden.
    for (qsizetype item = 0; item < m_bodyActions.size(); ++item)
        m_bodyActions[item]->setVisible(BodyItemShown(int(item), TopicCode));
    // Judged by the demonstration last set in the player, which is still known after it has ended.
    // One with a single frame, or the paged results, hides the replay actions.
    const bool replayable = m_player.last().demo != nullptr && m_player.last().demo->replayable();
    for (QAction *replayAction : std::as_const(m_replayActions))
        replayAction->setVisible(replayable);
    menu->popup(btnTopic->mapToGlobal(QPoint(0, btnTopic->height())));
}

void TfrmGuidePage::openMenuSoon(QMenu *menu) {
    // The menu that was chosen from closes first.
    QTimer::singleShot(0, this, [this, menu] {
        // The window may have been closed while the call was waiting. With `this` as the context,
        // the call is dropped altogether if the window is gone.
        if (isVisible())
            popUp(menu);
    });
}

void TfrmGuidePage::chooseTopic(int topic) {
    // Stopped first, so that no timer can put a frame over the new page and updateArrows() does
    // not find a demonstration still running.
    stopDemonstration();
    TopicCode = topic;
    lbGuideName->setText(TopicTitle(topic));
    showPage(FirstPage(topic));
}

void TfrmGuidePage::backToMain() {
    chooseTopic(MainTopic);
    openMenuSoon(PopMain);
}

void TfrmGuidePage::backToSearch() {
    chooseTopic(SearchTopic);
    openMenuSoon(PopSearch);
}

void TfrmGuidePage::btnPrevClick() {
    // During a demonstration m_page is a frame number, so the neighbouring number would not be a
    // page to turn to.
    if (isDemonstrating() || m_page <= FirstPage(TopicCode))
        return;
    if (TopicCode == BooksTopic && m_page == 1) {
        chooseTopic(BooksTopic);
        return;
    }
    showPage(m_page - 1);
}

void TfrmGuidePage::btnNextClick() {
    if (isDemonstrating() || m_page >= LastPage(TopicCode))
        return;
    showPage(m_page + 1);
}

void TfrmGuidePage::btnCloseClick() { reject(); }

void TfrmGuidePage::done(int result) {
    // A demonstration stops before the window goes; nothing of it runs afterwards.
    m_closing = true;
    stopDemonstration();
    QDialog::done(result);
}

void TfrmGuidePage::updateArrows() {
    // The test for -1 matters after a demonstration. Topic 700 has no pages but m_page may still
    // be 7, which is above FirstPage() and would enable the back arrow. For the results, page 200
    // enables just the next arrow and page 205 just the previous one.
    const int last = LastPage(TopicCode);
    btnPrev->setEnabled(!isDemonstrating() && last >= 0 && m_page > FirstPage(TopicCode));
    btnNext->setEnabled(!isDemonstrating() && last >= 0 && m_page < last);
}

void TfrmGuidePage::showPage(int page) {
    // A page the topic does not have leaves the window as it is, m_page included.
    const std::optional<PageFiles> files = PageFilesOf(TopicCode, page);
    if (!files)
        return;
    m_page = page;
    if (files->placement == Placement::KeyPage) {
        showReaderKeys();
        present(keyPage());
    } else {
        const QImage picture = m_files.picture(files->picture);
        // The text comes before present(), because layOutBody() divides the room according to
        // whether reBody is hidden.
        setText(files->text);
        present(compose(picture, files->placement));
    }
    updateArrows();
    // Last, since the message box waits for the user: by then the page behind it is complete and
    // the arrows are right.
    reportProblems();
}

// Demonstrations.

void TfrmGuidePage::playSearch(int item) {
    const Demonstration &demo = SearchDemonstrations().at(std::size_t(item));
    if (item != SearchResultsItem) {
        start({&demo, SearchDemoTopic, item, 0});
        return;
    }
    // The results are pages to turn, not a timed series.
    stopDemonstration();
    // Makes the results the last demonstration although nothing is played. They have no frames, so
    // the replay action is hidden instead of offering whichever search ran before.
    m_player.setLast({&demo, SearchResultsTopic, item, 0});
    TopicCode = SearchResultsTopic;
    lbGuideName->setText(TopicTitle(SearchResultsTopic) + QStringLiteral(" > ") + demo.caption);
    showPage(FirstResultsPage);
}

void TfrmGuidePage::playBook(int bookTopic, const Demonstration &demo) {
    // Topic 100 plays as 9100, which selects PopTriBack and the book's title. The -1 makes
    // showFrame() take the book branch.
    start({&demo, bookTopic + BookDemoOffset, -1, 0});
}

void TfrmGuidePage::replay() {
    const Running &last = m_player.last();
    if (last.demo != nullptr && last.demo->replayable())
        start({last.demo, last.topic, last.searchItem, 0});
}

void TfrmGuidePage::start(const Running &running) {
    stopDemonstration();
    // The player's next() takes a frame without checking the list, so an empty demonstration has
    // to be turned away here.
    if (m_closing || running.demo->frames.empty())
        return;
    m_player.load(running);
    TopicCode = running.topic;
    lbGuideName->setText(TopicTitle(running.topic) + QStringLiteral(" > ") + running.demo->caption);
    // After load(), so that the arrows are updated with the demonstration already under way, and
    // before next(), which shows the first frame at once and may wait in a message box.
    updateArrows();
    m_player.next();
}

void TfrmGuidePage::demonstrationEnded() {
    // The player has cleared its state before calling this, so the window no longer counts as
    // playing. TopicCode is still the demonstration's, and topicMenu() therefore gives the menu
    // with the way back and, for a series, the replay action.
    updateArrows();
    popUp(topicMenu());
    emit demonstrationFinished();
}

void TfrmGuidePage::stopDemonstration() { m_player.stop(); }

void TfrmGuidePage::showFrame(const Running &running, int frame) {
    m_page = frame;
    if (running.searchItem < 0) {
        // Book frames are whole screenshots, without a text.
        const QImage picture =
            m_files.picture(BookFramePicture(running.topic - BookDemoOffset, frame));
        reBody->clear();
        reBody->hide();
        present(compose(picture, Placement::Centred));
    } else {
        const SearchFrameFiles files = SearchFrame(running.searchItem, frame);
        // Composed before the pointer is drawn, because the pointer's place is measured in the 600
        // × 350 page and not in the picture file. If the file is missing, the pointer still
        // appears on the plain page.
        QImage picture = compose(m_files.picture(files.picture), Placement::Centred);
        const QImage pointer = m_files.picture(PointerPicture(files.click));
        if (!pointer.isNull()) {
            QPainter painter(&picture);
            painter.drawImage(files.pointer, SeeThrough(pointer));
        }
        setText(files.text);
        present(picture);
    }
    reportProblems();
}

QImage TfrmGuidePage::compose(const QImage &picture, Placement placement) const {
    QImage page(PictureWidth, PictureHeight, QImage::Format_RGB32);
    page.fill(WindowColor);
    // A picture of 400 × 300 is centred at (100, 25). One wider than the page gets a negative
    // start and loses the same amount on both sides: 640 wide starts at -20. A null picture is not
    // drawn and leaves the plain background.
    const QPoint at =
        placement == Placement::Corner
            ? QPoint(10, 10)
            : QPoint((PictureWidth - picture.width()) / 2, (PictureHeight - picture.height()) / 2);
    if (!picture.isNull()) {
        QPainter painter(&page);
        painter.drawImage(at, picture);
    }
    return page;
}

QImage TfrmGuidePage::keyPage() {
    QImage page = compose({}, Placement::Centred);
    // The lines are split as raw bytes and decoded one by one when drawn. If the file cannot be
    // read, the key pictures are still shown.
    const QByteArray bytes = m_files.read(HotkeyFile());
    std::vector<std::string> lines =
        SplitListLines(std::string_view(bytes.constData(), std::size_t(bytes.size())));
    std::array<QImage, KeyCount> keys;
    for (int k = 0; k < KeyCount; ++k)
        keys[std::size_t(k)] = m_files.picture(KeyPicture(k + 1));
    // Without key 1 the rows are as high as six fill the page.
    const int keyHeight = keys[0].isNull() ? PictureHeight / 6 : keys[0].height();
    // Centres six rows. Keys 50 high leave 50 of 350, so the rows start at 25; without key 1 the
    // rows are 58 high and start at 1.
    const int top = (PictureHeight - 6 * keyHeight) / 2;

    QFont text(font().family());
    text.setBold(true);
    text.setPointSize(16);
    QPainter painter(&page);
    painter.setFont(text);
    painter.setPen(palette().color(QPalette::WindowText));
    for (int k = 0; k < KeyCount; ++k) {
        const QImage &key = keys[std::size_t(k)];
        const bool right = k >= 6;
        // Keys 1 to 6 go down the left column and 7 to 12 down the right: k = 7 is the second row
        // at x = 340. The rows take their height from key 1, whatever the other pictures measure.
        const QPoint at(right ? 340 : 10, top + (k % 6) * keyHeight);
        if (!key.isNull())
            painter.drawImage(at, key);
        // Five pixels after the key. A key 60 wide puts its text at 75 on the left and at 405 on
        // the right; a missing key has width 0, so the text moves up to the column's edge.
        const int x = key.width() + (right ? 345 : 15);
        // The left column's descriptions end where the right column begins.
        const int end = right ? PictureWidth : 340 - 5;
        const QRect box(x, at.y(), std::max(0, end - x), key.isNull() ? keyHeight : key.height());
        if (std::size_t(k) < lines.size())
            painter.drawText(box, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                             platform::FromWindows874(lines[std::size_t(k)]));
    }
    return page;
}

// Beside the function keys of the library's key page, the reader's own other keys.
void TfrmGuidePage::showReaderKeys() {
    reBody->clear();
    QTextCursor cursor(reBody->document());
    QTextCharFormat bold;
    bold.setFontWeight(QFont::Bold);
    cursor.insertText(QStringLiteral("ปุ่มอื่นๆ"), bold);
    for (const controls::ReaderKey &key : controls::ReaderKeys()) {
        cursor.insertBlock();
        cursor.insertText(key.keys, bold);
        // The plain format is passed explicitly, because without it the description would continue
        // in the bold of the key before it.
        cursor.insertText(QStringLiteral("  ") + key.description, QTextCharFormat());
    }
    reBody->show();
    reBody->moveCursor(QTextCursor::Start);
}

void TfrmGuidePage::setText(const QString &name) {
    // Stays false in three cases: the page has no text, the file cannot be read (noted by read()),
    // or it is not RTF (noted here). Each ends with an empty, hidden reBody, so no text of the
    // previous page remains and the picture gets the whole room.
    bool shown = false;
    if (!name.isEmpty()) {
        const QByteArray rtf = m_files.read(name);
        if (!rtf.isNull()) {
            shown = LoadRtf(*reBody->document(), rtf, font());
            if (!shown)
                m_files.noteProblem(name, QStringLiteral("ไม่ใช่ข้อความแบบ RTF (not an RTF text)"));
        }
    }
    if (!shown)
        reBody->clear();
    reBody->setHidden(!shown);
    // Every page's text is read from its first line.
    reBody->moveCursor(QTextCursor::Start);
}

void TfrmGuidePage::present(const QImage &picture) {
    // Kept at full size, so that each resize scales from the original and the picture does not get
    // worse with repeated resizing.
    m_picture = picture;
    layOutBody();
}

void TfrmGuidePage::layOutBody() {
    const QRect area(0, HeaderHeight, width(), std::max(0, height() - HeaderHeight));
    QRect pictureArea = area;
    // isHidden() and not isVisible(), which would be false for a text that is wanted as long as
    // the window itself is not up.
    if (!reBody->isHidden()) {
        // Beside the picture or below it, whichever leaves the picture larger.
        const int besideWidth = std::max(MinTextWidth, area.width() - PictureWidth - 2 * Margin);
        const int belowHeight = std::max(MinTextHeight, area.height() - PictureHeight - 2 * Margin);
        const QSize beside(area.width() - besideWidth, area.height());
        const QSize below(area.width(), area.height() - belowHeight);
        QRect textArea;
        // A body of 800 × 600 leaves 540 × 600 beside the text's 260, a scale of 0.9, but 800 ×
        // 370 above a text 230 high, a scale of 1.0, so the text goes below. When both are equal
        // it goes beside.
        if (FitScale(beside) >= FitScale(below)) {
            pictureArea.setWidth(beside.width());
            // The + 1 is needed because QRect::right() and bottom() are the last pixel inside the
            // rectangle, not the first one after it.
            textArea = QRect(pictureArea.right() + 1, area.top(), besideWidth, area.height());
        } else {
            pictureArea.setHeight(below.height());
            textArea = QRect(area.left(), pictureArea.bottom() + 1, area.width(), belowHeight);
        }
        reBody->setGeometry(textArea.adjusted(Margin, Margin, -Margin, -Margin));
    }
    Image1->setGeometry(pictureArea);
    if (m_picture.isNull()) {
        Image1->clear();
        return;
    }
    const QSize room = pictureArea.size() - QSize(2 * Margin, 2 * Margin);
    const QImage shown = FitScale(room) < 1.0
                             ? m_picture.scaled(room.expandedTo(QSize(1, 1)), Qt::KeepAspectRatio,
                                                Qt::SmoothTransformation)
                             : m_picture;
    Image1->setPixmap(QPixmap::fromImage(shown));
}

void TfrmGuidePage::reportProblems() {
    if (!m_files.hasProblems())
        return;
    // Taken out of the list before the box opens. The box runs its own event loop, and a page
    // shown meanwhile would otherwise report the same problems again.
    const QList<GuideFolder::Problem> problems = m_files.takeProblems();
    if (m_closing)
        return;
    QStringList paths;
    QStringList reasons;
    for (const GuideFolder::Problem &problem : problems) {
        paths << QDir::toNativeSeparators(problem.path);
        reasons << QDir::toNativeSeparators(problem.path) + QStringLiteral(": ") + problem.reason;
    }
    QMessageBox box(QMessageBox::Warning, m_host->guideOwner()->windowTitle(),
                    QStringLiteral("อ่านแฟ้มคำแนะนำการใช้งานไม่ได้ (a guide file cannot be read):\n") +
                        paths.join(QLatin1Char('\n')),
                    QMessageBox::Ok, this);
    box.setInformativeText(reasons.join(QLatin1Char('\n')));
    box.exec();
}

void RunGuide(GuideHost *host, QWidget *caller, int callerCode, int topicCode) {
    // Read before the window is created, because its constructor shows the page and the earlier
    // state would be lost.
    const bool pageVisible = host->pageShown();
    // The caller may be destroyed while exec() runs its event loop. The QPointer then becomes null
    // and the caller is not shown again.
    const QPointer<QWidget> opener(caller);
    auto *guide = new TfrmGuidePage(host);
    guide->CallerCode = callerCode;
    guide->TopicCode = topicCode;
    if (opener)
        opener->hide();
    guide->exec(); // frees the window
    host->showPage(pageVisible);
    if (opener)
        opener->show();
    // Code 0 stands for the main window, which brings its page and menu up to date after the page
    // has been put back.
    if (callerCode == 0)
        host->guideClosed();
}

} // namespace palora::guide
