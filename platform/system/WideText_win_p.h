// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// UTF-8 and Windows' UTF-16 for the foundation's Windows calls; not a public
// header.

#include <optional>
#include <string>

namespace platform {

// UTF-8 to UTF-16; false when the text is not UTF-8 or holds a zero.
bool wideFromUtf8(const std::string& utf8, std::wstring& wide);

// UTF-16 to UTF-8; nothing when the text holds an unpaired surrogate.
std::optional<std::string> utf8FromWide(const std::wstring& wide);

} // namespace platform
