// SPDX-License-Identifier: GPL-3.0-or-later
// The fixture missions of data/missions (see its README): what the form
// shows for each, what the check finds, that writing one unchanged keeps
// every byte of every file, and that a changed value lands on its own line
// of the file that holds it and nowhere else.

#include "builder/core/Catalogue.h"
#include "builder/core/Description.h"
#include "builder/core/MessageText.h"
#include "builder/core/Mission.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <map>
#include <random>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

namespace builder {
namespace {

namespace fs = std::filesystem;

// Loads each fixture mission under kMissions (BUILDER_CORE_TEST_DATA/missions) and checks it
// against the files on disk and against a hand-written table of expected form values and finding
// places. Read-only tests load the fixture folders in place, while tests that write first copy the
// fixture into a temporary folder with MissionCopy. filesBelow snapshots every file's bytes before
// and after a write, and linesOf splits those bytes into lines that keep their own line ends, so a
// single changed line can be compared line by line. The parameter lists come from allFixtures for
// the byte tests and from allExpected, split by a predicate into paired suites, for the value and
// check tests.
const fs::path kMissions = fs::path(BUILDER_CORE_TEST_DATA) / "missions";

std::string readBytes(const fs::path& file) {
    // Binary mode keeps CR LF and lone CR bytes as they are, so later comparisons are exact byte
    // for byte; a file that cannot be opened reads as an empty string.
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Every file below `folder` with its bytes, by its name relative to it.
std::map<std::string, std::string> filesBelow(const fs::path& folder) {
    std::map<std::string, std::string> files;
    // Keys are relative generic paths with forward slashes, such as "Rsc/Header.hpp", so they
    // match ValueEdit::file on any platform; the ordered map lets two snapshots be compared with a
    // single ==. Folders themselves, and empty ones, are not recorded.
    for (const auto& entry : fs::recursive_directory_iterator(folder))
        if (entry.is_regular_file())
            files[entry.path().lexically_relative(folder).generic_string()] =
                readBytes(entry.path());
    return files;
}

// The lines of `bytes`, each with its own line end (CR LF, LF or CR alone).
std::vector<std::string> linesOf(const std::string& bytes) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        // Each of CR, LF and CR LF ends a line; for example "a\r\nb\rc" gives "a\r\n", "b\r" and
        // "c".
        if (bytes[i] == '\n' || bytes[i] == '\r') {
            // The LF after a CR belongs to the same line end; without this step CR LF would count
            // as two ends and produce an extra empty line.
            if (bytes[i] == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n')
                ++i;
            lines.push_back(bytes.substr(start, i + 1 - start));
            start = i + 1;
        }
    }
    // A last line without an end is kept as is; empty input gives no lines at all.
    if (start < bytes.size())
        lines.push_back(bytes.substr(start));
    return lines;
}

// A copy of one fixture mission in a fresh folder, removed afterwards.
class MissionCopy {
  public:
    explicit MissionCopy(const std::string& fixture) {
        // The random number in the folder name keeps runs that overlap on the same fixture from
        // sharing a folder.
        std::random_device random;
        path_ = fs::temp_directory_path() /
                ("vellmark_fixture_" + std::to_string(random()) + "_" + fixture);
        // Clears anything left under the same name before the folder is recreated, so the copy
        // starts empty.
        fs::remove_all(path_);
        fs::create_directories(path_);
        // File by file: a whole folder copied onto one that exists fails on
        // some systems.
        const fs::path from = kMissions / fixture;
        for (const auto& entry : fs::recursive_directory_iterator(from)) {
            const fs::path to = path_ / entry.path().lexically_relative(from);
            if (entry.is_directory())
                fs::create_directories(to);
            else
                fs::copy_file(entry.path(), to);
        }
    }
    // The error_code overload keeps the destructor from throwing when removal fails.
    ~MissionCopy() {
        std::error_code ec;
        fs::remove_all(path_, ec);
    }
    // Copying is deleted so that only one object ever removes the folder.
    MissionCopy(const MissionCopy&) = delete;
    MissionCopy& operator=(const MissionCopy&) = delete;
    const fs::path& path() const { return path_; }

