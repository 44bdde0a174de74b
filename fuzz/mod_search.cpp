// SPDX-License-Identifier: GPL-3.0-or-later
// The mod folder search: which listed names become entries, and the order in
// which the system's listing hands them over. Input: names separated by NUL
// bytes.
// - With the names as the listing: the entries added are worked out here by
//   a few lines of this target's own (no dot; not a game folder name, nor one
//   of ArmA 3's own where the listing holds its program; not in
//   the list yet; held by the code page as iconv says, else named as
//   skipped), in listing order; a second search adds nothing and keeps every tick.
// - With the names made as folders and files in a scratch folder: the
//   system's listing gives each name that does not start with a dot exactly
//   once, and names of plain ASCII letters and digits in the order of their
//   capitals, ties by their bytes.

#include "CodePage.h"
#include "FuzzSupport.h"

#include "launcher/core/ModFolders.h"

#include <algorithm>
#include <set>

namespace {

using namespace launcher;

const std::set<std::string> gameFolders = {"-",          "AddOns",      "Campaigns",
                                           "Dta",        "Missions",    "MPMissions",
                                           "MPTemplates", "Templates",  "Keys"};

// In ArmA 3's game folder (the listing holds its program), the game's own
// folders in any case are left out too.
const std::set<std::string> armaOwnCapitals = {
    "!WORKSHOP", "ADDONS",   "AOW",      "ARGO",       "BATTLEYE", "CAMPAIGNS",
    "CONTACT",   "CURATOR",  "DLL",      "DTA",        "ENOCH",    "EXPANSION",
    "FONTCONFIG", "HELI",    "JETS",     "KART",       "KEYS",     "LAUNCHER",
    "LEGAL",     "MARK",     "MISSIONS", "MPMISSIONS", "MPTEMPLATES", "ORANGE",
    "STEAM_SHADER_CACHE", "TACOPS", "TANK", "TEMPLATES"};

bool plainAscii(const std::string& name) {
    return std::all_of(name.begin(), name.end(), [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
    });
}

std::string capitals(std::string name) {
    for (char& c : name)
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
    return name;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static fuzz::ScratchFolder scratch;
    const std::vector<std::string> names = fuzz::parts(data, size, '\0', 256);

    const bool armaFolder = std::any_of(names.begin(), names.end(), [](const std::string& name) {
        return capitals(name) == "ARMA3.EXE" || capitals(name) == "ARMA3_X64.EXE";
    });
    std::vector<std::string> expected, expectedSkipped;
    for (const std::string& name : names) {
        if (name.find('.') != std::string::npos || name.empty() || gameFolders.count(name) ||
            (armaFolder && armaOwnCapitals.count(capitals(name))) ||
            std::find(expected.begin(), expected.end(), name) != expected.end())
            continue;
        if (!fuzz::isUtf8(name) || name.find_first_of("\r\n") != std::string::npos ||
            !fuzz::referenceToWindows1252KeepingControls(name))
            expectedSkipped.push_back(name);
        else
            expected.push_back(name);
    }

    std::vector<LauncherEntry> list;
    const auto listing = [&](const std::string&) { return Result<std::vector<std::string>>{names, {}}; };
    const ModSearchOutcome first = findModFolders(list, [] { return std::string("/spiel"); }, listing);
    std::vector<std::string> got;
    for (const LauncherEntry& entry : list)
        got.push_back(entry.text);
    fuzz::check(first.ok() && got == expected && first.added == expected.size(),
                "the search adds the names the rules let in, in listing order",
                [&] { return fuzz::shown(got) + " instead of " + fuzz::shown(expected); });
    fuzz::check(std::all_of(list.begin(), list.end(), [](const auto& e) { return !e.marked; }),
                "entries found come unticked");
    fuzz::check(std::set<std::string>(first.skipped.begin(), first.skipped.end()) ==
                    std::set<std::string>(expectedSkipped.begin(), expectedSkipped.end()),
                "exactly the names the files cannot hold are named as skipped",
                [&] { return fuzz::shown(first.skipped) + " instead of " + fuzz::shown(expectedSkipped); });

    for (LauncherEntry& entry : list)
        entry.marked = true;
    const std::vector<LauncherEntry> ticked = list;
    const ModSearchOutcome second = findModFolders(list, [] { return std::string("/spiel"); }, listing);
    fuzz::check(second.added == 0 && list == ticked, "a second search adds nothing, ticks stay");

    // The system's listing of the same names, made as folders and files.
    const std::filesystem::path& folder = scratch.fresh();
    std::set<std::string> made;
    for (std::size_t i = 0; i < names.size(); ++i) {
        const std::string& name = names[i];
        if (name.empty() || name.size() > 200 || name.find('/') != std::string::npos ||
            name == "." || name == ".." || made.count(name))
            continue;
        std::error_code error;
        if (i % 2 == 0)
            std::filesystem::create_directory(folder / name, error);
        else
            fuzz::writeBytes(folder / name, "x");
        made.insert(name);
    }
    const Result<std::vector<std::string>> listed = listFolder(folder.string());
    fuzz::check(listed.ok(), "a scratch folder can be listed", listed.error);
    std::multiset<std::string> listedSet(listed.value.begin(), listed.value.end());
    std::multiset<std::string> visible;
    for (const std::string& name : made)
        if (name[0] != '.')
            visible.insert(name);
    fuzz::check(listedSet == visible, "every name not starting with a dot is listed once", [&] {
        return fuzz::shown(listed.value);
    });
    const std::string* before = nullptr;
    for (const std::string& name : listed.value) {
        if (!plainAscii(name))
            continue;
        if (before) {
            const std::string a = capitals(*before), b = capitals(name);
            fuzz::check(a < b || (a == b && *before < name),
                        "plain names come in the order of their capitals, ties by their bytes",
                        [&] { return fuzz::shown(*before) + " before " + fuzz::shown(name); });
        }
        before = &name;
    }
    return 0;
}
