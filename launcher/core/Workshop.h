// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Mods from the Steam Workshop: Steam keeps each ArmA 3 item it subscribed to
// in "<library>/steamapps/workshop/content/107410/<item number>/", with the
// mod's name in the item's "meta.cpp" (written by Steam) or "mod.cpp" (the
// mod's own). The mod list holds such an item by its full folder path; the
// window shows it by its name.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace launcher {

struct SteamLibrary;

// Below a Steam library: the folder holding ArmA 3's Workshop items.
inline constexpr std::string_view workshopContentPath = "steamapps/workshop/content/107410";

// "meta.cpp" and "mod.cpp" are a few hundred bytes; a file beyond this is no
// such file and is not read at all.
inline constexpr std::size_t maxModInfoBytes = 64 * 1024;

// The Workshop folder of a library, with the library path's separator.
std::string workshopFolderOf(const std::string& library);

// True when `folder` is ArmA 3's Workshop folder of some library: its path
// ends in steamapps/workshop/content/107410 ("/" or "\" as separators,
// letters in any case, separators at the end ignored).
bool isWorkshopFolder(std::string_view folder);

// The item number when `path` is a folder directly in a Workshop folder and
// its name is a number; nothing otherwise.
std::optional<std::string> workshopItemNumber(std::string_view path);

// The value of the top-level `name = "...";` of a mod's "meta.cpp" or
// "mod.cpp": comments and class bodies are passed over, the key's case does
// not matter, "" inside the value is one quote. Line breaks and other control
// characters become blanks, blanks at either end are dropped, text that is not
// UTF-8 is read as Windows-1252. Nothing when there is no such value or it is empty.
std::optional<std::string> parseModName(std::string_view text);

// The Workshop item number of a "meta.cpp": its top-level `publishedid`, a
// number (leading zeros dropped); nothing when there is none or it is 0.
std::optional<std::string> parsePublishedId(std::string_view text);

// parsePublishedId of the "meta.cpp" in `modFolder`, read only up to
// maxModInfoBytes; nothing when there is no such file.
std::optional<std::string> readPublishedId(const std::string& modFolder);

// The name of the Workshop item in `itemFolder`, from its "meta.cpp", else
// from its "mod.cpp"; each read only up to maxModInfoBytes. Nothing when
// neither file gives a name.
std::optional<std::string> readModName(const std::string& itemFolder);

// The path of the entry `name` in `folder`, with the folder's own separator.
std::string workshopItemPath(const std::string& folder, std::string_view name);

// The existing Workshop folders of the given libraries, each once, in order.
std::vector<std::string> workshopFolders(const std::vector<SteamLibrary>& libraries);

// The folder of the installed Workshop item `number` in one of `folders`
// (Workshop folders), or nothing when none holds it.
std::optional<std::string> findWorkshopItem(const std::vector<std::string>& folders,
                                            std::string_view number);

} // namespace launcher
