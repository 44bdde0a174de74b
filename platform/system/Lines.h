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

} // namespace platform
