// SPDX-License-Identifier: GPL-3.0-or-later
// Windows-1252 to text: the foundation's conversion and the launcher's.
// Input: bytes from a file. Every byte becomes one character, the one iconv
// gives where the code page has one and the control character of the same
// number for the five unassigned bytes; converting the text back gives the
// bytes again.

#include "CodePage.h"

#include "launcher/core/LauncherSettings.h"
#include "platform/system/Windows1252.h"

#include <algorithm>

namespace {

std::size_t characters(std::string_view utf8) {
    return static_cast<std::size_t>(std::count_if(utf8.begin(), utf8.end(), [](char c) {
        return (static_cast<unsigned char>(c) & 0xC0) != 0x80;
    }));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const bool unassigned = std::any_of(bytes.begin(), bytes.end(), [](char c) {
        return fuzz::isUnassigned(static_cast<unsigned char>(c));
    });

    for (const bool isFoundation : {true, false}) {
        const std::string text =
            isFoundation ? platform::fromWindows1252(bytes) : launcher::fromWindows1252(bytes);
        const std::string who = isFoundation ? "foundation: " : "launcher: ";
        fuzz::check(fuzz::isUtf8(text), who + "the text read is valid UTF-8", fuzz::shown(bytes));
        fuzz::check(characters(text) == bytes.size(), who + "every byte becomes one character",
                    fuzz::shown(bytes) + " -> " + fuzz::shown(text));
        if (!unassigned) {
            const auto reference = fuzz::referenceFromWindows1252(bytes);
            fuzz::check(reference && text == *reference,
                        who + "every byte reads as in the code page",
                        fuzz::shown(bytes) + " -> " + fuzz::shown(text));
        }
        const auto back = isFoundation
                              ? std::optional<std::string>(platform::toWindows1252(text).bytes)
                              : launcher::toWindows1252(text);
        fuzz::check(back && *back == bytes, who + "bytes to text and back are the same bytes",
                    fuzz::shown(bytes));
    }
    return 0;
}
