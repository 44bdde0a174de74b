// SPDX-License-Identifier: GPL-3.0-or-later
// Reading description.ext back into the form: every file the program writes
// comes back as the same inputs and composes to the same bytes; hand-written
// files give the keys the form knows and name what it leaves out.
#include "builder/core/DescriptionReader.h"

#include "builder/core/Catalogue.h"
#include "builder/core/Description.h"

#include "platform/system/Windows1252.h"

#include <gtest/gtest.h>

#include <random>

namespace builder {
namespace {

// Draws one element with equal chance; the distribution's range includes both ends, hence the size
// minus one.
std::string pick(std::mt19937& random, const std::vector<std::string>& choices) {
    return choices[std::uniform_int_distribution<std::size_t>(0, choices.size() - 1)(random)];
}

// Counts and texts as a user may type them: numbers of the lists, numbers
// out of them, decimals, spaces, semicolons, quotes and umlauts.
std::string typed(std::mt19937& random, bool count) {
    // Count texts: plain numbers, a negative, decimals, forms with spaces, a leading zero and an
    // exponent, so that some settings compose and some are refused, which the round-trip test then
    // skips.
    static const std::vector<std::string> numbers = {"0", "1", "7", "50", "200", "-3", "2.5",
                                                     "0.4", " 4", "12 ", "010", "1e2"};
    // Free texts holding what a hand-written parser could take for syntax: semicolons, doubled
    // quotes, comment markers, an assignment, braces, a preprocessor word, and an empty and a
    // blank text.
    static const std::vector<std::string> words = {
        "Coop", "C&H", "S&D", "", " ", "Jäger; \"Nacht\"", "a//b", "/* x */", "x = 1;",
        "Mission Fallschirmspringer", "Ölfeld {1}", "€", "#include"};
    return count ? pick(random, numbers) : pick(random, words);
}

// Fills every field from the one generator, so a fixed seed gives the same sequence of settings on
// every run; each flag is a fair coin toss.
MissionSettings randomSettings(std::mt19937& random) {
    MissionSettings s;
    auto flag = [&] { return std::bernoulli_distribution(0.5)(random); };
    // Seven times in ten a count text, otherwise a free word, so the numeric fields also meet
    // words.
    auto mixed = [&] { return typed(random, std::bernoulli_distribution(0.7)(random)); };
    s.respawn = mixed();
    s.respawnDelay = mixed();
    s.respawnVehicle = mixed();
    s.respawnVehicleDelay = mixed();
    s.disabledAI = flag();
    s.showCompass = flag();
    s.showGPS = flag();
    s.showWatch = flag();
    s.showRadio = flag();
    s.showMap = flag();
    s.showNotePad = flag();
    s.showDeBriefing = flag();
    s.minScore = mixed();
    s.avgScore = mixed();
    s.maxScore = mixed();
    s.gameType = mixed();
    s.minPlayers = mixed();
    s.maxPlayers = mixed();
    // The loading texts only ever get words, never counts.
    s.onLoadMission = typed(random, false);
    s.onLoadMissionTime = flag();
    s.onLoadIntro = typed(random, false);
    s.onLoadIntroTime = flag();
    // About three counts in ten get a typed text; the rest stay "0", which gives no entry, so the
    // files stay short and the entries vary.
    for (std::string& c : s.weaponCounts)
        c = std::bernoulli_distribution(0.3)(random) ? typed(random, true) : "0";
    for (std::string& c : s.magazineCounts)
        c = std::bernoulli_distribution(0.3)(random) ? typed(random, true) : "0";
    return s;
}

// Round trip for both kinds: compose, encode to Windows-1252, read back, compose again. The reader
// must know the file as the program's own, keep every line, name nothing as left out, and the
// second composition must equal the first text exactly.
TEST(DescriptionReader, EveryFileTheProgramWritesReadsBackToTheSameBytes) {
    std::mt19937 random(19);
    int composed = 0;
    for (int round = 0; round < 400; ++round) {
        const MissionSettings settings = randomSettings(random);
        // Each settings value is composed once per kind, since the kind decides which keys the
        // file holds.
        for (MissionKind kind : {MissionKind::Singleplayer, MissionKind::Multiplayer}) {
            const Result<std::string> text = composeDescription(settings, kind);
            if (!text)
                continue; // a count that is no number is refused before writing
            ++composed;
            SCOPED_TRACE(text.value());
            // The reader gets the bytes as they would stand on disk, not the UTF-8 text, so
            // decoding the code page is part of the loop.
            const std::string bytes = platform::toWindows1252(text.value()).bytes;
            const ReadDescription read = readDescription(bytes);
            EXPECT_EQ(read.settings.kind, kind);
            EXPECT_TRUE(read.writtenByThisProgram);
            EXPECT_EQ(read.linesNotKept, 0);
            EXPECT_TRUE(read.leftOut.empty());
            // Comparing composed texts rather than settings means fields the kind does not write
            // (the intro in multiplayer, respawn and header in singleplayer) need not survive the
            // read.
            const Result<std::string> again = composeDescription(read.settings, kind);
            ASSERT_TRUE(again.ok());
            ASSERT_EQ(again.value(), text.value());
        }
    }
    // 400 rounds of two kinds give 800 tries; more than 50 must compose, or the test would pass
    // having checked almost nothing.
    EXPECT_GT(composed, 50); // the generator must not only make refused inputs
}

// The two golden files, read as raw bytes and composed again from what the reader found, with the
// kind the reader detected; the result must equal the file byte for byte.
TEST(DescriptionReader, TheProgramsOwnExampleFilesReadBackByteForByte) {
    for (const char* name : {"multiplayer_example.ext", "singleplayer_example.ext"}) {
        SCOPED_TRACE(name);
        std::FILE* f = std::fopen((std::string(BUILDER_CORE_TEST_DATA) + "/" + name).c_str(), "rb");
        ASSERT_NE(f, nullptr);
        std::string bytes;
        char buffer[4096];
        // Reads 4096-byte pieces until fread returns 0, which ends the loop at the end of the file
        // and on a read error alike.
        for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, f)) > 0;)
            bytes.append(buffer, n);
        std::fclose(f);
        const ReadDescription got = readDescription(bytes);
        const Result<std::string> again = composeDescription(got.settings, got.settings.kind);
        ASSERT_TRUE(again.ok());
        EXPECT_EQ(platform::toWindows1252(again.value()).bytes, bytes);
        EXPECT_EQ(got.linesNotKept, 0);
    }
}

