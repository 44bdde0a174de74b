#pragma once
// Conversion between the UTF-8 text the program holds and the Windows-1252
// bytes of the files it writes.

#include <cstddef>
#include <string>
#include <string_view>

namespace builder {

// The outcome of a conversion to Windows-1252.
struct Windows1252Text {
    bool ok = true;
    std::string bytes;        // the converted text when ok
    std::size_t failedAt = 0; // byte offset in the UTF-8 input when not ok
    std::string failedChar;   // the character (UTF-8) that has no byte, when not ok;
                              // empty when the input is not valid UTF-8
};

// Converts UTF-8 text to Windows-1252, one byte per character.
Windows1252Text toWindows1252(std::string_view utf8);

// Converts Windows-1252 bytes to UTF-8 (bytes without a character, such as
// 0x81, become U+FFFD).
std::string fromWindows1252(std::string_view bytes);

} // namespace builder
