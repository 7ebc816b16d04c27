/*
 * Gives tests a private folder on disk and whole-file reads and writes, with failures to create or
 * write reported as exceptions.
 */
#include "tests/support/tempdir.h"

#include <cstdlib>
#include <fstream>
#include <stdexcept>

namespace palora::test {

TempDir::TempDir() {
    // mkdtemp replaces the six X's in this buffer, so afterwards the pattern is the real folder
    // name.
    std::string pattern = (std::filesystem::temp_directory_path() / "palora-test-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr)
        throw std::runtime_error("cannot make a temporary folder");
    m_path = pattern;
}

TempDir::~TempDir() {
    // The error_code overload reports a failed removal here instead of throwing out of the
    // destructor.
    std::error_code ignored;
    std::filesystem::remove_all(m_path, ignored);
}

void WriteBytes(const std::filesystem::path &path, std::string_view bytes) {
    if (path.has_parent_path())
        std::filesystem::create_directories(path.parent_path());
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!out)
        throw std::runtime_error("cannot write " + path.string());
}

std::string ReadBytes(const std::filesystem::path &path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

} // namespace palora::test
