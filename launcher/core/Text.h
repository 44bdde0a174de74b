#pragma once
// Small text helpers shared by the core's sources; not part of its interface.

#include <optional>
#include <string>
#include <string_view>

namespace launcher::detail {

// The code point at `pos`, moving `pos` past it; nothing (and one byte
// consumed) where the bytes are not valid UTF-8.
std::optional<char32_t> decodeOne(std::string_view text, std::size_t& pos);

// Appends `cp` to `out` as UTF-8.
void appendUtf8(std::string& out, char32_t cp);

// `text` with every invalid UTF-8 sequence replaced by U+FFFD, so that a name
// read from the system can be quoted in a message.
std::string displayable(std::string_view text);

// The system's reason for an error number, as one line of text.
std::string reason(int errorNumber);

// „text“ in German quotation marks, safe to show.
std::string germanQuoted(std::string_view text);

} // namespace launcher::detail
