// Unit TIPIPROC: the Tipitaka volumes, read from the folder the caller last set.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace palora::tipiproc {

void SetTipiPath(std::string_view folder);
const std::string &TipiPath();

// Loaders report any failure as nothing; a missing member gives an empty text.
std::optional<std::string> LoadTipiText(int volume);
std::optional<std::vector<std::string>> LoadTipiContents(int volume);

// Lookups throw DataError when their file cannot be read.
int TipiHeadingLine(int volume, int heading);
int TipiLineToPage(int volume, int line);
int TipiPageToLine(int volume, int page);
int TipiLineToItem(int volume, int line);
int TipiItemNamedAt(int volume, int line); // see canon::ItemNamedAt
std::uint32_t TipiItemLines(int volume, int item);

} // namespace palora::tipiproc
