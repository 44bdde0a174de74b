// SPDX-License-Identifier: GPL-3.0-or-later
// A mission of several files as the game's preprocessor reads it: values
// from included files, edits in the file that holds them, macros, branches,
// classes that count only where they stand, and the check's findings.
// The files live in memory here; MissionFilesTest covers finding them on disk.

#include "builder/core/Catalogue.h"
#include "builder/core/MessageText.h"
#include "builder/core/MissionTree_p.h"

#include "platform/system/Windows1252.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <map>
#include <random>

using namespace builder;

namespace {

using Files = std::vector<std::pair<std::string, std::string>>; // the first is description.ext

// Lowers byte by byte. The cast to unsigned char keeps bytes above 127 from reaching tolower as
// negative values.
std::string lowered(std::string text) {
    for (char& c : text)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

// The game's lookup, modelled: relative to the including file, "\" or "/",
// any letter case; a leading "\" or a ".." past the top leaves the mission.
IncludedFile lookUp(const Files& files, std::string_view including, std::string_view written) {
    IncludedFile out;
    std::string path(written);
    // Backslashes become '/' first, so both separators split the same way below.
    std::replace(path.begin(), path.end(), '\\', '/');
    // Outside and missing results keep the written name with '/' only. A found file replaces it
    // with its stored name.
    out.name = path;
    if (path.starts_with('/')) {
        out.state = IncludeState::OutsideMission;
        return out;
    }
    std::vector<std::string> parts;
    // The including file's folder with its trailing '/', or nothing for a file at the top, e.g.
    // "config/params.hpp" gives "config/".
    const std::string folder(including.substr(
        0, including.rfind('/') == std::string_view::npos ? 0 : including.rfind('/') + 1));
    std::string joined = folder + path;
    std::size_t at = 0;
    // Walks the joined path part by part. "<=" also reads the last part after the final '/'. Empty
    // parts from "//" or a trailing '/' and "." are skipped. Trace: "Rsc/../b.hpp" pushes Rsc,
    // pops it on "..", then pushes b.hpp, giving "b.hpp".
    while (at <= joined.size()) {
        const std::size_t slash = std::min(joined.find('/', at), joined.size());
        const std::string part = joined.substr(at, slash - at);
        if (part == "..") {
            // A ".." with no part left to remove would climb above the mission folder.
            if (parts.empty()) {
                out.state = IncludeState::OutsideMission;
                return out;
            }
            parts.pop_back();
        } else if (!part.empty() && part != ".") {
            parts.push_back(part);
        }
        // slash is never beyond the size, so at reaches size + 1 after the last part and the loop
        // ends.
        at = slash + 1;
    }
    std::string name;
    for (const std::string& p : parts)
        name += (name.empty() ? "" : "/") + p;
    // The first stored file whose name matches ignoring case wins, e.g. "A.HPP" finds "a.hpp". Its
    // stored spelling becomes the result's name.
    for (const auto& [fileName, bytes] : files)
        if (lowered(fileName) == lowered(name)) {
            out.state = IncludeState::Found;
            out.name = fileName;
            out.bytes = bytes;
            return out;
        }
    // The path stays inside the mission, but no stored file has that name.
    out.state = IncludeState::Missing;
    return out;
}

// description.ext, always the first pair, becomes source 0 with its bytes. buildMissionTree then
// reaches every further file only through lookUp.
MissionTree treeOf(const Files& files) {
    MissionTree tree;
    tree.sources.push_back({files.front().first, {}, files.front().second});
    buildMissionTree(tree, [&files](std::string_view including, std::string_view written) {
        return lookUp(files, including, written);
    });
    return tree;
}

// Returns the catalogue row whose shown name matches. An unknown name fails the test and returns
// row 0 so the caller can carry on.
std::size_t weaponRow(std::string_view name) {
    for (std::size_t i = 0; i < catalogueWeapons.size(); ++i)
        if (shownName(catalogueWeapons[i].className) == name)
            return i;
    ADD_FAILURE() << "no weapon " << name;
    return 0;
}

// The files after an edit: each changed one replaced.
Files applied(const Files& files, const MissionTree& tree, const MissionEdit& edit) {
    // Starts from the original files and replaces each edited one matched by its source name.
    // Files the edit does not list keep their bytes, so a re-read sees exactly what writing the
    // edit would leave.
    Files out = files;
    for (const MissionEdit::File& f : edit.files) {
        // An edit names files by source index, so the tree passed here must be the one the edit
        // was made from.
        const std::string& name = tree.sources[f.source].name;
        for (auto& [fileName, bytes] : out)
            if (fileName == name)
                bytes = f.bytes;
    }
    return out;
}

// A published-style mission: the header, the respawn settings and the
// loading text in included files, in three encodings and two line ends.
Files publishedStyle() {
    // Rsc/Header.hpp uses CRLF. missionDescription.hpp starts with a byte order mark and uses LF.
    // Common.hpp holds Windows-1252 text and is stored in a different letter case from its include
    // "common.hpp". params.hpp is included inside class Params.
    return {
        {"description.ext", "// Operation Nachtfalke\r\n"
                            "#include \"Rsc\\Header.hpp\"\r\n"
                            "#include \"config\\missionDescription.hpp\"\r\n"
                            "#include \"common.hpp\"\r\n"
                            "class Params\r\n{\r\n\t#include \"config\\params.hpp\"\r\n};\r\n"
                            "maxScore = 9;\r\n"},
        {"Rsc/Header.hpp",
         "class Header\r\n{\r\n\tgameType = Coop;\r\n\tmaxPlayers = 40;\r\n};\r\n"},
        {"config/missionDescription.hpp",
         "\xEF\xBB\xBF"
         "respawn = 3;\nrespawnDelay = 15;\nonLoadMissionTime = true;\n"},
        {"Common.hpp", "onLoadMission = \"F\xFC"
                       "r K\xF6nig und Vaterland\";\r\nshowGPS = 1;\r\n"},
        {"config/params.hpp",
         "class Daytime { title = \"Tageszeit\"; values[] = {6, 12}; default = 12; };\r\n"},
    };
}

} // namespace

TEST(MissionTree, ValuesStandWhereTheIncludedFilesPutThem) {
    const MissionTree tree = treeOf(publishedStyle());
    const ReadDescription read = readTree(tree);
    // Multiplayer here. The nested-classes test below reads a mission with no top-level Header as
    // Singleplayer.
    EXPECT_EQ(read.settings.kind, MissionKind::Multiplayer);
    EXPECT_EQ(read.settings.maxPlayers, "40");
    EXPECT_EQ(read.settings.gameType, "Coop");
    EXPECT_EQ(read.settings.respawn, "3");
    EXPECT_EQ(read.settings.respawnDelay, "15");
    EXPECT_TRUE(read.settings.onLoadMissionTime);
    // The Windows-1252 bytes of Common.hpp come out as UTF-8 text.
    EXPECT_EQ(read.settings.onLoadMission, "Für König und Vaterland");
    EXPECT_TRUE(read.settings.showGPS);
    // maxScore stands in description.ext itself, after all its includes.
    EXPECT_EQ(read.settings.maxScore, "9");
    EXPECT_TRUE(read.uneditable.empty()) << read.uneditable.front();
    // Every file as read, in the order first included; the tokens of each
    // join to its bytes.
    ASSERT_EQ(tree.sources.size(), 5u);
    // Source 3 carries the stored spelling Common.hpp, not the "common.hpp" written in the
    // include.
    EXPECT_EQ(tree.sources[3].name, "Common.hpp");
    for (std::size_t f = 0; f < tree.sources.size(); ++f) {
        std::string joined;
        // Each token is a begin and end byte offset into its own source's bytes.
        for (const DescriptionToken& t : tree.tokens[f])
            joined += tree.sources[f].bytes.substr(t.begin, t.end - t.begin);
        EXPECT_EQ(joined, tree.sources[f].bytes) << tree.sources[f].name;
    }
    EXPECT_TRUE(checkTree(tree).empty()) << checkTree(tree).front().text;
}

// Each kind of value changed alone: only its line in its own file differs,
// in that file's encoding, byte order mark and line ends.
TEST(MissionTree, AnEditChangesOnlyTheLineOfTheFileThatHoldsTheValue) {
    const Files files = publishedStyle();
    const MissionTree tree = treeOf(files);
    const ReadDescription read = readTree(tree);
    // Each case changes one field and names the single file expected to change and the exact text
    // before and after. An empty file name marks a change that must be refused.
    const struct {
        const char* what;
        void (*change)(MissionSettings&);
        const char* file;
        std::string before;
        std::string after;
    } cases[] = {
        {"player count in Rsc/Header.hpp", [](MissionSettings& s) { s.maxPlayers = "32"; },
         "Rsc/Header.hpp", "\tmaxPlayers = 40;", "\tmaxPlayers = 32;"},
        {"delay in a file with a byte order mark and LF",
         [](MissionSettings& s) { s.respawnDelay = "30"; }, "config/missionDescription.hpp",
         "respawnDelay = 15;\n", "respawnDelay = 30;\n"},
        {"a text in Windows-1252", [](MissionSettings& s) { s.onLoadMission = "Nacht über Čern"; },
         "", "", ""},
        {"a text with umlauts in Windows-1252",
         [](MissionSettings& s) { s.onLoadMission = "Grüße aus Köln"; }, "Common.hpp",
         "onLoadMission = \"F\xFCr K\xF6nig und Vaterland\";",
         "onLoadMission = \"Gr\xFC\xDF"
         "e aus K\xF6ln\";"},
        {"a flag spelt true", [](MissionSettings& s) { s.onLoadMissionTime = false; },
         "config/missionDescription.hpp", "onLoadMissionTime = true;",
         "onLoadMissionTime = false;"},
        {"a key of the description file", [](MissionSettings& s) { s.maxScore = "12"; },
         "description.ext", "maxScore = 9;", "maxScore = 12;"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Starting from the settings as read means only the case's one field differs from the
        // before state.
        MissionSettings after = read.settings;
        c.change(after);
        // The kind is passed unchanged, so only the changed field can cause a write.
        const Result<MissionEdit> edit = editTree(tree, read.settings, after, read.settings.kind);
        if (std::string(c.file).empty()) {
            // "Č" has no byte in Windows-1252: refused, naming the field.
            ASSERT_FALSE(edit.ok());
            EXPECT_NE(edit.error().message.find("Missions Text"), std::string::npos);
            continue;
        }
        ASSERT_TRUE(edit.ok()) << edit.error().message;
        EXPECT_TRUE(edit.value().notWritten.empty()) << edit.value().notWritten.front();
        // Exactly one file is written per case; the others are left alone.
        ASSERT_EQ(edit.value().files.size(), 1u);
        const MissionEdit::File& changed = edit.value().files[0];
        EXPECT_EQ(tree.sources[changed.source].name, c.file);
        // The expected bytes are the original with only the first occurrence of before replaced.
        // Any change to line ends, the byte order mark or other lines makes the comparison fail.
        std::string expected = tree.sources[changed.source].bytes;
        const std::size_t at = expected.find(c.before);
        ASSERT_NE(at, std::string::npos);
        expected.replace(at, c.before.size(), c.after);
        EXPECT_EQ(changed.bytes, expected);
        // Rebuilding a tree from the edited files checks that the new value also reads back, not
        // only that the bytes match.
        const ReadDescription again = readTree(treeOf(applied(files, tree, edit.value())));
        EXPECT_EQ(again.settings.maxPlayers, after.maxPlayers);
        EXPECT_EQ(again.settings.respawnDelay, after.respawnDelay);
        EXPECT_EQ(again.settings.onLoadMission, after.onLoadMission);
        EXPECT_EQ(again.settings.maxScore, after.maxScore);
    }
    // Unchanged, no file is written.
    const Result<MissionEdit> same =
        editTree(tree, read.settings, read.settings, read.settings.kind);
    ASSERT_TRUE(same.ok());
    EXPECT_TRUE(same.value().files.empty());
}

// A key the mission lacks goes into its class where that class stands: no
// second class Header in description.ext, nothing defined twice.
TEST(MissionTree, AMissingKeyGoesIntoItsClassInTheIncludedFile) {
    const Files files = publishedStyle();
    const MissionTree tree = treeOf(files);
    const ReadDescription read = readTree(tree);
    // Three keys the mission lacks: minPlayers belongs in class Header, the weapon count in a
    // class Weapons that does not exist yet, and showMap at the top level.
    MissionSettings after = read.settings;
    after.minPlayers = "2";
    after.weaponCounts[weaponRow("M16A2")] = "6";
    after.showMap = true;
    const Result<MissionEdit> edit = editTree(tree, read.settings, after, MissionKind::Multiplayer);
    ASSERT_TRUE(edit.ok());
    // Two files change, description.ext first. Header.hpp gains only minPlayers, so the new
    // Weapons class and showMap go into description.ext.
    ASSERT_EQ(edit.value().files.size(), 2u);
    EXPECT_EQ(tree.sources[edit.value().files[0].source].name, "description.ext");
    EXPECT_EQ(tree.sources[edit.value().files[1].source].name, "Rsc/Header.hpp");
    // The new key follows the class's last key with its tab indent and the file's CRLF, just
    // before the closing brace.
    EXPECT_EQ(edit.value().files[1].bytes,
              "class Header\r\n{\r\n\tgameType = Coop;\r\n\tmaxPlayers = 40;\r\n\tminPlayers = 2;"
              "\r\n};\r\n");
    const MissionTree again = treeOf(applied(files, tree, edit.value()));
    // The edited mission must give no findings, so nothing was defined twice.
    EXPECT_TRUE(checkTree(again).empty()) << checkTree(again).front().text;
    const ReadDescription reread = readTree(again);
    EXPECT_EQ(reread.settings.minPlayers, "2");
    EXPECT_EQ(reread.settings.weaponCounts[weaponRow("M16A2")], "6");
    EXPECT_TRUE(reread.settings.showMap);
}

// "respawnDelay = WF_RESPAWNDELAY;" with the #define in an included .sqf:
// the form shows 30; a macro read only there is edited in its #define line,
// one read in two places is named as not editable here.
TEST(MissionTree, AMacroValueShowsWhatItStandsForAndIsEditedOnlyInItsPlainDefine) {
    // WF_RESPAWNDELAY is read by one key, WF_SHARED by two, and minScore uses __EVAL.
    const Files files = {
        {"description.ext",
         "#include \"version.sqf\"\nrespawn = 3;\nrespawnDelay = WF_RESPAWNDELAY;\n"
         "respawnVehicleDelay = WF_SHARED;\nmaxScore = WF_SHARED;\n"
         "minScore = __EVAL(2 * 3);\n"},
        {"version.sqf", "#define WF_RESPAWNDELAY 30\n#define WF_SHARED 7\n"},
    };
    const MissionTree tree = treeOf(files);
    const ReadDescription read = readTree(tree);
    EXPECT_EQ(read.settings.respawnDelay, "30");
    EXPECT_EQ(read.settings.respawnVehicleDelay, "7");
    EXPECT_EQ(read.settings.maxScore, "7");
    ASSERT_EQ(read.uneditable.size(), 3u);
    EXPECT_NE(read.uneditable[0].find("Makro"), std::string::npos) << read.uneditable[0];
    EXPECT_NE(read.uneditable[0].find("version.sqf, Zeile 2"), std::string::npos)
        << read.uneditable[0];
    // __EVAL and __EXEC are the game's to compute: named, not evaluated.
    EXPECT_EQ(read.settings.minScore, "__EVAL(2 * 3)");
    EXPECT_NE(read.uneditable[2].find("__EVAL"), std::string::npos) << read.uneditable[2];

    MissionSettings after = read.settings;
    after.respawnDelay = "45";
    after.maxScore = "9";
    // respawnDelay is written in its #define. maxScore reaches the value only through WF_SHARED,
    // which another key also reads, so it goes to notWritten under its form label "Punkte Max"
    // while the edit still succeeds.
    const Result<MissionEdit> edit = editTree(tree, read.settings, after, MissionKind::Multiplayer);
    ASSERT_TRUE(edit.ok());
    ASSERT_EQ(edit.value().files.size(), 1u);
    // "respawnDelay = WF_RESPAWNDELAY;" in description.ext stays as it is, so version.sqf is the
    // only file written.
    EXPECT_EQ(edit.value().files[0].bytes, "#define WF_RESPAWNDELAY 45\n#define WF_SHARED 7\n");
    ASSERT_EQ(edit.value().notWritten.size(), 1u);
    EXPECT_NE(edit.value().notWritten[0].find("Punkte Max"), std::string::npos);
}

// What the game reads of #ifdef, #ifndef, #else and #if is what the form
// shows; a branch that depends on the game (its own macros) shows its first
// branch and is not edited.
TEST(MissionTree, BranchesAreReadAsTheGameReadsThem) {
    // Each case gives the maxScore the game would read and whether the form may edit it.
    const struct {
        const char* what;
        std::string text;
        const char* maxScore;
        bool editable;
    } cases[] = {
        {"#ifdef of a defined macro",
         "#define KEL_MP\n#ifdef KEL_MP\nmaxScore = 5;\n#else\nmaxScore = 6;\n#endif\n", "5", true},
        {"#ifdef of an unknown macro",
         "#ifdef KEL_MP\nmaxScore = 5;\n#else\nmaxScore = 6;\n#endif\n", "6", true},
        {"#ifndef after #undef", "#define A\n#undef A\n#ifndef A\nmaxScore = 5;\n#endif\n", "5",
         true},
        {"#if 0", "#if 0\nmaxScore = 5;\n#endif\nmaxScore = 4;\n", "4", true},
        {"#if of a macro", "#define ON 1\n#if ON\nmaxScore = 5;\n#endif\n", "5", true},
        // What an include that is not there might define is unknown.
        {"#ifdef after a missing include",
         "#include \"fehlt.hpp\"\n#ifdef KEL_MP\nmaxScore = 5;\n#else\nmaxScore = 6;\n#endif\n",
         "5", false},
        {"nested, outer branch left out",
         "#ifdef NO\n#ifndef NO\nmaxScore = 5;\n#endif\n#endif\nmaxScore = 3;\n", "3", true},
        {"the game's own macro", "#ifdef __ARMA3__\nmaxScore = 5;\n#else\nmaxScore = 6;\n#endif\n",
         "5", false},
        {"a key named description behind #ifdef description",
         "#ifdef description\nmaxScore = 5;\n#endif\nmaxScore = 2;\n", "2", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const MissionTree tree = treeOf({{"description.ext", c.text}});
        const ReadDescription read = readTree(tree);
        // In the "#ifdef description" case no macro named description is defined, so only the
        // later "maxScore = 2;" counts.
        EXPECT_EQ(read.settings.maxScore, c.maxScore);
        EXPECT_EQ(read.uneditable.empty(), c.editable)
            << (read.uneditable.empty() ? "" : read.uneditable[0]);
        // Some cases may give one finding, such as the missing include. The branches themselves
        // add none.
        EXPECT_LE(checkTree(tree).size(), 1u) << checkTree(tree).front().text;
        MissionSettings after = read.settings;
        after.maxScore = "11";
        const Result<MissionEdit> edit = editTree(tree, read.settings, after, read.settings.kind);
        ASSERT_TRUE(edit.ok());
        // A file is written exactly when the value is editable. An uneditable one still returns
        // ok, with no files.
        EXPECT_EQ(edit.value().files.empty(), !c.editable);
    }
}

// Classes count by where they stand: only the top level's Header, Weapons
// and Magazines are the form's.
TEST(MissionTree, NestedClassesOfTheSameNameAreNotTheForms) {
    // The Header from mission.sqm stands inside class Mission. Weapons and Magazines also appear
    // inside CfgFunctions and CfgArsenal. Only the last, top-level Weapons with count 2 is the
    // form's.
    const Files files = {
        {"description.ext",
         "class Mission\n{\n#include \"mission.sqm\"\n};\n"
         "class CfgFunctions { class Weapons { class M16A2 { count = 9; }; }; };\n"
         "class CfgArsenal { class Magazines { class 30Rnd_556x45_Stanag { count = 9; }; }; };\n"
         "class Weapons { class M16A2 { count = 2; }; };\n"},
        {"mission.sqm",
         "version = 12;\nclass Header { maxPlayers = 60; };\nauthor = \"Someone\";\n"},
    };
    const MissionTree tree = treeOf(files);
    const ReadDescription read = readTree(tree);
    // No top-level Header, so the kind is Singleplayer and maxPlayers keeps its start value "1"
    // instead of 60.
    EXPECT_EQ(read.settings.kind, MissionKind::Singleplayer);
    EXPECT_EQ(read.settings.maxPlayers, "1");
    EXPECT_EQ(read.settings.weaponCounts[weaponRow("M16A2")], "2");
    EXPECT_TRUE(read.uneditable.empty()) << read.uneditable.front();
    EXPECT_TRUE(checkTree(tree).empty()) << checkTree(tree).front().text;
}

// A file included twice under different #defines counts each time.
TEST(MissionTree, AFileIncludedTwiceCountsEachTime) {
    // The first include, with SIDE_WEST defined, adds class Weapons. The second, inside class
    // Magazines after the #undef, adds the magazine row class.
    const Files files = {
        {"description.ext", "#define SIDE_WEST\n#include \"loadout.hpp\"\n#undef SIDE_WEST\n"
                            "class Magazines {\n#include \"loadout.hpp\"\n};\n"},
        {"loadout.hpp", "#ifdef SIDE_WEST\nclass Weapons { class M4 { count = 3; }; };\n#else\n"
                        "class 30Rnd_556x45_Stanag { count = 12; };\n#endif\n"},
    };
    const MissionTree tree = treeOf(files);
    // One source for loadout.hpp, although it is read twice under different macros.
    EXPECT_EQ(tree.sources.size(), 2u);
    const ReadDescription read = readTree(tree);
    EXPECT_EQ(read.settings.weaponCounts[weaponRow("M4")], "3");
    // Any magazine row with count "12" passes; the row is not looked up by name here.
    bool magazine = false;
    for (const std::string& count : read.settings.magazineCounts)
        magazine = magazine || count == "12";
    EXPECT_TRUE(magazine);
}

// Includes that cannot be read are named, never fatal; a cycle and a deep
// chain end.
TEST(MissionTree, IncludesThatCannotBeReadAreNamedAndBounded) {
    // Trouble of each kind: a missing file, a path starting with '\' that leaves the mission, an
    // angle-bracket include, and the cycle a.hpp, b.hpp and "A.HPP", which is a.hpp again ignoring
    // case.
    Files files = {
        {"description.ext",
         "#include \"fehlt.hpp\"\n#include \"\\a3\\ui_f\\hpp\\defineCommonGrids.inc\"\n"
         "#include <a.hpp>\n#include \"deep0.hpp\"\nmaxScore = 3;\n"},
        {"a.hpp", "#include \"b.hpp\"\n"},
        {"b.hpp", "#include \"A.HPP\"\nminScore = 1;\n"},
    };
    // deep59.hpp includes deep60.hpp, which does not exist. Yet no missing-file finding appears
    // for it, so the depth limit stops reading before the end of the chain.
    for (int i = 0; i < 60; ++i)
        files.push_back({"deep" + std::to_string(i) + ".hpp",
                         "#include \"deep" + std::to_string(i + 1) + ".hpp\"\n"});
    const MissionTree tree = treeOf(files);
    const ReadDescription read = readTree(tree);
    // Values outside the failing includes are still read: maxScore after all of them, and minScore
    // in b.hpp after its cyclic include.
    EXPECT_EQ(read.settings.maxScore, "3");
    EXPECT_EQ(read.settings.minScore, "1");
    const std::vector<MissionFinding> found = checkTree(tree);
    // Exactly three findings: the missing file, the cycle reported in b.hpp where it closes, and
    // the depth. The '\' include goes to the notes, and <a.hpp> resolves like a quoted include.
    ASSERT_EQ(found.size(), 3u);
    EXPECT_EQ(found[0].file, "description.ext");
    EXPECT_EQ(found[0].line, 1);
    EXPECT_NE(found[0].text.find("„fehlt.hpp“ gibt es im Missionsordner nicht"), std::string::npos);
    EXPECT_EQ(found[1].file, "b.hpp");
    EXPECT_NE(found[1].text.find("im Kreis"), std::string::npos) << found[1].text;
    EXPECT_NE(found[2].text.find("tief"), std::string::npos) << found[2].text;
    // The game's data is named in the notes, not as a finding.
    EXPECT_TRUE(std::any_of(read.notes.begin(), read.notes.end(), [](const std::string& n) {
        return n.find("außerhalb des Missionsordners") != std::string::npos;
    }));
}

// Each finding of the check, with its file and line.
TEST(MissionCheck, NamesEachFaultWithItsFileAndLine) {
    const struct {
        const char* what;
        Files files;
        const char* file;
        int line;
        const char* says;
    } cases[] = {
        {"a key twice",
         {{"description.ext", "respawn = 3;\n#include \"r.hpp\"\n"},
          {"r.hpp", "x = 1;\nrespawn = 4;\n"}},
         "r.hpp",
         2,
         "schon gesetzt (Zeile 1)"},
        {"a class twice",
         {{"description.ext", "class Header { maxPlayers = 4; };\nclass header {};\n"}},
         "description.ext",
         2,
         "„header“ ist in diesem Bereich schon festgelegt"},
        {"a missing semicolon",
         {{"description.ext", "respawn = 3\nmaxScore = 4;\n"}},
         "description.ext",
         1,
         "fehlt das Semikolon"},
        {"a class closed without semicolon",
         {{"description.ext", "class Header\n{\n};\nclass Params {\n}\n"}},
         "description.ext",
         5,
         "(„};“)"},
        {"an unclosed class",
         {{"description.ext", "x = 1;\nclass Params {\n  a = 1;\n"}},
         "description.ext",
         2,
         "wird nicht geschlossen"},
        {"an unclosed string",
         {{"description.ext", "onLoadMission = \"Hallo;\nmaxScore = 1;\n"}},
         "description.ext",
         1,
         "nicht mit „\"“ geschlossen"},
        {"an unclosed comment",
         {{"description.ext", "x = 1;\n#include \"c.hpp\"\n"},
          {"c.hpp", "y = 2;\n/* bis\nzum Ende"}},
         "c.hpp",
         2,
         "„/*“ wird nicht geschlossen"},
        {"typographic quotes",
         {{"description.ext", "onLoadMission = „Hallo“;\n"}},
         "description.ext",
         1,
         "typografischen Anführungszeichen"},
        {"typographic quotes in Windows-1252",
         {{"description.ext", "x = 1;\nonLoadMission = \x84Hallo\x93;\n"}},
         "description.ext",
         2,
         "typografischen Anführungszeichen"},
        {"a macro before its #define",
         {{"description.ext", "respawnDelay = DELAY;\n#define DELAY 5\n"}},
         "description.ext",
         1,
         "„DELAY“ steht hier, bevor „#define DELAY“ (Zeile 2)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::vector<MissionFinding> found = checkTree(treeOf(c.files));
        ASSERT_EQ(found.size(), 1u) << found.front().text;
        const MissionFinding& f = found.back();
        EXPECT_EQ(f.file, c.file);
        EXPECT_EQ(f.line, c.line);
        EXPECT_NE(f.text.find(c.says), std::string::npos) << f.text;
    }
}

// Generated missions of several files: written unchanged, no file changes;
// every edit keeps the rule that nothing is defined twice, and reads back.
TEST(MissionTree, GeneratedMissionsRoundTripAndEditsDefineNothingTwice) {
    // A fixed seed makes every run generate the same 150 missions, so a failing round can be
    // repeated.
    std::mt19937 random(20261214);
    const auto pick = [&random](unsigned n) { return static_cast<unsigned>(random() % n); };
    // Each entry sets exactly one of the two member pointers: text for the string fields, flag for
    // showMap.
    const struct {
        const char* key;
        std::string MissionSettings::*text;
        bool MissionSettings::*flag;
    } keys[] = {
        {"respawn", &MissionSettings::respawn, nullptr},
        {"respawnDelay", &MissionSettings::respawnDelay, nullptr},
        {"maxScore", &MissionSettings::maxScore, nullptr},
        {"onLoadMission", &MissionSettings::onLoadMission, nullptr},
        {"showMap", nullptr, &MissionSettings::showMap},
    };
    for (int round = 0; round < 150; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        // One line end per round, shared by every file.
        const std::string eol = pick(2) ? "\r\n" : "\n";
        Files files = {{"description.ext", ""}};
        // One to three extra files, in cfg/ or at the top, about a third with a byte order mark.
        // description.ext includes each of them in order.
        const int extra = 1 + static_cast<int>(pick(3));
        for (int f = 0; f < extra; ++f)
            files.push_back({(pick(2) ? "cfg/part" : "Part") + std::to_string(f) + ".hpp",
                             pick(3) == 0 ? "\xEF\xBB\xBF" : ""});
        for (int f = 0; f < extra; ++f)
            files[0].second +=
                "#include \"" + files[static_cast<std::size_t>(f) + 1].first + "\"" + eol;
        // Each key once, in a random file; the header in one file too.
        for (const auto& k : keys) {
            // The pick may choose description.ext itself, index 0.
            std::string& into = files[pick(static_cast<unsigned>(files.size()))].second;
            // Flags get 1, onLoadMission a quoted text and the other keys 5. Some lines start with
            // a tab or end with a comment.
            into += std::string(pick(2) ? "" : "\t") + k.key + " = " +
                    (k.flag                                  ? "1"
                     : std::string(k.key) == "onLoadMission" ? "\"Text\""
                                                             : "5") +
                    ";" + (pick(3) == 0 ? " // Notiz" : "") + eol;
        }
        // A single Header class in one random file, so the generated mission defines nothing twice
        // and must check clean.
        files[pick(static_cast<unsigned>(files.size()))].second +=
            "class Header" + eol + "{" + eol + "\tgameType = Coop;" + eol + "};" + eol;
        const MissionTree tree = treeOf(files);
        ASSERT_TRUE(checkTree(tree).empty()) << checkTree(tree).front().text;
        const ReadDescription read = readTree(tree);
        const Result<MissionEdit> same =
            editTree(tree, read.settings, read.settings, read.settings.kind);
        ASSERT_TRUE(same.ok());
        // Unchanged settings must write no file.
        EXPECT_TRUE(same.value().files.empty());
        MissionSettings after = read.settings;
        // Five changes at once, with the kind forced to Multiplayer. maxPlayers and a weapon count
        // may need keys or a Weapons class that the generated files lack.
        after.respawnDelay = std::to_string(pick(100));
        after.maxScore = std::to_string(pick(100));
        after.showMap = !after.showMap;
        after.maxPlayers = std::to_string(1 + pick(60));
        after.weaponCounts[pick(kWeaponRows)] = "4";
        const Result<MissionEdit> edit =
            editTree(tree, read.settings, after, MissionKind::Multiplayer);
        ASSERT_TRUE(edit.ok());
        EXPECT_TRUE(edit.value().notWritten.empty()) << edit.value().notWritten.front();
        const MissionTree again = treeOf(applied(files, tree, edit.value()));
        EXPECT_TRUE(checkTree(again).empty()) << checkTree(again).front().text;
        const ReadDescription reread = readTree(again);
        EXPECT_EQ(reread.settings.respawnDelay, after.respawnDelay);
        EXPECT_EQ(reread.settings.maxScore, after.maxScore);
        EXPECT_EQ(reread.settings.showMap, after.showMap);
        EXPECT_EQ(reread.settings.maxPlayers, after.maxPlayers);
        EXPECT_EQ(reread.settings.weaponCounts, after.weaponCounts);
        // Files the edit did not touch keep every byte; a touched file
        // keeps its byte order mark and line ends.
        for (const MissionEdit::File& f : edit.value().files) {
            const std::string& was = tree.sources[f.source].bytes;
            EXPECT_EQ(was.starts_with("\xEF\xBB\xBF"), f.bytes.starts_with("\xEF\xBB\xBF"));
            // Every file of a round uses the same eol, so a CRLF round must write CRLF and an LF
            // round must write none.
            EXPECT_EQ(eol == "\n", f.bytes.find("\r\n") == std::string::npos);
        }
    }
}

// A row's class that stands in the list without a count takes the count
// inside it: a second class of the row would be defined twice.
TEST(MissionTree, ACountGoesIntoItsRowClassWhereThatHasNone) {
    // The row class already holds a key, but none named count.
    const Files files = {
        {"description.ext",
         "class Magazines\r\n{\r\n\tclass 30Rnd_556x45_Stanag {cparamsount=40;};\r\n};\r\n"}};
    const MissionTree tree = treeOf(files);
    const ReadDescription read = readTree(tree);
    MissionSettings after = read.settings;
    std::size_t row = 0;
    while (shownName(catalogueMagazines[row].className) != "30Rnd_556x45_Stanag")
        ++row;
    after.magazineCounts[row] = "12";
    const Result<MissionEdit> edit = editTree(tree, read.settings, after, read.settings.kind);
    ASSERT_TRUE(edit.ok());
    ASSERT_EQ(edit.value().files.size(), 1u);
    // count = 12 is appended after the class's last key on the same line, keeping the one-line
    // layout and the file's CRLF.
    EXPECT_EQ(edit.value().files[0].bytes,
              "class Magazines\r\n{\r\n\tclass 30Rnd_556x45_Stanag {cparamsount=40; count = 12; };"
              "\r\n};\r\n");
    const MissionTree again = treeOf({{"description.ext", edit.value().files[0].bytes}});
    // No second row class was added, so nothing is defined twice.
    EXPECT_TRUE(definedTwice(again).empty());
    EXPECT_EQ(readTree(again).settings.magazineCounts[row], "12");
}
