// JPEG pictures through libjpeg: the launcher's title pictures are stored this way, and the
// artwork generator writes them.
#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QImage>

namespace palora::platform {

// True when the bytes start as a JPEG stream does (FF D8).
bool IsJpeg(QByteArrayView bytes);

// Decodes a whole JPEG stream to Format_RGB888 (or Format_Grayscale8 for grey pictures). A null
// image when the stream is not JPEG, is damaged or truncated, or is too large to hold.
QImage DecodeJpeg(QByteArrayView bytes);

// Encodes an image as a baseline JPEG of the given quality (1 to 100); grey images stay grey.
// Empty when the image is null or libjpeg fails.
QByteArray EncodeJpeg(const QImage &image, int quality = 90);

} // namespace palora::platform
