/*
 * Builds the guide folder for the tests. WriteGuideFolder first collects the names of the page and
 * frame pictures and of the texts in two lists, then writes a file for each, and adds the key
 * pictures, key descriptions and pointers. A picture's colour is worked out from its name and a
 * text's words are its name, so a test can tell from the screen which file was read. A file that
 * cannot be written ends the build with an exception.
 */
#include "tests/guide/guidefixture.h"

#include "platform/jpeg.h"
#include "platform/thaicodec.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QPainter>

#include <cstdint>
#include <cstdlib>
#include <stdexcept>

namespace palora::test {

namespace {

void Write(const QString &path, const QByteArray &bytes) {
    // Opening for writing empties an existing file, so writing the folder again also restores
    // files that a test has damaged.
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        throw std::runtime_error("cannot write " + path.toStdString());
}

void WritePicture(const QDir &folder, const QString &name, QSize size = GuidePictureSize) {
    QImage picture(size, QImage::Format_RGB32);
    picture.fill(PictureColour(name));
    Write(folder.filePath(name), platform::EncodeJpeg(picture, 95));
}

void WritePointer(const QDir &folder, const QString &name, QColor colour) {
    QImage pointer(12, 20, QImage::Format_RGB32);
    pointer.fill(Magenta);
    // The temporary painter is gone at the end of this statement, so nothing is still painting on
    // the image when it is saved.
    QPainter(&pointer).fillRect(0, 0, 4, 10, colour);
    if (!pointer.save(folder.filePath(name), "BMP"))
        throw std::runtime_error("cannot write " + name.toStdString());
}

QString Name(const char *prefix, int number, const char *suffix) {
    return QLatin1String(prefix) + QString::number(number) + QLatin1String(suffix);
}

} // namespace

QColor PictureColour(const QString &name) {
    // FNV-1a over the name, spread into three well separated channel values.
    std::uint32_t hash = 2166136261u;
    for (QChar c : name) {
        hash ^= c.unicode();
        hash *= 16777619u;
    }
    // Eight values from 40 to 215, 25 apart: three bits of 0 give 40, of 7 give 215. None reaches
    // 0 or 255, so no picture is filled with the black, red or magenta of the pointers.
    const auto channel = [](std::uint32_t bits) { return int(40 + (bits % 8) * 25); };
    return QColor(channel(hash), channel(hash >> 3), channel(hash >> 6));
}

QString KeyDescription(int key) {
    // Key 3 gives "F3 " and then the same Thai letter three times.
    return QStringLiteral("F%1 ").arg(key) + QString(key, QChar(0x0E01));
}

// The words go in unescaped, so they must hold no brace or backslash.
QByteArray RtfText(const QString &words) {
    return QByteArrayLiteral("{\\rtf1\\ansi\\ansicpg874\\deff0{\\fonttbl{\\f0\\fnil\\fcharset222 "
                             "Angsana New;}}\\f0\\fs32 ") +
           words.toLatin1() + QByteArrayLiteral("\\par}");
}

bool SameColour(QColor a, QColor b) {
    // Ten is less than half the 25 between two channel values, so a slightly shifted value is not
    // taken for its neighbour.
    return std::abs(a.red() - b.red()) <= 10 && std::abs(a.green() - b.green()) <= 10 &&
           std::abs(a.blue() - b.blue()) <= 10;
}

void WriteGuideFolder(const QString &path) {
    QDir().mkpath(path);
    const QDir folder(path);
    QStringList pictures;
    QStringList texts;

    for (int p = 1; p <= 5; ++p) {
        pictures << Name("a00", p, ".jpg");
        texts << Name("m", p, ".rtf");
    }
    for (int p = 0; p <= 4; ++p)
        pictures << Name("B100", p, ".jpg");
    // The book topics' pages and texts.
    const int lastPage[] = {6, 6, 3, 6, 7, 3};
    // Book 3 has last page 3, so it gives b300.jpg to b303.jpg.
    for (int book = 1; book <= 6; ++book)
        for (int p = 0; p <= lastPage[book - 1]; ++p)
            pictures << Name("b", book * 100 + p, ".jpg");
    pictures << QStringLiteral("b50a.jpg") << QStringLiteral("b580.jpg")
             << QStringLiteral("b590.jpg");
    for (int text : {100, 101, 102, 103, 200, 300, 301, 400, 500, 501, 600})
        texts << Name("b", text, ".rtf");

    // Search: the background, the frames of each item, hiding and viewing the results.
    pictures << QStringLiteral("B700.jpg");
    const int firstFrame[] = {2, 8, 12, 16, 20, 24, 28};
    const int lastFrame[] = {7, 11, 15, 19, 23, 27, 32};
    // Item 1 with frame 9 gives B719.jpg, and with frame 10 B7110.jpg.
    for (int item = 0; item < 7; ++item)
        for (int f = firstFrame[item]; f <= lastFrame[item]; ++f)
            pictures << QStringLiteral("B7%1%2.jpg").arg(item).arg(f);
    for (int f = 100; f <= 106; ++f)
        pictures << Name("B70", f, ".jpg");
    for (int f = 200; f <= 205; ++f)
        pictures << Name("B77", f, ".jpg");
    for (int s : {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 100, 101, 102})
        texts << Name("S", s, ".rtf");
    for (int s = 0; s <= 5; ++s)
        texts << Name("S20", s, ".rtf");

    // Book demonstrations: "B" + (topic + 10 + frame).
    const std::pair<int, int> bookFrames[] = {{0, 6},   {10, 12}, {20, 23}, {30, 33}, {40, 43},
                                              {50, 56}, {60, 69}, {70, 72}, {80, 82}};
    // Book 100 with frame 60 gives B170.jpg. Book 500 is left to the next loop because its frames
    // differ.
    for (int book : {100, 200, 300, 400, 600})
        for (auto [first, last] : bookFrames)
            for (int f = first; f <= last; ++f)
                pictures << Name("B", book + 10 + f, ".jpg");
    for (int f : {30, 31, 32, 33, 40, 41, 42, 70, 71, 72, 73, 74, 75, 76, 77, 78, 79, 80, 90})
        pictures << Name("B", 510 + f, ".jpg");

    // std::as_const keeps the loop from detaching the list.
    for (const QString &name : std::as_const(pictures))
        WritePicture(folder, name);
    for (const QString &name : std::as_const(texts))
        Write(folder.filePath(name), RtfText(name));
    for (int key = 1; key <= 12; ++key)
        WritePicture(folder, Name("hkf", key, ".jpg"), GuideKeySize);
    QByteArray keys;
    // Line k is written for key k, in the Thai Windows code page.
    for (int key = 1; key <= 12; ++key)
        keys += QByteArray::fromStdString(platform::ToWindows874(KeyDescription(key))) + "\r\n";
    Write(folder.filePath(QStringLiteral("hotkey.gid")), keys);
    WritePointer(folder, QStringLiteral("mouse-normal.bmp"), PointerNormal);
    WritePointer(folder, QStringLiteral("mouse-click.bmp"), PointerClick);
}

} // namespace palora::test