// One hand-written file and what reading it must give: the kind detected, how many lines the form
// cannot keep, and for each message in leftOut, in order, a piece of text that message must
// contain.
struct HandWritten {
    const char* name;
    std::string bytes; // Windows-1252
    MissionKind kind;
    int linesNotKept;
    std::vector<std::string> leftOutParts; // each in one message, in order
};

// Lets GoogleTest print a case by its name instead of dumping the struct's bytes.
void PrintTo(const HandWritten& c, std::ostream* os) {
    *os << c.name;
}

class HandWrittenTest : public ::testing::TestWithParam<HandWritten> {};

// None of these files carries the program's own mark, so writtenByThisProgram is false; messages
// are matched by position, so leftOutParts must list them in the order the file gives them.
TEST_P(HandWrittenTest, KnownKeysAreReadAndTheRestNamed) {
    const HandWritten& c = GetParam();
    const ReadDescription read = readDescription(c.bytes);
    EXPECT_FALSE(read.writtenByThisProgram);
    EXPECT_EQ(read.settings.kind, c.kind);
    EXPECT_EQ(read.linesNotKept, c.linesNotKept);
    ASSERT_EQ(read.leftOut.size(), c.leftOutParts.size());
    for (std::size_t i = 0; i < c.leftOutParts.size(); ++i)
        EXPECT_NE(read.leftOut[i].find(c.leftOutParts[i]), std::string::npos) << read.leftOut[i];
}

