// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/system/UserFolders.h"

#include <cstdlib>
#include <string>

#include <pwd.h>
#include <unistd.h>

namespace platform {

std::filesystem::path userSettingsFolder() {
    // Only an absolute XDG_CONFIG_HOME counts; a relative one would depend on
    // the folder the program was started from.
    if (const char* config = std::getenv("XDG_CONFIG_HOME"); config && config[0] == '/')
        return std::filesystem::path(config);
    const char* home = std::getenv("HOME");
    if (!home || !*home) {
        if (const passwd* user = ::getpwuid(::getuid()); user && user->pw_dir)
            home = user->pw_dir;
    }
    if (home && *home)
        return std::filesystem::path(home) / ".config";
    return std::filesystem::path(".config");
}

std::filesystem::path programSettingsFolder(std::string_view program) {
    std::string name(program);
    for (char& c : name)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return userSettingsFolder() / name;
}

std::optional<std::filesystem::path> legacySettingsFolder() {
    return std::nullopt;
}

} // namespace platform
