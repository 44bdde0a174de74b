// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/system/WindowsCommandLine.h"

#include "platform/system/Utf8.h"

namespace platform {

std::string windowsArgument(std::string_view argument) {
    // Quotes are added only for a blank, a tab or an empty argument. An argument whose only
    // special character is a double quote is escaped but left unquoted: a"b becomes a\"b.
    const bool quoted = argument.empty() || argument.find_first_of(" \t") != std::string_view::npos;
    if (!quoted && argument.find('"') == std::string_view::npos)
        return std::string(argument);
    std::string out = quoted ? "\"" : "";
    // The backslashes of the current run are held back until the character after them shows
    // whether they must be doubled.
    std::size_t slashes = 0;
    for (char c : argument) {
        if (c == '\\') {
            ++slashes;
            continue;
        }
        // Before a quote the run is doubled and one more backslash escapes the quote: a\"b (one
        // backslash, then a quote) becomes a\\\"b. Before any other character the run is written
        // unchanged.
        out.append(c == '"' ? 2 * slashes + 1 : slashes, '\\');
        slashes = 0;
        out += c;
    }
    out.append(quoted ? 2 * slashes : slashes, '\\');
    if (quoted)
        out += '"';
    return out;
}

std::size_t windowsCommandLineLength(const std::vector<std::string>& argv) {
    // n arguments are joined by n−1 blanks, and an empty argv gives 0.
    std::size_t length = argv.empty() ? 0 : argv.size() - 1; // the blanks between
    for (const std::string& argument : argv) {
        const std::string text = windowsArgument(argument);
        std::size_t pos = 0;
        while (pos < text.size()) {
            const std::optional<char32_t> cp = decodeUtf8(text, pos);
            // A code point above U+FFFF takes a surrogate pair, two UTF-16 units. Every other code
            // point counts one, and so does each ill-formed byte, since decodeUtf8 then moves on
            // by one byte.
            length += cp && *cp > 0xFFFF ? 2 : 1;
        }
    }
    return length;
}

std::string wineDosPath(std::string_view path) {
    if (path.empty() || path.front() != '/')
        return std::string(path);
    // Example: /home/a/b becomes Z:\home\a\b, with the leading slash giving the backslash after
    // Z:.
    std::string out = "Z:";
    for (char c : path)
        out += c == '/' ? '\\' : c;
    return out;
}

} // namespace platform
