// Unit ATTAPROC: the Atthakatha volumes, read from the folder the caller last set.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace palora::attaproc {

void SetAttaPath(std::string_view folder);
const std::string &AttaPath();

// Loaders report any failure as nothing; a missing member gives an empty text.
std::optional<std::string> LoadAttaText(int volume);
std::optional<std::vector<std::string>> LoadAttaContents(int volume);

// Lookups throw DataError when their file cannot be read.
int AttaHeadingLine(int volume, int heading);
int AttaLineToPage(int volume, int line);
int AttaPageToLine(int volume, int page);
std::string AttaPageHeader(int volume, int line);

} // namespace palora::attaproc
