// Read-only access to a data file: open, read at an offset, close. Errors name the file.
#pragma once

#include "core/data/bytes.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace palora {

class ReadOnlyFile {
public:
    explicit ReadOnlyFile(std::string path); // throws DataError when it cannot be opened
    ~ReadOnlyFile();
    ReadOnlyFile(const ReadOnlyFile &) = delete;
    ReadOnlyFile &operator=(const ReadOnlyFile &) = delete;

    const std::string &path() const { return m_path; }
    std::uint64_t size() const { return m_size; }

    // Reads up to `count` bytes at `offset`; fewer at the end of the file. Throws on I/O errors.
    std::size_t readAt(std::uint64_t offset, char *into, std::size_t count) const;
    // Reads exactly `count` bytes at `offset` or throws DataError with `what` as the fault.
    void readExactly(std::uint64_t offset, char *into, std::size_t count,
                     std::string_view what) const;
    // The whole file, in a block that is not cleared first.
    Bytes readAll() const;
    // The whole file read into `buffer`, which is kept for the next file: its size only grows,
    // so bytes already there are overwritten rather than cleared first.
    std::string_view readAllInto(std::string &buffer) const;

private:
    std::string m_path;
    int m_fd = -1;
    std::uint64_t m_size = 0;
};

// Joins a unit's folder and a file name; the folder may or may not end with a separator.
std::string JoinPath(std::string_view folder, std::string_view name);

// The whole file as a string, for callers that keep or change one.
std::string ReadWholeFile(const std::string &path);

// Whether a write must outlast a power cut: the user's own files must, tables that are made
// again need not.
enum class Durability { Replaceable, Kept };

// Writes the file whole under a temporary name and renames it into place, so that a reader
// never sees half of it, and a killed writer leaves the earlier file. Kept files reach the disk
// before the rename. Throws DataError naming the file.
void WriteWholeFile(const std::string &path, std::string_view bytes,
                    Durability durability = Durability::Replaceable);

// The same promise for a file made a piece at a time: written under the temporary name, renamed
// into place by finish(). Destroyed unfinished (an error on the way), it leaves no file behind.
class WholeFileWriter {
public:
    explicit WholeFileWriter(std::string path);
    ~WholeFileWriter();
    WholeFileWriter(const WholeFileWriter &) = delete;
    WholeFileWriter &operator=(const WholeFileWriter &) = delete;

    void write(std::string_view bytes);
    void finish(Durability durability = Durability::Replaceable);

private:
    [[noreturn]] void fail(std::string_view what);

    std::string m_path;
    std::string m_temporary;
    int m_fd = -1;
};

// Renames a user's file that cannot be read to the first free name of "PATH.damaged",
// "PATH.damaged-2", ..., so that it is kept and a new file can take its place. Returns the new
// path. Throws DataError naming the file.
std::string MoveAside(const std::string &path);

} // namespace palora
