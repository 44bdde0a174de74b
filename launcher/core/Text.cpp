/*
 * Repairs UTF-8 text for display and wraps it in the German quotation marks. decodeOne reads one
 * code point at `pos` or rejects the byte there, appendUtf8 writes a code point back as UTF-8, and
 * displayable loops the two, putting U+FFFD in place of each rejected byte. reason turns an errno
 * number into the standard library's generic message.
 */
#include "launcher/core/Text.h"

#include <system_error>

namespace launcher {

namespace detail {

// One code point from the front of `text`; consumes one byte and returns
// nothing when the bytes there are not valid UTF-8.
std::optional<char32_t> decodeOne(std::string_view text, std::size_t& pos) {
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned char first = byte(pos);
    if (first < 0x80) {
        ++pos;
        return first;
    }
    std::size_t length = 0;
    char32_t cp = 0;
    char32_t least = 0;
    // The lead byte's pattern sets the sequence length, the payload bits it carries and the
    // smallest code point that needs that length.
    if ((first & 0xE0) == 0xC0) {
        length = 2, cp = first & 0x1F, least = 0x80;
    } else if ((first & 0xF0) == 0xE0) {
        length = 3, cp = first & 0x0F, least = 0x800;
    } else if ((first & 0xF8) == 0xF0) {
        length = 4, cp = first & 0x07, least = 0x10000;
    } else {
        ++pos;
        return std::nullopt;
    }
    // A cut-off sequence consumes only its lead byte, so the bytes after it are judged on their
    // own.
    if (pos + length > text.size()) {
        ++pos;
        return std::nullopt;
    }
    for (std::size_t i = 1; i < length; ++i) {
        const unsigned char next = byte(pos + i);
        if ((next & 0xC0) != 0x80) {
            ++pos;
            return std::nullopt;
        }
        cp = (cp << 6) | (next & 0x3F);
    }
    // Rejects overlong forms (C0 80 decodes to 0, below 0x80), values past U+10FFFF and the
    // surrogate range.
    if (cp < least || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
        ++pos;
        return std::nullopt;
    }
    pos += length;
    return cp;
}

void appendUtf8(std::string& out, char32_t cp) {
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

std::string displayable(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    std::size_t pos = 0;
    while (pos < text.size()) {
        // A failed decode advances one byte, so each bad byte becomes one U+FFFD: two stray bytes
        // give two marks.
        if (auto cp = decodeOne(text, pos))
            appendUtf8(out, *cp);
        else
            appendUtf8(out, 0xFFFD);
    }
    return out;
}

std::string reason(int errorNumber) {
    return std::generic_category().message(errorNumber);
}

std::string germanQuoted(std::string_view text) {
    return "\xE2\x80\x9E" + displayable(text) + "\xE2\x80\x9C";
}

} // namespace detail

} // namespace launcher
