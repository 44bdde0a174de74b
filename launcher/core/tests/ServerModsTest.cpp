// SPDX-License-Identifier: GPL-3.0-or-later
// A server's mods matched to the player's mod folders, the join arguments,
// and the saved servers file.

#include "launcher/core/ServerMods.h"

#include "launcher/core/GameStart.h"
#include "launcher/core/Workshop.h"

#include "TestFiles.h"
#include "platform/system/Paths.h"

#include <gtest/gtest.h>

namespace launcher {
namespace {

using testing::TempFolder;
using testing::writeBytes;

// Every path the tests hand to the planner or expect back goes through this helper, so comparisons
// use the launcher's own UTF-8 text form of a path.
std::string utf8(const std::filesystem::path& path) {
    return platform::utf8FromPath(path);
}

// A player's machine: a game folder with mods and Creator DLCs, and a
// Workshop folder with installed items.
struct Machine {
    // Declared first on purpose: the default initializers of game and workshop below call
    // root.path(), and members are initialized in declaration order, so moving root down would
    // read an unbuilt folder.
    TempFolder root;
    std::filesystem::path game = root.path() / "Arma 3";
    std::filesystem::path workshop =
        root.path() / "steamapps" / "workshop" / "content" / "107410"; // the system's separators

    Machine() {
        // CBA from the Workshop, by its item folder.
        writeBytes(workshop / "450814997/meta.cpp",
                   "protocol = 1;\r\npublishedid = 450814997;\r\nname = \"CBA_A3\";\r\n");
        // This display name equals the server's entry name, and identifyModFolder is expected to
        // list it after the meta.cpp name and before the folder's number.
        writeBytes(workshop / "450814997/mod.cpp", "name = \"Community Base Addons v3.18.1\";\n");
        // ACE installed but not in the list yet.
        writeBytes(workshop / "463939057/meta.cpp", "publishedid = 463939057;\nname = \"ace\";\n");
        // A copy of a Workshop mod in the game folder: its meta.cpp says which one.
        writeBytes(game / "@RHS/meta.cpp", "publishedid=843577117; name=\"RHS: AFRF\";");
        // A local mod known by its folder's name only.
        writeBytes(game / "@Gruppen-Skripte/addons/x.pbo", "");
        // A client-side mod and a mod whose name is that of another Workshop item.
        writeBytes(game / "@task_force_radio/mod.cpp", "name = \"Task Force Arrowhead Radio\";");
        // The id here (111) differs from the server's id for "Mod Nummer 7" while the name
        // matches, so the plan reports that mod as missing: a Workshop number outweighs an equal
        // name.
        writeBytes(game / "@Namensvetter/meta.cpp", "publishedid = 111; name = \"Mod Nummer 7\";");
        // Both DLC folders are empty. Only folders that exist can be ticked or added, so the
        // expectations for added, missing and gameDlcs depend on exactly these two.
        std::filesystem::create_directories(game / "vn");
        std::filesystem::create_directories(game / "WS");
    }

    // Six entries, of which only @task_force_radio and vn start ticked. The lower-case
    // "@gruppen-skripte" still ends up in plan.ticked, so a match by folder name ignores case.
    std::vector<LauncherEntry> list() const {
        return {
            {utf8(workshop / "450814997"), false},
            {"@RHS", false},
            {"@gruppen-skripte", false},
            {"@task_force_radio", true},
            {"@Namensvetter", false},
            {"vn", true},
        };
    }