// The empty prefix keeps instance names short; the last argument names each instance after its
// `name`, which must therefore be a valid test name.
INSTANTIATE_TEST_SUITE_P(
    , HandWrittenTest,
    ::testing::Values(
        HandWritten{"SemicolonsAnyOrderAnySpacing",
                    "maxScore=9;\nrespawn   =  3 ;\r\nShowGPS = 1;\nclass Header {\n gameType = "
                    "CTF;\n maxPlayers = 12; minPlayers = 2;\n};\n",
                    MissionKind::Multiplayer, 0, {}},
        HandWritten{"WithoutSemicolonsLf",
                    "ShowMap = 1\nOnLoadMission = \"J\xE4ger\"\nOnLoadIntroTime = true\n",
                    MissionKind::Singleplayer, 0, {}},
        HandWritten{"Comments",
                    "// Kopf\nShowMap = 1; // Karte\n/* viele\n Zeilen */\nminScore = 1;\n",
                    MissionKind::Singleplayer, 4, {}},
        HandWritten{"IncludeUnknownKeyAndClass",
                    "#include \"x.hpp\"\nauthor = \"Ich\";\nclass CfgSounds\n{\n sounds[] = {};\n};\n"
                    "class Weapons { class M16A2 { count = 4; }; class Laser_X { count = 1; }; };\n",
                    MissionKind::Singleplayer, 7,
                    {"#include", "\xE2\x80\x9E" "author = Ich\xE2\x80\x9C", "CfgSounds", "Laser_X"}},
        HandWritten{"APreprocessorLineOfACrLfFileIsQuotedWithoutItsLineEnd",
                    "#include \"a.hpp\"\r\nShowMap = 1;\r\n", MissionKind::Singleplayer, 1,
                    {"\xE2\x80\x9E#include \"a.hpp\"\xE2\x80\x9C"}},
        HandWritten{"AFlagTheFormCannotHold", "ShowGPS = 2;\r\nShowMap = true;\r\n",
                    MissionKind::Singleplayer, 2, {"ShowGPS = 2"}},
        HandWritten{"AnArrayIsSkippedOnce",
                    "respawnTemplates[] = {\"Revive\"};\nclass Header { gameType = \"Zeus\"; "
                    "maxPlayers = 49; };\ndisabledAI = 1;\n",
                    MissionKind::Multiplayer, 1, {"respawnTemplates"}},
        HandWritten{"IntroKeysOfAMultiplayerFileAreNamed",
                    "respawn = 3;\nonLoadIntro = \"x\";\nonLoadIntroTime = true;\n",
                    MissionKind::Multiplayer, 2, {"onLoadIntro", "onLoadIntroTime"}},
        HandWritten{"StraySemicolonsAndBracesAreCounted",
                    "respawn = 3;\n};\n;;\nmaxScore = 2;;\n};\r\n", MissionKind::Multiplayer, 3, {}},
        HandWritten{"AByteOrderMarkIsNoPartOfTheFirstKey", "\xEF\xBB\xBFrespawn = 3;\r\n",
                    MissionKind::Multiplayer, 0, {}},
        HandWritten{"TheEmptyPieceAfterTheLastLineEndIsNoLine",
                    "class X\n{\n" + [] {
                        // The class line, its opening brace, 31 body lines and the closing line
                        // make 34; the piece after the final "\n" is empty and must not count as a
                        // 35th.
                        std::string body; // 34 lines in all
                        for (int i = 0; i < 31; ++i)
                            body += "a = 1;\n";
                        return body;
                    }() + "};\n",
                    MissionKind::Singleplayer, 34, {"X"}}),
    [](const auto& info) { return std::string(info.param.name); });

