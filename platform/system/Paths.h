// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Paths from and to the UTF-8 text the programs hold. A path is never made
// from a plain std::string: on Windows that would read the text in the ANSI
// code page, so "@Größe" would name another file.

#include <filesystem>
#include <string>
#include <string_view>

namespace platform {

// The path a UTF-8 text names.
std::filesystem::path pathFromUtf8(std::string_view utf8);

// A path as UTF-8 text, for messages and for the programs' own lists. On
// systems whose names are bytes (Linux) the bytes come as they are, even
// where they are not valid UTF-8; show them through displayable().
std::string utf8FromPath(const std::filesystem::path& path);

} // namespace platform
