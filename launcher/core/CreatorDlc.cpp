// SPDX-License-Identifier: GPL-3.0-or-later
#include "launcher/core/CreatorDlc.h"

#include <algorithm>

namespace launcher {

namespace {

char lower(char c) {
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

bool sameIgnoringCase(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(),
                                              [](char x, char y) { return lower(x) == lower(y); });
}

} // namespace

const std::vector<CreatorDlc>& creatorDlcs() {
    // Folder, name and Steam application number of each Creator DLC, as the
    // DLCs' store pages (https://store.steampowered.com/app/<number>/) and
    // Bohemia Interactive's list of Creator DLCs (https://arma3.com/dlc/creator)
    // give them; the folders are those Steam installs into the game folder
    // and the game's `-mod=` takes. A new DLC is one more line here.
    static const std::vector<CreatorDlc> dlcs = {
        {"GM", "Global Mobilization - Cold War Germany", "1042220"},
        {"vn", "S.O.G. Prairie Fire", "1227700"},
        {"CSLA", "CSLA Iron Curtain", "1294440"},
        {"WS", "Western Sahara", "1681170"},
        {"SPE", "Spearhead 1944", "1175380"},
        {"RF", "Reaction Forces", "2647760"},
        {"EF", "Expeditionary Forces", "2647830"},
    };
    return dlcs;
}

std::optional<CreatorDlc> creatorDlcOfFolder(std::string_view entry) {
    for (const CreatorDlc& dlc : creatorDlcs())
        if (sameIgnoringCase(entry, dlc.folder))
            return dlc;
    return std::nullopt;
}

std::optional<CreatorDlc> creatorDlcOfAppId(std::string_view appId) {
    for (const CreatorDlc& dlc : creatorDlcs())
        if (appId == dlc.appId)
            return dlc;
    return std::nullopt;
}

std::string dlcStoreAddress(const CreatorDlc& dlc) {
    return "https://store.steampowered.com/app/" + std::string(dlc.appId);
}

std::string storeAppIdOf(std::string_view address) {
    // The number follows "/app/" in the path; scheme, host and case vary.
    std::string lowered(address);
    std::transform(lowered.begin(), lowered.end(), lowered.begin(), lower);
    const std::size_t host = lowered.find("store.steampowered.com/");
    // The store's own host, right after the scheme (or at the start).
    if (host == std::string::npos ||
        (host != 0 && (host < 3 || lowered.substr(host - 3, 3) != "://")))
        return {};
    const std::size_t app = lowered.find("/app/", host + 22);
    if (app == std::string::npos || app != host + 22)
        return {};
    std::size_t end = app + 5;
    while (end < address.size() && address[end] >= '0' && address[end] <= '9')
        ++end;
    if (end == app + 5 ||
        (end < address.size() && address[end] != '/' && address[end] != '?' && address[end] != '#'))
        return {};
    return std::string(address.substr(app + 5, end - app - 5));
}

bool isGameOwnFolder(std::string_view name) {
    // The folders a Steam installation of ArmA 3 holds besides mods, as its
    // game folder shows them today (the game, its expansions and DLCs from
    // Karts to Contact, its launcher and anti-cheat, Steam's and Proton's own),
    // and the standard folders of the older games the list files began with.
    // Creator DLCs are not among them: they are offered as what they are.
    static constexpr std::string_view own[] = {
        "!Workshop", "Addons",     "AoW",         "Argo",   "BattlEye",
        "Campaigns", "Contact",    "Curator",     "Dll",    "Dta",
        "Enoch",     "Expansion",  "fontconfig",  "Heli",   "Jets",
        "Kart",      "Keys",       "Launcher",    "legal",  "Mark",
        "Missions",  "MPMissions", "MPTemplates", "Orange", "steam_shader_cache",
        "Tacops",    "Tank",       "Templates",
    };
    return std::any_of(std::begin(own), std::end(own),
                       [&](std::string_view folder) { return sameIgnoringCase(name, folder); });
}

bool isArmaGameFolder(const std::vector<std::string>& names) {
    return std::any_of(names.begin(), names.end(), [](const std::string& name) {
        return sameIgnoringCase(name, "arma3_x64.exe") || sameIgnoringCase(name, "arma3.exe");
    });
}

} // namespace launcher
