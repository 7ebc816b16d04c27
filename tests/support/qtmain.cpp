// GoogleTest main for tests that drive real Qt widgets: one QApplication, offscreen unless the
// environment says otherwise, and the user's data, cache, settings and desktop folders in a
// temporary folder, so that no test writes into the home of whoever runs it.
#include "platform/thaiinterface.h"

#include <QApplication>
#include <QTemporaryDir>
#include <gtest/gtest.h>

int main(int argc, char **argv) {
    qputenv("QT_QPA_PLATFORM",
            qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
    const QTemporaryDir home;
    for (const char *folder :
         {"XDG_DATA_HOME", "XDG_CACHE_HOME", "XDG_CONFIG_HOME", "XDG_DESKTOP_DIR"})
        qputenv(folder, (home.path() + QLatin1Char('/') + QLatin1String(folder)).toLocal8Bit());
    QApplication application(argc, argv);
    palora::platform::ApplyThaiInterface(application);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
