/*
 * Finds, reads and decodes the guide's files. A failure gives a null result and an entry in
 * m_problems, so that the caller can finish the page and tell of the failures afterwards.
 */
#include "guide/guidefolder.h"

#include "platform/jpeg.h"
#include "platform/shell.h"

#include <QFile>

namespace palora::guide {

QString GuideFolder::pathOf(const QString &name) const {
    return platform::FindFileIgnoringCase(m_folder, name);
}

QByteArray GuideFolder::read(const QString &name) {
    const QString path = pathOf(name);
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        m_problems.append({path, file.errorString()});
        return {};
    }
    return file.readAll();
}

QImage GuideFolder::picture(const QString &name) {
    const QByteArray bytes = read(name);
    // read() has already noted why the file failed; going on would add a second problem for it,
    // calling it a damaged picture.
    if (bytes.isNull())
        return {};
    const QImage picture = name.endsWith(QStringLiteral(".jpg"), Qt::CaseInsensitive)
                               ? platform::DecodeJpeg(bytes)
                               : QImage::fromData(bytes);
    if (picture.isNull())
        noteProblem(name, QStringLiteral("ภาพเสียหาย (the picture is damaged)"));
    return picture;
}

void GuideFolder::noteProblem(const QString &name, const QString &reason) {
    m_problems.append({pathOf(name), reason});
}

} // namespace palora::guide
