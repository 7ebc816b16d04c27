/*
 * Removes an installation after asking the user, and reports the outcome in message boxes.
 * RunUninstall picks the folder by looking for an installation record, first beside the launcher
 * and then in the recorded path, and leaves the removal itself to Installer::Uninstall. Nothing is
 * touched before the question is answered with OK.
 */
#include "launcher/uninstall.h"

#include "launcher/installer.h"
#include "launcher/installrecord.h"
#include "platform/settings.h"

#include <QDir>
#include <QFileInfo>
#include <QMessageBox>

namespace palora::launcher {

namespace {

// An empty path is refused first, because QDir would take it for the current directory and could
// find a record there.
bool HoldsRecord(const QString &folder) {
    return !folder.isEmpty() && QFileInfo::exists(QDir(folder).filePath(InstallRecord::FileName));
}

} // namespace

bool RunUninstall(const QString &ownFolder, QWidget *parent) {
    const QString recorded = platform::RecordedInstallPath();
    const QString folder =
        HoldsRecord(ownFolder) ? ownFolder : (HoldsRecord(recorded) ? recorded : QString());
    if (folder.isEmpty()) {
        QMessageBox::warning(parent, QStringLiteral("แจ้งเตือน"),
                             QStringLiteral("ไม่พบการติดตั้งที่โปรแกรมติดตั้งทำไว้\n"
                                            "(No installation made by the installer was found: "
                                            "neither %1 nor the recorded folder holds %2.)")
                                 .arg(ownFolder, InstallRecord::FileName));
        return false;
    }
    // Cancelling returns false, the same result as a missing or incomplete removal, so the caller
    // cannot tell them apart.
    if (QMessageBox::question(
            parent, QStringLiteral("ข้อความยืนยัน"),
            QStringLiteral("คุณตกลงจะถอนการติดตั้งโปรแกรมพระไตรปิฎก ฉบับเวฬุโมรา ออกจาก %1 "
                           "ใช่หรือไม่?")
                .arg(folder),
            QMessageBox::Ok | QMessageBox::Cancel) != QMessageBox::Ok)
        return false;
    const Installer::Removal removal = Installer::Uninstall(folder);
    // Success needs both: a record that was found and an empty list of problems.
    if (removal.found && removal.problems.isEmpty()) {
        QMessageBox::information(parent, QStringLiteral("ถอนการติดตั้ง"),
                                 QStringLiteral("ถอนการติดตั้งโปรแกรมเรียบร้อยแล้ว\n"
                                                "(The installation was removed.)"));
        return true;
    }
    QMessageBox::warning(parent, QStringLiteral("แจ้งเตือน"),
                         QStringLiteral("ถอนการติดตั้งได้ไม่หมด (not everything was removed):\n") +
                             removal.problems.join(QLatin1Char('\n')));
    return false;
}

} // namespace palora::launcher
