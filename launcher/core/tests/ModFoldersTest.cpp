// SPDX-License-Identifier: GPL-3.0-or-later
// Collecting mod folder names from the game's main folder.

#include "launcher/core/ModFolders.h"

#include "TestFiles.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>

#ifndef _WIN32
#include <sys/stat.h>
#endif

namespace launcher {
namespace {

using testing::TempFolder;
using testing::writeBytes;

std::vector<std::string> texts(const std::vector<LauncherEntry>& list) {
    std::vector<std::string> out;
    for (const auto& entry : list)
        out.push_back(entry.text);
    return out;
}

// A game's main folder as it is usually laid out, with two mods and some noise.
// "addons" comes first: where names differ only in case is one folder (on
// Windows), that one keeps the small letters.
void makeGameFolder(const std::filesystem::path& game) {
    for (const char* name : {"addons", "AddOns", "Campaigns", "Dta", "Keys", "Missions",
                             "MPMissions", "Templates", "@ACE", "@CBA", "Mod v1.2", "BattlEye"})
        std::filesystem::create_directories(game / name);
    writeBytes(game / "arma.exe", "MZ");
    writeBytes(game / "README", "ohne Endung");
    writeBytes(game / ".versteckt", "");
    std::filesystem::create_directory(game / ".git");
}

TEST(FindModFolders, AddsNamesWithoutDotsThatAreNoStandardFolders) {
    TempFolder folder;
    makeGameFolder(folder / "ArmA");
    std::vector<LauncherEntry> mods = {{"@CBA", true}};
    ModSearchOutcome outcome = findModFolders(mods, [&] { return (folder / "ArmA").string(); });
    ASSERT_TRUE(outcome.ok()) << outcome.error;
    // Listed case-insensitively: @ACE, @CBA, AddOns, addons, BattlEye, Campaigns, ...
    EXPECT_EQ(texts(mods),
              (std::vector<std::string>{"@CBA", "@ACE", "addons", "BattlEye", "README"}));
    EXPECT_TRUE(mods[0].marked);
    EXPECT_FALSE(mods[1].marked);
    EXPECT_EQ(outcome.added, 4u);
    EXPECT_TRUE(outcome.skipped.empty());

    // A second search adds nothing and keeps the marks.
    mods[2].marked = true;
    const auto before = mods;
    outcome = findModFolders(mods, [&] { return (folder / "ArmA").string(); });
    EXPECT_EQ(mods, before);
    EXPECT_EQ(outcome.added, 0u);
}

// ArmA 3's game folder as Steam installs it today: the game's own folders,
// its Creator DLCs, two mods. The names as the game writes them, a few in
// other cases, as a player's copy or another file system may give them.
const char* const kArma3OwnFolders[] = {
    "!Workshop", "Addons",   "AoW",        "Argo",   "BattlEye",           "Contact",
    "Curator",   "Dll",      "Dta",        "Enoch",  "Expansion",          "fontconfig",
    "Heli",      "Jets",     "Kart",       "Keys",   "Launcher",           "legal",
    "Mark",      "Missions", "MPMissions", "Orange", "steam_shader_cache", "Tacops",
    "Tank",
};

TEST(FindModFolders, InArma3sGameFolderOnlyModsAndCreatorDlcsAreFound) {
    struct Case {
        const char* name;
        const char* program; // nullptr: not the game's folder
        bool recase;         // the game's folders in other letters' case
    };
    const Case cases[] = {
        {"Arma3X64", "arma3_x64.exe", false},
        {"Arma3OnlyAndOtherCase", "ARMA3.EXE", true},
        {"NoGameProgramHere", nullptr, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempFolder folder;
        const auto game = folder / "Arma 3";
        for (std::string name : kArma3OwnFolders) {
            if (c.recase)
                for (char& ch : name)
                    ch = static_cast<char>(std::islower(static_cast<unsigned char>(ch))
                                               ? std::toupper(static_cast<unsigned char>(ch))
                                               : std::tolower(static_cast<unsigned char>(ch)));
            std::filesystem::create_directories(game / name);
        }
        for (const char* name : {"@CBA_A3", "@ace", "vn", "GM", "CSLA", "SPE", "RF", "EF", "WS"})
            std::filesystem::create_directories(game / name);
        if (c.program)
            writeBytes(game / c.program, "MZ");
        writeBytes(game / "arma3launcher.exe", "MZ");
        writeBytes(game / "steam_appid.txt", "107410");
        std::vector<LauncherEntry> mods;
        const ModSearchOutcome outcome = findModFolders(mods, [&] { return game.string(); });
        ASSERT_TRUE(outcome.ok()) << outcome.error;
        std::vector<std::string> found = texts(mods);
        std::sort(found.begin(), found.end());
        if (c.program) {
            EXPECT_EQ(found, (std::vector<std::string>{"@CBA_A3", "@ace", "CSLA", "EF", "GM", "RF",
                                                       "SPE", "WS", "vn"}));
        } else {
            // Elsewhere every name without a dot, as always (case-sensitive
            // standard names only).
            EXPECT_EQ(found.size(), std::size(kArma3OwnFolders) + 9 - 4)
                << "all but Dta, Keys, Missions and MPMissions";
            EXPECT_NE(std::find(found.begin(), found.end(), "BattlEye"), found.end());
        }
    }
}

// A mod folder that happens to share a name of the game's folders is found
// wherever the game is not.
TEST(FindModFolders, AGameFolderNameElsewhereIsAMod) {
    TempFolder folder;
    for (const char* name : {"Jets", "Launcher", "@ace"})
        std::filesystem::create_directories(folder / "Mods" / name);
    std::vector<LauncherEntry> mods;
    ASSERT_TRUE(findModFolders(mods, [&] { return (folder / "Mods").string(); }).ok());
    EXPECT_EQ(texts(mods), (std::vector<std::string>{"@ace", "Jets", "Launcher"}));
}

TEST(FindModFolders, ACancelledChoiceListsNothingAndChangesNothing) {
    std::vector<LauncherEntry> mods = {{"@A", true}};
    bool listed = false;
    ModSearchOutcome outcome = findModFolders(
        mods, [] { return std::string(); },
        [&](const std::string&) {
            listed = true;
            return Result<std::vector<std::string>>{{"@B"}, {}};
        });
    EXPECT_TRUE(outcome.ok());
    EXPECT_FALSE(listed);
    EXPECT_EQ(mods, (std::vector<LauncherEntry>{{"@A", true}}));
}

TEST(FindModFolders, NamesTheFilesCannotHoldAreSkippedAndReturned) {
    std::vector<LauncherEntry> mods;
    const std::vector<std::string> names = {"@Gr\u00FCn", "@\u65E5\u672C", "zwei\nZeilen",
                                            "kaputt\xFF", "mit.Punkt\xFF", "@Ok"};
    ModSearchOutcome outcome = findModFolders(
        mods, [] { return std::string("/spiel"); },
        [&](const std::string& folder) {
            EXPECT_EQ(folder, "/spiel");
            return Result<std::vector<std::string>>{names, {}};
        });
    ASSERT_TRUE(outcome.ok());
    EXPECT_EQ(texts(mods), (std::vector<std::string>{"@Gr\u00FCn", "@Ok"}));
    EXPECT_EQ(outcome.skipped,
              (std::vector<std::string>{"@\u65E5\u672C", "zwei\nZeilen", "kaputt\xFF"}));
}

TEST(FindModFolders, TheMessageGivesEachSkippedNameItsOwnReasonOnOneLine) {
    const std::string message =
        skippedNamesMessage({"@\u65E5\u672C", "zwei\nZeilen", "kaputt\xFF", "@\u03A9\r"});
    EXPECT_EQ(message,
              "Diese Namen wurden nicht aufgenommen, weil die Einstellungsdateien sie nicht "
              "speichern k\u00F6nnen:\r\n"
              "\u201E@\u65E5\u672C\u201C: Das Zeichen \u201E\u65E5\u201C (U+65E5) gibt es im "
              "Zeichensatz Windows-1252 der Einstellungsdateien nicht.\r\n"
              "\u201Ezwei\u00B6Zeilen\u201C: Der Name enth\u00E4lt einen Zeilenumbruch.\r\n"
              "\u201Ekaputt\uFFFD\u201C: Der Name ist kein g\u00FCltiger Text (seine Bytes sind "
              "kein UTF-8).\r\n"
              "\u201E@\u03A9\u00B6\u201C: Der Name enth\u00E4lt einen Zeilenumbruch.");
}

TEST(FindModFolders, AFolderThatCannotBeListedIsReported) {
    TempFolder folder;
    std::vector<LauncherEntry> mods = {{"@A", false}};
    ModSearchOutcome outcome = findModFolders(mods, [&] { return (folder / "weg").string(); });
    EXPECT_FALSE(outcome.ok());
    EXPECT_NE(outcome.error.find("weg"), std::string::npos) << outcome.error;
    EXPECT_EQ(mods.size(), 1u);
}

// The game's "!Workshop", as the official launcher keeps it: a link per
// subscribed item, named after the mod, to the item in a Steam library's
// Workshop folder, and a warning file. Searched directly, it gives the items
// the links lead to by their full paths, as the Workshop folder itself does;
// no bare link names, no file.
TEST(FindModFolders, TheLinkedWorkshopFolderGivesTheItemsTheLinksLeadTo) {
#ifdef _WIN32
    GTEST_SKIP() << "symbolic links need rights on Windows; the launcher makes junctions there";
#else
    TempFolder folder;
    const auto content = folder / "Steam" / "steamapps" / "workshop" / "content" / "107410";
    for (const char* item : {"450814997", "463939057", "2034363662"})
        std::filesystem::create_directories(content / item);
    const auto linked = folder / "Arma 3" / "!Workshop";
    std::filesystem::create_directories(linked);
    std::filesystem::create_directory_symlink(content / "450814997", linked / "@CBA_A3");
    // A relative link, and a name with a blank and a dot.
    std::filesystem::create_directory_symlink(
        "../../Steam/steamapps/workshop/content/107410/2034363662", linked / "@Enhanced Movement");
    std::filesystem::create_directory_symlink(content / "463939057", linked / "@ace 3.x");
    std::filesystem::create_directory_symlink(content / "fehlt", linked / "@Abgemeldet");
    writeBytes(linked / "!DO_NOT_CHANGE_FILES_IN_THESE_FOLDERS", "");
    std::filesystem::create_directory(linked / "@Eigener");

    for (const std::string& chosen : {linked.string(), linked.string() + "/"}) {
        SCOPED_TRACE(chosen);
        std::vector<LauncherEntry> list = {{(content / "450814997").string(), true}};
        const ModSearchOutcome outcome = findModFolders(list, [&] { return chosen; });
        ASSERT_TRUE(outcome.ok()) << outcome.error;
        EXPECT_EQ(texts(list), (std::vector<std::string>{(content / "450814997").string(),
                                                         (content / "463939057").string(),
                                                         (linked / "@Eigener").string(),
                                                         (content / "2034363662").string()}));
        EXPECT_EQ(outcome.added, 3u);
        EXPECT_TRUE(list[0].marked) << "the entry there keeps its tick";
    }
#endif
}

TEST(ListFolder, FoldersFilesAndLinksToThemInWindowsOrder) {
#ifdef _WIN32
    GTEST_SKIP()
        << "symbolic links and FIFOs; the foundation's tests check hidden and system entries";
#else
    TempFolder folder;
    for (const char* name :
         {"beta", "Alpha", "alpha2", "Zulu", "\u00C4pfel", "\u00E4rger", "_x", "10", "9"})
        std::filesystem::create_directory(folder / name);
    writeBytes(folder / "datei", "");
    writeBytes(folder / ".hidden", "");
    std::filesystem::create_directory_symlink(folder / "beta", folder / "link-ordner");
    std::filesystem::create_symlink(folder / "datei", folder / "link-datei");
    std::filesystem::create_symlink(folder / "nirgends", folder / "link-kaputt");
    ::mkfifo((folder / "fifo").c_str(), 0600);

    auto listed = listFolder(folder.path().string());
    ASSERT_TRUE(listed.ok()) << listed.error;
    EXPECT_EQ(listed.value,
              (std::vector<std::string>{"10", "9", "Alpha", "alpha2", "beta", "datei", "link-datei",
                                        "link-ordner", "Zulu", "_x", "\u00C4pfel", "\u00E4rger"}));
#endif
}

TEST(ListFolder, AMissingFolderOrAFileIsAnError) {
    TempFolder folder;
    writeBytes(folder / "datei", "");
    for (const char* name : {"fehlt", "datei"}) {
        auto listed = listFolder((folder / name).string());
        EXPECT_FALSE(listed.ok()) << name;
        EXPECT_NE(listed.error.find("konnte nicht gelesen werden"), std::string::npos);
    }
}

} // namespace
} // namespace launcher
