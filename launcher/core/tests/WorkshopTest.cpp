// SPDX-License-Identifier: GPL-3.0-or-later
// Workshop items: recognising their folders, reading their names, finding them.

#include "launcher/core/Workshop.h"
#include "launcher/core/ModFolders.h"
#include "launcher/core/SteamLibraries.h"

#include "TestFiles.h"
#include "platform/system/Paths.h"

#include <gtest/gtest.h>

namespace launcher {
namespace {

using testing::TempFolder;
using testing::writeBytes;

// Each path goes to both isWorkshopFolder and workshopItemNumber. The folder is recognised with
// either separator, with any letter case in steamapps, workshop and content, and with one or more
// trailing separators. An item is a name of digits one level below that folder, and only that name
// is returned, not the whole path.
TEST(Workshop, FoldersAndItemsAreRecognisedByTheirPlace) {
    struct Case {
        const char* path;
        bool workshopFolder;
        std::optional<std::string> item; // as the item below the path, when it is one
    };
    // The look-alike cases set the edges. steamapps must be a whole folder name with some folder
    // above it, so "xsteamapps" fails and so does a path that starts at steamapps. Neither a bare
    // "107410/number" nor another number in place of 107410 counts.
    const Case cases[] = {
        {"/home/a/.local/share/Steam/steamapps/workshop/content/107410", true, std::nullopt},
        {"/home/a/.local/share/Steam/steamapps/workshop/content/107410/", true, std::nullopt},
        {"C:\\Program Files (x86)\\Steam\\steamapps\\workshop\\content\\107410", true,
         std::nullopt},
        {"D:\\SteamLibrary\\SteamApps\\Workshop\\Content\\107410\\\\", true, std::nullopt},
        {"/s/steamapps/workshop/content/107410/450814997", false, "450814997"},
        {"/s/steamapps/workshop/content/107410/450814997/", false, "450814997"},
        {"C:\\Steam\\steamapps\\workshop\\content\\107410\\463939057", false, "463939057"},
        // Another game's items, a name that is no number, a look-alike folder.
        {"/s/steamapps/workshop/content/107411/450814997", false, std::nullopt},
        {"/s/steamapps/workshop/content/107410/@ACE", false, std::nullopt},
        {"/s/steamapps/workshop/content/107410/", true, std::nullopt},
        {"/s/xsteamapps/workshop/content/107410", false, std::nullopt},
        {"steamapps/workshop/content/107410", false, std::nullopt},
        {"107410/450814997", false, std::nullopt},
        {"@ACE", false, std::nullopt},
        {"", false, std::nullopt},
    };
    // SCOPED_TRACE puts the path into any failure message, since every case shares the same two
    // checks.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(isWorkshopFolder(c.path), c.workshopFolder);
        EXPECT_EQ(workshopItemNumber(c.path), c.item);
    }
}

// parseModName returns the value of a top-level name key only. Keys that merely begin with name,
// text inside other strings, class bodies and comments are passed over, and braces that close more
// than was opened do not hide a later key. A doubled quote stands for one quote, a CR LF inside
// the value becomes one space, and the ends are trimmed. An empty, blank or unquoted value gives
// nothing, while a quote left open still yields its text.
TEST(Workshop, TheNameIsTheTopLevelNameValue) {
    struct Case {
        const char* name;
        std::string text;
        std::optional<std::string> parsed;
    };
    const Case cases[] = {
        {"Meta", "protocol = 1;\npublishedid = 463939057;\nname = \"ace\";\ntimestamp = 5;\n",
         "ace"},
        {"ModCrLf", "name = \"Advanced Combat Environment 3\";\r\npicture = \"title_ca.paa\";\r\n",
         "Advanced Combat Environment 3"},
        {"NoBlanksAndCase", "Name=\"CBA_A3\";", "CBA_A3"},
        {"OtherKeysFirst", "nameShort = \"K\";\noverviewText=\"name = \\\"x\\\"\";\nname=\"R\";",
         "R"},
        {"InsideAClass", "class CfgX { name = \"innen\"; };\nname = \"au\xC3\x9F\x65n\";",
         "au\xC3\x9F\x65n"},
        {"OnlyInAClass", "class CfgX { name = \"innen\"; };", std::nullopt},
        {"Comments", "// name = \"kommentar\";\n/* name = \"block\"; */ name = \"echt\";", "echt"},
        {"DoubledQuote", "name = \"Sag \"\"Hallo\"\"\";", "Sag \"Hallo\""},
        {"LineBreakAndBlanks", "name = \"  Zwei\r\nZeilen\t \";", "Zwei Zeilen"},
        {"ByteOrderMark", "\xEF\xBB\xBFname = \"BOM\";", "BOM"},
        {"Windows1252", "name = \"Gr\xF6\xDF\x65\";", "Gr\xC3\xB6\xC3\x9F\x65"},
        {"Empty", "name = \"\";", std::nullopt},
        {"OnlyBlanks", "name = \"   \";", std::nullopt},
        {"NotQuoted", "name = ace;", std::nullopt},
        {"NoName", "publishedid = 1;", std::nullopt},
        {"Unterminated", "name = \"offen", "offen"},
        {"Nothing", "", std::nullopt},
        {"StrayBraces", "}}} name = \"nach\";", "nach"},
    };
    // A leading byte order mark is skipped, and the Windows1252 case expects the bytes to come
    // back changed rather than copied as they stand.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(parseModName(c.text), c.parsed);
    }
}

