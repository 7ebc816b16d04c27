// Draws every picture of the reader's and the launcher's picture libraries and writes them,
// with a .qrc for each library, into the folder it is given.
#include "art/artwork.h"
#include "art/icon.h"
#include "art/library.h"

#include <QGuiApplication>

#include <cstdio>
#include <exception>
#include <stdexcept>

int main(int argc, char **argv) {
    // Drawing needs fonts but no screen.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication application(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: palora-art OUT_DIR\n");
        return 2;
    }
    try {
        const QString folder = QString::fromLocal8Bit(argv[1]);
        palora::art::WriteLibrary(folder, QStringLiteral("kestrum"), palora::art::ReaderPictures());
        palora::art::WriteLibrary(folder, QStringLiteral("glendor"),
                                  palora::art::LauncherPictures());
        // The desktop entries' icon, installed beside the programs.
        if (!palora::art::ProgramIcon(256).save(folder + QStringLiteral("/palora.png")))
            throw std::runtime_error("cannot write palora.png");
    } catch (const std::exception &error) {
        std::fprintf(stderr, "palora-art: %s\n", error.what());
        return 1;
    }
    return 0;
}
