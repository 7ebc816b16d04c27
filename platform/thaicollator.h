// Thai dictionary order for the search result rows and the open-books list: the Thai locale's
// collation (leading vowels เ แ โ ใ ไ sort by the consonant after them; tone marks only break
// ties), applied to Windows-874 bytes or to text.
#pragma once

#include <QString>

#include <functional>
#include <string_view>

namespace palora::platform {

// Negative, zero or positive as `a` sorts before, with or after `b`.
int CompareThai(const QString &a, const QString &b,
                Qt::CaseSensitivity sensitivity = Qt::CaseSensitive);
int CompareThai(std::string_view a, std::string_view b,
                Qt::CaseSensitivity sensitivity = Qt::CaseSensitive);

// "Sorts before" on Windows-874 bytes, as the locale compares (letter case counts).
bool ThaiLess(std::string_view a, std::string_view b);
bool ThaiLessIgnoringCase(std::string_view a, std::string_view b);

// ThaiLess as an order the search engine takes for its rows.
std::function<bool(std::string_view, std::string_view)> ThaiTextOrder();

} // namespace palora::platform
