// palora: the reader of the Thai scriptures.
#include "reader/shell/datafolder.h"
#include "reader/shell/mainwindow.h"

#include <QApplication>
#include <QMessageBox>

#include <cstdio>
#include <cstdlib>

int main(int argc, char **argv) {
    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("palora"));
    QApplication::setApplicationDisplayName(QStringLiteral("พระไตรปิฎก ฉบับเวฬุโมรา"));

    const QString root = palora::shell::ResolveDataRoot(QApplication::arguments());
    if (!palora::shell::HoldsLibrary(root)) {
        // Said on the terminal too: started from a script, the box may be out of sight.
        std::fprintf(stderr, "palora: %s\n",
                     palora::shell::MissingLibraryMessage(root).toLocal8Bit().constData());
        QMessageBox::critical(nullptr, QApplication::applicationDisplayName(),
                              palora::shell::MissingLibraryMessage(root));
        return 1;
    }
    palora::shell::TfrmMain main(root);
    // The start-up benchmark measures the time until the main menu is on screen.
    if (qEnvironmentVariableIsSet("PALORA_EXIT_AT_MAIN_MENU"))
        QObject::connect(&main, &palora::shell::TfrmMain::mainMenuShown, [] { std::exit(0); });
    main.show();
    return QApplication::exec();
}
