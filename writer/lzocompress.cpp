#include "writer/lzocompress.h"

#include <lzo1x.h>
#include <memory>
#include <mutex>
#include <stdexcept>

namespace palora::writer {

std::string LzoCompress(std::string_view bytes, CompressionLevel level) {
    static std::once_flag once;
    std::call_once(once, [] {
        if (lzo_init() != LZO_E_OK)
            throw std::runtime_error("the LZO library failed to initialise");
    });
    // The worst case the LZO documentation gives for incompressible input.
    std::string packed(bytes.size() + bytes.size() / 16 + 64 + 3, '\0');
    // One work area per thread and level: zeroing a fresh one for every small stream (a hit
    // list, an article) would cost more than compressing it.
    thread_local std::unique_ptr<unsigned char[]> fastWork;
    thread_local std::unique_ptr<unsigned char[]> bestWork;
    auto &work = level == CompressionLevel::Best ? bestWork : fastWork;
    if (!work)
        work = std::make_unique_for_overwrite<unsigned char[]>(
            level == CompressionLevel::Best ? LZO1X_999_MEM_COMPRESS : LZO1X_1_MEM_COMPRESS);
    lzo_uint packedSize = packed.size();
    const auto *in = reinterpret_cast<const unsigned char *>(bytes.data());
    auto *out = reinterpret_cast<unsigned char *>(packed.data());
    const int status = level == CompressionLevel::Best
                           ? lzo1x_999_compress(in, bytes.size(), out, &packedSize, work.get())
                           : lzo1x_1_compress(in, bytes.size(), out, &packedSize, work.get());
    if (status != LZO_E_OK)
        throw std::runtime_error("LZO1X compression failed");
    packed.resize(packedSize);
    return packed;
}

} // namespace palora::writer