    // The lambda captures this, so the Machine must outlive every use of the returned function.
    // Relative entries are looked up under the game folder.
    ModIdentify identify() const {
        return [this](const std::string& entry) { return identifyModFolder(entry, utf8(game)); };
    }
};

// Ten entries; a third field of true marks a DLC. Take away the repeated one, the two expected in
// missing and the one expected in gameDlcs, and 10 - 1 - 2 - 1 leaves the matched count of 6
// checked below.
std::vector<ServerMod> serverMods() {
    return {
        {"Community Base Addons v3.18.1", 450814997},
        {"ace", 463939057},
        {"RHS: AFRF", 843577117},
        {"@Gruppen-Skripte", 0},
        {"Mod Nummer 7", 2000000007},
        {"S.O.G. Prairie Fire", 1227700, true},
        {"Western Sahara", 1681170, true},
        {"CSLA Iron Curtain", 1294440, true},
        {"Contact", 1021790, true},
        {"ace", 463939057}, // named twice
    };
}

TEST(ServerMods, EveryModIsFoundByNumberOrNameAndTheRestIsNamed) {
    Machine machine;
    struct Case {
        const char* name;
        bool keepOwn;
        std::vector<bool> marks; // of the list afterwards, added entries last
        std::vector<std::string> unticked;
        std::vector<std::string> keptOwn;
    };
    // The cases differ only for @task_force_radio, which is ticked but not asked for by the
    // server. With keepOwn false it is unticked (mark 3 false). With keepOwn true it stays ticked
    // and is reported in keptOwn. @Namensvetter (mark 4) stays unticked either way.
    const Case cases[] = {
        {"OwnModsUnticked", false, {true, true, true, false, false, true, true, true}, {"@task_force_radio"}, {}},
        {"OwnModsKept", true, {true, true, true, true, false, true, true, true}, {}, {"@task_force_radio"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The Workshop and game folders are passed so that installed items and DLC folders that
        // are not in the list yet can be added.
        const ServerModPlan plan =
            planServerMods(serverMods(), machine.list(), machine.identify(), c.keepOwn,
                           {utf8(machine.workshop)}, utf8(machine.game));
        // 6 list entries plus 2 added ones (the ACE item and WS) gives 8. The repeated ACE entry
        // must not add a second one.
        ASSERT_EQ(plan.modFolders.size(), 8u);
        // The list keeps its order; ACE from the Workshop and Western Sahara come last.
        for (std::size_t i = 0; i < machine.list().size(); ++i)
            EXPECT_EQ(plan.modFolders[i].text, machine.list()[i].text);
        EXPECT_EQ(plan.added, (std::vector<std::string>{
                                  utf8(machine.workshop / "463939057"), "WS"}));
        std::vector<bool> marks;
        for (const LauncherEntry& entry : plan.modFolders)
            marks.push_back(entry.marked);
        EXPECT_EQ(marks, c.marks);
        // Only entries that go from unticked to ticked are listed; vn was already ticked and is
        // absent.
        EXPECT_EQ(plan.ticked, (std::vector<std::string>{utf8(machine.workshop / "450814997"),
                                                         "@RHS", "@gruppen-skripte"}));
        EXPECT_EQ(plan.unticked, c.unticked);
        EXPECT_EQ(plan.keptOwn, c.keptOwn);
        // Mod Nummer 7 is another Workshop item than @Namensvetter; CSLA is not installed.
        ASSERT_EQ(plan.missing.size(), 2u);
        EXPECT_EQ(plan.missing[0].name, "Mod Nummer 7");
        EXPECT_EQ(plan.missing[1].name, "CSLA Iron Curtain");
        EXPECT_EQ(plan.gameDlcs, (std::vector<std::string>{"Contact"}));
        EXPECT_EQ(plan.matched, 6u);

        // The preview shows a Workshop link by number for a missing item and a store link for a
        // missing DLC. It names the mod that was unticked or kept and gives the count of missing
        // entries.
        const std::string preview = serverModsPreview(plan);
        EXPECT_NE(preview.find("https://steamcommunity.com/sharedfiles/filedetails/?id=2000000007"),
                  std::string::npos);
        EXPECT_NE(preview.find("https://store.steampowered.com/app/1294440"), std::string::npos);
        EXPECT_NE(preview.find("@task_force_radio"), std::string::npos);
        EXPECT_NE(preview.find("Fehlen auf diesem Rechner (2)"), std::string::npos);
    }
}

TEST(ServerMods, AListThatAlreadyFitsChangesNothing) {
    Machine machine;
    std::vector<LauncherEntry> list = {{utf8(machine.workshop / "450814997"), true}, {"vn", true}};
    const std::vector<ServerMod> mods = {{"Whatever the name", 450814997},
                                         {"S.O.G. Prairie Fire", 1227700, true}};
    // The ids match, so the differing name does not matter. The two folder arguments are left to
    // their defaults.
    const ServerModPlan plan = planServerMods(mods, list, machine.identify(), false);
    EXPECT_EQ(plan.modFolders, list);
    EXPECT_FALSE(plan.changesList());
    EXPECT_TRUE(plan.missing.empty());
    EXPECT_NE(serverModsPreview(plan).find("stimmen schon"), std::string::npos);

    // With no server mods and keepOwn false, every ticked entry is unticked, in list order.
    const ServerModPlan none = planServerMods({}, list, machine.identify(), false);
    EXPECT_EQ(none.unticked, (std::vector<std::string>{list[0].text, "vn"}));
}

TEST(ServerMods, TheIdentityOfAFolderComesFromItsPlaceItsFilesAndItsName) {
    Machine machine;
    // The game folder is empty here because the entry is an absolute Workshop path. The names come
    // in order: meta.cpp name, mod.cpp name, then the item folder's number.
    const ModIdentity item = identifyModFolder(utf8(machine.workshop / "450814997"), "");
    EXPECT_EQ(item.workshopId, "450814997");
    EXPECT_EQ(item.names, (std::vector<std::string>{"CBA_A3", "Community Base Addons v3.18.1",
                                                    "450814997"}));
    const ModIdentity copy = identifyModFolder("@RHS", utf8(machine.game));
    EXPECT_EQ(copy.workshopId, "843577117");
    // Without meta.cpp there is no id, and the only name is the entry text as written.
    const ModIdentity plain = identifyModFolder("@Gruppen-Skripte", utf8(machine.game));
    EXPECT_EQ(plain.workshopId, "");
    EXPECT_EQ(plain.names, (std::vector<std::string>{"@Gruppen-Skripte"}));
    // A name that climbs out of the game folder is not looked up there.
    EXPECT_EQ(identifyModFolder("../Arma 3/@RHS", utf8(machine.game)).workshopId, "");

    struct Case {
        const char* text;
        std::optional<std::string> id;
    };
    // Per the cases: a commented-out line is skipped, the key's case is ignored and leading zeros
    // dropped (0042 gives 42), and a key inside a class body does not count. Zero and negative
    // numbers are refused, and a quoted number is accepted. The 21-digit value is refused because
    // it exceeds 18446744073709551615, the largest unsigned 64-bit number.
    const Case ids[] = {
        {"publishedid = 450814997;", "450814997"},
        {"// publishedid = 1;\nPublishedId=0042;", "42"},
        {"class x { publishedid = 5; };", std::nullopt},
        {"publishedid = 0;", std::nullopt},
        {"publishedid = \"12\";", "12"},
        {"publishedid = -3;", std::nullopt},
        {"publishedid = 123456789012345678901;", std::nullopt},
        {"name = \"x\";", std::nullopt},
    };
    for (const Case& c : ids)
        EXPECT_EQ(parsePublishedId(c.text), c.id) << c.text;
}

TEST(ServerJoin, ArgumentsComeBackExactlyAsSeparateArguments) {
    // Spaces, quotes, backslashes (one trailing), non-ASCII, a lone tab and a text that looks like
    // another option all have to survive quoting unchanged.
    const char* passwords[] = {"geheim", "mit blank", "\"quote\"", "back\\slash\\", "a\\\"b",
                               "ünïcödé €", "\t", "-mod=x"};
    for (const char* password : passwords) {
        SCOPED_TRACE(password);
        const JoinTarget target{"arma.example.org", 2402, password};
        LauncherSettings settings;
        // After the join arguments are applied, none of the old connect, PORT or password entries
        // appear in the line. The port comes out lower-case, and only the target's values remain
        // between -noSplash and -mod.
        settings.parameters = {{"-noSplash", true},
                               {"-connect=old.example.org", true},
                               {"-PORT=1", true},
                               {"-password=alt", false}};
        settings.modFolders = {{"@CBA_A3", true}};
        const LauncherSettings run = withJoinArguments(settings, target);
        const std::string line = buildStartCommand("/spiel/arma3", run.parameters, run.modFolders);
        // The command line is split again after the program path, so the round trip proves each
        // argument comes back whole and separate.
        const std::vector<std::string> arguments =
            splitArguments(std::string_view(line).substr(std::string("/spiel/arma3").size()));
        EXPECT_EQ(arguments,
                  (std::vector<std::string>{"-noSplash", "-connect=arma.example.org",
                                            "-port=2402", std::string("-password=") + password,
                                            "-mod=@CBA_A3"}));
        // The search uses the quoted form of the password argument, as it appears on the line,
        // because that is the text withoutPassword has to mask.
        const std::string hidden = withoutPassword("Die Befehlszeile „" + line + "“", target);
        EXPECT_EQ(hidden.find(commandLineArgument(std::string("-password=") + password)),
                  std::string::npos);
        EXPECT_NE(hidden.find("-password=******"), std::string::npos);
    }
    // An empty password adds no -password argument, and a bare IPv6 host is passed without
    // brackets.
    EXPECT_EQ(joinArguments({"::1", 2302, ""}),
              (std::vector<std::string>{"-connect=::1", "-port=2302"}));
    // An empty argument becomes a pair of quotes, so splitting still yields one empty argument.
    EXPECT_EQ(commandLineArgument(""), "\"\"");
}

TEST(SavedServers, ANewFileHoldsTheHeaderAndOneServerALine) {
    TempFolder folder;
    // A missing file reads as an empty list, not as an error.
    EXPECT_TRUE(loadSavedServers(folder.path()).value.empty());
    const std::vector<std::string> servers = {"arma.example.org:2302", "[2001:db8::7]:2402 2410",
                                              "bücher.example"};
    for (const std::string& server : servers)
        ASSERT_TRUE(addSavedServer(folder.path(), server).ok());
    // A new file starts with the //Server header, uses CRLF line ends and stores the non-ASCII
    // name as the single byte 0xFC. Reading it back gives the same UTF-8 text.
    EXPECT_EQ(testing::readBytes(folder.path() / savedServersFileName),
              "//Server\r\narma.example.org:2302\r\n[2001:db8::7]:2402 2410\r\nb\xFC"
              "cher.example\r\n");
    EXPECT_EQ(loadSavedServers(folder.path()).value, servers);
    // Removal names both the index and the expected text, and the second line is dropped.
    ASSERT_TRUE(removeSavedServer(folder.path(), 1, "[2001:db8::7]:2402 2410").ok());
    EXPECT_EQ(testing::readBytes(folder.path() / savedServersFileName),
              "//Server\r\narma.example.org:2302\r\nb\xFC" "cher.example\r\n");
}

TEST(SavedServers, FilesWrittenByAnyoneAreReadAndEditedInPlace) {
    struct Case {
        const char* name;
        std::string bytes;
        std::vector<std::string> servers;
        std::string added;   // the file after adding "neu.example:2302"
        std::string removed; // the file after removing the first server
    };
    // The cases show that existing bytes are kept as found: the header is left out when the file
    // has none, and LF, CR or CRLF line ends and an UTF-8 byte-order mark are reused. Comments,
    // blank lines and surrounding blanks stay in the file, while the names read from it are
    // trimmed. A last line without a line end gets one before a new server is appended.
    const Case cases[] = {
        {"Missing", "", {}, "//Server\r\nneu.example:2302\r\n", ""},
        {"NoHeaderLfCommentsBlanksNoLastLineEnd",
         "a.example:2302\n\n  // unser Server\n  b.example  \nc.example",
         {"a.example:2302", "b.example", "c.example"},
         "a.example:2302\n\n  // unser Server\n  b.example  \nc.example\nneu.example:2302\n",
         "\n  // unser Server\n  b.example  \nc.example"},
        {"BomAndUtf8", "\xEF\xBB\xBF//Server\r\nbücher.example\r\n", {"bücher.example"},
         "\xEF\xBB\xBF//Server\r\nbücher.example\r\nneu.example:2302\r\n",
         "\xEF\xBB\xBF//Server\r\n"},
        {"Windows1252", "//Server\r\nb\xFC" "cher.example\r\n", {"bücher.example"},
         "//Server\r\nb\xFC" "cher.example\r\nneu.example:2302\r\n", "//Server\r\n"},
        {"CrOnly", "//Server\ra.example\rb.example\r", {"a.example", "b.example"},
         "//Server\ra.example\rb.example\rneu.example:2302\r", "//Server\rb.example\r"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempFolder folder;
        const std::filesystem::path file = folder.path() / savedServersFileName;
        // Empty bytes stand for a file that does not exist at all.
        if (!c.bytes.empty())
            writeBytes(file, c.bytes);
        const Result<std::vector<std::string>> read = loadSavedServers(folder.path());
        ASSERT_TRUE(read.ok()) << read.error;
        EXPECT_EQ(read.value, c.servers);
        if (!c.servers.empty()) {
            // A file changed meanwhile is left alone.
            EXPECT_FALSE(removeSavedServer(folder.path(), 0, "anders.example").ok());
            EXPECT_FALSE(removeSavedServer(folder.path(), c.servers.size(), c.servers[0]).ok());
            EXPECT_EQ(testing::readBytes(file), c.bytes);
            ASSERT_TRUE(removeSavedServer(folder.path(), 0, c.servers[0]).ok());
            EXPECT_EQ(testing::readBytes(file), c.removed);
            // The original bytes are restored so that the add below starts from c.bytes and can be
            // compared with c.added.
            writeBytes(file, c.bytes);
        }
        ASSERT_TRUE(addSavedServer(folder.path(), "neu.example:2302").ok());
        EXPECT_EQ(testing::readBytes(file), c.added);
        // Lines the file cannot hold change nothing.
        EXPECT_FALSE(addSavedServer(folder.path(), "a\nb").ok());
        EXPECT_FALSE(addSavedServer(folder.path(), "").ok());
        if (c.name != std::string("BomAndUtf8")) {
            EXPECT_FALSE(addSavedServer(folder.path(), "日本.example").ok());
        }
        // The refused adds leave the file exactly as the successful add left it.
        EXPECT_EQ(testing::readBytes(file), c.added);
    }
}

} // namespace
} // namespace launcher