  private:
    fs::path path_;
};

// The description file is opened under the name descriptionFileName gives for the folder, so a
// fixture whose file is spelled "Description.ext" loads as well.
Result<Mission> loadFixture(const fs::path& folder) {
    return loadMission(folder / descriptionFileName(folder));
}

// Findings are compared by place only, file and line; whether each has any text is checked
// separately in FindsWhatIsWrongAndWhere.
struct Finding {
    std::string file;
    int line;
    friend bool operator==(const Finding&, const Finding&) = default;
    // Lets gtest print a mismatched finding as file:line.
    friend std::ostream& operator<<(std::ostream& out, const Finding& f) {
        return out << f.file << ":" << f.line;
    }
};

// What the form shows for a fixture and what the check finds in it, as its
// README says.
struct Expected {
    std::string fixture;
    // These defaults hold for any fixture unless mp overrides them; mp never sets kind, so every
    // table entry expects Multiplayer.
    MissionKind kind = MissionKind::Multiplayer;
    std::string respawn = "0", respawnDelay = "0", gameType = "Coop", minPlayers = "1",
                maxPlayers = "1", onLoadMission = "Mission Fallschirmspringer";
    // Only rows with a count other than "0" appear, keyed by shownName of the catalogue class
    // name, matching what countsShown builds.
    std::map<std::string, std::string> weapons;   // class name (no trailing space) → count
    std::map<std::string, std::string> magazines; // the same
    std::vector<Finding> findings;
};

std::ostream& operator<<(std::ostream& out, const Expected& e) {
    return out << e.fixture;
}

std::string fixtureName(const testing::TestParamInfo<Expected>& info) {
    return info.param.fixture;
}

// The catalogue and counts are walked in parallel by index, so counts must have at least as many
// entries as the catalogue; rows whose count is "0" are left out, giving only the weapons or
// magazines the pool actually holds.
std::map<std::string, std::string> countsShown(const auto& catalogue, const auto& counts) {
    std::map<std::string, std::string> shown;
    for (std::size_t i = 0; i < catalogue.size(); ++i)
        if (counts[i] != "0")
            shown[std::string(shownName(catalogue[i].className))] = counts[i];
    return shown;
}

// Every fixture mission, by its folder's name.
std::vector<std::string> allFixtures() {
    // Only folders count as fixtures, so loose files at the top of data/missions are skipped.
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(kMissions))
        if (entry.is_directory())
            names.push_back(entry.path().filename().string());
    // directory_iterator order is unspecified, so sorting keeps the parameter order, and thus the
    // test order, the same on every system.
    std::sort(names.begin(), names.end());
    return names;
}

class FixtureFiles : public testing::TestWithParam<std::string> {};

// Written with nothing changed, every file keeps every byte, and no file
// is added.
TEST_P(FixtureFiles, WrittenUnchangedEveryFileKeepsEveryByte) {
    MissionCopy copy(GetParam());
    const std::map<std::string, std::string> before = filesBelow(copy.path());
    const Result<Mission> mission = loadFixture(copy.path());
    ASSERT_TRUE(mission.ok()) << mission.error().message;
    const MissionSettings read = readMission(mission.value()).settings;
    // Passing the settings just read as both the old and the new state asks for an edit that
    // changes nothing; the test then expects no file edits in it.
    const Result<MissionEdit> edit = editMission(mission.value(), read, read, read.kind);
    ASSERT_TRUE(edit.ok()) << edit.error().message;
    EXPECT_TRUE(edit.value().files.empty());
    ASSERT_TRUE(writeMissionEdit(mission.value(), edit.value()).ok());
    // Comparing full snapshots catches a changed byte in any file, such as a converted line end or
    // a re-encoded text, as well as any file added or removed.
    EXPECT_EQ(filesBelow(copy.path()), before);
}

// The file names of the sources are those on disk, description.ext first.
TEST_P(FixtureFiles, TheDescriptionFileComesFirstUnderItsOwnName) {
    // This test only reads, so it uses the fixture folder itself rather than a copy.
    const fs::path folder = kMissions / GetParam();
    const Result<Mission> mission = loadFixture(folder);
    ASSERT_TRUE(mission.ok()) << mission.error().message;
    const std::vector<MissionSource>& sources = mission.value().sources();
    ASSERT_FALSE(sources.empty());
    EXPECT_EQ(sources.front().name, descriptionFileName(folder));
    for (const MissionSource& source : sources) {
        SCOPED_TRACE(source.name);
        // Each source must hold exactly the bytes on disk, so loading alters no line ends or
        // encoding; source names must resolve relative to the mission folder.
        EXPECT_EQ(source.bytes, readBytes(folder / fs::path(source.name)));
    }
}

// gtest test names allow only letters, digits and underscores, so every fixture folder name must
// keep to those characters.
INSTANTIATE_TEST_SUITE_P(All, FixtureFiles, testing::ValuesIn(allFixtures()),
                         [](const testing::TestParamInfo<std::string>& info) {
                             return info.param;
                         });

class FixtureValues : public testing::TestWithParam<Expected> {};
class FixtureCheck : public testing::TestWithParam<Expected> {};

TEST_P(FixtureValues, ShowsTheValuesTheGameSees) {
    const Expected& e = GetParam();
    const Result<Mission> mission = loadFixture(kMissions / e.fixture);
    ASSERT_TRUE(mission.ok()) << mission.error().message;
    // Only the settings part of what readMission returns is compared here.
    const MissionSettings s = readMission(mission.value()).settings;
    EXPECT_EQ(s.kind, e.kind);
    EXPECT_EQ(s.respawn, e.respawn);
    EXPECT_EQ(s.respawnDelay, e.respawnDelay);
    EXPECT_EQ(s.gameType, e.gameType);
    EXPECT_EQ(s.minPlayers, e.minPlayers);
    EXPECT_EQ(s.maxPlayers, e.maxPlayers);
    EXPECT_EQ(s.onLoadMission, e.onLoadMission);
    EXPECT_EQ(countsShown(catalogueWeapons, s.weaponCounts), e.weapons);
    EXPECT_EQ(countsShown(catalogueMagazines, s.magazineCounts), e.magazines);
}

TEST_P(FixtureCheck, FindsWhatIsWrongAndWhere) {
    const Expected& e = GetParam();
    const Result<Mission> mission = loadFixture(kMissions / e.fixture);
    ASSERT_TRUE(mission.ok()) << mission.error().message;
    std::vector<Finding> found;
    // The text of each finding only has to be non-empty; its wording is not compared.
    for (const MissionFinding& f : checkMission(mission.value())) {
        EXPECT_FALSE(f.text.empty());
        found.push_back({f.file, f.line});
    }
    std::vector<Finding> expected = e.findings;
    // Both lists are sorted by file, then line, so the order checkMission reports in does not
    // matter; duplicates still count, so two findings on one line must be expected twice.
    const auto byPlace = [](const Finding& a, const Finding& b) {
        return std::tie(a.file, a.line) < std::tie(b.file, b.line);
    };
    std::sort(found.begin(), found.end(), byPlace);
    std::sort(expected.begin(), expected.end(), byPlace);
    EXPECT_EQ(found, expected);
}

// Sets every string setting plus the findings; weapon and magazine pools stay empty unless
// withPool adds them.
Expected mp(std::string fixture, std::string respawn, std::string delay, std::string gameType,
            std::string minPlayers, std::string maxPlayers, std::string onLoadMission,
            std::vector<Finding> findings = {}) {
    Expected e;
    e.fixture = std::move(fixture);
    e.respawn = std::move(respawn);
    e.respawnDelay = std::move(delay);
    e.gameType = std::move(gameType);
    e.minPlayers = std::move(minPlayers);
    e.maxPlayers = std::move(maxPlayers);
    e.onLoadMission = std::move(onLoadMission);
    e.findings = std::move(findings);
    return e;
}

const std::string kStartText = "Mission Fallschirmspringer";

// Missions whose values all stand in description.ext itself.

Expected withPool(Expected e, std::map<std::string, std::string> weapons,
                  std::map<std::string, std::string> magazines) {
    // Takes the entry by value, fills in both pools and returns it, so it wraps an mp call
    // directly.
    e.weapons = std::move(weapons);
    e.magazines = std::move(magazines);
    return e;
}

// What each fixture mission shows and holds, as its README says. A respawn
// type the file names ("BASE") shows as it is written: the game reads it as
// its number, and an edit keeps the file's own spelling.
std::vector<Expected> allExpected() {
    // The expected texts are written as UTF-8 literals, so they are what the form shows, whatever
    // encoding the file holds; check_macro_before_define expects the macro name unexpanded as its
    // delay, because the macro is used before it is defined.
    return {
        mp("a3_coop_rsc", "BASE", "15", "Coop", "1", "40", "Sichert den Flugplatz vor Tagesanbruch."),
        mp("a2_pvp_1252_case", "3", "10", "TDM", "2", "24",
           "Häuserkampf in Chernogorsk – Überfall im Morgengrauen"),
        mp("wf_macro_sqf", "3", "30", "CTI", "1", "55", "Warfare - Chernarus"),
        mp("ifdef_description", "2", "20", "Coop", "1", "1", kStartText),
        mp("mission_sqm_inside", "INSTANT", "5", "Coop", "1", "1", "Nachtangriff"),
        withPool(
            mp("cfgfunctions_weapon_pool", "4", "60", "Coop", "1", "1", "Ausrüstung aus dem Depot"),
            {{"M16A2", "4"}, {"M4", "2"}}, {{"30Rnd_556x45_Stanag", "48"}, {"HandGrenade", "6"}}),
        mp("sub_description", "GROUP", "45", "Coop", "1", "10", "Rahmenwerk-Mission"),
        mp("line_ends", "3", "25", "SC", "2", "8", "Zeilenenden"),
        mp("clean", "BASE", "20", "Coop", "1", "20", "Alles in Ordnung."),
        mp("comments_everywhere", "3", "12", "Coop", "1", "6",
           "Siehe http://example.invalid // kein Kommentar /* auch keiner */"),
        withPool(mp("everything", "BASE", "30", "Coop", "1", "40",
                    "Überfall auf Chernogorsk – Häuserkampf"),
                 {{"M16A2", "4"}, {"M4A1", "1"}, {"AK47", "2"}}, {{"30Rnd_556x45_Stanag", "48"}}),
        mp("included_twice", "3", "10", "PVP", "2", "30", kStartText),
        mp("cut_off", "3", "10", "Coop", "1", "1", "Abgebrochen",
           {{"Header.hpp", 1}, {"Header.hpp", 5}}),
        mp("check_defined_twice", "3", "10", "Coop", "1", "40", kStartText,
           {{"description.ext", 4}, {"description.ext", 6}}),
        mp("check_missing_semicolon", "3", "10", "Coop", "1", "8", "Ohne Strichpunkt",
           {{"description.ext", 2}}),
        mp("check_unclosed_class", "3", "10", "Coop", "1", "8", kStartText,
           {{"description.ext", 3}}),
        // A string left open ends with its line: that is what shows.
        mp("check_unclosed_string", "3", "10", "Coop", "1", "1", "Willkommen im Einsatz;",
           {{"description.ext", 3}}),
        mp("check_unclosed_comment", "3", "10", "Coop", "1", "1", kStartText,
           {{"description.ext", 3}}),
        mp("check_typographic_quotes", "3", "10", "Coop", "1", "1", "„Angriff auf Zargabad“",
           {{"description.ext", 3}, {"description.ext", 4}}),
        mp("check_missing_include", "3", "10", "Coop", "1", "16", kStartText,
           {{"description.ext", 2}}),
        mp("check_include_cycle", "3", "10", "Coop", "1", "4", "Kreis", {{"b.hpp", 2}}),
        mp("check_macro_before_define", "3", "RESPAWN_TIME", "Coop", "1", "1", kStartText,
           {{"description.ext", 3}})};
}

// The fixtures whose values stand in description.ext itself, as far as a
// reader of that file alone sees them.
bool valuesInDescriptionAlone(const Expected& e) {
    // Matched by fixture name against allExpected; a name that appears there under no entry simply
    // never matches.
    for (const char* name :
         {"cut_off", "check_missing_semicolon", "check_unclosed_class", "check_unclosed_comment",
          "check_typographic_quotes", "check_macro_before_define"})
        if (e.fixture == name)
            return true;
    return false;
}

// Each call builds a fresh allExpected list, so moving entries out of it is harmless; keep(e) ==
// kept splits the table in two, so calling this once with true and once with false puts every
// entry in exactly one of the two lists.
std::vector<Expected> expectedWhere(bool (*keep)(const Expected&), bool kept) {
    std::vector<Expected> chosen;
    for (Expected& e : allExpected())
        if (keep(e) == kept)
            chosen.push_back(std::move(e));
    return chosen;
}

bool nothingToFind(const Expected& e) {
    // Fixtures without expected findings go to the NothingToFind suite and the rest go to Faults.
    return e.findings.empty();
}

// Paired with WithIncludes, this covers every table entry exactly once for the value test.
INSTANTIATE_TEST_SUITE_P(DescriptionAlone, FixtureValues,
                         testing::ValuesIn(expectedWhere(valuesInDescriptionAlone, true)),
                         fixtureName);
// Paired with Faults, this covers every table entry exactly once for the check test.
INSTANTIATE_TEST_SUITE_P(NothingToFind, FixtureCheck,
                         testing::ValuesIn(expectedWhere(nothingToFind, true)), fixtureName);

// Missions that keep their values in included files or between comments,
// and the faults the check names: these wait for the reader and the check
// of the whole mission.
INSTANTIATE_TEST_SUITE_P(WithIncludes, FixtureValues,
                         testing::ValuesIn(expectedWhere(valuesInDescriptionAlone, false)),
                         fixtureName);
// The fault fixtures' expected places name lines in description.ext and in included files such as
// Header.hpp and b.hpp.
INSTANTIATE_TEST_SUITE_P(Faults, FixtureCheck,
                         testing::ValuesIn(expectedWhere(nothingToFind, false)), fixtureName);

// --- a changed value lands where it stands --------------------------------

struct ValueEdit {
    std::string name; // readable test name
    std::string fixture;
    // A member pointer to the string setting to change; when it is null, weaponRow picks the entry
    // of weaponCounts instead.
    std::string MissionSettings::*field = nullptr; // or a weapon row
    // An index into weaponCounts, which follows the order of catalogueWeapons; it is read only
    // when field is null.
    int weaponRow = -1;
    std::string value; // the new value as the form holds it
    std::string file;  // the file that must change
    // Counted from 1, as linesOf's index plus one.
    int line = 0;      // its one line that must change, from 1
    // Only the first occurrence of this text on the line is replaced, so it must be the first
    // place that text appears on the line.
    std::string from;  // that line's old value text
    std::string to;    // its new value text (in the file's encoding)
};

std::ostream& operator<<(std::ostream& out, const ValueEdit& e) {
    return out << e.name;
}

class FixtureEdit : public testing::TestWithParam<ValueEdit> {};

TEST_P(FixtureEdit, OnlyTheValuesLineOfItsFileChanges) {
    const ValueEdit& e = GetParam();
    MissionCopy copy(e.fixture);
    const std::map<std::string, std::string> before = filesBelow(copy.path());
    const Result<Mission> mission = loadFixture(copy.path());
    ASSERT_TRUE(mission.ok()) << mission.error().message;
    const MissionSettings read = readMission(mission.value()).settings;
    MissionSettings changed = read;
    // The rest of the settings keep the values just read, so the edit should touch this one value
    // alone.
    if (e.field)
        changed.*e.field = e.value;
    else
        changed.weaponCounts[static_cast<std::size_t>(e.weaponRow)] = e.value;
    // Both old and new settings are given, so editMission can tell which value changed and where
    // it stands.
    const Result<MissionEdit> edit = editMission(mission.value(), read, changed, read.kind);
    ASSERT_TRUE(edit.ok()) << edit.error().message;
    ASSERT_TRUE(writeMissionEdit(mission.value(), edit.value()).ok());

    const std::map<std::string, std::string> after = filesBelow(copy.path());
    // Checked before the loop, because after.at would throw for a file that was removed.
    ASSERT_EQ(after.size(), before.size()) << "no file is added or removed";
    for (const auto& [name, bytes] : before) {
        SCOPED_TRACE(name);
        if (name != e.file) {
            // Every file other than the expected one must keep every byte.
            EXPECT_EQ(after.at(name), bytes);
            continue;
        }
        std::vector<std::string> expected = linesOf(bytes);
        // Fails early if the file has fewer lines than the case names, rather than indexing past
        // the end.
        ASSERT_GE(expected.size(), static_cast<std::size_t>(e.line));
        std::string& line = expected[static_cast<std::size_t>(e.line - 1)];
        const std::size_t at = line.find(e.from);
        ASSERT_NE(at, std::string::npos) << line;
        line.replace(at, e.from.size(), e.to);
        EXPECT_EQ(linesOf(after.at(name)), expected);
    }
    // Read again, the mission shows the new value.
    const Result<Mission> again = loadFixture(copy.path());
    ASSERT_TRUE(again.ok()) << again.error().message;
    const MissionSettings reread = readMission(again.value()).settings;
    if (e.field) {
        EXPECT_EQ(reread.*e.field, e.value);
    } else {
        EXPECT_EQ(reread.weaponCounts[static_cast<std::size_t>(e.weaponRow)], e.value);
    }
}

std::string editName(const testing::TestParamInfo<ValueEdit>& info) {
    return info.param.name;
}

// Edits whose value stands in the description file itself; in a2_pvp_1252_case that file is named
// with a capital D, so the expected file name differs from the other cases.
INSTANTIATE_TEST_SUITE_P(
    OneFile, FixtureEdit,
    testing::Values(ValueEdit{"TextInDescription", "a3_coop_rsc", &MissionSettings::onLoadMission,
                              -1, "Haltet den Flugplatz.", "description.ext", 7,
                              "Sichert den Flugplatz vor Tagesanbruch.", "Haltet den Flugplatz."},
                    ValueEdit{"PlayersInDescriptionWithCapitalD", "a2_pvp_1252_case",
                              &MissionSettings::maxPlayers, -1, "20", "Description.ext", 9, "24",
                              "20"},
                    ValueEdit{"PlayersBesideAComment", "comments_everywhere",
                              &MissionSettings::maxPlayers, -1, "5", "description.ext", 9, "6",
                              "5"}),
    editName);

// Edits that must land in included files, subfolder files, a macro definition in an .sqf file, or
// files whose names point to a byte order mark, LF or CR line ends and 1252 text. In the 1252
// cases, value holds the text as the form holds it, while from and to hold the file's own bytes,
// so the case passes only if the edit writes the file in its own encoding.
INSTANTIATE_TEST_SUITE_P(
    WithIncludes, FixtureEdit,
    testing::Values(
        ValueEdit{"DelayOnTheLineAfterItsKey", "comments_everywhere",
                  &MissionSettings::respawnDelay, -1, "14", "description.ext", 5, "12", "14"},
        ValueEdit{"HeaderInRsc", "a3_coop_rsc", &MissionSettings::maxPlayers, -1, "12",
                  "Rsc/Header.hpp", 5, "40", "12"},
        ValueEdit{"DelayInAFileWithABom", "a3_coop_rsc", &MissionSettings::respawnDelay, -1, "30",
                  "config/missionDescription.hpp", 3, "15", "30"},
        ValueEdit{"TextIn1252", "a2_pvp_1252_case", &MissionSettings::onLoadMission, -1,
                  "Straßenkampf in Zelenogorsk", "Common.hpp", 2,
                  "H\xE4userkampf in Chernogorsk \x96 \xDC"
                  "berfall im Morgengrauen",
                  "Stra\xDF"
                  "enkampf in Zelenogorsk"},
        ValueEdit{"WeaponInThePool", "cfgfunctions_weapon_pool", nullptr, 0, "6", "gear/pool.hpp",
                  5, "4", "6"},
        ValueEdit{"DelayInAnLfFile", "line_ends", &MissionSettings::respawnDelay, -1, "40",
                  "lf.hpp", 3, "25", "40"},
        ValueEdit{"PlayersInACrFile", "line_ends", &MissionSettings::maxPlayers, -1, "10", "cr.hpp",
                  6, "8", "10"},
        ValueEdit{"PlayersInTheSubfoldersDescription", "sub_description",
                  &MissionSettings::maxPlayers, -1, "12", "framework/header.hpp", 5, "10", "12"},
        ValueEdit{"MacroDefinition", "wf_macro_sqf", &MissionSettings::respawnDelay, -1, "45",
                  "version.sqf", 2, "30", "45"},
        ValueEdit{"TextIn1252AmongEverything", "everything", &MissionSettings::onLoadMission, -1,
                  "Morgenrot", "lang/texts.hpp", 2,
                  "\xDC"
                  "berfall auf Chernogorsk \x96 H\xE4userkampf",
                  "Morgenrot"},
        ValueEdit{"WeaponInACrPool", "everything", nullptr, 27, "3", "gear/pool.hpp", 6, "2", "3"}),
    editName);

} // namespace
} // namespace builder
