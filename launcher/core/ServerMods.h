// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Joining a multiplayer server: its mods ticked in the mod list, and the
// arguments that make the game connect to it.

#include "launcher/core/LauncherSettings.h"
#include "launcher/core/ServerQuery.h"

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace launcher {

// What identifies an entry of the mod list against a server's list.
struct ModIdentity {
    std::string workshopId;         // the Workshop item number, empty when none is known
    std::vector<std::string> names; // its meta.cpp and mod.cpp names and its folder's name
};

// The identity of a mod list entry: a full path, or a folder of the game
// folder. The Workshop number comes from the folder's name when it stands in
// a Workshop folder, else from its meta.cpp `publishedid`.
ModIdentity identifyModFolder(const std::string& entry, const std::string& gameFolder);

using ModIdentify = std::function<ModIdentity(const std::string& entry)>;

// The ticks a server's mods call for.
struct ServerModPlan {
    std::vector<LauncherEntry> modFolders; // the list afterwards: same order, new entries at the end
    std::vector<std::string> ticked;       // entries ticked that were not
    std::vector<std::string> unticked;     // entries ticked before that the server does not list
    std::vector<std::string> keptOwn;      // such entries kept ticked ("Eigene Mods behalten")
    std::vector<std::string> added;        // installed Workshop items or DLCs added to the list
    std::vector<ServerMod> missing;        // the server's mods and Creator DLCs found nowhere
    std::vector<std::string> gameDlcs;     // the game's own DLCs the server names; nothing to tick
    std::size_t matched = 0;               // the server's mods and Creator DLCs that are ticked

    // True when the list afterwards differs from the list before.
    bool changesList() const { return !ticked.empty() || !unticked.empty() || !added.empty(); }
};

// Matches every mod of the server to an entry of `modFolders`: by Workshop
// number, else by name (letters in any case, a leading "@" ignored); a
// Creator DLC to the entry of its folder. A Workshop mod not in the list but
// installed in one of `workshopFolders`, and a Creator DLC in `gameFolder`,
// is added. Entries the server does not list are unticked, unless
// `keepOwn` keeps the ticked ones ticked.
ServerModPlan planServerMods(const std::vector<ServerMod>& serverMods,
                             const std::vector<LauncherEntry>& modFolders,
                             const ModIdentify& identify, bool keepOwn,
                             const std::vector<std::string>& workshopFolders = {},
                             const std::string& gameFolder = {});

// The German summary of a plan, shown before anything changes: what gets
// ticked and unticked, what is kept, and what is missing with its Workshop
// or store address.
std::string serverModsPreview(const ServerModPlan& plan);

// Where the game connects to, and the password for this one start.
struct JoinTarget {
    std::string host;
    std::uint16_t port = defaultGamePort;
    std::string password; // empty: none
};

// One argument as it stands in a command line: unchanged when it holds no
// blank, tab or double quote, else in double quotes as Windows quotes an
// argument, so splitArguments() gives it back exactly.
std::string commandLineArgument(std::string_view argument);

// "-connect=<host>", "-port=<port>" and, with a password, "-password=<password>".
std::vector<std::string> joinArguments(const JoinTarget& target);

// `settings` with the join arguments as ticked parameters after the others;
// ticked parameters of its own that name a server, port or password are
// left out, so the game gets each once.
LauncherSettings withJoinArguments(LauncherSettings settings, const JoinTarget& target);

// `text` with the password argument, as it stands in a command line, replaced
// by stars: for messages that quote a command line.
std::string withoutPassword(std::string text, const JoinTarget& target);

} // namespace launcher
