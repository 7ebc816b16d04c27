// Windows-874 bytes to QString and back through the core's table: one byte, one UTF-16 unit,
// so byte offsets carry over to character positions.
#pragma once

#include <QString>

#include <string>
#include <string_view>

namespace palora::platform {

// Bytes the code page leaves undefined become U+FFFD; `undefined` counts them when given.
QString FromWindows874(std::string_view bytes, std::size_t *undefined = nullptr);

// Characters the code page cannot hold become '?'; `unmappable` counts them when given.
std::string ToWindows874(const QString &text, std::size_t *unmappable = nullptr);

} // namespace palora::platform
