/*
 * Names pictures, encodes them and writes them out with their resource list. AddLayers fills the
 * list in memory; WriteLibrary later passes each entry through Encode and WriteFile. Every failure
 * goes through Fail as an exception, which ends the run at the first picture that cannot be
 * written.
 */
#include "art/library.h"

#include "platform/jpeg.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QSaveFile>

#include <stdexcept>

namespace palora::art {

QString ScaledName(const QString &name, int scale) {
    return scale == 1 ? name : name + QStringLiteral("@%1x").arg(scale);
}

void AddLayers(PictureList &pictures, const QString &name, const Layers &layers, int scale) {
    pictures.push_back({ScaledName(name, scale), layers.picture});
    // The mask suffix goes before the scale suffix: "t0" at scale 2 gives "t0_mask@2x".
    pictures.push_back({ScaledName(name + QStringLiteral("_mask"), scale), layers.mask});
}

namespace {

[[noreturn]] void Fail(const QString &what) { throw std::runtime_error(what.toStdString()); }

void WriteFile(const QString &path, const QByteArray &bytes) {
    // QSaveFile puts the file in place only on commit(), so a failed write leaves an earlier file
    // as it was.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit())
        Fail(QStringLiteral("cannot write ") + path);
}

QByteArray Encode(const NamedPicture &picture) {
    if (picture.jpeg) {
        QByteArray bytes = platform::EncodeJpeg(picture.image, 92);
        if (bytes.isEmpty())
            Fail(QStringLiteral("cannot encode ") + picture.name);
        return bytes;
    }
    const auto format = picture.image.format();
    // Pictures bound for PNG must already be in one of the two agreed formats; others are refused,
    // not converted.
    if (format != QImage::Format_RGB888 && format != QImage::Format_Grayscale8)
        Fail(picture.name + QStringLiteral(" must be 24-bit colour or 8-bit grey"));
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    if (!picture.image.save(&buffer, "PNG"))
        Fail(QStringLiteral("cannot encode ") + picture.name);
    return bytes;
}

} // namespace

void WriteLibrary(const QString &folder, const QString &library, const PictureList &pictures) {
    const QDir root(folder);
    if (!root.mkpath(library))
        Fail(QStringLiteral("cannot make ") + root.filePath(library));
    QString qrc = QStringLiteral("<!DOCTYPE RCC>\n<RCC version=\"1.0\">\n<qresource>\n");
    for (const NamedPicture &picture : pictures) {
        const QString file = library + QLatin1Char('/') + picture.name +
                             (picture.jpeg ? QStringLiteral(".jpg") : QStringLiteral(".png"));
        WriteFile(root.filePath(file), Encode(picture));
        qrc += QStringLiteral("  <file alias=\"%1\">%2</file>\n").arg(picture.name, file);
    }
    qrc += QStringLiteral("</qresource>\n</RCC>\n");
    // Written last, so a new list appears only once every picture it names has been saved.
    WriteFile(root.filePath(library + QStringLiteral(".qrc")), qrc.toUtf8());
}

} // namespace palora::art
