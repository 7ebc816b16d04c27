// The encoders behind the greeting files, and the "others" files a library carries as they are.
#include "core/data/littleendian.h"
#include "tests/support/tempdir.h"
#include "writer/demo/bmpwriter.h"
#include "writer/demo/wavwriter.h"
#include "writer/librarywriter.h"

#include <gtest/gtest.h>
#include <vector>

namespace palora::writer::demo {
namespace {

namespace fs = std::filesystem;

// Widths 1 to 5 need 3, 2, 1, 0 and 3 bytes of padding: every case of the row rounding.
TEST(Bmp, HeadersAndBottomUpPaddedRows) {
    const std::pair<int, int> sizes[] = {{1, 1}, {2, 3}, {3, 2}, {4, 1}, {5, 2}};
    for (const auto &[width, height] : sizes) {
        SCOPED_TRACE(std::to_string(width) + " x " + std::to_string(height));
        Picture picture(width, height, {});
        // Red carries the column, green the row and blue a constant, so swapped axes, flipped rows
        // or exchanged channels all show up as wrong bytes.
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                picture.at(x, y) = {std::uint8_t(10 + x), std::uint8_t(100 + y), std::uint8_t(200)};
        const std::string bmp = EncodeBmp(picture);
        // Rounds the row up to a multiple of four: width 5 has 15 bytes, and (15 + 3) / 4 * 4
        // gives 16.
        const std::size_t rowBytes = (std::size_t(width) * 3 + 3) / 4 * 4;
        // An assertion, because the pixel checks below index the string by this layout: 14 bytes
        // of file header, 40 of info header, then the rows.
        ASSERT_EQ(bmp.size(), 54 + rowBytes * std::size_t(height));
        EXPECT_EQ(bmp.substr(0, 2), "BM");
        EXPECT_EQ(ReadU32(bmp, 2), bmp.size());
        EXPECT_EQ(ReadU32(bmp, 10), 54u);
        EXPECT_EQ(ReadU32(bmp, 14), 40u);
        EXPECT_EQ(ReadI32(bmp, 18), width);
        EXPECT_EQ(ReadI32(bmp, 22), height) << "positive: bottom-up rows";
        EXPECT_EQ(ReadU16(bmp, 26), 1);
        EXPECT_EQ(ReadU16(bmp, 28), 24);
        EXPECT_EQ(ReadU32(bmp, 30), 0u);
        EXPECT_EQ(ReadU32(bmp, 34), rowBytes * std::size_t(height));
        for (int y = 0; y < height; ++y) {
            // The top row is stored last. With 2 x 3 a row takes 8 bytes, so y = 0 starts at 54 +
            // 2 * 8 = 70 and y = 2 at 54.
            const std::size_t row = 54 + std::size_t(height - 1 - y) * rowBytes;
            for (int x = 0; x < width; ++x) {
                const std::size_t at = row + std::size_t(x) * 3;
                EXPECT_EQ(std::uint8_t(bmp[at]), 200) << x << "," << y << " blue";
                EXPECT_EQ(std::uint8_t(bmp[at + 1]), 100 + y) << x << "," << y << " green";
                EXPECT_EQ(std::uint8_t(bmp[at + 2]), 10 + x) << x << "," << y << " red";
            }
            for (std::size_t pad = std::size_t(width) * 3; pad < rowBytes; ++pad)
                EXPECT_EQ(bmp[row + pad], '\0');
        }
    }
    // The picture is built inside the checked expression, so the exception may come from its
    // constructor or from the encoder.
    EXPECT_THROW(EncodeBmp(Picture(0, 4, {})), std::invalid_argument);
}

TEST(Wav, HeaderDescribesMono16BitSamples) {
    // Both ends of the 16-bit range and -1 show that neither sign nor byte order is lost.
    const std::vector<std::int16_t> samples = {0, 1, -1, 32767, -32768};
    const std::string wav = EncodeWav(samples, 22050);
    ASSERT_EQ(wav.size(), 44u + 2 * samples.size());
    EXPECT_EQ(wav.substr(0, 4), "RIFF");
    // The RIFF size leaves out the tag and the size field itself: five samples make 54 bytes, so
    // 46 is stored.
    EXPECT_EQ(ReadU32(wav, 4), wav.size() - 8);
    EXPECT_EQ(wav.substr(8, 8), "WAVEfmt ");
    EXPECT_EQ(ReadU32(wav, 16), 16u);
    EXPECT_EQ(ReadU16(wav, 20), 1) << "PCM";
    EXPECT_EQ(ReadU16(wav, 22), 1) << "mono";
    EXPECT_EQ(ReadU32(wav, 24), 22050u);
    // 22050 samples of two bytes on one channel.
    EXPECT_EQ(ReadU32(wav, 28), 44100u) << "bytes per second";
    EXPECT_EQ(ReadU16(wav, 32), 2) << "block align";
    EXPECT_EQ(ReadU16(wav, 34), 16);
    EXPECT_EQ(wav.substr(36, 4), "data");
    EXPECT_EQ(ReadU32(wav, 40), 2 * samples.size());
    for (std::size_t i = 0; i < samples.size(); ++i)
        EXPECT_EQ(std::int16_t(ReadU16(wav, 44 + 2 * i)), samples[i]) << "sample " << i;
}

TEST(OtherFiles, AreWrittenAsTheyAreAndStayInTheFolder) {
    test::TempDir dir;
    Library library;
    // The explicit length keeps the bytes after the NUL, and the CR LF would expose any newline
    // translation.
    library.otherFiles["note.txt"] = std::string("a\0b\r\n", 5);
    WriteLibrary(dir.path(), library);
    EXPECT_EQ(test::ReadBytes(dir / "others/note.txt"), std::string("a\0b\r\n", 5));

    for (const char *name :
         {"", ".", "..", "../escape.txt", "sub/file.txt", "/abs.txt", "back\\slash.txt"}) {
        test::TempDir empty;
        Library bad;
        bad.otherFiles[name] = "x";
        // The target folder does not exist yet, so names must be checked before even the root is
        // created; otherwise the parent would no longer be empty.
        EXPECT_THROW(WriteLibrary(empty.path() / "root", bad), std::invalid_argument) << name;
        EXPECT_TRUE(fs::is_empty(empty.path())) << name << ": nothing is written";
    }
}

} // namespace
} // namespace palora::writer::demo
