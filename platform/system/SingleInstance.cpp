// SPDX-License-Identifier: GPL-3.0-or-later
// What both systems' single running copy share: the mark of its surroundings.
#include "platform/system/SingleInstance.h"

#include "platform/system/Paths.h"

namespace platform {

std::string detail::singleInstanceMark(std::string_view scope) {
    // FNV-1a over the bytes: a name per display and folder, not a secret.
    std::uint64_t hash = 14695981039346656037ull;
    for (const char c : scope) {
        hash ^= static_cast<unsigned char>(c);
        hash *= 1099511628211ull;
    }
    static const char digits[] = "0123456789abcdef";
    std::string mark(16, '0');
    for (int i = 15; i >= 0; --i, hash >>= 4)
        mark[static_cast<std::size_t>(i)] = digits[hash & 15];
    return mark;
}

std::string detail::settingsFolderScope(const std::filesystem::path& settingsFolder) {
    if (settingsFolder.empty())
        return {};
    std::error_code ec;
    std::filesystem::path folder = std::filesystem::absolute(settingsFolder, ec);
    if (ec)
        folder = settingsFolder;
    folder = folder.lexically_normal();
    if (!folder.has_filename() && folder.has_parent_path() && folder.parent_path() != folder)
        folder = folder.parent_path();
    return utf8FromPath(folder);
}

} // namespace platform
