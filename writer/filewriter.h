// Writing a library's files: folders made as needed, each file written whole and renamed into
// place so that a half-written file is never left behind.
#pragma once

#include <filesystem>
#include <string_view>

namespace palora::writer {

void WriteFileAtomically(const std::filesystem::path &path, std::string_view bytes);

} // namespace palora::writer
