// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Small pieces of the core's German messages.

#include <string>
#include <string_view>

namespace builder {

// A text between German quotation marks: „text“.
inline std::string germanQuoted(std::string_view text) {
    return "„" + std::string(text) + "“";
}

// A class name as the user reads it in a message: without its trailing space.
inline std::string_view shownName(std::string_view className) {
    while (!className.empty() && className.back() == ' ')
        className.remove_suffix(1);
    return className;
}

} // namespace builder