// Values of a hand-written file reach their fields: header values from inside class Header,
// doubled quotes undone, a Windows-1252 byte decoded to UTF-8, weapon and magazine classes matched
// to their catalogue rows even in another letter case, and values ended by a comment instead of a
// semicolon.
TEST(DescriptionReader, HandWrittenValuesLandInTheirFields) {
    const ReadDescription read = readDescription(
        "class Header { gameType = CTF; minPlayers = 2; maxPlayers = 12; };\r\n"
        "respawnDelay = 30;\r\nShowGPS = 1;\r\nOnLoadMission = \"J\xE4ger \"\"Nacht\"\"\";\r\n"
        "class Magazines\r\n{\r\n  class 30Rnd_556x45_Stanag { count = 48; };\r\n};\r\n"
        "class Weapons { class m16a2 { count = 4; }; };\r\n"
        "maxScore = 9 // ohne Semikolon\r\nminScore = 1 /* eins */\r\n");
    EXPECT_EQ(read.settings.gameType, "CTF");
    EXPECT_EQ(read.settings.minPlayers, "2");
    EXPECT_EQ(read.settings.maxPlayers, "12");
    EXPECT_EQ(read.settings.respawnDelay, "30");
    EXPECT_TRUE(read.settings.showGPS);
    // ShowMap is not in the file, so it keeps its default of false.
    EXPECT_FALSE(read.settings.showMap);
    // The field is UTF-8: the file's single byte comes back as its two-byte form, and each doubled
    // quote as one.
    EXPECT_EQ(read.settings.onLoadMission, "J\xC3\xA4ger \"Nacht\"");
    EXPECT_EQ(read.settings.weaponCounts[0], "4");
    EXPECT_EQ(read.settings.magazineCounts[0], "48");
    EXPECT_EQ(read.settings.maxScore, "9");
    EXPECT_EQ(read.settings.minScore, "1");
    // Keys only a multiplayer file holds, such as class Header or respawn, make the kind
    // Multiplayer; the file names no kind of its own.
    EXPECT_EQ(read.settings.kind, MissionKind::Multiplayer);
    EXPECT_TRUE(read.leftOut.empty());
    // Each of the two lines ending in a comment counts as one line not kept, though its value is
    // read.
    EXPECT_EQ(read.linesNotKept, 2); // the two lines with comments
}

// A byte order mark before the first key and an array with nested braces must not hide the keys
// after them; text outside Windows-1252 in a UTF-8 file comes through unchanged.
TEST(DescriptionReader, ValuesAfterAnArrayAndInUtf8AreRead) {
    // The values a skipped array once hid.
    const ReadDescription read = readDescription(
        "\xEF\xBB\xBFrespawnTemplates[] = {\"Revive\", {\"x\"}};\r\n"
        "class Header { gameType = \"Zeus\"; maxPlayers = 49; };\r\ndisabledAI = 1;\r\n"
        "onLoadMission = \"Ночь über \"\"Adler\"\"\";\r\n");
    EXPECT_EQ(read.settings.kind, MissionKind::Multiplayer);
    EXPECT_EQ(read.settings.gameType, "Zeus");
    EXPECT_EQ(read.settings.maxPlayers, "49");
    EXPECT_TRUE(read.settings.disabledAI);
    EXPECT_EQ(read.settings.onLoadMission, "Ночь über \"Adler\"");
}

// Reading undoes doubled quotes and composing doubles them again, so a read and a write neither
// lose nor multiply quotes; the composer writes the keys in its own letter case, which differs
// from the file's.
TEST(DescriptionReader, DoubledQuotesStayDoubledWhenWrittenAgain) {
    const ReadDescription read =
        readDescription("onLoadMission = \"He said \"\"go\"\" now\";\nonLoadIntro = \"\"\"\";\n");
    ASSERT_EQ(read.settings.onLoadMission, "He said \"go\" now");
    // Four quotes in a row are the two bounding quotes around one doubled quote, so the value is a
    // single quote.
    ASSERT_EQ(read.settings.onLoadIntro, "\"");
    const Result<std::string> text = composeDescription(read.settings, MissionKind::Singleplayer);
    ASSERT_TRUE(text.ok());
    EXPECT_NE(text.value().find("Onloadmission = \"He said \"\"go\"\" now\"\r\n"),
              std::string::npos);
    EXPECT_NE(text.value().find("Onloadintro = \"\"\"\"\r\n"), std::string::npos);
    const ReadDescription again = readDescription(platform::toWindows1252(text.value()).bytes);
    // The composed file carries the program's mark, so the second read sees it as the program's
    // own.
    EXPECT_TRUE(again.writtenByThisProgram);
    EXPECT_EQ(again.settings.onLoadMission, read.settings.onLoadMission);
    EXPECT_EQ(again.settings.onLoadIntro, read.settings.onLoadIntro);
}

