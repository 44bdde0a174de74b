// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/system/Windows1252.h"

#include "platform/system/Utf8.h"

#include <algorithm>

namespace platform {

namespace {

// The characters of bytes 0x80 to 0x9F. Every other byte stands for the
// character of the same number. The five bytes without a character of their
// own stand for the control character of the same number, as Windows reads
// them, so that every file converts back to the bytes it came from.
constexpr char32_t kHighBlock[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, // 0x80
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F, // 0x88
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014, // 0x90
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178, // 0x98
};

} // namespace

std::optional<unsigned char> windows1252Byte(char32_t cp) {
    if (cp < 0x80 || (cp >= 0xA0 && cp <= 0xFF))
        return static_cast<unsigned char>(cp);
    for (unsigned i = 0; i < 32; ++i)
        if (kHighBlock[i] == cp)
            return static_cast<unsigned char>(0x80 + i);
    return std::nullopt;
}

char32_t windows1252Char(unsigned char byte) {
    return byte >= 0x80 && byte < 0xA0 ? kHighBlock[byte - 0x80] : char32_t{byte};
}

Windows1252Text toWindows1252(std::string_view utf8) {
    Windows1252Text result;
    result.bytes.reserve(utf8.size());
    std::size_t pos = 0;
    while (pos < utf8.size()) {
        const std::size_t start = pos;
        const std::optional<char32_t> cp = decodeUtf8(utf8, pos);
        const std::optional<unsigned char> byte = cp ? windows1252Byte(*cp) : std::nullopt;
        if (!byte) {
            result.ok = false;
            result.bytes.clear();
            result.failedAt = start;
            if (cp)
                result.failedChar = std::string(utf8.substr(start, pos - start));
            return result;
        }
        result.bytes += static_cast<char>(*byte);
    }
    return result;
}

std::string fromWindows1252(std::string_view bytes) {
    // Most lines are plain ASCII, which is the same in both.
    if (std::all_of(bytes.begin(), bytes.end(),
                    [](char c) { return static_cast<unsigned char>(c) < 0x80; }))
        return std::string(bytes);
    std::string out;
    out.reserve(bytes.size());
    for (const char c : bytes)
        appendUtf8(out, windows1252Char(static_cast<unsigned char>(c)));
    return out;
}

} // namespace platform