// readModName tries meta.cpp first and takes mod.cpp only when meta.cpp gives no name, is larger
// than maxModInfoBytes, or is not a file. The limit itself is allowed: name = "Genau"; is 15
// bytes, so the padded file in folder 5 is exactly maxModInfoBytes long and is still read.
TEST(Workshop, TheNameComesFromMetaElseModAndOnlyFromSmallFiles) {
    TempFolder folder;
    const auto both = folder / "1";
    writeBytes(both / "meta.cpp", "name = \"Aus meta\";");
    writeBytes(both / "mod.cpp", "name = \"Aus mod\";");
    const auto modOnly = folder / "2";
    writeBytes(modOnly / "meta.cpp", "publishedid = 2;");
    writeBytes(modOnly / "mod.cpp", "name = \"Aus mod\";");
    const auto hugeMeta = folder / "3";
    writeBytes(hugeMeta / "meta.cpp",
               "name = \"Zu gro\xC3\x9F\";" + std::string(maxModInfoBytes, ' '));
    writeBytes(hugeMeta / "mod.cpp", "name = \"Klein\";");
    const auto none = folder / "4";
    // Folder 4 has a directory where meta.cpp should be and no mod.cpp at all, so no name can be
    // found.
    std::filesystem::create_directories(none / "meta.cpp"); // a folder in the file's place
    const auto limit = folder / "5";
    writeBytes(limit / "meta.cpp", "name = \"Genau\";" + std::string(maxModInfoBytes - 15, ' '));

    EXPECT_EQ(readModName(platform::utf8FromPath(both)), "Aus meta");
    EXPECT_EQ(readModName(platform::utf8FromPath(modOnly)), "Aus mod");
    EXPECT_EQ(readModName(platform::utf8FromPath(hugeMeta)), "Klein");
    EXPECT_EQ(readModName(platform::utf8FromPath(none)), std::nullopt);
    EXPECT_EQ(readModName(platform::utf8FromPath(limit)), "Genau");
    // A folder that does not exist gives no name rather than an error.
    EXPECT_EQ(readModName(platform::utf8FromPath(folder / "fehlt")), std::nullopt);
}

// A fake Steam library with two Workshop items and a folder of the game.
class WorkshopLibrary : public ::testing::Test {
  protected:
    // The two items differ in which file holds their name, so both ways of reading it are used.
    // desktop.ini is a plain file in the Workshop folder that must never count as an item.
    void SetUp() override {
        content = library / "steamapps" / "workshop" / "content" / "107410";
        writeBytes(content / "450814997" / "meta.cpp", "name = \"ACE3\";");
        writeBytes(content / "463939057" / "mod.cpp", "name = \"CBA_A3\";");
        writeBytes(content / "desktop.ini", "x");
    }
    std::string path(const std::filesystem::path& p) const { return platform::utf8FromPath(p); }

