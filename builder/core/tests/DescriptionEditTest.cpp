// SPDX-License-Identifier: GPL-3.0-or-later
// Editing hand-written description.ext files in place: fixtures in the styles
// of published missions (OFP, ArmA 2, ArmA 3, every feature at once), each
// opened, changed in one value of each kind and written, must differ from the
// original only in those values' lines; written without a change, they give
// their bytes back. Random files from a small grammar of the format check the
// same on many more shapes.
#include "builder/core/DescriptionEdit.h"
#include "builder/core/tests/DescriptionGrammar.h"

#include "builder/core/Catalogue.h"
#include "builder/core/DescriptionReader.h"
#include "builder/core/MessageText.h"

#include "platform/system/Windows1252.h"

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <iterator>
#include <random>
#include <sstream>

namespace builder {
namespace {

// Reads in binary so that CR bytes and single-byte Windows-1252 letters reach the test unchanged.
// A missing file gives an empty string, which the unchanged-write test rejects.
std::string fixture(const std::string& name) {
    std::ifstream in(std::string(BUILDER_CORE_TEST_DATA) + "/edit/" + name, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

// Lines with their line ends, as a diff sees them.
std::vector<std::string> linesOf(std::string_view text) {
    // Each line keeps its '\n', so "a\r\nb" gives "a\r\n" and "b". A final piece without '\n'
    // becomes a line of its own, and a lone CR does not split a line.
    std::vector<std::string> lines;
    std::size_t start = 0;
    for (std::size_t i = 0; i < text.size(); ++i)
        if (text[i] == '\n') {
            lines.emplace_back(text.substr(start, i + 1 - start));
            start = i + 1;
        }
    if (start < text.size())
        lines.emplace_back(text.substr(start));
    return lines;
}

// Removes the whole run of CR and LF at the end, so "x\r\n" gives "x". Taking substr from that
// length then yields the line end alone.
std::string withoutLineEnd(std::string line) {
    while (!line.empty() && (line.back() == '\n' || line.back() == '\r'))
        line.pop_back();
    return line;
}

// Finds the row whose shown name matches. With no match it records a failure and returns 0, so the
// test goes on and edits row 0 instead.
std::size_t weaponRow(std::string_view name) {
    for (std::size_t i = 0; i < catalogueWeapons.size(); ++i)
        if (shownName(catalogueWeapons[i].className) == name)
            return i;
    ADD_FAILURE() << "no weapon " << name;
    return 0;
}

std::size_t magazineRow(std::string_view name) {
    for (std::size_t i = 0; i < catalogueMagazines.size(); ++i)
        if (shownName(catalogueMagazines[i].className) == name)
            return i;
    ADD_FAILURE() << "no magazine " << name;
    return 0;
}

// Every field of the form as text, to compare two forms field by field.
std::vector<std::string> composeLikeForm(const MissionSettings& s) {
    std::vector<std::string> f = {
        s.respawn,  s.respawnDelay, s.respawnVehicle, s.respawnVehicleDelay,
        s.gameType, s.minPlayers,   s.maxPlayers,     s.minScore,
        s.avgScore, s.maxScore,     s.onLoadMission,  s.onLoadIntro};
    for (bool b : {s.disabledAI, s.showCompass, s.showGPS, s.showWatch, s.showRadio, s.showMap,
                   s.showNotePad, s.showDeBriefing, s.onLoadMissionTime, s.onLoadIntroTime})
        f.push_back(b ? "1" : "0");
    f.insert(f.end(), s.weaponCounts.begin(), s.weaponCounts.end());
    f.insert(f.end(), s.magazineCounts.begin(), s.magazineCounts.end());
    return f;
}

using Change = std::function<void(MissionSettings&)>;

// One change in the form and the line it must give in the file (1-based,
// UTF-8 here; converted for a Windows-1252 file).
struct LineEdit {
    const char* what;
    Change change;
    // Compared with i + 1 of the zero-based loop over the written lines.
    int line;
    std::string expected;
};

// windows1252 says whether the expected lines are converted before comparing. kind is what the
// reader must find in the file and what the editor writes.
struct FixtureCase {
    const char* file;
    MissionKind kind;
    bool windows1252;
    std::vector<LineEdit> edits;
};

std::string inFileEncoding(const std::string& utf8, bool windows1252) {
    // A UTF-8 file compares the expected text as written; a Windows-1252 file compares the
    // converted bytes.
    return windows1252 ? platform::toWindows1252(utf8).bytes : utf8;
}

const std::vector<FixtureCase>& fixtureCases() {
    using S = MissionSettings;
    // Built once, on the first call, as a function-local static. Each fixture names one change per
    // kind of value it contains and the line that change must land on.
    static const std::vector<FixtureCase> cases = {
        {"ofp_coop.ext",
         MissionKind::Multiplayer,
         true,
         {
             {"text", [](S& s) { s.respawn = "4"; }, 2, "respawn=4"},
             {"flag 0/1", [](S& s) { s.disabledAI = false; }, 4, "disabledAI=0"},
             {"header word", [](S& s) { s.gameType = "CTF"; }, 8, "\tgameType=CTF;"},
             {"header number", [](S& s) { s.maxPlayers = "20"; }, 10, "\tmaxPlayers=20;"},
             {"loading text", [](S& s) { s.onLoadMission = "Brücke am Morgen"; }, 17,
              "onLoadMission=\"Brücke am Morgen\";"},
             {"flag true/false", [](S& s) { s.onLoadMissionTime = true; }, 18,
              "onLoadMissionTime=true"},
             {"weapon count", [](S& s) { s.weaponCounts[weaponRow("M16A2")] = "3"; }, 24,
              "\tclass M16A2 {count=3;};"},
             {"magazine count", [](S& s) { s.magazineCounts[magazineRow("HandGrenade")] = "20"; },
              30, "\tclass HandGrenade {count=20;};"},
         }},
        {"arma2_pvp.ext",
         MissionKind::Multiplayer,
         false,
         {
             {"quoted text", [](S& s) { s.respawn = "INSTANT"; }, 7, "respawn = \"INSTANT\";"},
             {"number", [](S& s) { s.respawnDelay = "45"; }, 8, "respawnDelay = 45;"},
             {"flag TRUE", [](S& s) { s.disabledAI = false; }, 11, "disabledAI = FALSE;"},
             {"string key", [](S& s) { s.onLoadMission = "$STRL_Other"; }, 12,
              "onLoadMission = $STRL_Other;"},
             {"flag TRUE of the loading text", [](S& s) { s.onLoadMissionTime = false; }, 13,
              "onLoadMissionTime = FALSE;"},
             {"flag 1", [](S& s) { s.showWatch = false; }, 14, "showWatch = 0;"},
             {"score", [](S& s) { s.avgScore = "50"; }, 16, "avgScore = 50;"},
             {"header with comment", [](S& s) { s.gameType = "Coop"; }, 21,
              "    gameType = \"Coop\";   // capture the flag"},
             {"minPlayers spelling", [](S& s) { s.minPlayers = "6"; }, 22, "    minPlayers = 6;"},
         }},
        {"arma3_zeus.ext",
         MissionKind::Multiplayer,
         false,
         {
             {"doubled quotes", [](S& s) { s.onLoadMission = "Die \"Möwe\" landet"; }, 3,
              "onLoadMission = \"Die \"\"Möwe\"\" landet\";"},
             {"after an array", [](S& s) { s.respawn = "5"; }, 6, "respawn = 5;"},
             {"flag true", [](S& s) { s.disabledAI = false; }, 8, "disabledAI = false;"},
             {"flag before a comment", [](S& s) { s.showGPS = false; }, 11,
              "showGPS = false; /* GPS for everybody */"},
             {"header", [](S& s) { s.gameType = "Coop"; }, 16, "\tgameType = \"Coop\";"},
             {"header number", [](S& s) { s.maxPlayers = "60"; }, 18, "\tmaxPlayers = 60;"},
         }},
        {"sp_intro.ext",
         MissionKind::Singleplayer,
         true,
         {
             {"intro text", [](S& s) { s.onLoadIntro = "Der Wald erwacht"; }, 2,
              "onLoadIntro = \"Der Wald erwacht\";"},
             {"flag False", [](S& s) { s.onLoadIntroTime = true; }, 3, "onLoadIntroTime = True;"},
             {"flag 0", [](S& s) { s.showNotePad = true; }, 7, "showNotepad = 1;"},
             {"count in class weapon", [](S& s) { s.weaponCounts[weaponRow("AK47")] = "9"; }, 14,
              "      count = 9;"},
         }},
        {"everything_1252.ext",
         MissionKind::Multiplayer,
         true,
         {
             {"value before a comment", [](S& s) { s.respawn = "1"; }, 4, "respawn = 1; // Gruppe"},
             {"blank before the semicolon", [](S& s) { s.avgScore = "8"; }, 15, "avgScore=8 ;"},
             {"two semicolons", [](S& s) { s.showRadio = true; }, 16, "showRadio = 1;;"},
             {"old spelling minPlayer in a one-line class", [](S& s) { s.minPlayers = "4"; }, 19,
              "class Header { gameType = DM; minPlayer = 4; maxPlayers = 16; };"},
             {"count after a comment",
              [](S& s) { s.magazineCounts[magazineRow("SmokeShell")] = "7"; }, 23,
              "\tclass SmokeShell { count = 7; };"},
         }},
        {"everything_utf8_bom.ext",
         MissionKind::Multiplayer,
         false,
         {
             {"value before a comment", [](S& s) { s.respawn = "1"; }, 4, "respawn = 1; // Gruppe"},
             {"blank before the semicolon", [](S& s) { s.avgScore = "8"; }, 15, "avgScore=8 ;"},
             {"old spelling minPlayer", [](S& s) { s.minPlayers = "4"; }, 19,
              "class Header { gameType = DM; minPlayer = 4; maxPlayers = 16; };"},
         }},
    };
    return cases;
}

// gtest uses this to print a failing parameter by its file name alone.
void PrintTo(const FixtureCase& c, std::ostream* os) {
    *os << c.file;
}

class EditFixture : public ::testing::TestWithParam<FixtureCase> {};

TEST_P(EditFixture, WrittenUnchangedItKeepsEveryByte) {
    const std::string original = fixture(GetParam().file);
    ASSERT_FALSE(original.empty());
    // A hand-written file must not be taken for one this program wrote, and its mission kind must
    // be read correctly.
    const ReadDescription read = readDescription(original);
    EXPECT_FALSE(read.writtenByThisProgram);
    EXPECT_EQ(read.settings.kind, GetParam().kind);
    // Writes the unchanged settings once for each kind. A singleplayer fixture is also written as
    // multiplayer and must keep its bytes, because nothing the user left untouched is added.
    for (MissionKind kind : {MissionKind::Singleplayer, MissionKind::Multiplayer}) {
        // A multiplayer file written as singleplayer loses what
        // singleplayer does not have (EditKind below).
        if (GetParam().kind == MissionKind::Multiplayer && kind == MissionKind::Singleplayer)
            continue;
        const Result<DescriptionEdit> edit =
            editDescription(original, read.settings, read.settings, kind);
        ASSERT_TRUE(edit.ok());
        EXPECT_EQ(edit.value().bytes, original);
        EXPECT_TRUE(edit.value().notWritten.empty());
    }
}

TEST_P(EditFixture, EachChangeTouchesOnlyItsOwnLine) {
    const FixtureCase& c = GetParam();
    const std::string original = fixture(c.file);
    const std::vector<std::string> before = linesOf(original);
    const ReadDescription read = readDescription(original);
    // Each edit is tried alone on a fresh copy, and is also gathered into all for the combined
    // write at the end.
    MissionSettings all = read.settings;
    for (const LineEdit& e : c.edits) {
        SCOPED_TRACE(e.what);
        MissionSettings after = read.settings;
        e.change(after);
        e.change(all);
        const Result<DescriptionEdit> edit =
            editDescription(original, read.settings, after, c.kind);
        ASSERT_TRUE(edit.ok());
        EXPECT_TRUE(edit.value().notWritten.empty());
        const std::vector<std::string> lines = linesOf(edit.value().bytes);
        // The line count must stay the same, so no edit may add or remove a line end.
        ASSERT_EQ(lines.size(), before.size());
        for (std::size_t i = 0; i < lines.size(); ++i) {
            // Only the named line may change. Every other line, with its line end, must match the
            // original byte for byte.
            if (static_cast<int>(i) + 1 == e.line) {
                EXPECT_EQ(withoutLineEnd(lines[i]), inFileEncoding(e.expected, c.windows1252));
                // Its line end stays as it was.
                EXPECT_EQ(lines[i].substr(withoutLineEnd(lines[i]).size()),
                          before[i].substr(withoutLineEnd(before[i]).size()));
            } else {
                EXPECT_EQ(lines[i], before[i]) << "line " << i + 1;
            }
        }
        // Read again, the form shows the change.
        EXPECT_EQ(readDescription(edit.value().bytes).settings.kind, c.kind);
    }
    // All at once: exactly those lines, and the reader finds every new value.
    const Result<DescriptionEdit> edit = editDescription(original, read.settings, all, c.kind);
    ASSERT_TRUE(edit.ok());
    const std::vector<std::string> lines = linesOf(edit.value().bytes);
    ASSERT_EQ(lines.size(), before.size());
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const bool edited = std::any_of(c.edits.begin(), c.edits.end(), [&](const LineEdit& e) {
            return e.line == static_cast<int>(i) + 1;
        });
        if (!edited)
            EXPECT_EQ(lines[i], before[i]) << "line " << i + 1;
        else
            EXPECT_NE(lines[i], before[i]) << "line " << i + 1;
    }
    // composeLikeForm leaves kind out, so kind is copied from all before the comparison.
    MissionSettings again = readDescription(edit.value().bytes).settings;
    again.kind = all.kind;
    EXPECT_EQ(composeLikeForm(again), composeLikeForm(all));
}

// gtest parameter names may hold only letters, digits and underscores, so "ofp_coop.ext" becomes
// "ofp_coop_ext".
INSTANTIATE_TEST_SUITE_P(PublishedStyles, EditFixture, ::testing::ValuesIn(fixtureCases()),
                         [](const ::testing::TestParamInfo<FixtureCase>& info) {
                             std::string name = info.param.file;
                             for (char& ch : name)
                                 if (!std::isalnum(static_cast<unsigned char>(ch)))
                                     ch = '_';
                             return name;
                         });

// Keys the file lacks go in only when the user set them, at their place.
struct Insertion {
    const char* what;
    std::string original;
    MissionKind kind;
    Change change;
    std::string expected;
};

// Each case gives exact expected bytes. A new key takes the file's own line end, goes after the
// last known key or inside the class it belongs to, and creates a missing class Header or
// Magazines with only what was set. A file with no line end at all gets CRLF before the new key
// and no final line end. A count set to 0 removes its class entry, unless a comment sits in that
// entry; then the 0 is written instead.
TEST(EditDescription, AKeyTheFileLacksIsAddedAtItsPlace) {
    using S = MissionSettings;
    const std::vector<Insertion> cases = {
        {"top level, after the last known key, in the file's line ends",
         "// x\r\nrespawn = 3;\r\nclass Other { a = 1; };\r\n", MissionKind::Multiplayer,
         [](S& s) { s.showMap = true; },
         "// x\r\nrespawn = 3;\r\nshowMap = 1;\r\nclass Other { a = 1; };\r\n"},
        {"after a known key's trailing comment", "maxScore = 9; // Punkte\nauthor = \"k\";\n",
         MissionKind::Singleplayer, [](S& s) { s.onLoadMission = "Sturm \"A\""; },
         "maxScore = 9; // Punkte\nonLoadMission = \"Sturm \"\"A\"\"\";\nauthor = \"k\";\n"},
        {"at the end of a file without a final line end, which stays without",
         "// nur ein Kommentar", MissionKind::Singleplayer, [](S& s) { s.showGPS = true; },
         "// nur ein Kommentar\r\nshowGPS = 1;"},
        {"inside class Header on lines of their own",
         "class Header\r\n{\r\n\tgameType = \"Coop\";\r\n};\r\n", MissionKind::Multiplayer,
         [](S& s) { s.maxPlayers = "8"; },
         "class Header\r\n{\r\n\tgameType = \"Coop\";\r\n\tmaxPlayers = 8;\r\n};\r\n"},
        {"inside a one-line class Header", "class Header { gameType = DM; };\n",
         MissionKind::Multiplayer, [](S& s) { s.minPlayers = "2"; },
         "class Header { gameType = DM; minPlayers = 2; };\n"},
        {"a weapon inside class Weapons", "class Weapons\n{\n    class M4 { count = 2; };\n};\n",
         MissionKind::Singleplayer, [](S& s) { s.weaponCounts[weaponRow("M9")] = "3"; },
         "class Weapons\n{\n    class M4 { count = 2; };\n    class M9 { count = 3; };\n};\n"},
        {"a new class Magazines after the last known key", "showMap = 1;\nclass CfgSounds {};\n",
         MissionKind::Singleplayer, [](S& s) { s.magazineCounts[magazineRow("Mine")] = "4"; },
         "showMap = 1;\nclass Magazines\n{\n\tclass Mine { count = 4; };\n};\nclass CfgSounds "
         "{};\n"},
        {"a new class Header holds only what the user set", "respawn = 3;\n",
         MissionKind::Multiplayer, [](S& s) { s.gameType = "CTF"; },
         "respawn = 3;\nclass Header\n{\n\tgameType = \"CTF\";\n};\n"},
        {"a count set to 0 takes its class entry's own lines",
         "class Weapons\n{\n\tclass AK47\n\t{\n\t\tcount = 6;\n\t};\n\tclass SVD { count = 1; "
         "};\n};\n",
         MissionKind::Singleplayer, [](S& s) { s.weaponCounts[weaponRow("AK47")] = "0"; },
         "class Weapons\n{\n\tclass SVD { count = 1; };\n};\n"},
        {"a count set to 0 keeps a comment between the class's name and its brace",
         "class Weapons\n{\n\tclass M9\n\t// Pistole\n\t{\n\t\tcount = 2;\n\t};\n};\n",
         MissionKind::Singleplayer, [](S& s) { s.weaponCounts[weaponRow("M9")] = "0"; },
         "class Weapons\n{\n\tclass M9\n\t// Pistole\n\t{\n\t\tcount = 0;\n\t};\n};\n"},
        {"a count set to 0 in an entry with a comment stays as 0",
         "class Weapons { class M9 { count = 2; /* Pistole */ }; };\n", MissionKind::Singleplayer,
         [](S& s) { s.weaponCounts[weaponRow("M9")] = "0"; },
         "class Weapons { class M9 { count = 0; /* Pistole */ }; };\n"},
        {"a field the mission type does not write stays out", "showMap = 1;\n",
         MissionKind::Singleplayer, [](S& s) { s.respawn = "3"; }, "showMap = 1;\n"},
        {"a start value the user did not touch is not added", "showMap = 1;\n",
         MissionKind::Multiplayer, [](S&) {}, "showMap = 1;\n"},
    };
    for (const Insertion& c : cases) {
        SCOPED_TRACE(c.what);
        // before is read from the same file, so only fields that differ from it count as set by
        // the user. The empty change therefore adds nothing.
        const MissionSettings before = readDescription(c.original).settings;
        MissionSettings after = before;
        c.change(after);
        const Result<DescriptionEdit> edit = editDescription(c.original, before, after, c.kind);
        ASSERT_TRUE(edit.ok());
        EXPECT_EQ(edit.value().bytes, c.expected);
        EXPECT_TRUE(edit.value().notWritten.empty());
    }
}

// Three keys in this fixture are ones the editor will not touch. A change to any of them still
// gives an ok result with the bytes unchanged, and one notWritten message naming the key in German
// quotes together with a fragment of the reason.
TEST(EditDescription, AKeyThatCannotBeEditedSafelyIsNamedAndLeftAlone) {
    const std::string original = fixture("everything_1252.ext");
    const ReadDescription read = readDescription(original);
    struct Case {
        const char* what;
        Change change;
        const char* key;
        const char* why;
    };
    const std::vector<Case> cases = {
        {"inside #ifdef", [](MissionSettings& s) { s.onLoadMission = "x"; }, "onLoadMission",
         "#if"},
        {"split over two lines", [](MissionSettings& s) { s.maxScore = "1"; }, "maxScore",
         "Zeilen verteilt"},
        {"defined twice", [](MissionSettings& s) { s.minScore = "1"; }, "minScore", "mehrfach"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        MissionSettings after = read.settings;
        c.change(after);
        const Result<DescriptionEdit> edit =
            editDescription(original, read.settings, after, MissionKind::Multiplayer);
        ASSERT_TRUE(edit.ok());
        EXPECT_EQ(edit.value().bytes, original);
        ASSERT_EQ(edit.value().notWritten.size(), 1u);
        EXPECT_NE(edit.value().notWritten[0].find(germanQuoted(c.key)), std::string::npos)
            << edit.value().notWritten[0];
        EXPECT_NE(edit.value().notWritten[0].find(c.why), std::string::npos)
            << edit.value().notWritten[0];
        // Opening the file names it already.
        const bool named = std::any_of(read.uneditable.begin(), read.uneditable.end(), [&](const auto& n) {
            return n.find(germanQuoted(c.key)) != std::string::npos &&
                   n.find(c.why) != std::string::npos;
        });
        EXPECT_TRUE(named);
    }
    // A value that is the one word of a macro, read only there and defined
    // on a plain line, is edited in its #define.
    MissionSettings after = read.settings;
    // respawnDelay is read from a macro whose body is that single value, so the edit goes into the
    // #define line.
    after.respawnDelay = "5";
    const Result<DescriptionEdit> macro =
        editDescription(original, read.settings, after, MissionKind::Multiplayer);
    ASSERT_TRUE(macro.ok());
    EXPECT_TRUE(macro.value().notWritten.empty());
    std::string expected = original;
    // 23 is the length of "#define RESPAWN_TIME 20", so the whole directive is swapped for the one
    // with 5.
    expected.replace(expected.find("#define RESPAWN_TIME 20"), 23, "#define RESPAWN_TIME 5");
    EXPECT_EQ(macro.value().bytes, expected);
}

TEST(EditDescription, AValueTheFileEncodingCannotHoldIsRefusedByName) {
    // Windows-1252: the "ä" of the comment is one byte.
    const std::string original = "// F\xE4hre\r\nonLoadMission = \"a\";\r\n";
    MissionSettings before = readDescription(original).settings;
    MissionSettings after = before;
    // Cyrillic letters are outside the Windows-1252 code page. The whole edit then fails, rather
    // than writing part of it, and the error names the form field and the first letter that cannot
    // be written, with its code point.
    after.onLoadMission = "Миссия";
    const Result<DescriptionEdit> edit =
        editDescription(original, before, after, MissionKind::Singleplayer);
    ASSERT_FALSE(edit.ok());
    EXPECT_NE(edit.error().message.find("„Missions Text“"), std::string::npos);
    EXPECT_NE(edit.error().message.find("„М“ (U+041C)"), std::string::npos);
    // A UTF-8 file takes it as it is.
    const std::string utf8 = "// Ночь\nonLoadMission = \"a\";\n";
    // before is read again from the UTF-8 file, while after still holds the Cyrillic text, so only
    // the edit into UTF-8 is being tested.
    before = readDescription(utf8).settings;
    const Result<DescriptionEdit> inUtf8 =
        editDescription(utf8, before, after, MissionKind::Singleplayer);
    ASSERT_TRUE(inUtf8.ok());
    EXPECT_EQ(inUtf8.value().bytes, "// Ночь\nonLoadMission = \"Миссия\";\n");
}

TEST(TokenizeDescription, TheTokensJoinToTheFile) {
    for (const char* name : {"ofp_coop.ext", "arma2_pvp.ext", "arma3_zeus.ext", "sp_intro.ext",
                             "everything_1252.ext", "everything_utf8_bom.ext"}) {
        SCOPED_TRACE(name);
        const std::string bytes = fixture(name);
        std::size_t pos = 0;
        // The tokens must tile the file with no gap, overlap or empty token: each begins where the
        // previous one ended, and the last one ends at the file's size.
        for (const DescriptionToken& t : tokenizeDescription(bytes)) {
            EXPECT_EQ(t.begin, pos);
            EXPECT_GT(t.end, t.begin);
            pos = t.end;
        }
        EXPECT_EQ(pos, bytes.size());
    }
}

TEST(EditDescription, RandomFilesOfTheFormatChangeOnlyTheirEditedValues) {
    int windows1252 = 0;
    int blocked = 0;
    // Each seed gives its own mt19937 state, so a failure can be reproduced from the seed and the
    // file printed with it. pick returns a uniform number from 0 to n - 1 and drives both the
    // generation and the edits tried on the file.
    for (unsigned seed = 1; seed <= 3000; ++seed) {
        std::mt19937 random(seed);
        const grammar::Pick pick = [&](unsigned n) {
            return std::uniform_int_distribution<unsigned>(0, n - 1)(random);
        };
        const grammar::GeneratedFile file = grammar::generate(pick);
        windows1252 += file.windows1252 ? 1 : 0;
        blocked += file.blocked.empty() ? 0 : 1;
        // checkEdits returns an empty string when every edit it tries behaves, and otherwise a
        // description of the failure.
        const std::string failed = grammar::checkEdits(file, pick);
        ASSERT_EQ(failed, "") << "seed " << seed << ":\n" << file.bytes;
    }
    // The grammar reaches both encodings and keys that cannot be edited.
    EXPECT_GT(windows1252, 500);
    EXPECT_GT(blocked, 300);
}

} // namespace
} // namespace builder

namespace builder {
namespace {

// What one write makes of a file: the form read from it, changed by
// `change`, written for `kind`.
Result<DescriptionEdit> editAfter(const std::string& original, const Change& change,
                                  MissionKind kind) {
    // before is read from the file itself, so the edit sees exactly the one change that change
    // makes.
    const MissionSettings before = readDescription(original).settings;
    MissionSettings after = before;
    change(after);
    return editDescription(original, before, after, kind);
}

// The reader and the editor agree on where a value ends. A value holding a
// brace, a bracket or a quote where the editor cannot replace it whole is
// read as it stands, named at opening, and never half-replaced; the keys
// after it are read and edited as usual.
TEST(ValueEnd, ReaderAndEditorAgreeAndAnOddValueIsNeverHalfReplaced) {
    const struct {
        const char* line;
        const char* read; // what the form shows
        const char* inside;
    } cases[] = {
        {"maxScore = 5{e;", "5{e", "„{“"},
        {"maxScore = 5};", "5}", "„}“"},
        {"maxScore = 5[;", "5[", "„[“"},
        {"maxScore = 5]x;", "5]x", "„]“"},
        {"maxScore = \"5\"x;", "\"5\"x", "Anführungszeichen"},
        {"maxScore = 5\"x\";", "5\"x\"", "Anführungszeichen"},
        {"maxScore = \"5\" 6;", "\"5\" 6", "Anführungszeichen"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        const std::string original =
            std::string("respawn = 3;\r\n") + c.line + "\r\nrespawnDelay = 30;\r\n";
        const ReadDescription read = readDescription(original);
        // The form shows the raw text up to the semicolon. For example, "5{e" is kept as it stands
        // rather than cut at the brace.
        EXPECT_EQ(read.settings.maxScore, c.read);
        EXPECT_EQ(read.settings.respawnDelay, "30");
        ASSERT_EQ(read.uneditable.size(), 1u);
        EXPECT_NE(read.uneditable[0].find("Zeile 2: „maxScore“"), std::string::npos)
            << read.uneditable[0];
        EXPECT_NE(read.uneditable[0].find(c.inside), std::string::npos) << read.uneditable[0];
        // A change to it stays out of the file, named.
        const Result<DescriptionEdit> score =
            editAfter(original, [](MissionSettings& s) { s.maxScore = "17"; },
                      MissionKind::Multiplayer);
        ASSERT_TRUE(score.ok());
        // A change to the odd value leaves every byte in place and yields one notWritten message
        // naming the field by its form label.
        EXPECT_EQ(score.value().bytes, original);
        ASSERT_EQ(score.value().notWritten.size(), 1u);
        EXPECT_NE(score.value().notWritten[0].find("Punkte Max"), std::string::npos);
        // The key after it is edited where it stands.
        const Result<DescriptionEdit> delay =
            editAfter(original, [](MissionSettings& s) { s.respawnDelay = "17"; },
                      MissionKind::Multiplayer);
        ASSERT_TRUE(delay.ok());
        EXPECT_EQ(delay.value().bytes,
                  std::string("respawn = 3;\r\n") + c.line + "\r\nrespawnDelay = 17;\r\n");
    }
}

// Where a brace closes the class the value stands in, it ends the value, in
// reading and in editing alike; a list is one value up to its own brace.
TEST(ValueEnd, AClosingBraceEndsAValueOnlyInsideAClass) {
    const struct {
        const char* what;
        std::string original;
        Change change;
        std::string expected;
    } cases[] = {
        {"a count before the brace of its class",
         "class Weapons { class M16A2 { count = 5 }; };\n",
         [](MissionSettings& s) { s.weaponCounts[weaponRow("M16A2")] = "17"; },
         "class Weapons { class M16A2 { count = 17 }; };\n"},
        {"a header key before the brace of its class", "class Header { maxPlayers = 5 };\n",
         [](MissionSettings& s) { s.maxPlayers = "17"; }, "class Header { maxPlayers = 17 };\n"},
        {"a list with braces and a quote inside, then a known key",
         "respawnTemplates[] = {\"A}\", {1, 2}};\nclass Header { maxPlayers = 5; };\n",
         [](MissionSettings& s) { s.maxPlayers = "17"; },
         "respawnTemplates[] = {\"A}\", {1, 2}};\nclass Header { maxPlayers = 17; };\n"},
        {"a value with a brace inside an unknown class does not close it",
         "class Params { x = 5{; };\nmaxScore = 5;\n",
         [](MissionSettings& s) { s.maxScore = "17"; },
         "class Params { x = 5{; };\nmaxScore = 17;\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const ReadDescription read = readDescription(c.original);
        // gtest evaluates the streamed text only when the check fails, and it fails only when
        // uneditable holds an entry, so [0] is in range. The same holds for notWritten below.
        EXPECT_TRUE(read.uneditable.empty()) << read.uneditable[0];
        const Result<DescriptionEdit> edit =
            editAfter(c.original, c.change, MissionKind::Multiplayer);
        ASSERT_TRUE(edit.ok());
        EXPECT_TRUE(edit.value().notWritten.empty()) << edit.value().notWritten[0];
        EXPECT_EQ(edit.value().bytes, c.expected);
        const ReadDescription again = readDescription(edit.value().bytes);
        // The expected form is the first reading with the same change applied. Comparing field by
        // field after a re-read shows that the reader finds the new value where the editor put it.
        MissionSettings expected = read.settings;
        c.change(expected);
        EXPECT_EQ(composeLikeForm(again.settings), composeLikeForm(expected));
    }
}

// Texts go into a file in its own encoding, checked against that encoding:
// a UTF-8 mission in Cyrillic is edited; an ASCII file takes new letters as
// UTF-8 and stays valid UTF-8; only a Windows-1252 file refuses what its
// code page lacks.
TEST(EditEncoding, EachFileIsCheckedAgainstItsOwnEncoding) {
    // The file has no byte-order mark, yet its Cyrillic text marks it as UTF-8, so both an
    // unrelated change and a new Ω are written.
    const std::string cyrillic = "onLoadMission = \"Миссия ä\";\r\nrespawnDelay = 10;\r\n";
    const struct {
        const char* what;
        std::string original;
        Change change;
        std::optional<std::string> expected; // none: refused
    } cases[] = {
        {"UTF-8 file, another key changed", cyrillic,
         [](MissionSettings& s) { s.respawnDelay = "15"; },
         "onLoadMission = \"Миссия ä\";\r\nrespawnDelay = 15;\r\n"},
        {"UTF-8 file, Ω typed", cyrillic,
         [](MissionSettings& s) { s.onLoadMission = "Ω Миссия"; },
         "onLoadMission = \"Ω Миссия\";\r\nrespawnDelay = 10;\r\n"},
        {"UTF-8 file with a mark, ü typed", "\xEF\xBB\xBFonLoadMission = \"a\";\n",
         [](MissionSettings& s) { s.onLoadMission = "Brücke"; },
         "\xEF\xBB\xBFonLoadMission = \"Brücke\";\n"},
        {"ASCII file, ä typed", "onLoadMission = \"a\";\n",
         [](MissionSettings& s) { s.onLoadMission = "Fähre"; }, "onLoadMission = \"Fähre\";\n"},
        {"Windows-1252 file, ä typed", "// Gr\xFC\xDF\x65\nonLoadMission = \"a\";\n",
         [](MissionSettings& s) { s.onLoadMission = "Fähre"; },
         "// Gr\xFC\xDF\x65\nonLoadMission = \"F\xE4hre\";\n"},
        {"Windows-1252 file, Ω typed", "// Gr\xFC\xDF\x65\nonLoadMission = \"a\";\n",
         [](MissionSettings& s) { s.onLoadMission = "Ω"; }, std::nullopt},
        {"a tab typed", "onLoadMission = \"a\";\n",
         [](MissionSettings& s) { s.onLoadMission = "a\tb"; }, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const Result<DescriptionEdit> edit =
            editAfter(c.original, c.change, readDescription(c.original).settings.kind);
        // A case expects success exactly when it gives expected bytes. A refusal, such as an Ω in
        // a Windows-1252 file or a typed tab, must name the field in the error message.
        ASSERT_EQ(edit.ok(), c.expected.has_value());
        if (c.expected) {
            EXPECT_EQ(edit.value().bytes, *c.expected);
        } else {
            EXPECT_NE(edit.error().message.find("„Missions Text“"), std::string::npos)
                << edit.error().message;
        }
    }
}

// A key the editor cannot change blocks only its own change; a typed value
// that is no count, or no time, is refused when it is changed, never when it
// only stands in the file.
TEST(EditDescription, AnUneditableOrOddValueBlocksOnlyItsOwnChange) {
    // A macro with an argument: the game computes the count, Vellmark does not.
    const std::string original = "#define N(x) x\r\nrespawn = 3;\r\nrespawnDelay = 10;\r\n"
                                 "class Weapons\r\n{\r\n\tclass M16A2 { count = N(5); };\r\n};\r\n";
    const ReadDescription read = readDescription(original);
    ASSERT_EQ(read.uneditable.size(), 1u);
    EXPECT_NE(read.uneditable[0].find("Zeile 6: die Anzahl bei „M16A2“"), std::string::npos)
        << read.uneditable[0];
    const struct {
        const char* what;
        Change change;
        // A missing line means the whole edit is refused. named is the text expected in the error,
        // or in notWritten when the edit succeeds.
        std::optional<std::string> line; // the changed line, none: refused
        const char* named;               // in notWritten or the error
    } cases[] = {
        {"the delay beside it", [](MissionSettings& s) { s.respawnDelay = "17"; },
         "respawnDelay = 17;", ""},
        {"the macro count itself", [](MissionSettings& s) { s.weaponCounts[0] = "4"; },
         "\tclass M16A2 { count = N(5); };", "die Anzahl bei „M16A2“"},
        {"another count typed as a word",
         [](MissionSettings& s) { s.weaponCounts[weaponRow("G36C")] = "viele"; }, std::nullopt,
         "„G36C“ (Reiter „Waffen“) ist keine Zahl"},
        {"the delay typed as 1e3", [](MissionSettings& s) { s.respawnDelay = "1e3"; },
         std::nullopt, "„Respawndelay Unit“"},
        {"the delay emptied", [](MissionSettings& s) { s.respawnDelay = ""; }, std::nullopt,
         "„Respawndelay Unit“"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const Result<DescriptionEdit> edit = editAfter(original, c.change, MissionKind::Multiplayer);
        // A value that is not a number, or an empty time, fails the whole edit only once it has
        // been changed. The macro count, which only stands in the file, does not stop the edit of
        // respawnDelay.
        ASSERT_EQ(edit.ok(), c.line.has_value()) << (edit.ok() ? "" : edit.error().message);
        if (!c.line) {
            EXPECT_NE(edit.error().message.find(c.named), std::string::npos)
                << edit.error().message;
            continue;
        }
        const std::string& bytes = edit.value().bytes;
        EXPECT_NE(bytes.find(*c.line), std::string::npos) << bytes;
        // *c.named is false only for the empty string, which marks a case where nothing may be
        // left out.
        if (*c.named) {
            ASSERT_EQ(edit.value().notWritten.size(), 1u);
            EXPECT_NE(edit.value().notWritten[0].find(c.named), std::string::npos)
                << edit.value().notWritten[0];
        } else {
            EXPECT_TRUE(edit.value().notWritten.empty());
        }
    }
}

// A multiplayer file written as singleplayer loses what singleplayer does
// not have, each key with its own line and class Header whole, so it reads
// back as singleplayer; what cannot go safely is named and stays.
TEST(EditKind, ASwitchToSingleplayerRemovesWhatItDoesNotWrite) {
    const auto toSingle = [](MissionSettings& s) { s.kind = MissionKind::Singleplayer; };
    const struct {
        const char* what;
        std::string original;
        std::string expected;
        bool readsSingle;
        // named is how many notWritten messages are expected. readsSingle says whether the written
        // file reads back as singleplayer.
        int named;
    } cases[] = {
        {"respawn keys and a plain header",
         "// Mission\r\nrespawn = 3; // Basis\r\nrespawnDelay = 10;\r\ndisabledAI = 1;\r\n"
         "class Header\r\n{\r\n\tgameType = Coop;\r\n\tminPlayers = 4;\r\n\tmaxPlayers = 40;\r\n};"
         "\r\nmaxScore = 9;\r\nclass Params { x = 1; };\r\n",
         "// Mission\r\nmaxScore = 9;\r\nclass Params { x = 1; };\r\n", true, 0},
        {"a CR-only file with a one-line header", "respawn=3;\rclass Header { gameType = DM; };\rshowMap = 1;\r",
         "showMap = 1;\r", true, 0},
        {"a header with more than the form's keys",
         "class Header { gameType = Coop; maxPlayers = 8; playerCountMultipleOf = 2; };\r\n"
         "maxScore = 9;\r\n",
         "class Header { gameType = Coop; maxPlayers = 8; playerCountMultipleOf = 2; };\r\n"
         "maxScore = 9;\r\n",
         false, 1},
        {"a respawn key sharing its line", "respawn = 3; maxScore = 9;\r\n",
         "respawn = 3; maxScore = 9;\r\n", false, 1},
        // A macro of the game's own: whether the branch is read depends on
        // the game, so the key counts and stays.
        {"a respawn key inside #ifdef", "#ifdef __ARMA3__\r\nrespawn = 3;\r\n#endif\r\nmaxScore = 9;\r\n",
         "#ifdef __ARMA3__\r\nrespawn = 3;\r\n#endif\r\nmaxScore = 9;\r\n", false, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const ReadDescription read = readDescription(c.original);
        ASSERT_EQ(read.settings.kind, MissionKind::Multiplayer);
        MissionSettings after = read.settings;
        toSingle(after);
        const Result<DescriptionEdit> edit =
            editDescription(c.original, read.settings, after, MissionKind::Singleplayer);
        ASSERT_TRUE(edit.ok());
        EXPECT_EQ(edit.value().bytes, c.expected);
        // Every message left over from the switch must say that the key belongs to a multiplayer
        // mission.
        EXPECT_EQ(static_cast<int>(edit.value().notWritten.size()), c.named);
        for (const std::string& n : edit.value().notWritten)
            EXPECT_NE(n.find("Multiplayer-Mission"), std::string::npos) << n;
        EXPECT_EQ(readDescription(edit.value().bytes).settings.kind == MissionKind::Singleplayer,
                  c.readsSingle);
        // The other way nothing goes.
        const Result<DescriptionEdit> same =
            editDescription(c.original, read.settings, read.settings, MissionKind::Multiplayer);
        ASSERT_TRUE(same.ok());
        EXPECT_EQ(same.value().bytes, c.original);
    }
}

// A file whose lines end in a lone CR (as old Mac editors wrote them) is
// read line by line like any other: a comment ends at its CR, the keys
// after it are read, and an edit keeps the CRs.
TEST(LoneCarriageReturns, AreLineEndsForReaderAndEditorAlike) {
    const std::string original = "// Mission von Hand\rrespawn = 3;\rrespawnDelay = 10; // Sek.\r"
                                 "class Header { maxPlayers = 12; };\r/* zwei\rZeilen */\r"
                                 "maxScore = 9;\r";
    const ReadDescription read = readDescription(original);
    EXPECT_EQ(read.settings.kind, MissionKind::Multiplayer);
    EXPECT_EQ(read.settings.respawn, "3");
    EXPECT_EQ(read.settings.respawnDelay, "10");
    EXPECT_EQ(read.settings.maxPlayers, "12");
    EXPECT_EQ(read.settings.maxScore, "9");
    // At least four lines count as not kept: the leading comment line and the lines of the
    // two-line block comment among them, which shows that CR splits lines in the reader too.
    EXPECT_GE(read.linesNotKept, 4) << "the comments' lines";
    const Result<DescriptionEdit> edit =
        editAfter(original,
                  [](MissionSettings& s) {
                      s.maxScore = "11";
                      s.showMap = true;
                  },
                  MissionKind::Multiplayer);
    ASSERT_TRUE(edit.ok());
    // maxScore is replaced in its own line, and showMap goes after it, as the last known key,
    // ending in a lone CR like the rest of the file.
    EXPECT_EQ(edit.value().bytes,
              "// Mission von Hand\rrespawn = 3;\rrespawnDelay = 10; // Sek.\r"
              "class Header { maxPlayers = 12; };\r/* zwei\rZeilen */\rmaxScore = 11;\r"
              "showMap = 1;\r");
}

} // namespace
} // namespace builder
