// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Collecting mod folder names from the game's main folder.

#include "launcher/core/LauncherSettings.h"
#include "launcher/core/Status.h"

#include <functional>
#include <string>
#include <vector>

namespace launcher {

// Lets the user choose a folder; returns its path, or "" when cancelled.
using FolderChoice = std::function<std::string()>;

// Names (without path) of the entries directly in a folder.
using FolderListing = std::function<Result<std::vector<std::string>>(const std::string& folder)>;

// The system's listing: folders, ordinary files and links to either, directly
// in `folder`; hidden entries (leading ".") left out; sorted case-insensitively
// as Windows lists them, so the order does not depend on the machine.
Result<std::vector<std::string>> listFolder(const std::string& folder);

struct ModSearchOutcome {
    std::vector<std::string> skipped; // names the files cannot hold, in listing order
    std::size_t added = 0;            // entries appended to the list
    std::string error;                // German, ready to show; empty on success

    bool ok() const noexcept { return error.empty(); }
};

// The message that names each skipped name (see ModSearchOutcome) with the
// reason the files cannot hold it, every name on one line of its own.
std::string skippedNamesMessage(const std::vector<std::string>& skipped);

// Lets the user choose the game's main folder and adds every listed name
// without a dot to `modFolders` through addListEntry; in ArmA 3's Workshop
// folder of a Steam library (isWorkshopFolder) each as its full path. In
// the game's "!Workshop", where the official launcher links each Workshop
// item under its name, every link gives the folder it leads to, by its full
// path (a folder there that is no link, by its own full path); plain files
// there are no mods. In
// ArmA 3's game folder (isArmaGameFolder) the game's own folders
// (isGameOwnFolder) are left out; its Creator DLCs are added like mods, by
// their folder names. A cancelled choice
// changes nothing. Names the files cannot hold are not added but returned, so
// the window can name them.
ModSearchOutcome findModFolders(std::vector<LauncherEntry>& modFolders, const FolderChoice& choose,
                                const FolderListing& list = listFolder);

} // namespace launcher