// Each broken file still gives respawn from its first line, and among the notes one that names the
// problem by the given piece of text.
TEST(DescriptionReader, ABrokenFileOpensWithWhatCanBeReadAndANote) {
    struct Case {
        const char* what;
        std::string bytes;
        const char* note;
    };
    const std::vector<Case> cases = {
        {"unclosed class", "respawn = 3;\nclass Header\n{\n  maxPlayers = 8;\n",
         "nicht geschlossen"},
        {"missing semicolon", "respawn = 3\nmaxScore = 7;\n", "Semikolon"},
        {"unterminated comment", "respawn = 3;\nmaxScore = 7;\n/* bis zum Ende\nminScore = 1;\n",
         "„*/“"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const ReadDescription read = readDescription(c.bytes);
        EXPECT_EQ(read.settings.respawn, "3");
        const bool noted = std::any_of(read.notes.begin(), read.notes.end(), [&](const auto& n) {
            return n.find(c.note) != std::string::npos;
        });
        EXPECT_TRUE(noted);
    }
    // An unclosed class still gives up the keys read before the file ends.
    EXPECT_EQ(readDescription(cases[0].bytes).settings.maxPlayers, "8");
    EXPECT_EQ(readDescription(cases[2].bytes).settings.minScore, "2"); // inside the comment
}

// Three lines of 300000 bytes or more: a line starting with an unknown character, an unknown key
// and a class name. Each message in leftOut stays under 300 bytes, so a huge line is quoted
// shortened, and each counts as one line not kept.
TEST(DescriptionReader, ALongLineIsQuotedShortInItsMessage) {
    const std::string longLine = "@" + std::string(1024 * 1024, 'x');
    for (const std::string& bytes :
         {longLine, "author" + longLine + "\n", "class " + std::string(300000, 'K') + " {};"}) {
        const ReadDescription read = readDescription(bytes);
        ASSERT_FALSE(read.leftOut.empty());
        for (const std::string& message : read.leftOut)
            EXPECT_LT(message.size(), 300u);
        EXPECT_EQ(read.linesNotKept, 1);
    }
}

// readDescriptionFile gives an error instead of a ReadDescription for a missing path and for a
// folder, with different messages; the golden example reads as the program's own.
TEST(DescriptionReader, AMissingFileOrAFolderIsAGermanMessage) {
    const Result<ReadDescription> read =
        readDescriptionFile(std::filesystem::path(BUILDER_CORE_TEST_DATA) / "gibt-es-nicht.ext");
    ASSERT_FALSE(read.ok());
    EXPECT_NE(read.error().message.find("gibt es nicht"), std::string::npos);
    const Result<ReadDescription> folder =
        readDescriptionFile(std::filesystem::path(BUILDER_CORE_TEST_DATA));
    ASSERT_FALSE(folder.ok());
    EXPECT_NE(folder.error().message.find("lässt sich nicht lesen"), std::string::npos);
    const Result<ReadDescription> example = readDescriptionFile(
        std::filesystem::path(BUILDER_CORE_TEST_DATA) / "multiplayer_example.ext");
    ASSERT_TRUE(example.ok());
    EXPECT_TRUE(example.value().writtenByThisProgram);
}

} // namespace
} // namespace builder
