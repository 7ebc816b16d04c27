// palora-guide LIBRARY: photographs the reader, running over LIBRARY on a screen of its own,
// for the user guide's pictures, and writes them into LIBRARY/guide.
#include "platform/programarguments.h"
#include "platform/settings.h"
#include "platform/thaiinterface.h"
#include "shell/mainwindow.h"
#include "tools/palora-guide/camera.h"
#include "tools/palora-guide/shots.h"
#include "views/readingwindow.h"
#include "views/requestcode.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>

#include <cstdio>
#include <exception>

namespace {

// A screen twice the pictures' size, so that every photo halves exactly.
QString WriteScreenConfiguration(const QTemporaryDir &scratch) {
    const QString path = scratch.filePath(QStringLiteral("screen.json"));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return {};
    file.write(QStringLiteral(R"({"synchronousWindowSystemEvents": false, "screens": [{"name": )"
                              R"("guide", "x": 0, "y": 0, "width": %1, "height": %2, )"
                              R"("logicalDpiX": 96, "logicalDpiY": 96, "dpr": 1}]})")
                   .arg(2 * palora::guideshots::ShotWidth)
                   .arg(2 * palora::guideshots::ShotHeight)
                   .toUtf8());
    return path;
}

const palora::platform::ProgramUsage Usage = {
    "palora-guide",
    "palora-guide LIBRARY",
    "Photographs the reader running over LIBRARY for the user guide's pictures and writes\n"
    "them into LIBRARY/guide.\n"
    "  --help     this text\n"
    "  --version  the version\n",
    {},
    {},
    1,
    1,
};

} // namespace

int main(int argc, char **argv) {
    const auto command = palora::platform::ReadProgramArguments(argc, argv, Usage);
    if (!command.run)
        return command.exitStatus;
    const std::string library = command.run->positional.front();
    // The reader runs on a screen of its own, and whatever it stores goes to a scratch folder.
    const QTemporaryDir scratch;
    qputenv("QT_QPA_PLATFORM",
            ("offscreen:configfile=" + WriteScreenConfiguration(scratch)).toLocal8Bit());
    for (const char *folder : {"XDG_DATA_HOME", "XDG_CACHE_HOME", "XDG_CONFIG_HOME"})
        qputenv(folder, scratch.filePath(QLatin1String(folder)).toLocal8Bit());
    QApplication application(argc, argv);
    palora::platform::ApplyThaiInterface(application);
    palora::platform::ShowPrefaceSetting().set(false);
    palora::platform::ShowIntroSetting().set(false);

    const QString root =
        QDir(QString::fromLocal8Bit(library.c_str())).absolutePath() + QLatin1Char('/');
    const QString guide = root + QStringLiteral("guide");
    int status = 0;
    try {
        if (!QDir().mkpath(guide))
            throw std::runtime_error("cannot make " + guide.toStdString());
        palora::guideshots::Camera camera(guide);
        palora::guideshots::DrawKeyPictures(guide, camera);
        palora::shell::TfrmMain main(root);
        // A book open from the start keeps the main menu away until the guide asks for it.
        main.setRequest(palora::shell::MakeRequest(palora::shell::TipitakaCollection, 0));
        main.RunRequest();
        main.show();
        palora::guideshots::Settle(800);
        // The book opened before the window had its size.
        main.placeInBookArea(main.currentWindow());
        palora::guideshots::TakeGuidePictures(main, camera);
        std::printf("palora-guide: wrote %d pictures to %s\n", camera.written(),
                    guide.toLocal8Bit().constData());
        main.setCanQuit(true);
    } catch (const std::exception &error) {
        std::fprintf(stderr, "palora-guide: %s\n", error.what());
        status = 1;
    }
    std::fflush(stdout);
    // The reader's windows hold modal loops and timers; the process ends here.
    std::_Exit(status);
}
