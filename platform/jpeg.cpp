#include "platform/jpeg.h"

#include <algorithm>
#include <csetjmp>
#include <cstdio>
#include <cstdlib>
// jpeglib.h needs FILE and size_t declared first.
#include <jpeglib.h>

namespace palora::platform {

namespace {

// Pictures larger than this are refused rather than allocated (a damaged header can claim
// anything up to 65500 × 65500).
constexpr unsigned long long MaxPixels = 1ULL << 26;

struct ErrorManager {
    jpeg_error_mgr base; // first, so libjpeg's pointer to it is a pointer to the whole
    std::jmp_buf jump;
};

[[noreturn]] void LeaveOnError(j_common_ptr info) {
    std::longjmp(reinterpret_cast<ErrorManager *>(info->err)->jump, 1);
}

// Warnings are counted by libjpeg (num_warnings); nothing goes to stderr.
void KeepQuiet(j_common_ptr) {}

void InstallErrorManager(ErrorManager &errors) {
    jpeg_std_error(&errors.base);
    errors.base.error_exit = LeaveOnError;
    errors.base.output_message = KeepQuiet;
}

struct Decoder {
    jpeg_decompress_struct info{};
    ErrorManager errors{};
};

// The functions that call setjmp hold nothing with a destructor in their frames, so a
// longjmp out of libjpeg skips no C++ clean-up.
bool StartDecoding(Decoder &decoder, const unsigned char *data, unsigned long size) {
    if (setjmp(decoder.errors.jump) != 0)
        return false;
    jpeg_create_decompress(&decoder.info);
    jpeg_mem_src(&decoder.info, data, size);
    jpeg_read_header(&decoder.info, TRUE);
    // CMYK pictures would need Adobe's inverted-ink conversion; none of ours is CMYK.
    if (decoder.info.jpeg_color_space == JCS_CMYK || decoder.info.jpeg_color_space == JCS_YCCK)
        return false;
    decoder.info.out_color_space =
        decoder.info.jpeg_color_space == JCS_GRAYSCALE ? JCS_GRAYSCALE : JCS_RGB;
    jpeg_start_decompress(&decoder.info);
    return true;
}

bool DecodeRows(Decoder &decoder, unsigned char *first, long long stride) {
    if (setjmp(decoder.errors.jump) != 0)
        return false;
    while (decoder.info.output_scanline < decoder.info.output_height) {
        JSAMPROW row = first + stride * decoder.info.output_scanline;
        if (jpeg_read_scanlines(&decoder.info, &row, 1) != 1)
            return false;
    }
    jpeg_finish_decompress(&decoder.info);
    return true;
}

struct Encoder {
    jpeg_compress_struct info{};
    ErrorManager errors{};
    unsigned char *buffer = nullptr;
    unsigned long size = 0;
};

bool Encode(Encoder &encoder, const QImage &image, int quality) {
    if (setjmp(encoder.errors.jump) != 0)
        return false;
    jpeg_create_compress(&encoder.info);
    jpeg_mem_dest(&encoder.info, &encoder.buffer, &encoder.size);
    const bool grey = image.format() == QImage::Format_Grayscale8;
    encoder.info.image_width = static_cast<JDIMENSION>(image.width());
    encoder.info.image_height = static_cast<JDIMENSION>(image.height());
    encoder.info.input_components = grey ? 1 : 3;
    encoder.info.in_color_space = grey ? JCS_GRAYSCALE : JCS_RGB;
    jpeg_set_defaults(&encoder.info);
    jpeg_set_quality(&encoder.info, quality, TRUE);
    encoder.info.optimize_coding = TRUE;
    jpeg_start_compress(&encoder.info, TRUE);
    while (encoder.info.next_scanline < encoder.info.image_height) {
        // libjpeg's row type is not const, but it only reads the rows it is given.
        JSAMPROW row = const_cast<unsigned char *>(
            image.constScanLine(static_cast<int>(encoder.info.next_scanline)));
        jpeg_write_scanlines(&encoder.info, &row, 1);
    }
    jpeg_finish_compress(&encoder.info);
    return true;
}

} // namespace

bool IsJpeg(QByteArrayView bytes) {
    return bytes.size() >= 2 && static_cast<unsigned char>(bytes[0]) == 0xFF &&
           static_cast<unsigned char>(bytes[1]) == 0xD8;
}

QImage DecodeJpeg(QByteArrayView bytes) {
    if (!IsJpeg(bytes))
        return {};
    Decoder decoder;
    decoder.info.err = &decoder.errors.base;
    InstallErrorManager(decoder.errors);
    QImage image;
    if (StartDecoding(decoder, reinterpret_cast<const unsigned char *>(bytes.data()),
                      static_cast<unsigned long>(bytes.size()))) {
        const auto width = decoder.info.output_width;
        const auto height = decoder.info.output_height;
        if (static_cast<unsigned long long>(width) * height <= MaxPixels) {
            image = QImage(static_cast<int>(width), static_cast<int>(height),
                           decoder.info.output_components == 1 ? QImage::Format_Grayscale8
                                                               : QImage::Format_RGB888);
        }
        // A stream libjpeg had to patch up (say, cut short) counts as damaged.
        if (!image.isNull() && (!DecodeRows(decoder, image.bits(), image.bytesPerLine()) ||
                                decoder.errors.base.num_warnings > 0))
            image = QImage();
    }
    jpeg_destroy_decompress(&decoder.info);
    return image;
}

QByteArray EncodeJpeg(const QImage &image, int quality) {
    if (image.isNull())
        return {};
    const QImage source = image.format() == QImage::Format_Grayscale8
                              ? image
                              : image.convertToFormat(QImage::Format_RGB888);
    Encoder encoder;
    encoder.info.err = &encoder.errors.base;
    InstallErrorManager(encoder.errors);
    QByteArray bytes;
    if (Encode(encoder, source, std::clamp(quality, 1, 100)))
        bytes = QByteArray(reinterpret_cast<const char *>(encoder.buffer),
                           static_cast<qsizetype>(encoder.size));
    jpeg_destroy_compress(&encoder.info);
    // libjpeg keeps the latest buffer it allocated here, also after a failure.
    std::free(encoder.buffer);
    return bytes;
}

} // namespace palora::platform
