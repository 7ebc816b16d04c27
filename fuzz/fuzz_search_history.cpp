// The search history file: parsed from bytes and read from disk alike, written back in a form
// that reads as the same entries, and cut at the read limit only after a whole line.
#include "core/search/searchhistory.h"
#include "fuzz/fuzzinputs.h"
#include "fuzz/fuzzsupport.h"

#include <algorithm>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    using namespace palora;
    using namespace palora::searchhistory;
    fuzz::Input input(data, size);
    const bool longHistory = input.byte() & fuzz::LongHistory;
    std::string bytes(input.rest());
    if (longHistory && !bytes.empty()) {
        const std::string unit = bytes;
        while (bytes.size() <= MaxHistoryBytes)
            bytes += unit;
    }
    const std::string path = fuzz::ScratchFolder() + "/" + HistoryFileName;
    fuzz::WriteFile(path, bytes);

    const std::vector<std::string> whole = ParseHistory(bytes);
    const std::vector<std::string> read = ReadHistory(path);
    // A file past the limit loses its last lines, never a part of one.
    auto prefixOf = [](const std::vector<std::string> &part, const std::vector<std::string> &all) {
        return part.size() <= all.size() && std::equal(part.begin(), part.end(), all.begin());
    };
    if (bytes.size() <= MaxHistoryBytes ? read != whole : !prefixOf(read, whole))
        __builtin_trap();

    // What is written reads back as the same entries, as far as the read limit lets it.
    const std::string formatted = FormatHistory(read);
    if (ParseHistory(formatted) != read)
        __builtin_trap();
    WriteHistory(path, read);
    const std::vector<std::string> again = ReadHistory(path);
    if (formatted.size() <= MaxHistoryBytes ? again != read : !prefixOf(again, read))
        __builtin_trap();

    // An entry is never added twice, whatever its letter case.
    std::vector<std::string> entries = read;
    if (!entries.empty()) {
        std::string upper = entries.back();
        std::ranges::transform(upper, upper.begin(), [](char c) {
            return c >= 'a' && c <= 'z' ? static_cast<char>(c - 32) : c;
        });
        if (AddQuery(entries, upper) || entries != read)
            __builtin_trap();
    }
    return 0;
}
