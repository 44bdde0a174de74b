// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What the C library's iconv makes of Windows-1252: the yardstick for the
// programs' own conversions. It leaves the five bytes 0x81, 0x8D, 0x8F,
// 0x90 and 0x9D without a character.

#include "FuzzSupport.h"

#include <iconv.h>

#include <optional>

namespace fuzz {

inline std::optional<std::string> iconvConvert(const char* to, const char* from,
                                               std::string_view text) {
    static iconv_t toCodePage = ::iconv_open("WINDOWS-1252", "UTF-8");
    static iconv_t fromCodePage = ::iconv_open("UTF-8", "WINDOWS-1252");
    iconv_t cd = std::string_view(to) == "UTF-8" ? fromCodePage : toCodePage;
    (void)from;
    check(cd != reinterpret_cast<iconv_t>(-1), "iconv knows Windows-1252");
    ::iconv(cd, nullptr, nullptr, nullptr, nullptr);
    std::string in(text);
    std::string out(4 * text.size() + 4, '\0');
    char* inAt = in.data();
    std::size_t inLeft = in.size();
    char* outAt = out.data();
    std::size_t outLeft = out.size();
    if (::iconv(cd, &inAt, &inLeft, &outAt, &outLeft) == static_cast<std::size_t>(-1))
        return std::nullopt;
    out.resize(out.size() - outLeft);
    return out;
}

// UTF-8 to Windows-1252 by iconv; nothing when a character has no byte or
// the text is not valid UTF-8. iconv drops the tag characters (U+E0000 to
// U+E007F) without a word; a text that loses a character this way is one
// the code page cannot hold.
inline std::optional<std::string> referenceToWindows1252(std::string_view utf8) {
    auto bytes = iconvConvert("WINDOWS-1252", "UTF-8", utf8);
    std::size_t characters = 0;
    for (const char c : utf8)
        characters += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
    if (bytes && bytes->size() != characters)
        return std::nullopt;
    return bytes;
}

// Windows-1252 to UTF-8 by iconv; nothing when a byte has no character.
inline std::optional<std::string> referenceFromWindows1252(std::string_view bytes) {
    return iconvConvert("UTF-8", "WINDOWS-1252", bytes);
}

// Well-formed UTF-8: no stray or missing continuation bytes, no overlong
// form, no surrogate, nothing above U+10FFFF.
inline bool isUtf8(std::string_view text) {
    for (std::size_t i = 0; i < text.size();) {
        const auto b = static_cast<unsigned char>(text[i]);
        std::size_t length = b < 0x80                 ? 1
                             : b >= 0xC2 && b <= 0xDF ? 2
                             : b >= 0xE0 && b <= 0xEF ? 3
                             : b >= 0xF0 && b <= 0xF4 ? 4
                                                      : 0;
        if (length == 0 || i + length > text.size())
            return false;
        char32_t c = length == 1 ? b : b & (0xFF >> (length + 1));
        for (std::size_t k = 1; k < length; ++k) {
            const auto next = static_cast<unsigned char>(text[i + k]);
            if ((next & 0xC0) != 0x80)
                return false;
            c = (c << 6) | (next & 0x3F);
        }
        if ((length == 3 && c < 0x800) || (length == 4 && (c < 0x10000 || c > 0x10FFFF)) ||
            (c >= 0xD800 && c <= 0xDFFF))
            return false;
        i += length;
    }
    return true;
}

// The bytes the code page leaves without a character.
inline bool isUnassigned(unsigned char b) {
    return b == 0x81 || b == 0x8D || b == 0x8F || b == 0x90 || b == 0x9D;
}

// `utf8` with each control character U+0081, U+008D, U+008F, U+0090 and
// U+009D turned into the byte of the same number (as Windows reads them),
// every other character by iconv.
inline std::optional<std::string> referenceToWindows1252KeepingControls(std::string_view utf8) {
    std::string out;
    std::size_t begin = 0;
    for (std::size_t i = 0; i + 1 < utf8.size(); ++i) {
        const auto lead = static_cast<unsigned char>(utf8[i]);
        const auto next = static_cast<unsigned char>(utf8[i + 1]);
        if (lead == 0xC2 && isUnassigned(next)) {
            auto piece = referenceToWindows1252(utf8.substr(begin, i - begin));
            if (!piece)
                return std::nullopt;
            out += *piece;
            out += static_cast<char>(next);
            begin = i + 2;
            ++i;
        }
    }
    auto rest = referenceToWindows1252(utf8.substr(begin));
    if (!rest)
        return std::nullopt;
    return out + *rest;
}

} // namespace fuzz
