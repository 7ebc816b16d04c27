// Unit SARAPROC: the encyclopedia's headword list and its articles, each packed on its own.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace palora::saraproc {

inline constexpr const char *WordListFile = "SARA.LST";
inline constexpr const char *IndexFile = "SARA.MDB";
inline constexpr const char *ArticleFile = "SARA.DAT";

void SetFolder(std::string_view folder);
const std::string &GetFolder();

// Loaders report any failure as nothing.
std::optional<std::vector<std::string>> LoadWordList();
std::optional<std::string> LoadEntry(int article);

// The same with the folder given; these throw DataError saying what is wrong.
std::vector<std::string> ReadWordList(std::string_view folder);
std::string ReadEntry(std::string_view folder, int article);
int ArticleCount(std::string_view folder); // records in the index

} // namespace palora::saraproc
