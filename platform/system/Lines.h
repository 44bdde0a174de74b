// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Splitting file contents into lines.

#include <string_view>
#include <vector>

namespace platform {

// The lines of `bytes`, without their line ends. CR LF, LF and a lone CR each
// end a line, so "a\r\rb\n" is the lines "a", "" and "b". A last line without
// a line end counts; a final line end starts no further line; no bytes give
// no lines. The views point into `bytes`.
std::vector<std::string_view> splitLines(std::string_view bytes);

// The lines of a file that holds one entry per line, where a CR can be part
// of an entry. In bytes that hold any LF, only LF and CR LF end a line: a CR
// not followed by LF stays in its line, so "a\r\rb\n" is the lines "a\r"
// and "b", and "a\rb\r\n" the one line "a\rb". Bytes without any LF are
// split at every CR, as splitLines does. Otherwise as splitLines.
std::vector<std::string_view> splitEntryLines(std::string_view bytes);

} // namespace platform