    TempFolder folder;
    // The library's folder name contains a blank, so paths with spaces go through every call.
    std::filesystem::path library = folder / "Steam Bibliothek";
    std::filesystem::path empty = folder / "Leer";
    std::filesystem::path content;
};

// With the Workshop folder chosen, findModFolders keeps the entries already listed and appends
// each item as its full path, unticked, in ascending order, passing over desktop.ini.
TEST_F(WorkshopLibrary, ASearchInTheWorkshopFolderAddsEachItemByItsFullPath) {
    std::vector<LauncherEntry> mods = {{"@ACE", true}};
    const std::string chosen = path(content);
    // The folder's own separator: "\\" where the system writes paths with it.
    const std::string sep = chosen.find('/') == std::string::npos ? "\\" : "/";
    const ModSearchOutcome outcome = findModFolders(mods, [&] { return chosen; });
    ASSERT_TRUE(outcome.ok()) << outcome.error;
    EXPECT_EQ(outcome.added, 2u);
    const std::vector<LauncherEntry> expected = {
        {"@ACE", true}, {chosen + sep + "450814997", false}, {chosen + sep + "463939057", false}};
    EXPECT_EQ(mods, expected);
    // Searching again adds nothing; a search elsewhere still adds plain names.
    EXPECT_EQ(findModFolders(mods, [&] { return chosen; }).added, 0u);
    // One level up, in workshop/content, the folder 107410 is not an item, so it is added by its
    // bare name like any other mod folder.
    EXPECT_EQ(findModFolders(mods, [&] { return path(content.parent_path()); }).added, 1u);
    EXPECT_EQ(mods.back().text, "107410");
}

// workshopFolders keeps only libraries that have the folder, so the empty library adds none. The
// same library written with a trailing slash adds no second folder.
TEST_F(WorkshopLibrary, ItemsAreFoundByNumberInTheLibrariesThatHaveThem) {
    std::filesystem::create_directories(empty);
    const std::vector<SteamLibrary> libraries = {
        {path(empty), false, {}}, {path(library), false, {}}, {path(library) + "/", false, {}}};
    const std::vector<std::string> folders = workshopFolders(libraries);
    ASSERT_EQ(folders.size(), 1u);
    // equivalent compares the folders on disk, so the returned path may be spelled differently
    // from content.
    EXPECT_TRUE(std::filesystem::equivalent(platform::pathFromUtf8(folders[0]), content));
    const auto ace = findWorkshopItem(folders, "450814997");
    ASSERT_TRUE(ace);
    EXPECT_EQ(workshopItemNumber(*ace), "450814997");
    EXPECT_EQ(readModName(*ace), "ACE3");
    // Only a number that names an existing item folder is found. An unknown number, a file's name,
    // a path that climbs out with .. and the empty string all give nothing.
    EXPECT_EQ(findWorkshopItem(folders, "1"), std::nullopt);
    EXPECT_EQ(findWorkshopItem(folders, "desktop.ini"), std::nullopt);
    EXPECT_EQ(findWorkshopItem(folders, "../107410/450814997"), std::nullopt);
    EXPECT_EQ(findWorkshopItem(folders, ""), std::nullopt);
}

// Both helpers join with the separator the given path already uses and do not double a trailing
// one.
TEST(Workshop, APathKeepsTheSeparatorItIsWrittenWith) {
    EXPECT_EQ(workshopFolderOf("C:\\Program Files (x86)\\Steam\\"),
              "C:\\Program Files (x86)\\Steam\\steamapps\\workshop\\content\\107410");
    EXPECT_EQ(workshopFolderOf("/home/a/Steam"), "/home/a/Steam/steamapps/workshop/content/107410");
    EXPECT_EQ(workshopItemPath("C:\\S\\107410", "1"), "C:\\S\\107410\\1");
    EXPECT_EQ(workshopItemPath("/s/107410/", "1"), "/s/107410/1");
}

} // namespace
} // namespace launcher
