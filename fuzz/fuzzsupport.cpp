#include "fuzz/fuzzsupport.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>

namespace palora::fuzz {

const std::string &ScratchFolder() {
    static const std::string folder = [] {
        std::string pattern =
            (std::filesystem::temp_directory_path() / "palora-fuzz-XXXXXX").string();
        if (::mkdtemp(pattern.data()) == nullptr)
            std::abort();
        return pattern;
    }();
    return folder;
}

std::string WriteScratchFile(const std::string &name, const std::uint8_t *data, std::size_t size) {
    const std::string path = ScratchFolder() + "/" + name;
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    FILE *file = std::fopen(path.c_str(), "wb");
    if (file == nullptr)
        std::abort();
    if (size > 0)
        std::fwrite(data, 1, size, file);
    std::fclose(file);
    return path;
}

} // namespace palora::fuzz
