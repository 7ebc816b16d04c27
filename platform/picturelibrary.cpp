#include "platform/picturelibrary.h"

#include "platform/jpeg.h"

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
    // A name is one entry of this library, never a path into another one.
    if (!m_open || name.isEmpty() || name.contains(u'/'))
        return {};
    QFile file(QStringLiteral(":") + m_root + QStringLiteral("/") + name);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QByteArray bytes = file.readAll();
    // Named by resource name alone, so the bytes say what kind of picture it is.
    return IsJpeg(bytes) ? DecodeJpeg(bytes) : QImage::fromData(bytes);
}

QString ProgramFolder() { return QCoreApplication::applicationDirPath(); }
QString ReaderPictureLibraryPath() { return ProgramFolder() + QStringLiteral("/kestrum.rcc"); }
QString LauncherPictureLibraryPath() { return ProgramFolder() + QStringLiteral("/glendor.rcc"); }

} // namespace palora::platform
