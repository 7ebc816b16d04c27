// palora: the reader of the Thai scriptures.
#include "platform/programarguments.h"
#include "platform/thaiinterface.h"
#include "shell/datafolder.h"
#include "shell/mainwindow.h"

#include <QApplication>
#include <QMessageBox>

#include <cstdio>
#include <cstdlib>

namespace {

const palora::platform::ProgramUsage Usage = {
    "palora",
    "palora [--library DIR]",
    "Reads the Thai scriptures of a library made by palora-lib.\n"
    "  --library DIR  the library (else PALORA_LIBRARY, else the program's own folder)\n"
    "  --help         this text\n"
    "  --version      the version\n",
    {"library"},
    {},
};

} // namespace

int main(int argc, char **argv) {
    const auto command = palora::platform::ReadProgramArguments(argc, argv, Usage);
    if (!command.run)
        return command.exitStatus;
    QApplication application(argc, argv);
    palora::platform::ApplyThaiInterface(application);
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
