// LZO1X compression for archive members, articles and hit lists.
#pragma once

#include <string>
#include <string_view>

namespace palora::writer {

enum class CompressionLevel { Fast = 1, Best = 9 }; // LZO1X-1 or LZO1X-999

std::string LzoCompress(std::string_view bytes, CompressionLevel level);

} // namespace palora::writer
