// Importing a corpus of JSON lines into the library source format: one object a line with
// "volume", "page" (or null), "item" (or null), a text field and optionally "heading"; one
// source file per volume, one text line per record.
#pragma once

#include "core/data/canonvolume.h"

#include <cstddef>
#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace palora::writer {

struct ImportOptions {
    std::filesystem::path input;  // a folder of *.jsonl files, read in name order
    std::filesystem::path output; // the library source folder; gets tipitaka/ or atthakatha/
    canon::Collection collection = canon::Collection::Tipitaka;
    std::string field = "text"; // the key that holds a record's text
    bool replace = false;       // write "?" for characters Windows-874 cannot hold
};

struct ImportSummary {
    int volumes = 0;
    std::size_t records = 0;
    std::size_t lines = 0;
    std::size_t pages = 0;    // @page markers written
    std::size_t items = 0;    // @item markers written
    std::size_t headings = 0; // @heading markers written
    std::size_t mapped = 0;   // legacy font forms turned into standard letters
    std::size_t dropped = 0;  // invisible characters left out
    std::size_t replaced = 0; // characters written as "?"
    std::vector<std::string> notes;
    std::vector<std::filesystem::path> files;
};

// Every problem found, each naming its file and line; nothing is written when there is one.
class ImportError : public std::runtime_error {
public:
    explicit ImportError(std::vector<std::string> problems);
    const std::vector<std::string> &problems() const { return m_problems; }

private:
    std::vector<std::string> m_problems;
};

ImportSummary ImportJsonLines(const ImportOptions &options);

// One value of a record, as the import reads it.
struct JsonScalar {
    enum class Type { Null, Boolean, Number, String, Other } type = Type::Null;
    bool boolean = false;
    std::string text;                 // strings: UTF-8; numbers: as written
    std::optional<long long> integer; // numbers without a fraction or exponent
};

struct JsonField {
    std::string key;
    JsonScalar value;
};

// Reads one JSON object (arrays and objects inside it are checked and kept as Type::Other).
// Throws std::invalid_argument saying what is wrong and at which column.
std::vector<JsonField> ParseJsonObject(std::string_view line);

struct MappedText {
    std::vector<std::string> lines; // Windows-874; line breaks in the text start new lines
    std::size_t mapped = 0;
    std::size_t dropped = 0;
    std::vector<char32_t> unmappable; // in order; written as "?"
    bool malformed = false;           // the UTF-8 itself is broken
};

// UTF-8 to Windows-874 the way the import does it: the legacy Thai font forms U+F700 to
// U+F71A become the letters they stand for, invisible characters are left out.
MappedText MapToWindows874(std::string_view utf8);

} // namespace palora::writer
