// SPDX-License-Identifier: GPL-3.0-or-later
#include "builder/core/Description.h"
#include "builder/core/Catalogue.h"
#include "platform/system/Windows1252.h"
#include "platform/system/tests/PosixSupport.h"
#include "platform/system/tests/ReplaceSteps.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <optional>
#include <sstream>
#include <unistd.h>
#ifdef _WIN32
#include <windows.h>
#else
#include <sys/stat.h>
#include <sys/wait.h>
#endif

namespace builder {
namespace {

namespace fs = std::filesystem;

// The whole file as bytes; a missing file gives an empty string, since the failed stream makes
// both iterators equal at once.
std::string readBytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Truncates first, so shorter contents leave no tail of what was there before.
void writeBytes(const fs::path& path, std::string_view bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// Expected bytes from the test data folder whose path is set at build time.
std::string golden(const char* name) {
    return readBytes(fs::path(BUILDER_CORE_TEST_DATA) / name);
}

// Splits only at CR LF, so a bare LF stays inside its line. A last piece without CR LF is marked,
// so a missing final line end shows in a failure: "a\r\nb" gives "a" and "b<no CR LF>", while
// "a\r\n" gives just "a".
std::vector<std::string> linesOf(std::string_view bytes) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start < bytes.size()) {
        std::size_t end = bytes.find("\r\n", start);
        if (end == std::string_view::npos) {
            lines.emplace_back(std::string(bytes.substr(start)) + "<no CR LF>");
            break;
        }
        lines.emplace_back(bytes.substr(start, end - start));
        start = end + 2;
    }
    return lines;
}

// Byte for byte; on a difference, shows the first line that differs.
testing::AssertionResult sameBytes(std::string_view actual, std::string_view expected) {
    if (actual == expected)
        return testing::AssertionSuccess();
    const auto a = linesOf(actual);
    const auto e = linesOf(expected);
    // Walks to the end of the longer side; a line beyond the shorter side shows as "<no line>",
    // and the brackets make trailing spaces visible.
    for (std::size_t i = 0; i < std::max(a.size(), e.size()); ++i) {
        const std::string got = i < a.size() ? "[" + a[i] + "]" : "<no line>";
        const std::string want = i < e.size() ? "[" + e[i] + "]" : "<no line>";
        if (got != want)
            return testing::AssertionFailure()
                   << "first difference in line " << i + 1 << "\n  actual:   " << got
                   << "\n  expected: " << want;
    }
    // Reached only when both sides split into equal lines yet their bytes differ.
    return testing::AssertionFailure() << "same lines, different bytes (line ends?)";
}

// The inputs of the two worked examples.
MissionSettings exampleSettings() {
    // The values behind both golden files: weapons 0 and 1 and magazines 0 and 36 give four
    // entries, and only the multiplayer file writes the respawn and header values.
    MissionSettings s;
    s.showCompass = s.showWatch = s.showRadio = s.showMap = s.showNotePad = s.showDeBriefing = true;
    s.onLoadMissionTime = true;
    s.weaponCounts[0] = "2";
    s.weaponCounts[1] = "1";
    s.magazineCounts[0] = "10";
    s.magazineCounts[36] = "4";
    s.respawn = "3";
    s.respawnDelay = "10";
    s.respawnVehicle = "1";
    s.respawnVehicleDelay = "30";
    s.disabledAI = true;
    s.maxPlayers = "8";
    return s;
}

// On a refused composition returns the message with an "error: " prefix in place of bytes, so a
// byte comparison fails and shows why.
std::string composedBytes(const MissionSettings& s, MissionKind kind) {
    const Result<std::string> text = composeDescription(s, kind);
    if (!text)
        return "error: " + text.error().message;
    return platform::toWindows1252(text.value()).bytes;
}

// A fresh folder to write into, removed afterwards.
class DescriptionFileTest : public testing::Test {
  protected:
    // The folder name holds the process id and the test's name, so concurrent runs and different
    // tests do not share a folder; a leftover of an earlier run is removed first.
    void SetUp() override {
        const auto* info = testing::UnitTest::GetInstance()->current_test_info();
        dir_ = fs::temp_directory_path() /
               ("builder_core_" + std::to_string(::getpid()) + "_" + info->name());
        fs::remove_all(dir_);
        fs::create_directories(dir_);
    }
    // Some tests take the write right from the folder or the file; it is given back first, or
    // remove_all could fail and leave the folder behind.
    void TearDown() override {
        fs::permissions(dir_, fs::perms::owner_all, fs::perm_options::add);
        // Windows removes no file marked read-only.
        for (const auto& entry : fs::directory_iterator(dir_))
            fs::permissions(entry.path(), fs::perms::owner_write, fs::perm_options::add);
        fs::remove_all(dir_);
    }
    fs::path file() const { return dir_ / "description.ext"; }
    // Sorted, so comparisons do not depend on the order the directory lists its entries.
    std::vector<std::string> entries() const {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(dir_))
            names.push_back(entry.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }
    fs::path dir_;
};

// Both worked examples, composed and written: both must equal their golden file, and the write
// leaves nothing beside description.ext. The second variant replaces the file the first wrote.
TEST_F(DescriptionFileTest, WorkedExamplesMatchTheGoldenFiles) {
    const MissionSettings s = exampleSettings();
    const std::pair<MissionKind, const char*> variants[] = {
        {MissionKind::Singleplayer, "singleplayer_example.ext"},
        {MissionKind::Multiplayer, "multiplayer_example.ext"},
    };
    for (const auto& [kind, name] : variants) {
        SCOPED_TRACE(name);
        EXPECT_TRUE(sameBytes(composedBytes(s, kind), golden(name)));
        const Status written = writeDescriptionFile(s, kind, dir_);
        ASSERT_TRUE(written.ok()) << written.error().message;
        EXPECT_TRUE(sameBytes(readBytes(file()), golden(name)));
        EXPECT_EQ(entries(), std::vector<std::string>{"description.ext"});
    }
}

// The multiplayer file with an extra entry is longer than the singleplayer one, so the later write
// must replace it whole rather than overwrite its start.
TEST_F(DescriptionFileTest, SingleplayerAfterMultiplayerLeavesNothingBehind) {
    MissionSettings s = exampleSettings();
    s.weaponCounts[5] = "3"; // a longer multiplayer file first
    ASSERT_TRUE(writeDescriptionFile(s, MissionKind::Multiplayer, dir_).ok());
    s.weaponCounts[5] = "0";
    ASSERT_TRUE(writeDescriptionFile(s, MissionKind::Singleplayer, dir_).ok());
    EXPECT_TRUE(sameBytes(readBytes(file()), golden("singleplayer_example.ext")));
}

// A write killed at any step leaves the old file or the new one, and the
// next write leaves nothing beside description.ext in the mission folder.
TEST_F(DescriptionFileTest, AKilledWriteLeavesTheOldFileAndTheNextWriteNothingBeside) {
    MissionSettings s = exampleSettings();
    ASSERT_TRUE(writeDescriptionFile(s, MissionKind::Singleplayer, dir_).ok());
    const std::string old = readBytes(file());
    // Each way of dying the helper offers; on Windows only Abandon runs.
    for (const auto how : {platform::testing::Death::Abandon, platform::testing::Death::Exit}) {
#ifdef _WIN32
        if (how == platform::testing::Death::Exit)
            continue;
#endif
        // Steps count up from 1 until dieAtStep returns false, so every step of the write is hit
        // without the test knowing how many there are.
        for (unsigned step = 1;; ++step) {
            SCOPED_TRACE(step);
            if (!platform::testing::dieAtStep(step, how, [&] {
                    (void)writeDescriptionFile(s, MissionKind::Multiplayer, dir_);
                }))
                break;
            const std::string now = readBytes(file());
            // After the killed write the file is either the old singleplayer bytes or the complete
            // multiplayer file, never a mix of both.
            EXPECT_TRUE(now == old || sameBytes(now, golden("multiplayer_example.ext")));
            // The next full write must clear whatever the killed one left, so only description.ext
            // remains.
            ASSERT_TRUE(writeDescriptionFile(s, MissionKind::Singleplayer, dir_).ok());
            EXPECT_EQ(entries(), std::vector<std::string>{"description.ext"});
        }
    }
}

// Default settings hold no count above zero, so both class blocks are empty and every file ends in
// the same fixed text; the two kinds differ only in the lines before it.
TEST(ComposeDescription, WithNoCountsTheFilesHave52And39Lines) {
    const MissionSettings s;
    const std::string emptyBlocks =
        "//Waffen Typ und Anzahl\r\nclass weapon\r\n\r\n{\r\n};\r\n\r\n\r\n"
        "//Munition Typ und Anzahl\r\nclass Magazines\r\n\r\n{\r\n};\r\n"
        "\r\n\r\n";
    for (const auto& [kind, lines] :
         {std::pair{MissionKind::Multiplayer, 52u}, std::pair{MissionKind::Singleplayer, 39u}}) {
        SCOPED_TRACE(lines);
        const std::string bytes = composedBytes(s, kind);
        EXPECT_EQ(linesOf(bytes).size(), lines);
        ASSERT_GE(bytes.size(), emptyBlocks.size());
        EXPECT_EQ(bytes.substr(bytes.size() - emptyBlocks.size()), emptyBlocks);
    }
}

// Three counts above zero, in both lists, give 15 more lines: five per entry.
TEST(ComposeDescription, EachEntryAddsFiveLines) {
    MissionSettings s;
    const std::size_t base = linesOf(composedBytes(s, MissionKind::Singleplayer)).size();
    s.weaponCounts[3] = "1";
    s.magazineCounts[42] = "200";
    s.magazineCounts[0] = "1";
    EXPECT_EQ(linesOf(composedBytes(s, MissionKind::Singleplayer)).size(), base + 15);
}

// `present` and `absent` are searched for in the Windows-1252 bytes, not in the UTF-8 text.
struct ComposeCase {
    const char* name;
    MissionKind kind;
    std::function<void(MissionSettings&)> change;
    std::vector<std::string> present; // byte texts the file must hold
    std::vector<std::string> absent;  // byte texts it must not hold
};

// Each case changes default settings and searches the composed bytes; a refused composition yields
// the "error: " text, which holds none of the expected pieces, so it fails there.
TEST(ComposeDescription, EdgeCases) {
    const auto SP = MissionKind::Singleplayer;
    const auto MP = MissionKind::Multiplayer;
    const ComposeCase cases[] = {
        {"one gives an entry, the highest list values unchanged",
         SP,
         [](MissionSettings& s) {
             // Counts 1, 50 and 200 each give an entry; "count = 0" must not appear, since a zero
             // gives none.
             s.weaponCounts[0] = "1";
             s.weaponCounts[1] = "50";
             s.magazineCounts[42] = "200";
         },
         {"   class M16A2\r\n   {\r\n      count = 1\r\n   };\r\n\r\n",
          "   class M16A4 \r\n   {\r\n      count = 50\r\n",
          "   class SmokeShellRed\r\n   {\r\n      count = 200\r\n   };\r\n\r\n};\r\n\r\n\r\n"},
         {"count = 0"}},
        {"trailing space of a class name is kept",
         MP,
         [](MissionSettings& s) { s.weaponCounts[7] = "2"; },
         {"\r\n{\r\n   class G36C \r\n   {\r\n      count = 2\r\n   };\r\n\r\n};\r\n"},
         {}},
        {"entries in catalogue order",
         SP,
         [](MissionSettings& s) {
             s.magazineCounts[42] = "5";
             s.magazineCounts[0] = "7";
         },
         {"class 30Rnd_556x45_Stanag\r\n   {\r\n      count = 7\r\n   };\r\n\r\n   class "
          "SmokeShellRed\r\n"},
         {}},
        {"a shared name has an entry in each class",
         SP,
         [](MissionSettings& s) {
             s.weaponCounts[41] = "1";
             s.magazineCounts[35] = "2";
         },
         {"class weapon\r\n\r\n{\r\n   class STRELA\r\n   {\r\n      count = 1\r\n",
          "class Magazines\r\n\r\n{\r\n   class STRELA\r\n   {\r\n      count = 2\r\n"},
         {}},
        {"empty loading text",
         MP,
         [](MissionSettings& s) { s.onLoadMission = ""; },
         {"\r\nOnloadmission = \"\"\r\nOnLoadMissionTime = false\r\n\r\n//Waffen"},
         {}},
        {"quote inside a loading text is written doubled, as the format escapes it",
         SP,
         [](MissionSettings& s) { s.onLoadIntro = "Der \"Sprung\""; },
         {"\r\nOnloadintro = \"Der \"\"Sprung\"\"\"\r\n"},
         {}},
        {"umlauts in Windows-1252",
         SP,
         [](MissionSettings& s) {
             // UTF-8 input of two bytes per umlaut; the file must hold one byte per character.
             s.onLoadMission = "Gr\xC3\xBC\xC3\x9F"
                               "e \xC3\xA4\xC3\xB6";
         },
         {"Onloadmission = \"Gr\xFC\xDF"
          "e \xE4\xF6\"\r\n"},
         {}},
        {"multiplayer ignores the intro",
         MP,
         [](MissionSettings& s) {
             // A character the code page cannot hold raises no error here, because the multiplayer
             // file never writes the intro.
             s.onLoadIntro = "\xE2\x98\x83"; // not even storable
             s.onLoadIntroTime = true;
         },
         {},
         {"Onloadintro", "OnLoadintroTime"}},
        {"singleplayer ignores respawn and header",
         SP,
         [](MissionSettings& s) {
             // Values that are no valid respawn, type or player count are not checked in a
             // singleplayer file, since it holds none of these keys.
             s.respawn = "\n";
             s.gameType = "\xE2\x98\x83";
             s.maxPlayers = "x";
         },
         {},
         {"respawn", "class Header", "gameType"}},
        {"typed texts of the settings are written as held",
         MP,
         [](MissionSettings& s) {
             // Values go in as typed, even a minimum above the maximum.
             s.respawnDelay = "700";
             s.gameType = "C&H";
             s.minPlayers = "12";
             s.maxPlayers = "2";
             s.minScore = "90";
         },
         {"respawndelay = 700\r\n",
          "   gameType = C&H\r\n   minPlayer = 12\r\n   maxPlayers = 2\r\n", "minScore = 90\r\n"},
         {}},
        {"typed counts: the text goes in, the number decides",
         SP,
         [](MissionSettings& s) {
             // The typed text is written, but its number decides whether there is an entry: " 3"
             // and "0,6" give one, while "0.4", "-2" and "0.5" give none.
             s.weaponCounts[0] = " 3";
             s.weaponCounts[1] = "0.4";
             s.weaponCounts[2] = "-2";
             s.weaponCounts[3] = "0,6";
             s.weaponCounts[4] = "0.5"; // a half rounds to even: 0
         },
         {"class M16A2\r\n   {\r\n      count =  3\r\n",
          "class M4\r\n   {\r\n      count = 0,6\r\n"},
         {"M16A4 ", "M16A4_ACG", "M4AIM"}},
    };
    for (const ComposeCase& c : cases) {
        SCOPED_TRACE(c.name);
        MissionSettings s;
        c.change(s);
        const std::string bytes = composedBytes(s, c.kind);
        for (const std::string& text : c.present)
            EXPECT_NE(bytes.find(text), std::string::npos) << "missing: " << text;
        for (const std::string& text : c.absent)
            EXPECT_EQ(bytes.find(text), std::string::npos) << "unexpected: " << text;
    }
}

// formatClassEntry alone: a count of 0 or below gives an empty string, not an error; a non-number
// is an error naming the class without its trailing space.
TEST(FormatClassEntry, WritesFiveLinesOrNothing) {
    const auto entry = [](std::string_view name, std::string_view count) {
        const Result<std::string> r = formatClassEntry(name, count);
        return r ? r.value() : "error: " + r.error().message;
    };
    // The class name's trailing space is kept in the file.
    EXPECT_EQ(entry("M16A4 ", "4"), "   class M16A4 \r\n   {\r\n      count = 4\r\n   };\r\n\r\n");
    EXPECT_EQ(entry("M16A2", "0"), "");
    EXPECT_EQ(entry("M16A2", "-3"), "");
    const Result<std::string> bad = formatClassEntry("M16A4 ", "vier");
    ASSERT_FALSE(bad.ok());
    EXPECT_EQ(bad.error().message, "Die Anzahl bei „M16A4“ ist keine Zahl: „vier“.");
}

struct InputErrorCase {
    const char* name;
    MissionKind kind;
    std::function<void(MissionSettings&)> change;
    std::string message;
};

// Each refused input must give the same message from composeDescription and from
// writeDescriptionFile, and the refused write must leave the old bytes and add no file.
TEST_F(DescriptionFileTest, InputErrorsNameTheFieldAndWriteNothing) {
    const InputErrorCase cases[] = {
        {"letters in a weapon count", MissionKind::Multiplayer,
         [](MissionSettings& s) { s.weaponCounts[0] = "12a"; },
         "Die Anzahl bei „M16A2“ (Reiter „Waffen“) ist keine Zahl: „12a“."},
        {"empty magazine count", MissionKind::Singleplayer,
         [](MissionSettings& s) { s.magazineCounts[2] = ""; },
         "Die Anzahl bei „30Rnd_556x45_G36“ (Reiter „Munition“) ist leer.\r\n"
         "Bitte eine Zahl eingeben, z. B. 0."},
        {"count beyond 16 bits", MissionKind::Singleplayer,
         [](MissionSettings& s) { s.magazineCounts[42] = "40000"; },
         "Die Anzahl bei „SmokeShellRed“ (Reiter „Munition“) liegt außerhalb von -32768 bis "
         "32767: „40000“."},
        {"character outside the code page", MissionKind::Singleplayer,
         [](MissionSettings& s) { s.onLoadMission = "Schnee \xE2\x98\x83"; },
         "Das Zeichen „\xE2\x98\x83“ (U+2603) im Feld „Missions Text“ kann in description.ext "
         "nicht gespeichert werden (Zeichensatz Windows-1252)."},
        {"line break in a header value", MissionKind::Multiplayer,
         [](MissionSettings& s) { s.gameType = "Coop\r\nrespawn = 5"; },
         "Das Feld „Beschreibung (Typ der Mission)“ enthält ein Steuerzeichen (etwa einen "
         "Zeilenumbruch oder Tabulator), das in description.ext nicht stehen kann."},
        {"a C1 control, though the code page has its byte", MissionKind::Singleplayer,
         [](MissionSettings& s) { s.onLoadMission = "a\xC2\x81"; },
         "Das Feld „Missions Text“ enthält ein Steuerzeichen (etwa einen Zeilenumbruch oder "
         "Tabulator), das in description.ext nicht stehen kann."},
        {"broken UTF-8", MissionKind::Singleplayer,
         [](MissionSettings& s) { s.onLoadIntro = "\xC3"; },
         "Das Feld „Intro Text“ enthält ungültige Zeichen."},
        {"no mission type", MissionKind::Unset, [](MissionSettings&) {},
         "Bitte zuerst den Missionstyp wählen (Singleplayer oder Multiplayer)."},
    };
    // Written again before each case, so every case starts from the same old bytes.
    const std::string old = "old content\r\n\xFC\r\n";
    for (const InputErrorCase& c : cases) {
        SCOPED_TRACE(c.name);
        writeBytes(file(), old);
        MissionSettings s;
        c.change(s);
        const Result<std::string> composed = composeDescription(s, c.kind);
        ASSERT_FALSE(composed.ok());
        EXPECT_EQ(composed.error().message, c.message);
        const Status written = writeDescriptionFile(s, c.kind, dir_);
        ASSERT_FALSE(written.ok());
        EXPECT_EQ(written.error().message, c.message);
        EXPECT_EQ(readBytes(file()), old);
        EXPECT_EQ(entries(), std::vector<std::string>{"description.ext"});
    }
}

// Runs `write` without root's right to ignore folder permissions, in a child
// process when the tests run as root. Returns the error message, or "" on
// success.
std::string writeAsUnprivileged(const std::function<Status()>& write) {
    // The write is wrapped so it can run in a child process; only the message text comes back.
    const auto message = [&] {
        const Status status = write();
        return status.ok() ? std::string() : status.error().message;
    };
#ifdef _WIN32
    // Windows has no root that ignores a read-only mark.
    return message();
#else
    return platform::testing::runUnprivileged(message);
#endif
}

// The folder loses its write right while the old file stays writable; the message must name the
// missing right in the folder and that the old file is unchanged.
TEST_F(DescriptionFileTest, UnwritableFolderKeepsTheOldFile) {
#ifdef _WIN32
    GTEST_SKIP() << "folder modes and another user are POSIX's own";
#endif
    const std::string old = golden("multiplayer_example.ext");
    writeBytes(file(), old);
    // Read and enter rights for everyone, write rights for no one.
    fs::permissions(dir_, fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read |
                              fs::perms::group_exec | fs::perms::others_read |
                              fs::perms::others_exec);
    const MissionSettings s = exampleSettings();
    // The lambda captures this copy of the folder path.
    const fs::path dir = dir_;
    const std::string message = writeAsUnprivileged(
        [&] { return writeDescriptionFile(s, MissionKind::Singleplayer, dir); });
    EXPECT_EQ(message, "„description.ext“ konnte nicht in „" + dir_.string() +
                           "“ geschrieben werden: Zugriff verweigert (keine Schreibberechtigung im "
                           "Ordner)."
                           "\r\nDie bisherige Datei ist unverändert.");
    EXPECT_EQ(readBytes(file()), old);
    EXPECT_EQ(entries(), std::vector<std::string>{"description.ext"});
}

TEST_F(DescriptionFileTest, ReadOnlyFileIsNotReplaced) {
    // The folder would allow a new file, but the old one is marked read-only.
    const std::string old = golden("multiplayer_example.ext");
    writeBytes(file(), old);
    // The folder gets every right, so only the file's own read-only mark can refuse the replace.
    fs::permissions(file(), fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    fs::permissions(dir_, fs::perms::all);
    const MissionSettings s = exampleSettings();
    const fs::path dir = dir_;
    const std::string message = writeAsUnprivileged(
        [&] { return writeDescriptionFile(s, MissionKind::Singleplayer, dir); });
    EXPECT_EQ(message, "„description.ext“ konnte nicht in „" + dir_.string() +
                           "“ geschrieben werden: Die Datei ist schreibgeschützt."
                           "\r\nDie bisherige Datei ist unverändert.");
    EXPECT_EQ(readBytes(file()), old);
    EXPECT_EQ(entries(), std::vector<std::string>{"description.ext"});
}

// Windows' stand-in for a file that may not be replaced: the game or an
// editor holds it open without sharing it.
TEST_F(DescriptionFileTest, FileHeldOpenByAnotherProgramKeepsTheOldFile) {
#ifndef _WIN32
    GTEST_SKIP() << "share modes of open files are Windows' own";
#else
    const std::string old = golden("multiplayer_example.ext");
    writeBytes(file(), old);
    // A share mode of 0 lets no other open share the file while it is held.
    HANDLE held = ::CreateFileW(file().c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING,
                                FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(held, INVALID_HANDLE_VALUE);
    const Status written = writeDescriptionFile(exampleSettings(), MissionKind::Singleplayer, dir_);
    ::CloseHandle(held);
    ASSERT_FALSE(written.ok());
    EXPECT_EQ(written.error().message,
              "„description.ext“ konnte nicht in „" + dir_.string() +
                  "“ geschrieben werden: Die Datei wird von einem anderen Programm verwendet."
                  "\r\nDie bisherige Datei ist unverändert.");
    EXPECT_EQ(readBytes(file()), old);
    EXPECT_EQ(entries(), std::vector<std::string>{"description.ext"});
#endif
}

// `gone` was never made; the write must not make it either, so dir_ stays empty.
TEST_F(DescriptionFileTest, VanishedFolderIsReported) {
    const fs::path gone = dir_ / "gone";
    const Status written = writeDescriptionFile(MissionSettings{}, MissionKind::Multiplayer, gone);
    ASSERT_FALSE(written.ok());
    EXPECT_NE(written.error().message.find("Der Ordner existiert nicht (mehr)"), std::string::npos)
        << written.error().message;
    EXPECT_TRUE(entries().empty());
}

// A non-empty folder named description.ext cannot be replaced by a file, so the write fails at the
// rename; the temporary file must be gone and the folder and its content untouched.
TEST_F(DescriptionFileTest, FailedRenameRemovesTheTemporaryFile) {
    // A folder in the target's place: everything succeeds up to the rename.
    fs::create_directory(file());
    writeBytes(file() / "inside", "x");
    const Status written = writeDescriptionFile(MissionSettings{}, MissionKind::Singleplayer, dir_);
    ASSERT_FALSE(written.ok());
    EXPECT_NE(written.error().message.find("Die bisherige Datei ist unverändert."),
              std::string::npos);
    EXPECT_EQ(entries(), std::vector<std::string>{"description.ext"});
    EXPECT_TRUE(fs::is_directory(file()));
    EXPECT_EQ(readBytes(file() / "inside"), "x");
}

// An empty folder path means the current directory; the test switches into dir_ and back before
// any assert, so a failure does not leave the process in a folder that TearDown removes.
TEST_F(DescriptionFileTest, EmptyWorkingDirectoryMeansTheCurrentOne) {
    const fs::path before = fs::current_path();
    fs::current_path(dir_);
    const Status written = writeDescriptionFile(exampleSettings(), MissionKind::Singleplayer, {});
    fs::current_path(before);
    ASSERT_TRUE(written.ok()) << written.error().message;
    EXPECT_TRUE(sameBytes(readBytes(file()), golden("singleplayer_example.ext")));
}

// An edit in place is written only over the bytes it was made from: a change
// another program made to the file meanwhile stays, and so does a file that
// was removed meanwhile (none is made in its place).
TEST_F(DescriptionFileTest, AnEditIsWrittenOnlyOverTheBytesItWasMadeFrom) {
    // `opened` is what the editor read and `edited` the change made from it; `meanwhile` differs
    // from `opened` only in its second line.
    const std::string opened = "respawn = 3;\r\n// von Hand\r\n";
    const std::string edited = "respawn = 2;\r\n// von Hand\r\n";
    const std::string meanwhile = "respawn = 3;\r\n// von Hand, und noch etwas\r\n";
    const struct {
        const char* name;
        std::optional<std::string> onDisk; // none: the file was removed
        bool written;
    } cases[] = {
        {"unchanged on disk", opened, true},
        {"changed elsewhere by another program", meanwhile, false},
        {"the same key changed by another program", "respawn = 30;\r\n// von Hand\r\n", false},
        {"only grown at its end", opened + "class Params {};\r\n", false},
        {"grown past 1 MiB", opened + std::string(1024 * 1024, ' ') + "\r\n", false},
        {"removed meanwhile", std::nullopt, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove(file());
        if (c.onDisk)
            writeBytes(file(), *c.onDisk);
        // The bytes now on disk are compared with `opened`; any difference, growth at the end and
        // a missing file included, refuses with a message containing "inzwischen" and leaves the
        // disk as it was.
        const Status status = replaceDescriptionFile(file(), opened, edited);
        EXPECT_EQ(status.ok(), c.written);
        if (c.written) {
            EXPECT_EQ(readBytes(file()), edited);
        } else {
            EXPECT_NE(status.error().message.find("inzwischen"), std::string::npos)
                << status.error().message;
            EXPECT_EQ(fs::exists(file()), c.onDisk.has_value());
            if (c.onDisk) {
                EXPECT_EQ(readBytes(file()), *c.onDisk);
            }
        }
        // Neither a replace nor a refusal leaves anything in the folder beside the file itself.
        EXPECT_EQ(entries().size(), c.onDisk ? 1u : 0u) << "no lock file or leftover stays";
    }
}

// The mission's own file in another letter case ("Description.ext", as
// some missions spell it) is the one written, under its own name: no second
// description.ext appears beside it.
TEST_F(DescriptionFileTest, TheFileKeepsItsOwnNameInAnyLetterCase) {
    const fs::path own = dir_ / "Description.ext";
    const std::string opened = "respawn = 3;\r\n";
    writeBytes(own, opened);
    // descriptionFileName finds the spelling the folder already has.
    EXPECT_EQ(descriptionFileName(dir_), "Description.ext");
    ASSERT_TRUE(replaceDescriptionFile(own, opened, "respawn = 2;\r\n").ok());
    EXPECT_EQ(readBytes(own), "respawn = 2;\r\n");
    EXPECT_EQ(entries(), std::vector<std::string>{"Description.ext"});
    // The whole write finds it too.
    ASSERT_TRUE(writeDescriptionFile(exampleSettings(), MissionKind::Singleplayer, dir_).ok());
    EXPECT_TRUE(sameBytes(readBytes(own), golden("singleplayer_example.ext")));
    EXPECT_EQ(entries(), std::vector<std::string>{"Description.ext"});
    // Where two spellings stand side by side, the exact one is the file. A
    // file system that ignores letter case (Windows) keeps one file under its
    // first name instead.
    writeBytes(file(), opened);
    // Two entries mean the file system tells letter case apart.
    if (entries().size() == 2) {
        EXPECT_EQ(descriptionFileName(dir_), "description.ext");
    } else {
        EXPECT_EQ(entries(), std::vector<std::string>{"Description.ext"});
        EXPECT_EQ(descriptionFileName(dir_), "Description.ext");
    }
    fs::remove(own);
    fs::remove(file());
    // With no file in the folder, the lower-case name is the one to write.
    EXPECT_EQ(descriptionFileName(dir_), "description.ext");
}

// A respawn delay is a time in seconds: digits with a fraction perhaps.
// What the game would not read as one is refused by name, before anything is
// written.
TEST(DelayText, OnlyATimeInSecondsIsWritten) {
    // Digits with at most one fraction pass; an empty text, an exponent, a negative zero, a plus
    // sign, a leading space, a dot without digits on one side, two dots and a word are refused.
    const struct {
        const char* text;
        bool ok;
    } cases[] = {{"10", true},  {"0", true},  {"2.5", true}, {"", false},   {"1e3", false},
                 {"-0", false}, {"+5", false}, {" 5", false}, {"5.", false}, {".5", false},
                 {"1.2.3", false}, {"zehn", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string("„") + c.text + "“");
        // The check on its own, given the field name that its message must quote.
        const std::optional<Error> problem = delayTextProblem(c.text, "Respawndelay Unit");
        EXPECT_EQ(!problem, c.ok);
        MissionSettings s = exampleSettings();
        s.respawnDelay = c.text;
        const Result<std::string> composed = composeDescription(s, MissionKind::Multiplayer);
        EXPECT_EQ(composed.ok(), c.ok);
        if (!c.ok) {
            EXPECT_NE(composed.error().message.find("„Respawndelay Unit“"), std::string::npos)
                << composed.error().message;
        }
        s.respawnDelay = "10";
        // The same rule holds for the vehicle delay.
        s.respawnVehicleDelay = c.text;
        EXPECT_EQ(composeDescription(s, MissionKind::Multiplayer).ok(), c.ok);
        // A singleplayer file has no respawn: nothing to refuse.
        EXPECT_TRUE(composeDescription(s, MissionKind::Singleplayer).ok());
    }
}

} // namespace
} // namespace builder
