// The pictures of one library ("kestrum" or "glendor") and how they are written: each picture
// a file, listed under its resource name in a .qrc for rcc.
#pragma once

#include "art/paint.h"

#include <QImage>
#include <QString>

#include <vector>

namespace palora::art {

struct NamedPicture {
    QString name;
    QImage image; // RGB888 or Grayscale8, stored as PNG; or any colour picture, as JPEG
    bool jpeg = false;
};
using PictureList = std::vector<NamedPicture>;

// The name a picture drawn at `scale` is stored under: "t0", "t0@2x".
QString ScaledName(const QString &name, int scale);

// Adds a picture and its mask as `name` and `name` + "_mask" (with the scale's suffix).
void AddLayers(PictureList &pictures, const QString &name, const Layers &layers, int scale);

// Writes the pictures into `folder`/`library`/ and `folder`/`library`.qrc. Throws on failure.
void WriteLibrary(const QString &folder, const QString &library, const PictureList &pictures);

} // namespace palora::art
