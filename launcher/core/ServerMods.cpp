// SPDX-License-Identifier: GPL-3.0-or-later
#include "launcher/core/ServerMods.h"

#include "launcher/core/CreatorDlc.h"
#include "launcher/core/Preset.h"
#include "launcher/core/Text.h"
#include "launcher/core/Workshop.h"
#include "platform/system/FileRead.h"
#include "platform/system/Paths.h"

#include <algorithm>
#include <filesystem>
#include <optional>

namespace launcher {

using detail::germanQuoted;

namespace {

// ASCII only: bytes outside 'A'..'Z', UTF-8 bytes included, pass unchanged, so non-ASCII letters
// still compare case by case.
char lower(char c) {
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

// A name as it is compared: no blanks at either end, no leading "@",
// ASCII letters small.
std::string comparable(std::string_view name) {
    // Example: "  @@CBA_A3 " is trimmed to "@@CBA_A3", loses both "@" and becomes "cba_a3"; a name
    // of only blanks gives the empty string, which planServerMods treats as no name to match.
    const std::size_t start = name.find_first_not_of(" \t");
    if (start == std::string_view::npos)
        return {};
    // find_last_not_of cannot fail here, because `start` already found a character that is neither
    // blank nor tab.
    name = name.substr(start, name.find_last_not_of(" \t") - start + 1);
    while (!name.empty() && name.front() == '@')
        name.remove_prefix(1);
    std::string out(name);
    std::transform(out.begin(), out.end(), out.begin(), lower);
    return out;
}

// Trailing separators are dropped first, so "C:\mods\@ace\" gives "@ace"; a path of only
// separators gives the empty string.
std::string lastFolder(std::string_view path) {
    while (!path.empty() && (path.back() == '/' || path.back() == '\\'))
        path.remove_suffix(1);
    const std::size_t slash = path.find_last_of("/\\");
    return std::string(slash == std::string_view::npos ? path : path.substr(slash + 1));
}

// The error_code overload makes a missing or unreadable path answer false instead of throwing.
bool isFolder(const std::filesystem::path& path) {
    std::error_code ec;
    return std::filesystem::is_directory(path, ec);
}

// Any state but Read (missing, too large, failed) gives no name, and so does whatever parseModName
// refuses.
std::optional<std::string> nameIn(const std::string& folder, const char* file) {
    const platform::FileContent content = platform::readWholeFile(
        platform::pathFromUtf8(folder) / file, maxModInfoBytes);
    if (content.state != platform::FileState::Read)
        return std::nullopt;
    return parseModName(content.bytes);
}

// The length test comes first, so std::equal never reads past the end of `text`.
bool startsWithIgnoringCase(std::string_view text, std::string_view prefix) {
    return text.size() >= prefix.size() &&
           std::equal(prefix.begin(), prefix.end(), text.begin(),
                      [](char a, char b) { return lower(a) == lower(b); });
}

} // namespace

ModIdentity identifyModFolder(const std::string& entry, const std::string& gameFolder) {
    ModIdentity identity;
    const std::filesystem::path given = platform::pathFromUtf8(entry);
    std::string folder = entry;
    // Only a bare relative name such as "@ace" is taken as a folder of the game folder; a relative
    // path with a separator, "." or ".." stays as given.
    if (!given.is_absolute() && !gameFolder.empty() &&
        entry.find_first_of("/\\") == std::string::npos && entry != "." && entry != "..")
        folder = platform::utf8FromPath(platform::pathFromUtf8(gameFolder) / given);
    // The number from the entry's own text wins; the meta.cpp `publishedid` is read from the
    // resolved folder only when the text gives none.
    if (std::optional<std::string> number = workshopItemNumber(entry))
        identity.workshopId = *number;
    else if (std::optional<std::string> published = readPublishedId(folder))
        identity.workshopId = *published;
    // Names go in this order: meta.cpp, then mod.cpp, then the entry's last folder, which is
    // pushed even when it is empty.
    for (const char* file : {"meta.cpp", "mod.cpp"})
        if (std::optional<std::string> name = nameIn(folder, file))
            identity.names.push_back(*name);
    identity.names.push_back(lastFolder(entry));
    return identity;
}

ServerModPlan planServerMods(const std::vector<ServerMod>& serverMods,
                             const std::vector<LauncherEntry>& modFolders,
                             const ModIdentify& identify, bool keepOwn,
                             const std::vector<std::string>& workshopFolders,
                             const std::string& gameFolder) {
    ServerModPlan plan;
    plan.modFolders = modFolders;
    std::vector<LauncherEntry>& list = plan.modFolders;
    // `wanted` and `identities` run parallel to `list`; addEntry grows all three together so that
    // one index means the same entry in each.
    std::vector<bool> wanted(list.size(), false);
    std::vector<std::optional<ModIdentity>> identities(list.size());
    // Each identity is computed at most once, and only when a match needs it; without `identify`
    // it is empty, so such entries can match only as Creator DLC folders.
    const auto identityOf = [&](std::size_t i) -> const ModIdentity& {
        if (!identities[i])
            identities[i] = identify ? identify(list[i].text) : ModIdentity{};
        return *identities[i];
    };
    // `matched` counts entries, not server rows, so a mod named twice by the server counts once.
    const auto want = [&](std::size_t i) {
        if (wanted[i])
            return; // named twice by the server
        wanted[i] = true;
        ++plan.matched;
    };
    // A false return means nothing was added, and the caller then records the mod as missing; a
    // new entry is wanted at once.
    const auto addEntry = [&](const std::string& text) {
        if (!isStorableText(text) || addListEntry(list, text) != AddResult::Added)
            return false;
        wanted.push_back(false);
        identities.emplace_back();
        plan.added.push_back(text);
        want(list.size() - 1);
        return true;
    };

    for (const ServerMod& mod : serverMods) {
        // A workshopId of 0 stands for no number and becomes the empty string.
        const std::string id = mod.workshopId ? std::to_string(mod.workshopId) : std::string();
        if (mod.dlc) {
            const std::optional<CreatorDlc> dlc = creatorDlcOfAppId(id);
            // An app id that is not a Creator DLC is one of the game's own DLCs: it is only listed
            // and counts neither as matched nor as missing.
            if (!dlc) {
                plan.gameDlcs.push_back(mod.name);
                continue;
            }
            std::optional<std::size_t> found;
            for (std::size_t i = 0; i < list.size() && !found; ++i) {
                const std::optional<CreatorDlc> of = creatorDlcOfFolder(list[i].text);
                if (of && of->appId == dlc->appId)
                    found = i;
            }
            if (found) {
                want(*found);
                continue;
            }
            const std::string folder(dlc->folder);
            if (!gameFolder.empty() &&
                isFolder(platform::pathFromUtf8(gameFolder) / platform::pathFromUtf8(folder)) &&
                addEntry(folder))
                continue;
            plan.missing.push_back(mod);
            continue;
        }
        // The Workshop number is searched over the whole list before any name, so a number match
        // beats a name match at an earlier entry.
        std::optional<std::size_t> found;
        if (!id.empty())
            for (std::size_t i = 0; i < list.size() && !found; ++i)
                if (identityOf(i).workshopId == id)
                    found = i;
        const std::string name = comparable(mod.name);
        if (!found && !name.empty())
            for (std::size_t i = 0; i < list.size() && !found; ++i) {
                const ModIdentity& identity = identityOf(i);
                // Two different Workshop items of the same name are not the same mod.
                if (!id.empty() && !identity.workshopId.empty())
                    continue;
                // A Creator DLC folder is never taken for a mod by its name.
                if (creatorDlcOfFolder(list[i].text))
                    continue;
                for (const std::string& own : identity.names)
                    if (comparable(own) == name) {
                        found = i;
                        break;
                    }
            }
        if (found) {
            want(*found);
            continue;
        }
        // Only a mod with a number can be found installed in a Workshop folder.
        if (!id.empty())
            if (std::optional<std::string> item = findWorkshopItem(workshopFolders, id);
                item && addEntry(*item))
                continue;
        plan.missing.push_back(mod);
    }

    for (std::size_t i = 0; i < list.size(); ++i) {
        LauncherEntry& entry = list[i];
        // An added entry lies beyond the old list, so it counts as unticked before and goes only
        // to `added`, not to `ticked`.
        const bool before = i < modFolders.size() && modFolders[i].marked;
        if (wanted[i]) {
            if (!before && i < modFolders.size())
                plan.ticked.push_back(entry.text);
            entry.marked = true;
        } else if (before && keepOwn) {
            plan.keptOwn.push_back(entry.text);
        } else {
            if (before)
                plan.unticked.push_back(entry.text);
            entry.marked = false;
        }
    }
    return plan;
}

std::string serverModsPreview(const ServerModPlan& plan) {
    std::string text;
    // Empty sections are left out, and sections are separated by a blank CR LF line.
    const auto section = [&](const std::string& title, const std::vector<std::string>& lines) {
        if (lines.empty())
            return;
        if (!text.empty())
            text += "\r\n\r\n";
        text += title;
        for (const std::string& line : lines)
            text += "\r\n  " + germanQuoted(line);
    };
    section("Angehakt werden (" + std::to_string(plan.ticked.size()) + "):", plan.ticked);
    section("Der Liste hinzugefügt und angehakt (" + std::to_string(plan.added.size()) + "):",
            plan.added);
    section("Nicht auf dem Server, der Haken wird entfernt (" +
                std::to_string(plan.unticked.size()) + "):",
            plan.unticked);
    section("Nicht auf dem Server, bleiben angehakt (Eigene Mods behalten) (" +
                std::to_string(plan.keptOwn.size()) + "):",
            plan.keptOwn);
    if (!plan.missing.empty()) {
        if (!text.empty())
            text += "\r\n\r\n";
        text += "Fehlen auf diesem Rechner (" + std::to_string(plan.missing.size()) + "):";
        for (const ServerMod& mod : plan.missing) {
            text += "\r\n  " + germanQuoted(mod.name);
            // A missing mod gets its Workshop address, a missing Creator DLC its store address; a
            // Creator DLC missing has always passed creatorDlcOfAppId in planServerMods.
            const std::string id = mod.workshopId ? std::to_string(mod.workshopId) : "";
            if (mod.dlc) {
                if (const auto dlc = creatorDlcOfAppId(id))
                    text += " (Creator-DLC): " + dlcStoreAddress(*dlc);
            } else if (!id.empty()) {
                text += ": " + workshopAddress(id);
            } else {
                text += " (nicht aus dem Workshop; beim Betreiber des Servers erfragen)";
            }
        }
    }
    // Only when no section was written does the text say the ticks already match.
    if (text.empty())
        text = "Die Haken stimmen schon mit den Mods des Servers überein.";
    // The total is matched plus missing, so the game's own DLCs are not counted in it.
    text = "Mods und Creator-DLCs des Servers: " +
           std::to_string(plan.matched + plan.missing.size()) + ", davon vorhanden: " +
           std::to_string(plan.matched) + ".\r\n\r\n" + text;
    return text;
}

// The empty argument falls through to the quoting below and becomes "".
std::string commandLineArgument(std::string_view argument) {
    if (!argument.empty() && argument.find_first_of(" \t\"") == std::string_view::npos)
        return std::string(argument);
    // In double quotes; a quote inside is escaped with a backslash, and the
    // backslashes right before a quote (or before the closing one) doubled.
    std::string quoted = "\"";
    std::size_t slashes = 0;
    for (char c : argument) {
        if (c == '\\') {
            ++slashes;
            continue;
        }
        // Before a quote, n backslashes become 2n+1: n escaped backslashes plus one that escapes
        // the quote.
        quoted.append(c == '"' ? 2 * slashes + 1 : slashes, '\\');
        slashes = 0;
        quoted += c;
    }
    quoted.append(2 * slashes, '\\');
    quoted += '"';
    return quoted;
}

std::vector<std::string> joinArguments(const JoinTarget& target) {
    // The host goes in as given; withJoinArguments quotes each argument.
    std::vector<std::string> arguments = {"-connect=" + target.host,
                                          "-port=" + std::to_string(target.port)};
    if (!target.password.empty())
        arguments.push_back("-password=" + target.password);
    return arguments;
}

LauncherSettings withJoinArguments(LauncherSettings settings, const JoinTarget& target) {
    // Only ticked parameters are removed, matched after leading blanks and in any case; unticked
    // ones stay as they were.
    std::erase_if(settings.parameters, [](const LauncherEntry& entry) {
        const std::size_t start = entry.text.find_first_not_of(" \t");
        const std::string_view text =
            start == std::string::npos ? std::string_view() : std::string_view(entry.text).substr(start);
        return entry.marked && (startsWithIgnoringCase(text, "-connect=") ||
                                startsWithIgnoringCase(text, "-port=") ||
                                startsWithIgnoringCase(text, "-password="));
    });
    // The join arguments go last, ticked, each quoted as commandLineArgument quotes it.
    for (const std::string& argument : joinArguments(target))
        settings.parameters.push_back({commandLineArgument(argument), true});
    return settings;
}

std::string withoutPassword(std::string text, const JoinTarget& target) {
    if (target.password.empty())
        return text;
    const std::string shown = "-password=******";
    // The quoted form is replaced first, so its enclosing quotes vanish with it; when no quoting
    // is needed both forms are equal and the second pass finds nothing.
    for (const std::string& form : {commandLineArgument("-password=" + target.password),
                                    "-password=" + target.password}) {
        // The search resumes after the inserted stars, so text already replaced is not searched
        // again.
        for (std::size_t at = text.find(form); at != std::string::npos;
             at = text.find(form, at + shown.size()))
            text.replace(at, form.size(), shown);
    }
    return text;
}

} // namespace launcher
