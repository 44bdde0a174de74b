// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/system/Lines.h"

namespace platform {

std::vector<std::string_view> splitLines(std::string_view bytes) {
    std::vector<std::string_view> lines;
    std::size_t start = 0;
    while (start < bytes.size()) {
        // Finds whichever of CR or LF comes first.
        const std::size_t end = bytes.find_first_of("\r\n", start);
        if (end == std::string_view::npos) {
            lines.push_back(bytes.substr(start));
            break;
        }
        lines.push_back(bytes.substr(start, end - start));
        start = end + 1;
        // One LF right after a CR is skipped: for "a\r\nb", end is 1, start becomes 2 and then 3,
        // giving "a" and "b". Because the loop ends when start reaches the size, a final line end
        // adds no empty line.
        if (bytes[end] == '\r' && start < bytes.size() && bytes[start] == '\n')
            ++start; // CR LF is one line end
    }
    return lines;
}

std::vector<std::string_view> splitEntryLines(std::string_view bytes) {
    // Bytes without LF are split at lone CRs instead.
    if (bytes.find('\n') == std::string_view::npos)
        return splitLines(bytes);
    std::vector<std::string_view> lines;
    std::size_t start = 0;
    while (start < bytes.size()) {
        const std::size_t end = bytes.find('\n', start);
        if (end == std::string_view::npos) {
            lines.push_back(bytes.substr(start));
            break;
        }
        std::string_view line = bytes.substr(start, end - start);
        // Only a CR directly before the LF is dropped; other CRs stay in the entry.
        if (line.ends_with('\r'))
            line.remove_suffix(1); // CR LF is one line end
        lines.push_back(line);
        start = end + 1;
    }
    return lines;
}

} // namespace platform
