// setulan: the title of the Thai scriptures, which starts the installed reader or installs it.
#include "launcher/title.h"
#include "platform/programarguments.h"

#include <QApplication>

namespace {

const palora::platform::ProgramUsage Usage = {
    "setulan",
    "setulan",
    "Shows the title of the Thai scriptures, then starts the reader installed beside it, or\n"
    "installs the reader from the medium it is started from.\n"
    "  --help     this text\n"
    "  --version  the version\n",
    {},
    {},
};

} // namespace

int main(int argc, char **argv) {
    // Arguments are read before any QApplication exists, so a run that ends with
    // command.exitStatus needs no display.
    const auto command = palora::platform::ReadProgramArguments(argc, argv, Usage);
    if (!command.run)
        return command.exitStatus;
    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("setulan"));
    QApplication::setApplicationDisplayName(QStringLiteral("พระไตรปิฎก ฉบับเวฬุโมรา"));
    // Built after QApplication, since the constructor grabs the screen and starts a timer, and
    // destroyed before it as the later local. Closing this last window ends exec().
    palora::launcher::TfrmMain title(palora::launcher::OwnFolder());
    title.show();
    return QApplication::exec();
}
