// A complete small "guide" folder for the guide window's tests: every picture a solid colour
// that names it, every text a one-line RTF that reads as its own file name.
#pragma once

#include <QColor>
#include <QSize>
#include <QString>
#include <QStringList>

namespace palora::test {

// Page and frame pictures are this size; the key pictures are KeySize.
inline constexpr QSize GuidePictureSize(120, 70);
inline constexpr QSize GuideKeySize(60, 40);
// The pointers: a 12 × 20 picture, magenta except for a 4 × 10 block at its top left, black
// in "mouse-normal.bmp" and red in "mouse-click.bmp".
inline const QColor PointerNormal(0, 0, 0);
inline const QColor PointerClick(255, 0, 0);
inline const QColor Magenta(255, 0, 255);

// The colour the test picture `name` is filled with (the name as written, case and all).
QColor PictureColour(const QString &name);
// The key descriptions in "hotkey.gid": line k (1 to 12) grows with k, so that a longer
// description shows which line stands beside which key.
QString KeyDescription(int key);
// A one-paragraph RTF text whose words are `words`.
QByteArray RtfText(const QString &words);

// Writes every file the guide reads into `folder`. The "a00" series is written in lower case
// only, so "A002.jpg" and "A003.jpg" are found only by a lookup that ignores case.
void WriteGuideFolder(const QString &folder);

// Whether two colours are the same up to what JPEG compression changes.
bool SameColour(QColor a, QColor b);

} // namespace palora::test
