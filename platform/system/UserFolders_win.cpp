// SPDX-License-Identifier: GPL-3.0-or-later
// Where the user's settings live on Windows: the roaming application data
// folder (%APPDATA%), and the drive root of earlier versions.

#include "platform/system/UserFolders.h"

#include <windows.h>

#include <shlobj.h>

#include <cstdlib>
#include <string>

namespace platform {

std::filesystem::path userSettingsFolder() {
    PWSTR folder = nullptr;
    if (::SHGetKnownFolderPath(FOLDERID_RoamingAppData, KF_FLAG_DEFAULT, nullptr, &folder) ==
        S_OK) {
        std::filesystem::path path(folder);
        ::CoTaskMemFree(folder);
        return path;
    }
    ::CoTaskMemFree(folder);
    if (const wchar_t* appData = ::_wgetenv(L"APPDATA"); appData && *appData)
        return std::filesystem::path(appData);
    return std::filesystem::path(L".config");
}

std::filesystem::path programSettingsFolder(std::string_view program) {
    return userSettingsFolder() /
           std::filesystem::path(std::u8string(program.begin(), program.end()));
}

std::optional<std::filesystem::path> legacySettingsFolder() {
    return std::filesystem::path(L"C:/");
}

} // namespace platform
