// SPDX-License-Identifier: GPL-3.0-or-later
#include "launcher/core/SteamLibraries.h"

#include "platform/system/FileRead.h"
#include "platform/system/Paths.h"
#include "platform/system/Registry.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

namespace launcher {

namespace {

// Steam's files are small (a few KiB); anything far larger is no file of
// Steam's and is refused by its size, before a byte of it is read.
constexpr std::size_t kMaxFileSize = 4 * 1024 * 1024;

std::string joined(const std::string& folder, std::string_view name) {
    if (!folder.empty() && (folder.back() == '/' || folder.back() == '\\'))
        return folder + std::string(name);
    return folder + "/" + std::string(name);
}

// A path without the separators at its end, so that "/a/" and "/a" are one library.
std::string withoutTrailingSeparators(std::string path) {
    while (path.size() > 1 && (path.back() == '/' || path.back() == '\\'))
        path.pop_back();
    return path;
}

} // namespace

std::optional<std::string> readTextFile(const std::string& path) {
    // Steam's files are only ever looked at: one that is missing, cannot be
    // read or is no file of Steam's simply names no library.
    platform::FileContent content = platform::readWholeFile(path, kMaxFileSize);
    if (content.state != platform::FileState::Read)
        return std::nullopt;
    return std::move(content.bytes);
}

std::vector<SteamFolder> steamFolders(const std::string& home) {
    if (home.empty())
        return {};
    const std::string flatpak = joined(home, ".var/app/" + std::string(steamFlatpakId));
    return {
        {joined(home, ".local/share/Steam"), false},
        {joined(home, ".steam/steam"), false},
        {joined(home, ".steam/root"), false},
        {flatpak + "/.local/share/Steam", true},
        {flatpak + "/data/Steam", true},
    };
}

std::optional<std::string> readRegistry(bool localMachine, const std::string& key,
                                        const std::string& value) {
    return platform::readRegistryString(localMachine ? platform::RegistryRoot::LocalMachine
                                                     : platform::RegistryRoot::CurrentUser,
                                        key, value);
}

std::vector<SteamFolder> registrySteamFolders(const RegistryReader& registry) {
    std::vector<SteamFolder> folders;
    if (!registry)
        return folders;
    struct Place {
        bool localMachine;
        const char* key;
        const char* value;
    };
    static constexpr Place places[] = {
        {false, "Software\\Valve\\Steam", "SteamPath"},
        {true, "SOFTWARE\\WOW6432Node\\Valve\\Steam", "InstallPath"},
    };
    for (const Place& place : places) {
        const std::optional<std::string> path =
            registry(place.localMachine, place.key, place.value);
        if (!path || path->empty())
            continue;
        std::string folder = withoutTrailingSeparators(*path);
        if (std::none_of(folders.begin(), folders.end(),
                         [&](const SteamFolder& known) { return known.path == folder; }))
            folders.push_back({std::move(folder), false});
    }
    return folders;
}

std::string armaProgram(const std::vector<SteamLibrary>& libraries) {
    for (const SteamLibrary& library : libraries) {
        if (library.armaFolder.empty())
            continue;
        for (const char* program : {"arma3_x64.exe", "arma3.exe"}) {
            const std::string path = joined(library.armaFolder, program);
            std::error_code ec;
            if (std::filesystem::is_regular_file(platform::pathFromUtf8(path), ec))
                return path;
        }
    }
    return {};
}

std::vector<SteamLibrary> findSteamLibraries(const std::string& home, const TextFileReader& read,
                                             const RegistryReader& registry) {
    std::vector<SteamLibrary> libraries;
    std::vector<SteamFolder> folders = registrySteamFolders(registry);
    for (SteamFolder& folder : steamFolders(home))
        folders.push_back(std::move(folder));
    for (const SteamFolder& steam : folders) {
        const auto vdf = read(steam.path + "/steamapps/libraryfolders.vdf");
        if (!vdf)
            continue;
        std::vector<std::string> paths = parseLibraryFolders(*vdf);
        // The older form lists only the further libraries: Steam's own folder,
        // where the file lies, is one as well, and the first.
        if (isOlderLibraryFoldersForm(*vdf))
            paths.insert(paths.begin(), steam.path);
        for (std::string path : paths) {
            path = withoutTrailingSeparators(std::move(path));
            const bool known = std::any_of(libraries.begin(), libraries.end(),
                                           [&](const SteamLibrary& l) { return l.path == path; });
            if (known)
                continue;
            SteamLibrary library{path, steam.flatpak, {}};
            const std::string steamapps = joined(path, "steamapps");
            if (const auto acf =
                    read(steamapps + "/appmanifest_" + std::string(armaAppId) + ".acf")) {
                std::string dir = parseInstallDir(*acf);
                // A manifest without its folder's name still says the game is here.
                if (dir.empty() || dir.find('/') != std::string::npos || dir == "." || dir == "..")
                    dir = "Arma 3";
                library.armaFolder = steamapps + "/common/" + dir;
            }
            libraries.push_back(std::move(library));
        }
    }
    return libraries;
}

std::string steamStartCommand(const std::vector<SteamLibrary>& libraries,
                              const std::string& steamProgram, const std::string& flatpakProgram) {
    // "-noLauncher" makes Steam start the game itself with the arguments
    // that follow, not the game's own launcher (which ignores them).
    const std::string launch = " -applaunch " + std::string(armaAppId) + " -noLauncher";
    for (const SteamLibrary& library : libraries) {
        if (library.armaFolder.empty())
            continue;
        if (!library.flatpak && !steamProgram.empty())
            return steamProgram + launch;
        if (library.flatpak && !flatpakProgram.empty())
            return flatpakProgram + " run " + std::string(steamFlatpakId) + launch;
    }
    return {};
}

} // namespace launcher
