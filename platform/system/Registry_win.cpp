// SPDX-License-Identifier: GPL-3.0-or-later
// Reading a registry text value on Windows: RegGetValueW, which ends the text
// with its NUL and expands a REG_EXPAND_SZ value.

#include "platform/system/Registry.h"

#include "platform/system/WideText_win_p.h"

#include <windows.h>

#include <string>

namespace platform {
namespace {

constexpr DWORD kMaxCharacters = 32767;

} // namespace

std::optional<std::string> readRegistryString(RegistryRoot root, const std::string& key,
                                              const std::string& value) {
    std::wstring wideKey, wideValue;
    if (!wideFromUtf8(key, wideKey) || !wideFromUtf8(value, wideValue))
        return std::nullopt;
    const HKEY top = root == RegistryRoot::CurrentUser ? HKEY_CURRENT_USER : HKEY_LOCAL_MACHINE;
    // RRF_RT_REG_SZ takes a REG_EXPAND_SZ value too and expands it (the type
    // flag RRF_RT_REG_EXPAND_SZ is only allowed together with RRF_NOEXPAND).
    const DWORD flags = RRF_RT_REG_SZ;
    std::wstring text;
    DWORD bytes = 0;
    LSTATUS status = ERROR_MORE_DATA;
    // An expanded value may grow between asking for its size and reading it.
    for (int attempt = 0; attempt < 3 && status == ERROR_MORE_DATA; ++attempt) {
        if (::RegGetValueW(top, wideKey.c_str(), wideValue.c_str(), flags, nullptr, nullptr,
                           &bytes) != ERROR_SUCCESS)
            return std::nullopt;
        if (bytes > (kMaxCharacters + 1) * sizeof(wchar_t))
            return std::nullopt;
        text.assign(bytes / sizeof(wchar_t) + 1, L'\0');
        bytes = static_cast<DWORD>(text.size() * sizeof(wchar_t));
        status = ::RegGetValueW(top, wideKey.c_str(), wideValue.c_str(), flags, nullptr,
                                text.data(), &bytes);
    }
    if (status != ERROR_SUCCESS)
        return std::nullopt;
    text.resize(bytes / sizeof(wchar_t));
    while (!text.empty() && text.back() == L'\0')
        text.pop_back();
    return utf8FromWide(text);
}

} // namespace platform
