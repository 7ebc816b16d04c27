// The Windows-874 code page as a table: every byte maps to one UTF-16 code unit, so byte offsets
// carry over to Unicode text. Bytes the code page leaves undefined map to U+FFFD.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace palora::cp874 {

inline constexpr char16_t Replacement = 0xFFFD;

char16_t ToUnicode(unsigned char byte);
bool IsDefined(unsigned char byte);
std::optional<unsigned char> FromUnicode(char32_t codePoint);

// Windows-874 bytes as UTF-8 (for tools and JSON); undefined bytes become U+FFFD.
std::string ToUtf8(std::string_view bytes);
void AppendUtf8(std::string &out, std::string_view bytes);
// The same into memory with room for Utf8Room(bytes.size()); returns the end of what it wrote.
inline constexpr std::size_t Utf8Room(std::size_t bytes) { return 3 * bytes + 1; }
char *WriteUtf8(char *out, std::string_view bytes);

struct Utf8Decoded {
    std::string bytes;               // the Windows-874 text, with '?' where a character failed
    std::size_t firstFailure = npos; // byte offset in the UTF-8 input of the first failure
    char32_t failedCodePoint = 0;    // 0 when the UTF-8 itself was malformed there
    static constexpr std::size_t npos = std::string::npos;
    bool ok() const { return firstFailure == npos; }
};
// UTF-8 to Windows-874. Characters the code page cannot hold are reported, not guessed.
Utf8Decoded FromUtf8(std::string_view utf8);

} // namespace palora::cp874
