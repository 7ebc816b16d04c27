// Helpers for fuzz targets: the input as a file in a private temporary folder, a fixed small
// library written by the writer, and reading an input piece by piece.
#pragma once

#include "writer/library.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace palora::fuzz {

// A folder made once per process and removed when it exits normally; files written into it
// replace the previous ones.
const std::string &ScratchFolder();
std::string WriteScratchFile(const std::string &name, const std::uint8_t *data, std::size_t size);

void WriteFile(const std::string &path, std::string_view bytes);

// The small library the targets read around the one file an input replaces; the seeds are taken
// from it. The same every time: it comes from fixed random streams.
const writer::Library &FuzzLibrary();
// FuzzLibrary() written once per process under the scratch folder (the data root).
const std::string &LibraryRoot();
std::string LibraryFile(std::string_view relativePath); // a path under LibraryRoot()

// Replaces a file of the library for one input and puts the original bytes back when it goes.
// The reader's lookup cache stays on: a file written this moment is always read afresh, and the
// library's untouched files are kept within the cache's bounds, so nothing grows from input to
// input.
class ReplacedFile {
public:
    ReplacedFile(std::string path, std::string_view bytes);
    ~ReplacedFile();
    ReplacedFile(const ReplacedFile &) = delete;
    ReplacedFile &operator=(const ReplacedFile &) = delete;

    const std::string &path() const { return m_path; }

private:
    std::string m_path;
    std::string m_original;
    bool m_existed = false;
};

// An archive holding one member, packed by the writer, for targets that fuzz a member's bytes.
std::string OneMemberArchive(std::string_view memberName, std::string_view bytes);

// The input taken from the front: whatever is missing reads as zero or empty.
class Input {
public:
    Input(const std::uint8_t *data, std::size_t size)
        : m_rest(reinterpret_cast<const char *>(data), size) {}

    std::uint8_t byte();
    std::uint16_t u16();
    std::uint32_t u32();
    std::string_view bytes(std::size_t count); // up to count
    std::string_view part();                   // a u16 length, then that many bytes
    std::string_view rest();

private:
    std::string_view m_rest;
};

// The inverse of Input::part(), for the seed maker: cut to 65535 bytes.
void AppendPart(std::string &out, std::string_view bytes);

// Lines a view asks about for a text of `lineCount` lines: every line, one past each end and
// the extremes of an int.
std::vector<int> ProbeLines(int lineCount);

// Runs `call`; a DataError is the expected answer to a damaged file.
template <typename Call> void Guarded(Call call);

} // namespace palora::fuzz

#include "core/data/dataerror.h"

namespace palora::fuzz {

template <typename Call> void Guarded(Call call) {
    try {
        call();
    } catch (const DataError &) {
    }
}

} // namespace palora::fuzz
