#include "platform/picturelibrary.h"

#include <QAtomicInt>
#include <QCoreApplication>
#include <QFile>
#include <QResource>

namespace palora::platform {

namespace {

QString UniqueRoot() {
    static QAtomicInt counter;
    return QStringLiteral("/palora-pictures-%1").arg(counter.fetchAndAddRelaxed(1));
}

} // namespace

PictureLibrary::PictureLibrary(const QString &path) : m_path(path), m_root(UniqueRoot()) {
    m_open = QFile::exists(path) && QResource::registerResource(path, m_root);
}

PictureLibrary::~PictureLibrary() {
    if (m_open)
        QResource::unregisterResource(m_path, m_root);
}

QImage PictureLibrary::picture(const QString &name) const {
    if (!m_open)
        return {};
    return QImage(QStringLiteral(":") + m_root + QStringLiteral("/") + name);
}

QString ProgramFolder() { return QCoreApplication::applicationDirPath(); }
QString ReaderPictureLibraryPath() { return ProgramFolder() + QStringLiteral("/kestrum.rcc"); }
QString LauncherPictureLibraryPath() { return ProgramFolder() + QStringLiteral("/glendor.rcc"); }

} // namespace palora::platform
