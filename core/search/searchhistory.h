// The search history file "hissearch.dat": Windows-874 text, one query a line, each line ended
// by CR LF, the most recent query first. Plain bytes, so the reading can be fuzzed.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace palora::searchhistory {

inline constexpr const char *HistoryFileName = "hissearch.dat";

// The dialog offers only the first megabyte of a history: tens of thousands of queries, more
// than a drop-down list can usefully offer. Saving keeps the whole file.
inline constexpr std::size_t MaxHistoryBytes = 1 << 20;

// The entries of a history file's bytes. Lines end at CR LF, a lone CR or a lone LF, and a zero
// byte ends the text, as a string list loads a file; empty lines are no entries. Bytes that
// Windows-874 leaves undefined are kept as they are. Never fails.
std::vector<std::string> ParseHistory(std::string_view bytes);

// The file's bytes for `entries`: each followed by CR LF. A line break or zero byte inside an
// entry becomes a space, so that every entry reads back as one line; empty entries are left out.
std::string FormatHistory(const std::vector<std::string> &entries);

// The entries of the file at `path`, at most MaxHistoryBytes of it (a line cut there is left
// out). A missing or unreadable file gives no entries.
std::vector<std::string> ReadHistory(const std::string &path);

// Replaces the file whole, through a temporary file and a rename, so that a failed write leaves
// the earlier history as it was. Throws DataError naming the file.
void WriteHistory(const std::string &path, const std::vector<std::string> &entries);

// Equal whole, ignoring letter case. Windows-874 has letter case only in its ASCII half; Thai
// letters have none, so they compare byte for byte.
bool EqualIgnoringCase(std::string_view a, std::string_view b);

// Puts `query` first unless an entry already equals it ignoring case; an entry already there
// keeps its place. True when it was added.
bool AddQuery(std::vector<std::string> &entries, std::string_view query);

// Adds `query` to the history file at `path` (made when missing) and saves it when it changed.
// Every entry of the file is kept, however long it is. A file that exists but cannot be read
// is left alone rather than replaced by a history of one query. Throws DataError naming the
// file.
void SaveQuery(const std::string &path, std::string_view query);

} // namespace palora::searchhistory
