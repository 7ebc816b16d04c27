// setulan: the title of the Thai scriptures, which starts the installed reader or installs it.
#include "launcher/title.h"
#include "launcher/uninstall.h"
#include "platform/programarguments.h"
#include "platform/thaiinterface.h"

#include <QApplication>

#include <cstdio>

namespace {

const palora::platform::ProgramUsage Usage = {
    "setulan",
    "setulan [--install | --uninstall]",
    "Shows the title of the Thai scriptures, then starts the reader installed beside it, or\n"
    "installs the reader from the medium it is started from.\n"
    "  --install    from a medium: install even when an installation exists (as does Shift\n"
    "               held while the title shows)\n"
    "  --uninstall  remove what the installer wrote (asks first)\n"
    "  --help       this text\n"
    "  --version    the version\n",
    {},
    {"install", "uninstall"},
};

} // namespace

int main(int argc, char **argv) {
    // The arguments are read before QApplication exists, so when `run` comes back empty the
    // program returns the given status without having started the GUI.
    const auto command = palora::platform::ReadProgramArguments(argc, argv, Usage);
    if (!command.run)
        return command.exitStatus;
    // Each flag is valid alone, so the clash is tested here, still before the GUI starts. Status 2
    // marks a wrong call; a failed removal gives 1.
    if (command.run->has("install") && command.run->has("uninstall")) {
        std::fputs("setulan: --install and --uninstall exclude each other\n", stderr);
        return 2;
    }
    QApplication application(argc, argv);
    palora::platform::ApplyThaiInterface(application);
    QApplication::setApplicationName(QStringLiteral("setulan"));
    QApplication::setApplicationDisplayName(QStringLiteral("พระไตรปิฎก ฉบับเวฬุโมรา"));
    const QString ownFolder = palora::launcher::OwnFolder();
    // Removal is settled before the medium test and before the title window is built, so it needs
    // no medium.
    if (command.run->has("uninstall"))
        return palora::launcher::RunUninstall(ownFolder) ? 0 : 1;
    // Only an explicit --install is refused in a folder that is no medium; without the flag the
    // title opens from either kind of folder.
    if (command.run->has("install") && !palora::launcher::IsMedium(ownFolder)) {
        std::fprintf(stderr,
                     "setulan: --install installs from a medium, and %s holds no "
                     "filelist.txt\n",
                     qPrintable(ownFolder));
        return 2;
    }
    palora::launcher::TfrmMain title(ownFolder);
    // The request is handed over before show(), so the window already knows it when it appears.
    title.setInstallRequested(command.run->has("install"));
    title.show();
    return QApplication::exec();
}
