// Writes the volume texts of a built library as plain files, one per volume, exactly as the
// archives hold them, so that the build benchmark can compress the same bytes with lzop.
//
//   library_texts LIBRARY OUT_DIR
#include "core/data/canonvolume.h"
#include "core/data/cataloglists.h"
#include "core/data/dataerror.h"
#include "core/data/libraryfolders.h"

#include <cstdio>
#include <exception>
#include <filesystem>
#include <fstream>
#include <iostream>

int main(int argc, char **argv) {
    using namespace palora;
    if (argc != 3) {
        std::cerr << "usage: library_texts LIBRARY OUT_DIR\n";
        return 2;
    }
    const std::string root = argv[1];
    const std::filesystem::path out = argv[2];
    try {
        std::filesystem::create_directories(out);
        std::size_t files = 0;
        std::uintmax_t bytes = 0;
        for (auto [collection, prefix] : {std::pair(canon::Collection::Tipitaka, "tipitaka"),
                                          std::pair(canon::Collection::Atthakatha, "atthakatha")}) {
            const std::string list = catalog::ListPath(root, collection);
            // A library may hold only one of the two collections; a missing one is passed over
            // without an error.
            if (!std::filesystem::exists(list))
                continue;
            const auto names = catalog::ReadList(list);
            // The list serves only for its length: volumes count from 1 to the number of names.
            for (std::size_t v = 1; v <= names.size(); ++v) {
                const std::string text =
                    canon::ReadText(BibleFolder(root), collection, static_cast<int>(v));
                char name[64];
                // The leading zero keeps the files in volume order when sorted by name, with
                // tipitaka-09.txt before tipitaka-10.txt.
                std::snprintf(name, sizeof name, "%s-%02zu.txt", prefix, v);
                // Binary mode writes the bytes untranslated, and trunc drops what an earlier run
                // left in the file.
                std::ofstream file(out / name, std::ios::binary | std::ios::trunc);
                file.write(text.data(), static_cast<std::streamsize>(text.size()));
                // A failed open also leaves the stream in a failed state, so this test catches it
                // too; the throw ends the run with status 2.
                if (!file)
                    throw std::runtime_error("cannot write " + (out / name).string());
                ++files;
                bytes += text.size();
            }
        }
        std::cout << files << " texts, " << bytes << " bytes\n";
    } catch (const std::exception &error) {
        std::cerr << "library_texts: " << error.what() << '\n';
        return 2;
    }
    return 0;
}
