// The reader's start-up for the reopen benchmark (bench/reopen_bench.sh): the program's own
// start, ending once the start-up is over and the books it opened are on screen. Given books
// ("COLLECTION:VOLUME", 1-based), it opens them by request, as the catalog would, at the moment
// of the start-up where the remembered books open; given none, the start-up opens what it
// remembers.
//
// usage: reader_startup LIBRARY [COLLECTION:VOLUME ...]
#include "platform/thaiinterface.h"
#include "shell/mainwindow.h"

#include <QApplication>
#include <QDir>
#include <QTimer>

#include <cstdio>
#include <cstdlib>
#include <vector>

int main(int argc, char **argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: reader_startup LIBRARY [COLLECTION:VOLUME ...]\n");
        return 2;
    }
    QApplication application(argc, argv);
    palora::platform::ApplyThaiInterface(application);
    QApplication::setApplicationName(QStringLiteral("palora"));
    palora::shell::TfrmMain main(QDir(QString::fromLocal8Bit(argv[1])).absolutePath() +
                                 QLatin1Char('/'));
    QObject::connect(&main, &palora::shell::TfrmMain::startupFinished, [] {
        // The books' first paint is queued behind the start-up: it is part of what is timed.
        QTimer::singleShot(0, [] {
            QCoreApplication::processEvents();
            std::exit(0);
        });
    });
    std::vector<palora::shell::RequestCode> requests;
    for (int i = 2; i < argc; ++i) {
        int collection = 0;
        int volume = 0;
        if (std::sscanf(argv[i], "%d:%d", &collection, &volume) != 2 || volume < 1) {
            std::fprintf(stderr, "reader_startup: not COLLECTION:VOLUME: %s\n", argv[i]);
            return 2;
        }
        requests.push_back(palora::shell::MakeRequest(collection, volume - 1));
    }
    QObject::connect(&main, &palora::shell::TfrmMain::greetingsDone, [&] {
        for (const palora::shell::RequestCode request : requests)
            main.RunRequest(request);
    });
    main.show();
    return QApplication::exec();
}
