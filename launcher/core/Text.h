// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Small text helpers shared by the core's sources; not part of its interface.

#include "platform/system/Paths.h"
#include "platform/system/Utf8.h"

#include <filesystem>
#include <string>
#include <string_view>

namespace launcher::detail {

// „text“ in German quotation marks, safe to show on one line: broken UTF-8
// as U+FFFD, line breaks and other control characters as visible marks.
inline std::string germanQuoted(std::string_view text) {
    return "\xE2\x80\x9E" + platform::displayable(text) + "\xE2\x80\x9C";
}

// A path quoted for a message.
inline std::string quotedPath(const std::filesystem::path& path) {
    return germanQuoted(platform::utf8FromPath(path));
}

} // namespace launcher::detail
