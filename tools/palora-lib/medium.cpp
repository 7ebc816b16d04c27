/*
 * Lays out an installer folder by checking first and copying afterwards. The program files must
 * exist, the library may have only one level of folders, and no library file may take the name of
 * a program or of the version file; until these checks pass, nothing is written to the output
 * folder. The same backslash-separated lines then drive the copying and become the list file,
 * which is written last.
 */
#include "tools/palora-lib/medium.h"

#include "core/data/bytefile.h"

#include <algorithm>
#include <stdexcept>

namespace palora::tool {
namespace fs = std::filesystem;

const char *const MediumVersionFile = "VERSION";

const std::vector<std::string> &MediumProgramFiles() {
    static const std::vector<std::string> files = {"setulan",     "palora",      "palora-lib",
                                                   "kestrum.rcc", "glendor.rcc", "palora.png"};
    return files;
}

namespace {

void CopyOne(const fs::path &from, const fs::path &to) {
    std::error_code error;
    // An error here can go unread: without the folder the copy below fails, and that failure is
    // thrown with both paths.
    fs::create_directories(to.parent_path(), error);
    // Permissions come along, so the programs stay runnable.
    if (!fs::copy_file(from, to, fs::copy_options::overwrite_existing, error) || error)
        throw std::runtime_error("cannot copy " + from.string() + " to " + to.string() + ": " +
                                 error.message());
}

// Library files relative to its root, with a backslash between folder and name.
std::vector<std::string> LibraryLines(const fs::path &library) {
    if (!fs::is_directory(library))
        throw std::runtime_error(library.string() + ": no such library folder");
    std::vector<std::string> lines;
    for (auto it = fs::recursive_directory_iterator(library);
         it != fs::recursive_directory_iterator(); ++it) {
        if (it->is_directory()) {
            // Depth 0 is an entry directly in the library root, so a folder found at depth 1 or
            // more is refused, even an empty one.
            if (it.depth() > 0)
                throw std::runtime_error(it->path().string() +
                                         ": the installer copies one level of folders");
            continue;
        }
        const fs::path relative = fs::relative(it->path(), library);
        // The first path component is the folder, or the file itself at the root: "a/b.dat" starts
        // as "a" and becomes "a\b.dat", while "c.dat" stays as it is.
        std::string line = relative.begin()->string();
        if (it.depth() == 1)
            line += "\\" + relative.filename().string();
        if (line.find_first_of("\r\n") != std::string::npos)
            throw std::runtime_error(it->path().string() + ": a file name with a line break");
        lines.push_back(line);
    }
    // Directory iteration has no fixed order; sorting gives the same list for the same library.
    std::sort(lines.begin(), lines.end());
    return lines;
}

// Turns a list line back into a path under the library or the output folder.
fs::path PathOfLine(std::string line) {
    std::replace(line.begin(), line.end(), '\\', '/');
    return fs::path(line);
}

} // namespace

std::vector<std::string> MakeMedium(const fs::path &programs, const fs::path &library,
                                    const fs::path &out) {
    std::vector<std::string> lines = MediumProgramFiles();
    for (const std::string &name : lines)
        if (!fs::is_regular_file(programs / name))
            throw std::runtime_error((programs / name).string() + ": missing");
    const std::vector<std::string> libraryLines = LibraryLines(library);
    for (const std::string &line : libraryLines)
        if (line == MediumVersionFile || std::find(lines.begin(), lines.end(), line) != lines.end())
            throw std::runtime_error(line + ": both a medium file and a library file");
    std::error_code error;
    fs::create_directories(out, error);
    for (const std::string &name : lines)
        CopyOne(programs / name, out / name);
    for (const std::string &line : libraryLines)
        CopyOne(library / PathOfLine(line), out / PathOfLine(line));
    // Listed like the rest, so that the installation carries the version it was made from.
    WriteWholeFile((out / MediumVersionFile).string(), std::string(PALORA_VERSION) + "\n",
                   Durability::Kept);
    // Added only after the copy loop, which takes every entry of this list from the program
    // folder; the version file is written here instead.
    lines.push_back(MediumVersionFile);
    lines.insert(lines.end(), libraryLines.begin(), libraryLines.end());
    std::string list;
    for (const std::string &line : lines)
        list += line + "\r\n";
    WriteWholeFile((out / "filelist.txt").string(), list, Durability::Kept);
    return lines;
}

} // namespace palora::tool
