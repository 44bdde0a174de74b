// SPDX-License-Identifier: GPL-3.0-or-later
// Presets of the game's official launcher: reading their pages, ticking their
// mods, writing them back.

#include "launcher/core/Preset.h"
#include "launcher/core/Workshop.h"

#include "TestFiles.h"
#include "platform/system/Paths.h"

#include <gtest/gtest.h>

#include <chrono>

namespace launcher {
namespace {

using testing::readBytes;
using testing::TempFolder;
using testing::writeBytes;

const std::filesystem::path kPresets = std::filesystem::path(LAUNCHER_CORE_TEST_DATA) / "presets";

void PrintTo(const PresetMod& mod, std::ostream* out) {
    *out << "{" << mod.name << ", " << (mod.steam ? "Steam " + mod.itemId : "Local") << "}";
}

const Preset kGruppe = {"Dienstag & Freitag",
                        {{"CBA_A3", true, "450814997"},
                         {"ace", true, "463939057"},
                         {"Task Force Arrowhead Radio (BETA!!!)", true, "894678801"},
                         {"@Gruppe", false, ""}},
                        {{"Apex", "https://store.steampowered.com/app/395180"},
                         {"Contact", "https://store.steampowered.com/app/1021790"}}};

TEST(ReadPreset, TheOfficialFormInEveryWritingReadsTheSame) {
    struct Case {
        const char* file;
        Preset preset;
    };
    const Case cases[] = {
        {"gruppe.html", kGruppe},
        {"gruppe-crlf.html", kGruppe},
        {"umgestellt.html",
         {"O'Neill & Co",
          {{"Rock & Roll <Edition>", true, "1779063631"}, {"It's \"local\"", false, ""}},
          {{"Global Mobilization", "https://store.steampowered.com/app/1042220"}}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        const Result<Preset> read = readPreset(kPresets / c.file);
        ASSERT_TRUE(read.ok()) << read.error;
        EXPECT_EQ(read.value.name, c.preset.name);
        EXPECT_EQ(read.value.mods, c.preset.mods);
        EXPECT_EQ(read.value.dlcs, c.preset.dlcs);
    }
}

TEST(ReadPreset, WhatIsNoPresetIsRefusedWithAReason) {
    const std::string head = "<html><head><meta name=\"arma:Type\" content=\"preset\"/></head>";
    struct Case {
        const char* name;
        std::string text;
        const char* inError;
    };
    const Case cases[] = {
        {"OtherType", readBytes(kPresets / "kein-preset.html"), "kein Preset"},
        {"Empty", "", "kein Preset"},
        {"PlainText", "CBA_A3\r\nace\r\n", "kein Preset"},
        {"TypeOnlyAsText", "<p>arma:Type preset</p>", "kein Preset"},
        {"Binary", head + std::string("\0\x01\x02\xFF", 4), "Binärdaten"},
        {"TooDeep",
         head +
             [] {
                 std::string s;
                 for (int i = 0; i < 100; ++i)
                     s += "<div>";
                 return s;
             }(),
         "verschachtelt"},
        {"OpenComment", head + "<!-- ohne Ende", "Kommentar"},
        {"OpenAttribute", head + "<tr data-type=\"ModContainer><td>", "Attribut"},
        {"OpenTag", head + "<tr data-type=ModContainer", "Tag"},
        {"OpenStyle", head + "<style> body {", "style"},
        {"ManyAttributes",
         head + "<td" +
             [] {
                 std::string s;
                 for (int i = 0; i < 1000; ++i)
                     s += " a";
                 return s;
             }() +
             ">",
         "Attributen"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Result<Preset> read = parsePreset(c.text);
        EXPECT_FALSE(read.ok());
        EXPECT_NE(read.error.find(c.inError), std::string::npos) << read.error;
        EXPECT_EQ(read.value, Preset{});
    }
}

TEST(ReadPreset, AHostileFileCostsBoundedTimeAndIsRefusedBeforeReadingWhenHuge) {
    TempFolder folder;
    const auto huge = folder / "riesig.html";
    writeBytes(huge, std::string(maxPresetBytes + 1, ' '));
    const Result<Preset> tooLarge = readPreset(huge);
    EXPECT_FALSE(tooLarge.ok());
    EXPECT_NE(tooLarge.error.find("nicht gelesen"), std::string::npos) << tooLarge.error;

    // At the size limit, the worst shapes still read in one pass.
    std::string rows = "<meta name=\"arma:Type\" content=\"preset\"><table>";
    while (rows.size() < maxPresetBytes - 200)
        rows += "<tr data-type=\"ModContainer\"><td data-type=\"DisplayName\">&#x41;&amp;</td>"
                "<td><a data-type=\"Link\" href=\"?id=1\">x</a></td></tr>\n";
    const std::string shapes[] = {rows, std::string(maxPresetBytes, '<'),
                                  std::string(maxPresetBytes / 6, 'x') +
                                      "<a b=" + std::string(maxPresetBytes / 2, '&')};
    for (const std::string& text : shapes) {
        const auto start = std::chrono::steady_clock::now();
        const Result<Preset> read = parsePreset(text);
        const auto took = std::chrono::steady_clock::now() - start;
        EXPECT_LT(took, std::chrono::seconds(2));
        if (read.ok()) {
            EXPECT_GT(read.value.mods.size(), 10000u);
        }
    }
}

// A fake game folder and a Workshop folder with two of the preset's items.
class PresetImportTest : public ::testing::Test {
  protected:
    void SetUp() override {
        const auto content = folder / "Steam" / "steamapps" / "workshop" / "content" / "107410";
        writeBytes(content / "450814997" / "meta.cpp", "name = \"CBA_A3\";");
        writeBytes(content / "463939057" / "meta.cpp", "name = \"ace\";");
        workshop = {platform::utf8FromPath(content)};
        cba = workshopItemPath(workshop[0], "450814997");
        ace = workshopItemPath(workshop[0], "463939057");
        std::filesystem::create_directories(folder / "ArmA 3" / "@Gruppe");
        std::filesystem::create_directories(folder / "ArmA 3" / "@Sonst");
        game = platform::utf8FromPath(folder / "ArmA 3");
    }

    TempFolder folder;
    std::vector<std::string> workshop;
    std::string cba, ace, game;
};

TEST_F(PresetImportTest, TicksExactlyThePresetsModsInItsOrderAndNamesTheMissing) {
    const std::vector<LauncherEntry> before = {
        {"@Alt", true}, {ace, false}, {"@Sonst", true}, {"@Gruppe", false}};
    const PresetImport import = importPreset(kGruppe, before, workshop, game);
    const std::vector<LauncherEntry> expected = {
        {cba, true}, {ace, true}, {"@Gruppe", true}, {"@Alt", false}, {"@Sonst", false}};
    EXPECT_EQ(import.modFolders, expected);
    EXPECT_EQ(import.ticked, 3u);
    EXPECT_EQ(import.added, std::vector<std::string>{cba});
    ASSERT_EQ(import.missing.size(), 1u);
    EXPECT_EQ(import.missing[0].itemId, "894678801");

    const std::string message = presetImportMessage(kGruppe, import);
    for (const char* part : {"\xE2\x80\x9E"
                             "Dienstag & Freitag\xE2\x80\x9C",
                             "3 von 4 Mods",
                             "Task Force Arrowhead Radio (BETA!!!)\xE2\x80\x9C: "
                             "https://steamcommunity.com/sharedfiles/filedetails/?id=894678801",
                             "DLCs:\r\n\xE2\x80\x9E"
                             "Apex\xE2\x80\x9C\r\n\xE2\x80\x9E"
                             "Contact\xE2\x80\x9C"})
        EXPECT_NE(message.find(part), std::string::npos) << part << "\n" << message;
    EXPECT_EQ(message.find("CBA_A3"), std::string::npos) << "only the missing are named";
}

TEST_F(PresetImportTest, ALocalModIsLookedForInTheListThenInTheGameFolder) {
    const Preset preset = {"P",
                           {{"@gruppe", false, ""},
                            {"@Neu", false, ""},
                            {"@Sonst", false, ""},
                            {"..", false, ""},
                            {"Keys", false, ""}},
                           {}};
    std::filesystem::create_directories(folder / "ArmA 3" / "Keys");
    // In the list by its last folder, in any case.
    const std::vector<LauncherEntry> before = {{"D:\\Mods\\@GRUPPE", false}};
    const PresetImport import = importPreset(preset, before, workshop, game);
    const std::vector<LauncherEntry> expected = {{"D:\\Mods\\@GRUPPE", true}, {"@Sonst", true}};
    EXPECT_EQ(import.modFolders, expected);
    ASSERT_EQ(import.missing.size(), 3u);
    EXPECT_EQ(import.missing[0].name, "@Neu");
    EXPECT_EQ(import.missing[1].name, "..");
    EXPECT_EQ(import.missing[2].name, "Keys") << "a standard folder is never a mod";
    EXPECT_NE(presetImportMessage(preset, import).find("lokaler Mod"), std::string::npos);
}

TEST_F(PresetImportTest, OurOwnExportTicksTheSameModsWhenImported) {
    const std::vector<LauncherEntry> list = {
        {"@Alt", false}, {ace, true}, {"@Gruppe", true}, {cba, true}, {"@Sonst", false}};
    const Preset written = presetOfTicked("Unser <Abend> & \"mehr\"", list);
    const std::vector<PresetMod> mods = {
        {"ace", true, "463939057"}, {"@Gruppe", false, ""}, {"CBA_A3", true, "450814997"}};
    EXPECT_EQ(written.mods, mods);

    const auto file = folder / "Preset Abend.html";
    ASSERT_TRUE(writePreset(file, written).ok());
    const std::string page = readBytes(file);
    EXPECT_EQ(page.find("\n\n"), std::string::npos);
    EXPECT_EQ(page.find('\n'), page.find("\r\n") + 1) << "CR LF lines";
    const Result<Preset> read = readPreset(file);
    ASSERT_TRUE(read.ok()) << read.error;
    EXPECT_EQ(read.value, written);

    // Imported into the list with other ticks, the same entries end up ticked.
    std::vector<LauncherEntry> scrambled = list;
    for (LauncherEntry& entry : scrambled)
        entry.marked = !entry.marked;
    const PresetImport import = importPreset(read.value, scrambled, {}, {});
    EXPECT_TRUE(import.missing.empty());
    EXPECT_TRUE(import.added.empty());
    const std::vector<LauncherEntry> expected = {
        {ace, true}, {"@Gruppe", true}, {cba, true}, {"@Alt", false}, {"@Sonst", false}};
    EXPECT_EQ(import.modFolders, expected);
}

TEST_F(PresetImportTest, AnExportThatCannotBeWrittenLeavesWhatWasThere) {
    const auto readOnly = folder / "alt.html";
    writeBytes(readOnly, "alt");
    std::filesystem::permissions(readOnly, std::filesystem::perms::owner_read);
    const auto blocked = folder / "ordner.html";
    writeBytes(blocked / "drin", "x");
    for (const auto& file : {readOnly, blocked}) {
        SCOPED_TRACE(file.filename().string());
        const Status written = writePreset(file, presetOfTicked("P", {{cba, true}}));
        EXPECT_NE(written.error.find("nicht als"), std::string::npos) << written.error;
    }
    std::filesystem::permissions(readOnly, std::filesystem::perms::owner_all);
    EXPECT_EQ(readBytes(readOnly), "alt");
    EXPECT_EQ(readBytes(blocked / "drin"), "x");
}

} // namespace
} // namespace launcher
