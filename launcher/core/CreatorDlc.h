// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// ArmA 3's Creator DLCs and the folders of the game itself.
//
// Steam installs every Creator DLC the player owns as a folder of the game
// folder (`vn`, `GM`, ...), which the game loads only when told so with
// `-mod=<folder>`, like a mod. The mod list holds such a DLC by its folder
// name; the window shows it by the DLC's name. The official launcher's
// presets name a DLC by its name and its Steam store address, whose number
// is the DLC's Steam application number.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace launcher {

struct CreatorDlc {
    std::string_view folder; // in the game folder, as Steam names it
    std::string_view name;   // the DLC's name, as its store page and the official launcher give it
    std::string_view appId;  // its Steam application number, the last part of its store address
};

// Every Creator DLC, in the order of their release.
const std::vector<CreatorDlc>& creatorDlcs();

// The DLC whose folder `entry` names (a bare folder name, letters in any
// case); nothing for any other entry, a path included.
std::optional<CreatorDlc> creatorDlcOfFolder(std::string_view entry);

// The DLC whose Steam application number is `appId`.
std::optional<CreatorDlc> creatorDlcOfAppId(std::string_view appId);

// The store address of a DLC as the official launcher writes it.
std::string dlcStoreAddress(const CreatorDlc& dlc);

// The application number in a Steam store address
// ("https://store.steampowered.com/app/1227700/..."); empty when it holds none.
std::string storeAppIdOf(std::string_view address);

// True when `name` (letters in any case) is a folder of ArmA 3 itself: its
// data, its official DLCs and expansions, its tools and the folders Steam and
// the system write there. Such a folder in the game folder is no mod.
bool isGameOwnFolder(std::string_view name);

// True when a folder listing is that of ArmA 3's game folder: it holds the
// game's program, "arma3_x64.exe" or "arma3.exe" (letters in any case).
bool isArmaGameFolder(const std::vector<std::string>& names);

} // namespace launcher
