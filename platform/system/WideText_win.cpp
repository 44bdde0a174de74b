// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/system/WideText_win_p.h"

#include <windows.h>

namespace platform {

// Both functions ask Windows twice: first with no buffer, to learn the length in code units, then
// again into a buffer of exactly that length. The error flag makes the first call return 0 for
// input Windows cannot convert, and that 0 is reported as failure.
bool wideFromUtf8(const std::string& utf8, std::wstring& wide) {
    wide.clear();
    if (utf8.empty())
        return true;
    // A zero byte is refused before any conversion, so the wide text never holds a zero that a
    // call taking zero-ended strings would stop at early.
    if (utf8.find('\0') != std::string::npos)
        return false;
    // The size is passed explicitly, so no ending zero is needed or counted.
    const int size = static_cast<int>(utf8.size());
    const int length =
        ::MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, utf8.data(), size, nullptr, 0);
    if (length <= 0)
        return false;
    wide.resize(static_cast<std::size_t>(length));
    ::MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, utf8.data(), size, wide.data(), length);
    return true;
}

std::optional<std::string> utf8FromWide(const std::wstring& wide) {
    if (wide.empty())
        return std::string();
    const int size = static_cast<int>(wide.size());
    // WC_ERR_INVALID_CHARS makes an unpaired surrogate fail the length query with 0, so it is
    // reported as nothing rather than written out as another character.
    const int length = ::WideCharToMultiByte(CP_UTF8, WC_ERR_INVALID_CHARS, wide.data(), size,
                                             nullptr, 0, nullptr, nullptr);
    if (length <= 0)
        return std::nullopt;
    std::string utf8(static_cast<std::size_t>(length), '\0');
    ::WideCharToMultiByte(CP_UTF8, WC_ERR_INVALID_CHARS, wide.data(), size, utf8.data(), length,
                          nullptr, nullptr);
    return utf8;
}

} // namespace platform
