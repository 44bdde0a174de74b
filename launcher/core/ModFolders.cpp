// SPDX-License-Identifier: GPL-3.0-or-later
#include "launcher/core/ModFolders.h"

#include "launcher/core/CreatorDlc.h"
#include "launcher/core/Text.h"
#include "launcher/core/Workshop.h"

#include "platform/system/FolderListing.h"
#include "platform/system/Paths.h"
#include "platform/system/Utf8.h"
#include "platform/system/Windows1252.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <new>
#include <optional>
#include <system_error>

namespace launcher {

namespace {

using detail::germanQuoted;

// Capital letter for `cp` as Windows folds names on its usual file system,
// for the scripts a folder name is likely to use; other characters stay.
char32_t upper(char32_t cp) {
    if (cp >= 'a' && cp <= 'z')
        return cp - 0x20;
    if (cp < 0xE0)
        return cp;
    if (cp <= 0xFE)
        return cp == 0xF7 ? cp : cp - 0x20;
    if (cp == 0xFF)
        return 0x178;
    if (cp >= 0x100 && cp <= 0x17F) {
        // Latin Extended-A pairs capital and small letter, the capital first;
        // between U+0139 and U+0148 and from U+0179 on the pairs start one later.
        if (cp == 0x131 || cp == 0x138 || cp == 0x149 || cp == 0x17F)
            return cp;
        const bool shifted = (cp >= 0x139 && cp <= 0x148) || cp >= 0x179;
        return ((cp % 2 == 1) != shifted) ? cp - 1 : cp;
    }
    if (cp >= 0x3B1 && cp <= 0x3C9 && cp != 0x3C2)
        return cp - 0x20;
    if (cp == 0x3C2)
        return 0x3A3;
    if (cp >= 0x430 && cp <= 0x44F)
        return cp - 0x20;
    if (cp >= 0x450 && cp <= 0x45F)
        return cp - 0x50;
    return cp;
}

// Case-insensitive order; names that differ only in case (possible here, not
// on Windows) keep a fixed order by their bytes.
bool listedBefore(const std::string& a, const std::string& b) {
    std::size_t i = 0, j = 0;
    while (i < a.size() && j < b.size()) {
        const std::size_t si = i, sj = j;
        auto ca = platform::decodeUtf8(a, i);
        auto cb = platform::decodeUtf8(b, j);
        // A byte that is no UTF-8 sorts by its own value, after every character.
        const char32_t ua = ca ? upper(*ca) : 0x110000 + static_cast<unsigned char>(a[si]);
        const char32_t ub = cb ? upper(*cb) : 0x110000 + static_cast<unsigned char>(b[sj]);
        if (ua != ub)
            return ua < ub;
    }
    if ((i < a.size()) != (j < b.size()))
        return j < b.size();
    return a < b;
}

// Why the settings files cannot hold `name`, as the end of a sentence.
std::string whyUnstorable(std::string_view name) {
    if (!platform::isValidUtf8(name))
        return "Der Name ist kein gültiger Text (seine Bytes sind kein UTF-8).";
    if (name.find_first_of("\r\n") != std::string_view::npos)
        return "Der Name enthält einen Zeilenumbruch.";
    const platform::Windows1252Text converted = platform::toWindows1252(name);
    char code[16];
    std::size_t pos = 0;
    const char32_t cp = platform::decodeUtf8(converted.failedChar, pos).value_or(0xFFFD);
    std::snprintf(code, sizeof code, "U+%04X", static_cast<unsigned>(cp));
    return "Das Zeichen " + germanQuoted(converted.failedChar) + " (" + code +
           ") gibt es im Zeichensatz Windows-1252 der Einstellungsdateien nicht.";
}

// True when `folder` is the game's "!Workshop": the folder in which the
// official launcher links each subscribed Workshop item under its name
// ("@CBA_A3"), beside a warning file.
bool isLinkedWorkshopFolder(std::string_view folder) {
    while (!folder.empty() && (folder.back() == '/' || folder.back() == '\\'))
        folder.remove_suffix(1);
    const std::size_t cut = folder.find_last_of("/\\");
    const std::string_view name = cut == std::string_view::npos ? folder : folder.substr(cut + 1);
    constexpr std::string_view wanted = "!workshop";
    return name.size() == wanted.size() &&
           std::equal(name.begin(), name.end(), wanted.begin(), [](char a, char b) {
               return (a >= 'A' && a <= 'Z' ? static_cast<char>(a - 'A' + 'a') : a) == b;
           });
}

// The mod an entry of "!Workshop" stands for, by its full path: where a
// link's target is, else the folder in "!Workshop" itself; nothing for a
// plain file or a broken link.
std::optional<std::string> linkedMod(const std::string& folder, const std::string& name) {
    namespace fs = std::filesystem;
    const std::string inFolder = workshopItemPath(folder, name);
    const fs::path path = platform::pathFromUtf8(inFolder);
    std::error_code ec;
    if (!fs::is_directory(path, ec))
        return std::nullopt;
    if (!fs::is_symlink(fs::symlink_status(path, ec)))
        return inFolder;
    fs::path target = fs::read_symlink(path, ec);
    if (ec)
        return inFolder;
    if (target.is_relative())
        target = path.parent_path() / target;
    return platform::utf8FromPath(target.lexically_normal());
}

} // namespace

Result<std::vector<std::string>> listFolder(const std::string& folder) {
    Result<std::vector<std::string>> result;
    try {
        platform::FolderNames listed = platform::listFolder(platform::pathFromUtf8(folder));
        if (!listed.ok()) {
            result.error = "Der Ordner " + germanQuoted(folder) +
                           " konnte nicht gelesen werden: " + platform::germanReason(listed.error) +
                           ".";
            return result;
        }
        result.value = std::move(listed.names);
        std::sort(result.value.begin(), result.value.end(), listedBefore);
    } catch (const std::bad_alloc&) {
        result.value.clear();
        result.error = "Der Ordner " + germanQuoted(folder) +
                       " konnte nicht gelesen werden: Es fehlt an Arbeitsspeicher.";
    }
    return result;
}

std::string skippedNamesMessage(const std::vector<std::string>& skipped) {
    std::string message = "Diese Namen wurden nicht aufgenommen, weil die Einstellungsdateien "
                          "sie nicht speichern können:";
    for (const std::string& name : skipped)
        message += "\r\n" + germanQuoted(name) + ": " + whyUnstorable(name);
    return message;
}

ModSearchOutcome findModFolders(std::vector<LauncherEntry>& modFolders, const FolderChoice& choose,
                                const FolderListing& list) {
    ModSearchOutcome outcome;
    try {
        const std::string folder = choose ? choose() : std::string();
        if (folder.empty())
            return outcome; // cancelled
        Result<std::vector<std::string>> names = list ? list(folder) : listFolder(folder);
        if (!names.ok()) {
            outcome.error = std::move(names.error);
            return outcome;
        }
        // In a Workshop folder each item is kept by its full path, so the
        // game loads it from where Steam keeps it.
        const bool workshop = isWorkshopFolder(folder);
        // In the game's "!Workshop" each link gives the item it leads to, by
        // its full path as in the Workshop folder, whatever its name; the
        // launcher's warning file there is no mod.
        if (!workshop && isLinkedWorkshopFolder(folder)) {
            for (const std::string& name : names.value) {
                const std::optional<std::string> entry = linkedMod(folder, name);
                if (!entry)
                    continue;
                if (!isStorableText(*entry)) {
                    outcome.skipped.push_back(*entry);
                    continue;
                }
                if (addListEntry(modFolders, *entry) == AddResult::Added)
                    ++outcome.added;
            }
            return outcome;
        }
        // ArmA 3's own game folder holds the game's folders beside the mods;
        // they are left out there, and only there. Creator DLCs stay in.
        const bool game = !workshop && isArmaGameFolder(names.value);
        for (const std::string& name : names.value) {
            if (name.empty() || name.find('.') != std::string::npos)
                continue;
            if (game && isGameOwnFolder(name))
                continue;
            const std::string entry = workshop ? workshopItemPath(folder, name) : name;
            if (!isStorableText(entry)) {
                outcome.skipped.push_back(entry);
                continue;
            }
            if (addListEntry(modFolders, entry) == AddResult::Added)
                ++outcome.added;
        }
    } catch (...) {
        outcome.error =
            "Die Suche nach Modordnern ist fehlgeschlagen: Es fehlt an Arbeitsspeicher.";
    }
    return outcome;
}

} // namespace launcher
