/*
 * Gives reading windows distinct object names and, on closing, updates the main window's records
 * before the window goes.
 */
#include "reader/shell/readingwindow.h"

#include "reader/shell/mainwindow.h"

#include <QAtomicInt>

namespace palora::shell {

ReadingWindow::ReadingWindow(const char *className, QWidget *parent) : QWidget(parent) {
    static QAtomicInt made;
    const int number = made.fetchAndAddRelaxed(1);
    // The counter is shared by all window classes: a "frmSara" made third is named "frmSara_2".
    setObjectName(number == 0 ? QString::fromLatin1(className)
                              : QStringLiteral("%1_%2").arg(QLatin1String(className)).arg(number));
    setAttribute(Qt::WA_DeleteOnClose);
}

void ReadingWindow::btnCloseClick() {
    TfrmMain *main = frmMain;
    main->ClosedPartner = PartnerIndex;
    main->BookClosed = true;
    main->OpenBooks.removeAt(main->OpenBooks.indexOf(BookKey));
    // Runs after the key is removed from OpenBooks.
    main->UpdateMainPage();
    main->SearchText.clear();
    close();
}

} // namespace palora::shell
