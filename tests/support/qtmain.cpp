// GoogleTest main for tests that drive real Qt widgets: one QApplication, offscreen unless the
// environment says otherwise, and the user's data, cache, settings and desktop folders in a
// temporary folder, so that no test writes into the home of whoever runs it. A program built with
// PALORA_TEST_SCREEN ("WIDTHxHEIGHT") has an offscreen screen of that size.
#include "platform/thaiinterface.h"

#include <QApplication>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#ifdef PALORA_TEST_SCREEN
namespace {

// The offscreen platform's setting for a screen of the given size, written into `folder`.
QByteArray ScreenOfSize(const QTemporaryDir &folder, const QByteArray &size) {
    const QList<QByteArray> sides = size.split('x');
    const QString path = folder.filePath(QStringLiteral("screen.json"));
    QFile file(path);
    if (sides.size() != 2 || !file.open(QIODevice::WriteOnly))
        return "offscreen";
    file.write(R"({"screens": [{"name": "test", "x": 0, "y": 0, "width": )" + sides[0] +
               R"(, "height": )" + sides[1] +
               R"(, "logicalDpiX": 96, "logicalDpiY": 96, "dpr": 1}]})");
    return "offscreen:configfile=" + path.toLocal8Bit();
}

} // namespace
#endif

int main(int argc, char **argv) {
    const QTemporaryDir home;
    QByteArray platform = qgetenv("QT_QPA_PLATFORM");
    if (platform.isEmpty())
        platform = "offscreen";
#ifdef PALORA_TEST_SCREEN
    if (platform == "offscreen")
        platform = ScreenOfSize(home, PALORA_TEST_SCREEN);
#endif
    qputenv("QT_QPA_PLATFORM", platform);
    for (const char *folder :
         {"XDG_DATA_HOME", "XDG_CACHE_HOME", "XDG_CONFIG_HOME", "XDG_DESKTOP_DIR"})
        qputenv(folder, (home.path() + QLatin1Char('/') + QLatin1String(folder)).toLocal8Bit());
    QApplication application(argc, argv);
    palora::platform::ApplyThaiInterface(application);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
