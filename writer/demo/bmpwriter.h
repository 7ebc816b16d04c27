// Uncompressed 24-bit Windows bitmaps, the picture format of the greeting windows.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace palora::writer::demo {

struct Rgb {
    std::uint8_t red = 0;
    std::uint8_t green = 0;
    std::uint8_t blue = 0;
    bool operator==(const Rgb &) const = default;
};

// Pixels row by row from the top, as one reads a picture.
struct Picture {
    int width = 0;
    int height = 0;
    std::vector<Rgb> pixels;

    Picture(int w, int h, Rgb fill)
        : width(w), height(h), pixels(std::size_t(w) * std::size_t(h), fill) {}
    Rgb &at(int x, int y) { return pixels[std::size_t(y) * std::size_t(width) + std::size_t(x)]; }
    const Rgb &at(int x, int y) const {
        return pixels[std::size_t(y) * std::size_t(width) + std::size_t(x)];
    }
};

// The file bytes: BITMAPFILEHEADER, BITMAPINFOHEADER, then bottom-up rows of blue, green, red
// padded to four bytes. Throws std::invalid_argument on an empty picture.
std::string EncodeBmp(const Picture &picture);

} // namespace palora::writer::demo
