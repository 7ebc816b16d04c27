/*
 * Turns the search history between file bytes and a list of entries, and adds new queries to it.
 * Showing and saving take different paths: ReadHistory stops at a size limit and turns a DataError
 * into an empty list, while SaveQuery reads the whole file and lets errors through, since what it
 * reads is what it writes back. Both parse with ParseHistory, and WriteHistory formats with
 * FormatHistory.
 */
#include "core/search/searchhistory.h"

#include "core/data/bytefile.h"
#include "core/data/dataerror.h"
#include "core/data/textlines.h"

#include <algorithm>
#include <filesystem>

namespace palora::searchhistory {

namespace {

char FoldCase(char byte) {
    // 'A' (65) becomes 'a' (97). Thai bytes lie outside A to Z whether char is signed or not, so
    // they pass unchanged.
    return byte >= 'A' && byte <= 'Z' ? static_cast<char>(byte + 32) : byte;
}

// Drops a last line that the read limit cut short. `bytes` holds one byte past the limit, so
// that a line ending exactly at the limit is seen to be whole.
std::string_view WholeLines(std::string_view bytes) {
    // "ab\r\ncd" keeps "ab\r\n". A single line longer than the limit has no break and leaves
    // nothing.
    const std::size_t lastBreak = bytes.find_last_of("\r\n");
    return lastBreak == std::string_view::npos ? std::string_view()
                                               : bytes.substr(0, lastBreak + 1);
}

} // namespace

std::vector<std::string> ParseHistory(std::string_view bytes) {
    std::vector<std::string> entries = SplitListLines(bytes);
    std::erase_if(entries, [](const std::string &entry) { return entry.empty(); });
    return entries;
}

std::string FormatHistory(const std::vector<std::string> &entries) {
    std::string bytes;
    for (const std::string &entry : entries) {
        if (entry.empty())
            continue;
        for (char byte : entry)
            bytes += byte == '\r' || byte == '\n' || byte == '\0' ? ' ' : byte;
        bytes += "\r\n";
    }
    return bytes;
}

std::vector<std::string> ReadHistory(const std::string &path) {
    try {
        const ReadOnlyFile file(path);
        std::string bytes(
            static_cast<std::size_t>(std::min<std::uint64_t>(file.size(), MaxHistoryBytes + 1)),
            '\0');
        // Keeps only the count readAt returned, so that leftover filler zeros are not parsed as
        // text.
        bytes.resize(file.readAt(0, bytes.data(), bytes.size()));
        std::string_view read = bytes;
        if (read.size() > MaxHistoryBytes)
            read = WholeLines(read);
        return ParseHistory(read);
    } catch (const DataError &) {
        // A history that cannot be read is no history: the search works without it.
        return {};
    }
}

void WriteHistory(const std::string &path, const std::vector<std::string> &entries) {
    WriteWholeFile(path, FormatHistory(entries), Durability::Kept);
}

void SaveQuery(const std::string &path, std::string_view query) {
    std::error_code error;
    // A failed check counts as existing, so the read below decides and an unreachable history is
    // not overwritten.
    const bool exists = std::filesystem::exists(path, error) || error;
    std::vector<std::string> entries;
    if (exists)
        entries = ParseHistory(ReadWholeFile(path)); // throws when unreadable: nothing is lost
    // A repeated or empty query leaves the file untouched.
    if (AddQuery(entries, query))
        WriteHistory(path, entries);
}

bool EqualIgnoringCase(std::string_view a, std::string_view b) {
    return std::ranges::equal(a, b, [](char x, char y) { return FoldCase(x) == FoldCase(y); });
}

bool AddQuery(std::vector<std::string> &entries, std::string_view query) {
    if (query.empty())
        return false;
    const bool present = std::ranges::any_of(
        entries, [query](const std::string &entry) { return EqualIgnoringCase(entry, query); });
    if (present)
        return false;
    // The front is the most recent place, and FormatHistory keeps this order.
    entries.insert(entries.begin(), std::string(query));
    return true;
}

} // namespace palora::searchhistory
