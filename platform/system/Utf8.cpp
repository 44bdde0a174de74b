// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/system/Utf8.h"

namespace platform {

// Requires pos < text.size(). On success pos moves past the whole sequence; on any bad input it
// moves one byte, so callers can continue from the next byte.
std::optional<char32_t> decodeUtf8(std::string_view text, std::size_t& pos) {
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned char lead = byte(pos);
    if (lead < 0x80) {
        ++pos;
        return lead;
    }
    std::size_t length = 0;
    char32_t cp = 0;
    char32_t least = 0;
    // Lead bytes 0xC0 and 0xC1 are left out because they could only start overlong two-byte forms.
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2, cp = lead & 0x1F, least = 0x80;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3, cp = lead & 0x0F, least = 0x800;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4, cp = lead & 0x07, least = 0x10000;
    } else {
        ++pos;
        return std::nullopt;
    }
    // A sequence cut off by the end of the text is rejected before any continuation byte is read.
    if (text.size() - pos < length) {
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
    // Rejects overlong forms, values above U+10FFFF and surrogates. For example, E0 80 80 decodes
    // to 0, which is below 0x800, so it is refused.
    if (cp < least || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
        ++pos;
        return std::nullopt;
    }
    pos += length;
    return cp;
}

// Does not check its input: surrogates and values above U+10FFFF are encoded with the same bit
// patterns.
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

bool isValidUtf8(std::string_view text) {
    std::size_t pos = 0;
    while (pos < text.size()) {
        // ASCII is skipped without a call; decodeUtf8 then sees only bytes of 0x80 and above.
        if (static_cast<unsigned char>(text[pos]) < 0x80) {
            ++pos; // ASCII, most of every file
            continue;
        }
        if (!decodeUtf8(text, pos))
            return false;
    }
    return true;
}

// Makes text safe to show on one line: invalid bytes become U+FFFD, line breaks become ¶, tabs
// become →, NUL becomes "<NUL>", and other C0 and C1 controls become hex.
std::string displayable(std::string_view text) {
    static const char digits[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(text.size());
    std::size_t pos = 0;
    while (pos < text.size()) {
        const std::optional<char32_t> cp = decodeUtf8(text, pos);
        if (!cp) {
            appendUtf8(out, 0xFFFD);
        } else if (*cp == '\r' || *cp == '\n') {
            appendUtf8(out, 0xB6); // the pilcrow, which every font has
        } else if (*cp == '\t') {
            appendUtf8(out, 0x2192);
        } else if (*cp == 0) {
            out += "<NUL>";
        } else if (*cp < 0x20 || (*cp >= 0x7F && *cp < 0xA0)) {
            out += "<0x";
            if (*cp > 0xFF)
                out += '?';
            out += digits[(*cp >> 4) & 15];
            out += digits[*cp & 15];
            out += '>';
        } else {
            appendUtf8(out, *cp);
        }
    }
    return out;
}

} // namespace platform
