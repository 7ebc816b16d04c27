#include "launcher/install.h"

#include "launcher/filelist.h"
#include "launcher/foldertree.h"
#include "launcher/shortcut.h"
#include "platform/fontmap.h"
#include "platform/settings.h"
#include "platform/shell.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSaveFile>
#include <QScreen>
#include <QSettings>
#include <QStackedWidget>
#include <QStandardPaths>
#include <QStorageInfo>
#include <QTimer>

namespace palora::launcher {

namespace {

const QString Caption = QStringLiteral("โปรแกรมติดตั้งพระไตรปิฎก ฉบับเวฬุโมรา");
const QString NextCaption = QStringLiteral("ทำต่อไป");
const QString CancelCaption = QStringLiteral("ยกเลิก");
const QString ProductFolder = QStringLiteral("Velumora/");
const QString ProgramName = QStringLiteral("setulan");
const QString ManualName = QStringLiteral("HelpTripitaka.doc");
const QString ProgramShortcut = QStringLiteral("พระไตรปิฎก ฉบับเวฬุโมรา.desktop");
const QString ManualShortcut = QStringLiteral("คู่มือพระไตรปิฎกฉบับเวฬุโมรา.desktop");
const QString ShortcutDescription = QStringLiteral("โปรแกรมไตเติ้ล");

constexpr qint64 CopyChunk = 1 << 20;

TfrmInstall::FreeSpaceQuery &FreeSpaceHook() {
    static TfrmInstall::FreeSpaceQuery query;
    return query;
}

QString &DesktopHook() {
    static QString folder;
    return folder;
}

QString &ProgramsHook() {
    static QString folder;
    return folder;
}

std::chrono::milliseconds &FinishPauseHook() {
    static std::chrono::milliseconds pause{1000};
    return pause;
}

QString WithSlash(const QString &folder) {
    return folder.endsWith(QLatin1Char('/')) ? folder : folder + QLatin1Char('/');
}

QString FirstPageText() {
    return QStringList{
        QStringLiteral("ขั้นตอนการติดตั้งพระไตรปิฎก ฉบับเวฬุโมรา"),
        QString(),
        QStringLiteral("โปรแกรมติดตั้งนี้ จะทำการติดตั้งโปรแกรมพระไตรปิฎก ฉบับเวฬุโมรา ลงในเครื่อง"),
        QStringLiteral("คอมพิวเตอร์ของคุณ โดยต้องการพื้นที่ในฮาร์ดดิสค์ขนาด 150 เมกะไบต์"),
        QString(),
        QStringLiteral("      ถ้าคุณต้องการติดตั้งพระไตรปิฎก ฉบับเวฬุโมราลงในเครื่องคอมพิวเตอร์ของคุณ"),
        QStringLiteral("ให้คลิ๊กที่ปุ่ม\"") + NextCaption +
            QStringLiteral("\" หรือถ้าไม่ต้องการติดตั้งให้คลิ๊กที่ปุ่ม\"") + CancelCaption + QLatin1Char('"'),
    }
        .join(QLatin1Char('\n'));
}

void ProcessMessages() { QCoreApplication::processEvents(QEventLoop::AllEvents); }

bool Inside(const QString &canonical, const QString &root) {
    return canonical == root || canonical.startsWith(WithSlash(root));
}

} // namespace

TfrmInstall::TfrmInstall(const QString &sourceFolder, QString *rememberedFolder, QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint),
      m_sourceFolder(sourceFolder), m_remembered(rememberedFolder) {
    setObjectName(QStringLiteral("frmInstall"));
    setWindowTitle(Caption);
    setFont(platform::MapFont(QStringLiteral("MS Sans Serif"), 13));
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

    connect(btnNext, &QPushButton::clicked, this, &TfrmInstall::btnNextClick);
    connect(btnCancel, &QPushButton::clicked, this, &TfrmInstall::btnCancelClick);
    connect(FldTree, &TFolderTree::OnChange, this, &TfrmInstall::FldTreeChange);
    connect(edInstallPath, &QLineEdit::textChanged, this, &TfrmInstall::edInstallPathChange);
}

TfrmInstall::~TfrmInstall() = default;

std::optional<qint64> TfrmInstall::FreeBytes(const QString &folder) {
    if (folder.isEmpty() || !QDir::isAbsolutePath(folder))
        return std::nullopt;
    QString existing = QDir::cleanPath(folder);
    while (!QFileInfo(existing).isDir() && existing != QLatin1String("/"))
        existing = QFileInfo(existing).path();
    const QStorageInfo storage(existing);
    if (!storage.isValid() || !storage.isReady())
        return std::nullopt;
    // What this user may write, not counting blocks kept for the administrator.
    return storage.bytesAvailable();
}

QString TfrmInstall::ProgramFilesDir() {
    const QFileInfo opt(QStringLiteral("/opt"));
    if (opt.isDir() && opt.isWritable())
        return opt.filePath();
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
}

void TfrmInstall::setFreeSpaceQuery(FreeSpaceQuery query) { FreeSpaceHook() = std::move(query); }

void TfrmInstall::setShortcutFolders(const QString &desktop, const QString &programs) {
    DesktopHook() = desktop;
    ProgramsHook() = programs;
}

void TfrmInstall::setFinishPause(std::chrono::milliseconds pause) { FinishPauseHook() = pause; }

void TfrmInstall::showEvent(QShowEvent *event) {
    QDialog::showEvent(event);
    if (m_shown)
        return;
    m_shown = true;
    if (const QScreen *shown = screen(); shown != nullptr)
        move(shown->geometry().center() - rect().center());
    FormShow();
}

void TfrmInstall::FormShow() {
    const QString start = ProgramFilesDir();
    FldTree->SelectPath(start);
    edInstallPath->setText(WithSlash(start) + ProductFolder);
    Notebook1->setCurrentIndex(0);
}

void TfrmInstall::FldTreeChange() {
    const QString selected = FldTree->SelectedPath();
    // The computer node has no folder of its own; the typed folder stays.
    if (selected.isEmpty())
        return;
    edInstallPath->setText(WithSlash(selected) + ProductFolder);
}

void TfrmInstall::edInstallPathChange() { checkFreeSpace(); }

void TfrmInstall::edInstallPathExit() {
    if (!edInstallPath->text().endsWith(QLatin1Char('/')))
        edInstallPath->setText(edInstallPath->text() + QLatin1Char('/'));
}

void TfrmInstall::checkFreeSpace() {
    const QString folder = edInstallPath->text();
    const std::optional<qint64> free =
        FreeSpaceHook() ? FreeSpaceHook()(folder) : FreeBytes(folder);
    if (!free) {
        // Asked at every key press, so told in the label rather than in a message box; the
        // install asks before it goes on, as for too little space.
        lbFreeSpace->setText(QStringLiteral("Error!"));
        lbFreeSpace->show();
        m_lowSpace = true;
        return;
    }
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
    return QDialog::eventFilter(watched, event);
}

void TfrmInstall::btnNextClick() {
    switch (Notebook1->currentIndex()) {
    case 0:
        Notebook1->setCurrentIndex(1);
        btnNext->setText(QStringLiteral("เริ่มติดตั้ง"));
        FldTree->setFocus();
        return;
    case 1:
        // Enter in the box presses the button without leaving the box.
        edInstallPathExit();
        if (!QDir::isAbsolutePath(edInstallPath->text())) {
            QMessageBox::warning(this, QStringLiteral("แจ้งเตือน"),
                                 QStringLiteral("โปรดระบุโฟลเดอร์ที่จะติดตั้งแบบเต็ม ขึ้นต้นด้วย /\n"
                                                "(Please give the full path of the folder, "
                                                "starting with /.)"));
            edInstallPath->setFocus();
            return;
        }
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
        btnNext->hide();
        btnCancel->hide();
        ProcessMessages();
        install();
        btnNext->show();
        btnNext->setFocus();
        m_nextCancels = true;
        return;
    default: m_mayClose = true; done(QDialog::Accepted);
    }
}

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

void TfrmInstall::fail(const QString &text) {
    m_failed = true;
    note(text);
}

void TfrmInstall::note(const QString &text) {
    m_problems.append(text);
    memoProblems->appendPlainText(text);
    memoProblems->show();
}

void TfrmInstall::install() {
    const QString list =
        platform::FindFileIgnoringCase(m_sourceFolder, QStringLiteral("filelist.txt"));
    QFile file(list);
    if (!QFileInfo(list).isFile() || !file.open(QIODevice::ReadOnly)) {
        lbDesc->setText(QFileInfo(list).isFile()
                            ? QStringLiteral("Error! filelist.txt cannot be read.")
                            : QStringLiteral("Error! filelist.txt not found."));
        btnNext->setText(CancelCaption);
        ProcessMessages();
        return;
    }
    const QStringList lines = SplitFileList(file.readAll());
    const QString folder = WithSlash(edInstallPath->text());
    const bool copied = copyFiles(folder, lines);
    lbDesc->setText(QStringLiteral("กำลังติดตั้ง icon ของโปรแกรม"));
    if (copied)
        record(folder);
    else
        fail(QStringLiteral("ไม่ได้สร้าง icon และไม่ได้บันทึกที่ติดตั้ง เพราะคัดลอกไฟล์ไม่ครบ "
                            "แก้ไขแล้วติดตั้งใหม่ได้ (no shortcuts were made and the folder was "
                            "not recorded, as files are missing; install again once fixed)"));
    ProcessMessages();
    finishPause();
    if (m_failed) {
        lbDesc->setText(QStringLiteral("การติดตั้งไม่สมบูรณ์ (the installation is incomplete)"));
        btnNext->setText(QStringLiteral("ปิด"));
    } else {
        lbDesc->setText(QStringLiteral("สิ้นสุดการติดตั้งโปรแกรม"));
        btnNext->setText(QStringLiteral("เสร็จสมบูรณ์"));
    }
}

bool TfrmInstall::copyFiles(const QString &folder, const QStringList &lines) {
    ProgressBar1->setValue(0);
    lbDesc->setText(QStringLiteral("กำลังทำการคัดลอกไฟล์ลงไปในเครื่องคอมพิวเตอร์ของคุณ"));
    ProcessMessages();

    // Every level, so that a typed folder whose parents are missing works as well.
    if (!QDir().mkpath(folder)) {
        fail(QStringLiteral("สร้างโฟลเดอร์ %1 ไม่ได้ (cannot create the installation folder)")
                 .arg(folder));
        return false;
    }
    const QString root = QFileInfo(folder).canonicalFilePath();
    bool complete = true;
    for (int i = 0; i < lines.size(); ++i) {
        const QString &line = lines[i];
        lbDesc->setText(QStringLiteral("กำลังคัดลอกไฟล์ชื่อ ") + line);
        ProcessMessages();
        const FileListEntry entry = ReadFileListLine(line);
        switch (entry.kind) {
        case FileListEntry::Kind::Empty:
            note(QStringLiteral("ข้ามบรรทัดว่างที่ %1 ของ filelist.txt (line %1 is empty: skipped)")
                     .arg(i + 1));
            break;
        case FileListEntry::Kind::Refused:
            fail(entry.fault);
            complete = false;
            break;
        case FileListEntry::Kind::File:
            if (const QString fault = copyFile(entry, folder, root); !fault.isEmpty()) {
                fail(fault);
                complete = false;
            }
            break;
        }
        const int percent = ProgressPercent(i + 1, int(lines.size()));
        ProgressBar1->setValue(percent);
        lbPercent->setText(QString::number(percent) + QLatin1Char('%'));
        ProcessMessages();
    }
    return complete;
}

QString TfrmInstall::copyFile(const FileListEntry &entry, const QString &folder,
                              const QString &root) {
    // The medium may spell names in another case than the list does.
    const QString sourceFolder =
        entry.subFolder.isEmpty() ? m_sourceFolder
                                  : platform::FindFileIgnoringCase(m_sourceFolder, entry.subFolder);
    const QString source = platform::FindFileIgnoringCase(sourceFolder, entry.sourceName);
    QFile input(source);
    if (!QFileInfo(source).isFile() || !input.open(QIODevice::ReadOnly))
        return QStringLiteral("คัดลอก \"%1\" ไม่ได้: ไม่พบไฟล์ %2 (source file missing or "
                              "unreadable)")
            .arg(entry.line, QDir::toNativeSeparators(source));

    const QString targetFolder = entry.subFolder.isEmpty() ? folder : folder + entry.subFolder;
    if (!entry.subFolder.isEmpty() && !QFileInfo::exists(targetFolder))
        QDir().mkdir(targetFolder);
    // A link already in the installation folder must not carry the copy out of it.
    const QString canonical = QFileInfo(targetFolder).canonicalFilePath();
    if (root.isEmpty() || canonical.isEmpty() || !Inside(canonical, root))
        return QStringLiteral("ไม่คัดลอก \"%1\": %2 ไม่อยู่ในโฟลเดอร์ติดตั้ง (refused: the "
                              "folder leads outside the installation folder)")
            .arg(entry.line, targetFolder);

    const QString target = WithSlash(targetFolder) + entry.targetName;
    const QFileInfo existing(target);
    if (existing.isSymLink())
        QFile::remove(target);
    else if (existing.isFile() && !existing.isWritable())
        // The manual of an earlier install is read-only.
        QFile::setPermissions(target, existing.permissions() | QFileDevice::WriteOwner |
                                          QFileDevice::WriteUser);
    const auto writeFault = [&](const QString &reason) {
        return QStringLiteral("คัดลอก \"%1\" ไม่ได้: เขียน %2 ไม่ได้ (cannot write: %3)")
            .arg(entry.line, target, reason);
    };
    if (QFileInfo(target).isSymLink())
        return writeFault(QStringLiteral("a link is in the way"));
    QSaveFile output(target);
    if (!output.open(QIODevice::WriteOnly))
        return writeFault(output.errorString());
    while (!input.atEnd()) {
        const QByteArray chunk = input.read(CopyChunk);
        if (chunk.isEmpty() && input.error() != QFileDevice::NoError) {
            output.cancelWriting();
            return QStringLiteral("คัดลอก \"%1\" ไม่ได้: อ่าน %2 ไม่ได้ (cannot read: %3)")
                .arg(entry.line, source, input.errorString());
        }
        if (output.write(chunk) != chunk.size()) {
            const QString reason = output.errorString();
            output.cancelWriting();
            return writeFault(reason);
        }
        ProcessMessages();
    }
    if (!output.commit())
        return writeFault(output.errorString());
    // Programs stay programs; the copy stays writable for a later install over it.
    QFile::setPermissions(target, QFileInfo(source).permissions() | QFileDevice::ReadOwner |
                                      QFileDevice::WriteOwner | QFileDevice::ReadUser |
                                      QFileDevice::WriteUser);
    return QString();
}

void TfrmInstall::record(const QString &typedFolder) {
    // The launcher compares its own folder, links resolved, with the recorded one.
    const QString canonical = QFileInfo(typedFolder).canonicalFilePath();
    const QString folder = canonical.isEmpty() ? typedFolder : WithSlash(canonical);
    const QString desktop = DesktopHook().isEmpty()
                                ? QStandardPaths::writableLocation(QStandardPaths::DesktopLocation)
                                : DesktopHook();
    const QString programs =
        ProgramsHook().isEmpty()
            ? QStandardPaths::writableLocation(QStandardPaths::ApplicationsLocation)
            : ProgramsHook();
    const QString program = folder + ProgramName;
    const QString manual = platform::FindFileIgnoringCase(folder, ManualName);
    const struct {
        QString place;
        QString file;
        QString target;
    } shortcuts[] = {{desktop, ProgramShortcut, program},
                     {desktop, ManualShortcut, manual},
                     {programs, ProgramShortcut, program},
                     {programs, ManualShortcut, manual}};
    for (const auto &shortcut : shortcuts) {
        const QString file = WithSlash(shortcut.place) + shortcut.file;
        if (!CreateShortcut(shortcut.target, QString(), folder, program, 0, ShortcutDescription,
                            file))
            fail(QStringLiteral("สร้าง icon %1 ไม่ได้ (cannot write the shortcut)").arg(file));
    }

    // Without the rights to the machine-wide file, the folder is recorded for this user, as
    // a user's own installation on Linux usually is.
    if (!platform::InstallPathSetting().set(folder) &&
        !platform::UserInstallPathSetting().set(folder)) {
        const QSettings machine(QSettings::IniFormat, QSettings::SystemScope,
                                QStringLiteral("Velumora"));
        fail(QStringLiteral("บันทึก Install Path ลงใน %1 ไม่ได้ ต้องติดตั้งด้วยสิทธิ์ผู้ดูแลระบบ "
                            "(cannot record the installation folder; the launcher will not find "
                            "this installation: install as administrator)")
                 .arg(machine.fileName()));
    }

    const QFileInfo manualInfo(manual);
    if (!manualInfo.isFile()) {
        fail(QStringLiteral("ไม่พบคู่มือ %1 (the manual is missing)").arg(manual));
        return;
    }
    const QFileDevice::Permissions readOnly =
        manualInfo.permissions() & (QFileDevice::ReadOwner | QFileDevice::ReadUser |
                                    QFileDevice::ReadGroup | QFileDevice::ReadOther);
    if (!QFile::setPermissions(manual, readOnly))
        fail(QStringLiteral("ตั้งคู่มือ %1 ให้อ่านได้อย่างเดียวไม่ได้ (cannot make the manual "
                            "read-only)")
                 .arg(manual));
}

void TfrmInstall::finishPause() {
    if (FinishPauseHook().count() <= 0)
        return;
    QEventLoop loop;
    QTimer::singleShot(FinishPauseHook(), &loop, &QEventLoop::quit);
    loop.exec();
}

} // namespace palora::launcher
