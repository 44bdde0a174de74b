// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Where Steam keeps its game libraries, and whether ArmA 3 is in one of them.
//
// Steam names its libraries in "libraryfolders.vdf" below its own folder; a
// library holds "steamapps/appmanifest_<app>.acf" for every installed game and
// the game itself in "steamapps/common/<installdir>". Everything here is read
// from those files, never guessed. The parsers work on text; the files are
// read through one replaceable function.

#include "platform/system/SteamFiles.h"

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace launcher {

// Steam's number for ArmA 3.
inline constexpr std::string_view armaAppId = "107410";
// The Flatpak of Steam, as `flatpak run` names it.
inline constexpr std::string_view steamFlatpakId = "com.valvesoftware.Steam";

// Reads a small text file whole; nothing when it is missing or cannot be
// read, or when it is larger than 4 MiB (Steam's files hold a few KiB), which
// is refused before it is read.
using TextFileReader = std::function<std::optional<std::string>(const std::string& path)>;
std::optional<std::string> readTextFile(const std::string& path);

// Reading Steam's own files: the foundation's, for both programs.
using platform::isOlderLibraryFoldersForm;
using platform::parseInstallDir;
using platform::parseLibraryFolders;

// A folder of Steam's own, where its "steamapps/libraryfolders.vdf" lies.
struct SteamFolder {
    std::string path;
    bool flatpak = false; // the Flatpak's Steam, started through `flatpak run`
};

// The usual places of Steam below a home folder, the installed Steam first:
// ~/.local/share/Steam, ~/.steam/steam, ~/.steam/root, and the Flatpak's
// ~/.var/app/com.valvesoftware.Steam/.local/share/Steam (and /data/Steam).
std::vector<SteamFolder> steamFolders(const std::string& home);

struct SteamLibrary {
    std::string path;       // the library folder as Steam lists it
    bool flatpak = false;   // listed by the Flatpak's Steam
    std::string armaFolder; // ArmA 3's game folder in it; empty when it is not installed there
};

// Reads a text value of the registry (HKEY_LOCAL_MACHINE when `localMachine`,
// else HKEY_CURRENT_USER); nothing where it is missing or there is no registry.
using RegistryReader = std::function<std::optional<std::string>(
    bool localMachine, const std::string& key, const std::string& value)>;
std::optional<std::string> readRegistry(bool localMachine, const std::string& key,
                                        const std::string& value);

// Steam's folders as Steam for Windows records them: HKEY_CURRENT_USER
// "Software\Valve\Steam" value "SteamPath", then HKEY_LOCAL_MACHINE
// "SOFTWARE\WOW6432Node\Valve\Steam" value "InstallPath"; each once.
std::vector<SteamFolder> registrySteamFolders(const RegistryReader& registry = readRegistry);

// Every library listed by a Steam the registry names or below `home`, each
// once, in the order of registrySteamFolders(), steamFolders() and then of the files.
std::vector<SteamLibrary> findSteamLibraries(const std::string& home,
                                             const TextFileReader& read = readTextFile,
                                             const RegistryReader& registry = readRegistry);

// The game's 64-bit program in the first library that holds the game:
// "arma3_x64.exe" in its folder, else "arma3.exe"; empty when neither exists.
std::string armaProgram(const std::vector<SteamLibrary>& libraries);

// The line that starts ArmA 3 through Steam: Steam's program followed by
// " -applaunch 107410 -noLauncher", or `flatpak run com.valvesoftware.Steam
// -applaunch 107410 -noLauncher` when the game lies in a library of the Flatpak's Steam. The
// programs are as found along PATH (empty when not found). Empty when no library holds the game or
// its Steam cannot be started.
std::string steamStartCommand(const std::vector<SteamLibrary>& libraries,
                              const std::string& steamProgram, const std::string& flatpakProgram);

} // namespace launcher
