/*
 * Turns a Picture into the bytes of a BMP file held in a string. The picture's size is checked
 * first, then both headers are appended field by field in the format's fixed order, and the pixel
 * rows follow from the bottom up. The header sizes and the row padding come from the same
 * rowBytes, so what the headers announce matches the bytes after them.
 */
#include "writer/demo/bmpwriter.h"

#include "writer/tablepacking.h"

#include <stdexcept>

namespace palora::writer::demo {

namespace {

constexpr std::uint32_t FileHeaderBytes = 14;
constexpr std::uint32_t InfoHeaderBytes = 40;
constexpr std::int32_t PixelsPerMetre = 2835; // 72 dots per inch

} // namespace

std::string EncodeBmp(const Picture &picture) {
    if (picture.width <= 0 || picture.height <= 0 ||
        picture.pixels.size() != std::size_t(picture.width) * std::size_t(picture.height))
        throw std::invalid_argument("a bitmap needs at least one pixel and one colour per pixel");
    // Rounds a row up to a multiple of four bytes: a width of 2 gives (6 + 3) / 4 * 4 = 8, so two
    // bytes of padding.
    const std::uint32_t rowBytes = (std::uint32_t(picture.width) * 3 + 3) / 4 * 4;
    const std::uint32_t imageBytes = rowBytes * std::uint32_t(picture.height);
    const std::uint32_t offset = FileHeaderBytes + InfoHeaderBytes;

    std::string bytes = "BM";
    bytes.reserve(offset + imageBytes);
    // Size of the whole file: 54 + 16 = 70 bytes for 2 by 2 pixels.
    AppendU32(bytes, offset + imageBytes);
    AppendU32(bytes, 0); // two reserved 16-bit fields
    AppendU32(bytes, offset);
    AppendU32(bytes, InfoHeaderBytes);
    AppendI32(bytes, picture.width);
    AppendI32(bytes, picture.height); // positive: the rows run bottom-up
    AppendU16(bytes, 1);              // planes
    AppendU16(bytes, 24);             // bits per pixel
    AppendU32(bytes, 0);              // BI_RGB: uncompressed
    AppendU32(bytes, imageBytes);
    AppendI32(bytes, PixelsPerMetre);
    AppendI32(bytes, PixelsPerMetre);
    AppendU32(bytes, 0); // colours used
    AppendU32(bytes, 0); // important colours
    const std::size_t padding = rowBytes - std::size_t(picture.width) * 3;
    for (int y = picture.height - 1; y >= 0; --y) {
        for (int x = 0; x < picture.width; ++x) {
            const Rgb &pixel = picture.at(x, y);
            bytes += static_cast<char>(pixel.blue);
            bytes += static_cast<char>(pixel.green);
            bytes += static_cast<char>(pixel.red);
        }
        bytes.append(padding, '\0');
    }
    return bytes;
}

} // namespace palora::writer::demo
