/*
 * Runs an install wizard of three pages: a greeting, a folder choice with a free-space check, and
 * the copy with its progress. The first show of the dialog sets the starting folder, and from then
 * on a change of the tree's selection rewrites the path box, while a change of the box measures
 * the free space again and sets m_lowSpace. The Next button reads that flag before it starts an
 * Installer, whose signals feed the labels and the bar. The copy runs inside the button's click
 * handler, so events are pumped by hand meanwhile, and the hidden buttons together with m_mayClose
 * and m_nextCancels decide what a key, click or close can do at that moment.
 */
#include "launcher/install.h"

#include "launcher/filelist.h"
#include "launcher/foldertree.h"
#include "launcher/installer.h"
#include "platform/fontmap.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QEventLoop>
#include <QFileInfo>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QStackedWidget>
#include <QStandardPaths>
#include <QTimer>

namespace palora::launcher {

namespace {

const QString Caption = QStringLiteral("โปรแกรมติดตั้งพระไตรปิฎก ฉบับเวฬุโมรา");
const QString NextCaption = QStringLiteral("ทำต่อไป");
const QString CancelCaption = QStringLiteral("ยกเลิก");
const QString ProductFolder = QStringLiteral("Velumora/");

// Returned by reference so that the setter can assign to it and checkFreeSpace can call it. The
// value is static, so one query serves all the dialogs of the process; while it is empty,
// Installer::FreeBytes answers instead.
TfrmInstall::FreeSpaceQuery &FreeSpaceHook() {
    static TfrmInstall::FreeSpaceQuery query;
    return query;
}

// One second unless setFinishPause changes it; shared by all dialogs, like the free-space query.
std::chrono::milliseconds &FinishPauseHook() {
    static std::chrono::milliseconds pause{1000};
    return pause;
}

// The lines are broken by hand because Memo1 does not wrap. The last one is put together from the
// button captions, so the text keeps naming the buttons as they are labelled.
QString FirstPageText() {
    return QStringList{
        QStringLiteral("ขั้นตอนการติดตั้งพระไตรปิฎก ฉบับเวฬุโมรา"),
        QString(),
        QStringLiteral("โปรแกรมติดตั้งนี้ จะทำการติดตั้งโปรแกรมพระไตรปิฎก ฉบับเวฬุโมรา ลงในเครื่อง"),
        QStringLiteral("คอมพิวเตอร์ของคุณ โดยต้องการพื้นที่ในฮาร์ดดิสค์ขนาด 150 เมกะไบต์"),
        QString(),
        QStringLiteral("      ถ้าคุณต้องการติดตั้งพระไตรปิฎก ฉบับเวฬุโมราลงในเครื่องคอมพิวเตอร์ของคุณ"),
        QStringLiteral("ให้คลิกที่ปุ่ม\"") + NextCaption +
            QStringLiteral("\" หรือถ้าไม่ต้องการติดตั้งให้คลิกที่ปุ่ม\"") + CancelCaption + QLatin1Char('"'),
    }
        .join(QLatin1Char('\n'));
}

// AllEvents includes user input, so key presses and clicks are delivered in the middle of the
// copy. Whatever could start or end something then has to be hidden or guarded by a flag.
void ProcessMessages() { QCoreApplication::processEvents(QEventLoop::AllEvents); }

} // namespace

// The order of construction matters: pages are numbered by the order of their addWidget calls, and
// the signals are connected last, so filling the tree and creating the box call no slot of this
// dialog. The window flags leave out the close button, but a close can still come from elsewhere,
// which closeEvent handles.
TfrmInstall::TfrmInstall(const QString &sourceFolder, QString *rememberedFolder, QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint),
      m_sourceFolder(sourceFolder), m_remembered(rememberedFolder) {
    setObjectName(QStringLiteral("frmInstall"));
    setWindowTitle(Caption);
    setFont(platform::MapFont(QStringLiteral("MS Sans Serif"), 13));
    // The height is that of the pages plus that of the button panel: 138 + 35 = 173. A change to
    // one of them must be carried into the geometry of the others.
    setFixedSize(430, 173);

    Notebook1 = new QStackedWidget(this);
    Notebook1->setObjectName(QStringLiteral("Notebook1"));
    Notebook1->setGeometry(0, 0, 430, 138);

    auto *first = new QWidget;
    first->setObjectName(QStringLiteral("First Step"));
    Memo1 = new QPlainTextEdit(first);
    Memo1->setObjectName(QStringLiteral("Memo1"));
    Memo1->setGeometry(6, 1, 424, 137);
    Memo1->setReadOnly(true);
    Memo1->setFrameShape(QFrame::NoFrame);
    // The substitute's Thai lines are taller and wider than the original's: one pixel less
    // keeps all seven lines unbroken on the page.
    Memo1->setFont(platform::MapFont(QStringLiteral("MS Sans Serif"), 12));
    Memo1->setLineWrapMode(QPlainTextEdit::NoWrap);
    Memo1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    Memo1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    Memo1->document()->setDocumentMargin(1);
    Memo1->setFocusPolicy(Qt::NoFocus);
    Memo1->setPlainText(FirstPageText());
    Notebook1->addWidget(first);

    auto *second = new QWidget;
    second->setObjectName(QStringLiteral("Second Step"));
    FldTree = new TFolderTree(second);
    FldTree->setObjectName(QStringLiteral("FldTree"));
    FldTree->setGeometry(8, 8, 414, 94);
    FldTree->setFolderOptions(TFolderTree::foNetworkNeighborhood);
    FldTree->setActive(true);
    Label1 = new QLabel(QStringLiteral("ติดตั้งที่"), second);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setGeometry(8, 110, 56, 22);
    edInstallPath = new QLineEdit(second);
    edInstallPath->setObjectName(QStringLiteral("edInstallPath"));
    edInstallPath->setGeometry(66, 110, 356, 22);
    // QLineEdit has no signal for a plain loss of focus, so eventFilter watches for it.
    edInstallPath->installEventFilter(this);
    Notebook1->addWidget(second);

    auto *finish = new QWidget;
    finish->setObjectName(QStringLiteral("Finish"));
    lbDesc = new QLabel(finish);
    lbDesc->setObjectName(QStringLiteral("lbDesc"));
    lbDesc->setGeometry(16, 10, 398, 20);
    ProgressBar1 = new QProgressBar(finish);
    ProgressBar1->setObjectName(QStringLiteral("ProgressBar1"));
    ProgressBar1->setGeometry(16, 36, 398, 16);
    ProgressBar1->setRange(0, 100);
    ProgressBar1->setValue(0);
    ProgressBar1->setTextVisible(false);
    lbPercent = new QLabel(QStringLiteral("0%"), finish);
    lbPercent->setObjectName(QStringLiteral("lbPercent"));
    lbPercent->setGeometry(16, 56, 398, 18);
    lbPercent->setAlignment(Qt::AlignCenter);
    memoProblems = new QPlainTextEdit(finish);
    memoProblems->setObjectName(QStringLiteral("memoProblems"));
    memoProblems->setGeometry(16, 78, 398, 56);
    memoProblems->setReadOnly(true);
    memoProblems->hide();
    Notebook1->addWidget(finish);

    // Child of the dialog and not of a page, so the buttons and the free-space label stay in place
    // when the page changes.
    Panel1 = new QWidget(this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    Panel1->setGeometry(0, 138, 430, 35);
    auto *line = new QFrame(Panel1);
    line->setGeometry(0, 0, 430, 2);
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    lbFreeSpace = new QLabel(Panel1);
    lbFreeSpace->setObjectName(QStringLiteral("lbFreeSpace"));
    lbFreeSpace->setGeometry(8, 8, 246, 22);
    QPalette red = lbFreeSpace->palette();
    red.setColor(QPalette::WindowText, Qt::red);
    lbFreeSpace->setPalette(red);
    lbFreeSpace->hide();
    btnNext = new QPushButton(NextCaption, Panel1);
    btnNext->setObjectName(QStringLiteral("btnNext"));
    btnNext->setGeometry(258, 6, 82, 25);
    btnNext->setDefault(true);
    btnCancel = new QPushButton(CancelCaption, Panel1);
    btnCancel->setObjectName(QStringLiteral("btnCancel"));
    btnCancel->setGeometry(344, 6, 78, 25);

    // From here on the tree drives the box and the box drives the space check. Nothing flows back
    // from the box to the tree, so typing a path leaves the selection alone and no loop can arise.
    connect(btnNext, &QPushButton::clicked, this, &TfrmInstall::btnNextClick);
    connect(btnCancel, &QPushButton::clicked, this, &TfrmInstall::btnCancelClick);
    connect(FldTree, &TFolderTree::OnChange, this, &TfrmInstall::FldTreeChange);
    connect(edInstallPath, &QLineEdit::textChanged, this, &TfrmInstall::edInstallPathChange);
}

TfrmInstall::~TfrmInstall() = default;

QString TfrmInstall::ProgramFilesDir() {
    const QFileInfo opt(QStringLiteral("/opt"));
    // Both conditions are needed: a missing "/opt", or one this user cannot write to, leads to the
    // user's own data folder.
    if (opt.isDir() && opt.isWritable())
        return opt.filePath();
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
}

void TfrmInstall::setFreeSpaceQuery(FreeSpaceQuery query) { FreeSpaceHook() = std::move(query); }

void TfrmInstall::setFinishPause(std::chrono::milliseconds pause) { FinishPauseHook() = pause; }

// Only stored here. FormShow reads it once, at the first show, so it has to be set before that.
void TfrmInstall::setInstallFolder(const QString &folder) { m_installFolder = folder; }

void TfrmInstall::showEvent(QShowEvent *event) {
    QDialog::showEvent(event);
    if (m_shown)
        return;
    // A later show, for instance after the window was hidden, must not move the window, overwrite
    // the typed folder or go back to the first page.
    m_shown = true;
    // Both centres are rounded down. On a 1920 x 1080 screen at the origin they are (959, 539) and
    // (214, 86), so the window goes to (745, 453).
    if (const QScreen *shown = screen(); shown != nullptr)
        move(shown->geometry().center() - rect().center());
    FormShow();
}

// In both branches the tree is selected before the box is filled: a changed selection makes
// FldTreeChange write its own proposal into the box, and the later setText has to win. For
// "/opt/Velumora/", cleanPath drops the last slash, so that path() gives the parent "/opt" and not
// the folder itself.
void TfrmInstall::FormShow() {
    if (!m_installFolder.isEmpty()) {
        // The tree shows where the installation stands; the box keeps its own folder name.
        FldTree->SelectPath(QFileInfo(QDir::cleanPath(m_installFolder)).path());
        edInstallPath->setText(WithSlash(m_installFolder));
    } else {
        const QString start = ProgramFilesDir();
        FldTree->SelectPath(start);
        edInstallPath->setText(WithSlash(start) + ProductFolder);
    }
    Notebook1->setCurrentIndex(0);
}

void TfrmInstall::FldTreeChange() {
    const QString selected = FldTree->SelectedPath();
    // The computer node has no folder of its own; the typed folder stays.
    if (selected.isEmpty())
        return;
    // The product's folder is added below the chosen one: selecting "/opt" proposes
    // "/opt/Velumora/". This replaces whatever was typed before.
    edInstallPath->setText(WithSlash(selected) + ProductFolder);
}

// Runs for changes made by the program as well as by typing, so m_lowSpace follows the current
// text.
void TfrmInstall::edInstallPathChange() { checkFreeSpace(); }

void TfrmInstall::edInstallPathExit() {
    // "/opt/x" becomes "/opt/x/", and an empty box becomes "/". Text that already ends in a slash
    // is left alone, so repeated calls change nothing.
    if (!edInstallPath->text().endsWith(QLatin1Char('/')))
        edInstallPath->setText(edInstallPath->text() + QLatin1Char('/'));
}

// Sets the label and m_lowSpace together in each of its three outcomes. The flag does not block
// the installation; it makes btnNextClick ask first.
void TfrmInstall::checkFreeSpace() {
    const QString folder = edInstallPath->text();
    const std::optional<qint64> free =
        FreeSpaceHook() ? FreeSpaceHook()(folder) : Installer::FreeBytes(folder);
    if (!free) {
        // Asked at every key press, so told in the label rather than in a message box; the
        // install asks before it goes on, as for too little space.
        lbFreeSpace->setText(QStringLiteral("Error!"));
        lbFreeSpace->show();
        m_lowSpace = true;
        return;
    }
    // Exactly RequiredBytes is enough. With 169999000 bytes free, the label reports 170000000 -
    // 169999000 = 1000 bytes missing.
    if (*free < RequiredBytes) {
        lbFreeSpace->setText(QStringLiteral("ขาดอีก ") + QString::number(RequiredBytes - *free) +
                             QStringLiteral(" ไบต์"));
        lbFreeSpace->show();
        m_lowSpace = true;
        return;
    }
    lbFreeSpace->hide();
    m_lowSpace = false;
}

bool TfrmInstall::eventFilter(QObject *watched, QEvent *event) {
    if (watched == edInstallPath && event->type() == QEvent::FocusOut)
        edInstallPathExit();
    // The event is passed on in either case, so the box still handles its own loss of focus.
    return QDialog::eventFilter(watched, event);
}

// The current page decides what the button does: page 0 goes on to the folder choice, page 1
// checks and installs, and the finish page closes the dialog.
void TfrmInstall::btnNextClick() {
    switch (Notebook1->currentIndex()) {
    case 0:
        Notebook1->setCurrentIndex(1);
        btnNext->setText(QStringLiteral("เริ่มติดตั้ง"));
        FldTree->setFocus();
        return;
    case 1:
        // Must come before the look at m_lowSpace: it may add the trailing slash, and that text
        // change refreshes the flag.
        if (!folderAccepted())
            return;
        if (m_lowSpace &&
            QMessageBox::question(this, QStringLiteral("แจ้งเตือน"),
                                  QStringLiteral("มีพื้นที่เหลือไม่พอสำหรับการติดตั้ง\n"
                                                 "จะดำเนินการติดตั้งต่อไปอีกหรือไม่?"),
                                  QMessageBox::Yes | QMessageBox::No) != QMessageBox::Yes) {
            FldTree->setFocus();
            return;
        }
        lbFreeSpace->hide();
        Notebook1->setCurrentIndex(2);
        // With both buttons hidden, a click or Esc delivered while the copy pumps events can
        // neither start a second installation nor cancel this one.
        btnNext->hide();
        btnCancel->hide();
        // Lets the finish page be painted before the copy starts.
        ProcessMessages();
        install();
        btnNext->show();
        btnNext->setFocus();
        // Set only after install() has returned. From now on Esc presses btnNext, and since the
        // finish page is current, that closes the dialog.
        m_nextCancels = true;
        return;
    // m_mayClose is set before done(), so that closeEvent no longer refuses. The result is
    // Accepted whatever the outcome of the copy was.
    default: m_mayClose = true; done(QDialog::Accepted);
    }
}

// The remembered folder is emptied only once the user has confirmed; a declined question changes
// nothing. The pointer may be null, and then there is nothing to empty.
void TfrmInstall::btnCancelClick() {
    if (QMessageBox::question(this, QStringLiteral("ข้อความยืนยัน"),
                              QStringLiteral("คุณตกลงจะออกจากขั้นตอนการติดตั้งโปรแกรมใช่หรือไม่?"),
                              QMessageBox::Ok | QMessageBox::Cancel) != QMessageBox::Ok)
        return;
    m_mayClose = true;
    if (m_remembered != nullptr)
        m_remembered->clear();
    done(QDialog::Rejected);
}

// Does not call QDialog's version, which would close without a question. While the copy runs both
// buttons are hidden and m_nextCancels is still false, so Esc does nothing.
void TfrmInstall::reject() {
    if (m_nextCancels) {
        if (btnNext->isVisible())
            btnNextClick();
        return;
    }
    if (btnCancel->isVisible())
        btnCancelClick();
}

void TfrmInstall::closeEvent(QCloseEvent *event) {
    // Not QDialog's: that would take a close as a cancel.
    if (m_mayClose)
        event->accept();
    else
        event->ignore();
}

// Refusals are checked in order: a relative path is turned down here, and only an absolute one is
// handed to Installer::FolderProblem, where an empty answer means no objection. After a refusal
// the box gets the focus, with its text kept for correction.
bool TfrmInstall::folderAccepted() {
    // Enter in the box presses the button without leaving the box.
    edInstallPathExit();
    const QString folder = edInstallPath->text();
    QString refusal;
    if (!QDir::isAbsolutePath(folder))
        refusal = QStringLiteral("โปรดระบุโฟลเดอร์ที่จะติดตั้งแบบเต็ม ขึ้นต้นด้วย /\n"
                                 "(Please give the full path of the folder, starting with /.)");
    else
        // Found out now rather than after the copy has started, with the choice still open.
        refusal = Installer::FolderProblem(folder);
    if (refusal.isEmpty())
        return true;
    QMessageBox::warning(this, QStringLiteral("แจ้งเตือน"), refusal);
    edInstallPath->setFocus();
    return false;
}

// Kept twice: in m_problems for callers of problems(), and in the memo for the user. The memo
// stays hidden until the first problem arrives.
void TfrmInstall::showProblem(const QString &text) {
    m_problems.append(text);
    memoProblems->appendPlainText(text);
    memoProblems->show();
}

// The installer is local, so its connections end with this call. Its install() returns only when
// the work is over; until then the window is repainted through the slots that call
// ProcessMessages.
void TfrmInstall::install() {
    Installer installer(m_sourceFolder);
    connect(&installer, &Installer::copyStarted, this, [this] {
        ProgressBar1->setValue(0);
        lbDesc->setText(QStringLiteral("กำลังทำการคัดลอกไฟล์ลงไปในเครื่องคอมพิวเตอร์ของคุณ"));
        ProcessMessages();
    });
    connect(&installer, &Installer::fileStarted, this, [this](const QString &line) {
        lbDesc->setText(QStringLiteral("กำลังคัดลอกไฟล์ชื่อ ") + line);
        ProcessMessages();
    });
    connect(&installer, &Installer::fileDone, this, [this](int done, int total) {
        const int percent = ProgressPercent(done, total);
        ProgressBar1->setValue(percent);
        lbPercent->setText(QString::number(percent) + QLatin1Char('%'));
        ProcessMessages();
    });
    connect(&installer, &Installer::working, this, &ProcessMessages);
    connect(&installer, &Installer::entriesStarted, this,
            [this] { lbDesc->setText(QStringLiteral("กำลังติดตั้ง icon ของโปรแกรม")); });
    connect(&installer, &Installer::problemFound, this, &TfrmInstall::showProblem);

    const Installer::Outcome outcome = installer.install(edInstallPath->text());
    // Without a usable file list there is no closing pause: the error stays on the label, and the
    // button, which btnNextClick shows again, reads as a cancel.
    if (outcome == Installer::Outcome::NoFileList ||
        outcome == Installer::Outcome::UnreadableFileList) {
        lbDesc->setText(outcome == Installer::Outcome::NoFileList
                            ? QStringLiteral("Error! filelist.txt not found.")
                            : QStringLiteral("Error! filelist.txt cannot be read."));
        btnNext->setText(CancelCaption);
        ProcessMessages();
        return;
    }
    // The first problem is the cause of those after it: it stays in view.
    memoProblems->verticalScrollBar()->setValue(0);
    ProcessMessages();
    // Holds the last progress on screen for a moment before the closing message replaces it.
    finishPause();
    if (outcome == Installer::Outcome::Incomplete) {
        lbDesc->setText(QStringLiteral("การติดตั้งไม่สมบูรณ์ (the installation is incomplete)"));
        btnNext->setText(QStringLiteral("ปิด"));
    } else {
        lbDesc->setText(QStringLiteral("สิ้นสุดการติดตั้งโปรแกรม"));
        btnNext->setText(QStringLiteral("เสร็จสมบูรณ์"));
    }
}

// A nested event loop waits without freezing the window. A pause of zero or less returns at once.
// The timer is bound to the local loop, so it cannot fire after the loop is gone.
void TfrmInstall::finishPause() {
    if (FinishPauseHook().count() <= 0)
        return;
    QEventLoop loop;
    QTimer::singleShot(FinishPauseHook(), &loop, &QEventLoop::quit);
    loop.exec();
}

} // namespace palora::launcher
