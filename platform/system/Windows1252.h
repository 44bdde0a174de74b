// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The Windows-1252 code page of every file the programs write, and its
// conversion to and from the UTF-8 they hold in memory.
//
// One rule for the five bytes the code page leaves unassigned (0x81, 0x8D,
// 0x8F, 0x90, 0x9D): each stands for the control character of the same number
// (U+0081 ...), as Windows itself converts them. So every byte has exactly one
// character and every file reads back and saves byte for byte. Writers that
// must not put control characters into their files refuse them on their own.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace platform {

// The outcome of a conversion to Windows-1252.
struct Windows1252Text {
    bool ok = true;
    std::string bytes;        // the converted text when ok, else empty
    std::size_t failedAt = 0; // byte offset in the UTF-8 input when not ok
    std::string failedChar;   // the character (UTF-8) that has no byte when not
                              // ok; empty when the input is not valid UTF-8
};

// Converts UTF-8 text to Windows-1252, one byte per character. Fails at the
// first character without a byte or the first bytes that are not UTF-8.
Windows1252Text toWindows1252(std::string_view utf8);

// The byte for one character, or nothing when Windows-1252 has none.
std::optional<unsigned char> windows1252Byte(char32_t cp);

// The character of one Windows-1252 byte; every byte has one.
char32_t windows1252Char(unsigned char byte);

// Converts Windows-1252 bytes to UTF-8. Never fails: every byte has its
// character, and toWindows1252 gives the same bytes back.
std::string fromWindows1252(std::string_view bytes);

} // namespace platform
