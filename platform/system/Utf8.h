// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// UTF-8, the encoding of every text the programs hold in memory.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace platform {

// The code point at `pos`, moving `pos` past it. Where the bytes there are not
// well-formed UTF-8 (a stray continuation byte, a cut-off sequence, an
// overlong form, a surrogate, beyond U+10FFFF) it returns nothing and moves
// `pos` by one byte. `pos` must lie inside `text`.
std::optional<char32_t> decodeUtf8(std::string_view text, std::size_t& pos);

// Appends `cp` (at most U+10FFFF, no surrogate) to `out` as UTF-8.
void appendUtf8(std::string& out, char32_t cp);

// True when all of `text` is well-formed UTF-8.
bool isValidUtf8(std::string_view text);

// `text` made fit to show on one line in a message, with characters every
// font has: every byte that is not well-formed UTF-8 becomes U+FFFD "�", a
// line break (CR or LF) the pilcrow "¶", a tab "→", NUL "<NUL>" and every
// other control character its number ("<0x1B>"). So a name with a line break
// stays on one line and shows where the break is.
std::string displayable(std::string_view text);

} // namespace platform
