// SPDX-License-Identifier: GPL-3.0-or-later
// Text to Windows-1252: the foundation's conversion and the launcher's. Input:
// the text, meant as UTF-8 and often not. Each must agree with iconv on which
// texts it takes and on their bytes, and converting the bytes back must give
// the text. Both also keep the five control characters that stand for the
// code page's unassigned bytes, so every file reads back byte for byte.

#include "CodePage.h"

#include "launcher/core/LauncherSettings.h"
#include "platform/system/Windows1252.h"

namespace {

void checkText(std::string_view text);

std::string utf8Of(char32_t c) {
    std::string out;
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
    return out;
}

} // namespace

// Every character of the first plane (the code page takes none beyond it) on
// its own first: a fuzzer seldom hits the one code point whose table entry is
// wrong. And every byte: its character has that byte again.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
    for (unsigned b = 0; b < 256; ++b) {
        const auto byte = static_cast<unsigned char>(b);
        fuzz::check(platform::windows1252Byte(platform::windows1252Char(byte)) == byte,
                    "every byte's character has that byte", std::to_string(b));
    }
    for (char32_t c = 0; c <= 0xFFFF; ++c)
        if (c < 0xD800 || c > 0xDFFF)
            checkText(utf8Of(c));
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    checkText(std::string_view(reinterpret_cast<const char*>(data), size));
    return 0;
}

namespace {

void checkText(std::string_view text) {

    const auto reference = fuzz::referenceToWindows1252KeepingControls(text);
    const platform::Windows1252Text foundation = platform::toWindows1252(text);
    fuzz::check(foundation.ok == reference.has_value(),
                "the foundation takes exactly the texts Windows-1252 can hold", fuzz::shown(text));
    if (foundation.ok) {
        fuzz::check(foundation.bytes == *reference, "the foundation writes the code page's bytes",
                    fuzz::shown(text) + " -> " + fuzz::shown(foundation.bytes));
        fuzz::check(platform::fromWindows1252(foundation.bytes) == text,
                    "foundation: text to Windows-1252 and back is the same text",
                    fuzz::shown(text));
    } else {
        fuzz::check(foundation.failedAt < text.size(), "a refused text names where it fails",
                    fuzz::shown(text));
        fuzz::check(foundation.failedChar.empty() ||
                        text.substr(foundation.failedAt, foundation.failedChar.size()) ==
                            foundation.failedChar,
                    "the refused character is the one at the place named", fuzz::shown(text));
        fuzz::check(!foundation.failedChar.empty() || !fuzz::isUtf8(text),
                    "a refused UTF-8 text names the character", fuzz::shown(text));
    }

    const auto launcher = launcher::toWindows1252(text);
    fuzz::check(launcher.has_value() == reference.has_value(),
                "the launcher takes exactly the texts its files can hold", fuzz::shown(text));
    if (launcher) {
        fuzz::check(*launcher == *reference, "the launcher writes the code page's bytes",
                    fuzz::shown(text) + " -> " + fuzz::shown(*launcher));
        fuzz::check(launcher::fromWindows1252(*launcher) == text,
                    "launcher: text to Windows-1252 and back is the same text", fuzz::shown(text));
    }
    const bool lineBreak = text.find_first_of("\r\n") != std::string_view::npos;
    fuzz::check(launcher::isStorableText(text) == (launcher.has_value() && !lineBreak),
                "a text is storable exactly when it converts and holds no line break",
                fuzz::shown(text));
}

} // namespace
