// setulan: the title of the Thai scriptures, which starts the installed reader or installs it.
#include "launcher/title.h"

#include <QApplication>

int main(int argc, char **argv) {
    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("setulan"));
    QApplication::setApplicationDisplayName(QStringLiteral("พระไตรปิฎก ฉบับเวฬุโมรา"));
    palora::launcher::TfrmMain title(palora::launcher::OwnFolder());
    title.show();
    return QApplication::exec();
}
