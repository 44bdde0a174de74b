// SPDX-License-Identifier: GPL-3.0-or-later
#include "builder/core/AmmunitionMatcher.h"
#include "builder/core/Catalogue.h"

#include <gtest/gtest.h>

#include <map>
#include <set>

namespace builder {
namespace {

// No rule feeds these magazine rows; the tests expect matchAmmunition to leave their text
// untouched.
const std::set<std::size_t> kUnfedMagazines{20, 36, 38, 39, 40, 41, 42};

// On an unknown name this records a non-fatal failure and returns row 0, so the test keeps
// running. Catalogue names are matched as written, including trailing spaces such as "G36C ".
std::size_t weaponRow(std::string_view name) {
    for (std::size_t i = 0; i < catalogueWeapons.size(); ++i)
        if (catalogueWeapons[i].className == name)
            return i;
    ADD_FAILURE() << "no weapon " << name;
    return 0;
}

// Like weaponRow, this returns 0 after a non-fatal failure when no magazine has that name.
std::size_t magazineRow(std::string_view name) {
    for (std::size_t j = 0; j < catalogueMagazines.size(); ++j)
        if (catalogueMagazines[j].className == name)
            return j;
    ADD_FAILURE() << "no magazine " << name;
    return 0;
}

// Start values, with the seven unfed magazine rows set to recognisable texts.
MissionSettings withWeapons(std::string maxPlayers,
                            const std::map<std::string_view, std::string>& weapons) {
    MissionSettings s;
    s.maxPlayers = std::move(maxPlayers);
    for (const auto& [name, count] : weapons)
        s.weaponCounts[weaponRow(name)] = count;
    // The unfed rows get texts that name their row, so a changed or swapped row shows up in
    // expectMagazines.
    for (std::size_t j : kUnfedMagazines)
        s.magazineCounts[j] = "kept " + std::to_string(j);
    // Every fed row starts as "typed", which is no number, so any fed row the matcher fails to
    // overwrite fails the check of "0" or of the expected count.
    for (const AmmunitionRule& rule : ammunitionRules)
        s.magazineCounts[rule.magazineRow] = "typed";
    return s;
}

// Every fed row holds its expected count ("0" where none is listed), every
// unfed row kept its text.
void expectMagazines(const MissionSettings& s,
                     const std::map<std::string_view, std::string>& counts) {
    std::map<std::size_t, std::string> byRow;
    for (const auto& [name, count] : counts)
        byRow[magazineRow(name)] = count;
    for (std::size_t j = 0; j < kMagazineRows; ++j) {
        SCOPED_TRACE(std::string(catalogueMagazines[j].className));
        if (kUnfedMagazines.count(j))
            EXPECT_EQ(s.magazineCounts[j], "kept " + std::to_string(j));
        else
            EXPECT_EQ(s.magazineCounts[j], byRow.count(j) ? byRow[j] : "0");
    }
}

// Each magazine row must be fed by exactly one rule, each rule must read 1 to 12 weapon rows, and
// only the rule for row 37 copies the cap text verbatim. 36 rows are fed in all, by 40 distinct
// weapon rows.
TEST(AmmunitionRules, FeedTheDocumentedRows) {
    std::set<std::size_t> fed;
    std::set<std::size_t> feeding;
    for (const AmmunitionRule& rule : ammunitionRules) {
        EXPECT_TRUE(fed.insert(rule.magazineRow).second) << rule.magazineRow;
        // ASSERT rather than EXPECT stops the test before the loop below reads weaponRowCount
        // entries.
        ASSERT_GE(rule.weaponRowCount, 1u);
        ASSERT_LE(rule.weaponRowCount, 12u);
        for (std::size_t k = 0; k < rule.weaponRowCount; ++k)
            feeding.insert(rule.weaponRows[k]);
        EXPECT_EQ(rule.capTextVerbatim, rule.magazineRow == 37);
    }
    EXPECT_EQ(fed.size(), 36u);
    for (std::size_t j : kUnfedMagazines)
        EXPECT_EQ(fed.count(j), 0u) << j;
    EXPECT_EQ(feeding.size(), 40u);
    EXPECT_EQ(feeding.count(34), 0u);                // NVGoggles
    EXPECT_EQ(feeding.count(35), 0u);                // Binocular
    EXPECT_EQ(ammunitionRules[20].magazineRow, 37u); // Laserbatteries is step 21
}

struct MatchCase {
    const char* name;
    std::string maxPlayers;
    std::map<std::string_view, std::string> weapons;
    std::map<std::string_view, std::string> magazines; // all other fed rows "0"
};

// This lets gtest show a failing case by its name instead of its bytes.
void PrintTo(const MatchCase& c, std::ostream* os) {
    *os << c.name;
}

class MatchAmmunition : public testing::TestWithParam<MatchCase> {};

// The cap and the weapon counts are inputs only and must come back unchanged, and a second match
// must be a fixed point.
TEST_P(MatchAmmunition, SetsTheFedRows) {
    const MatchCase& c = GetParam();
    MissionSettings s = withWeapons(c.maxPlayers, c.weapons);
    const MissionSettings before = s;
    const Status status = matchAmmunition(s);
    ASSERT_TRUE(status.ok()) << status.error().message;
    expectMagazines(s, c.magazines);
    EXPECT_EQ(s.weaponCounts, before.weaponCounts);
    EXPECT_EQ(s.maxPlayers, before.maxPlayers);

    const MissionSettings once = s; // a second run changes nothing
    ASSERT_TRUE(matchAmmunition(s).ok());
    EXPECT_EQ(s.magazineCounts, once.magazineCounts);
}

const std::map<std::string_view, std::string> kStanag(std::string count) {
    return {{"30Rnd_556x45_Stanag", count}, {"20Rnd_556x45_Stanag", count}};
}

// On a duplicate key, insert keeps a's entry, so b never overrides a.
std::map<std::string_view, std::string> merged(std::map<std::string_view, std::string> a,
                                               const std::map<std::string_view, std::string>& b) {
    a.insert(b.begin(), b.end());
    return a;
}

std::map<std::string_view, std::string> m203(std::string count) {
    return {{"FlareWhite_M203", count},
            {"FlareGreen_M203", count},
            {"FlareRed_M203", count},
            {"FlareYellow_M203", count},
            {"1Rnd_HE_M203", count}};
}

std::map<std::string_view, std::string> gp25(std::string count) {
    return {{"FlareWhite_GP25", count},
            {"FlareGreen_GP25", count},
            {"FlareRed_GP25", count},
            {"FlareYellow_GP25", count},
            {"1Rnd_HE_GP25", count}};
}

// The multiplier is 12 per rifle for STANAG rows and 8 per launcher for each M203 or GP25 row.
// Each sum is capped by maxPlayers only when the sum is larger. In CapInForce, 3 + 3 + 2 = 8
// rifles, capped to 4, gives 48; AK74GL 5, capped to 4, gives 32 per GP25 row. Weapon counts round
// half to even (2.5 to 2, "3,5" to 4), while a fractional cap stays as it is (2,6 × 12 = 31.2). In
// SixteenBitEdge, 4095 × 8 = 32760 still fits in 16 bits.
INSTANTIATE_TEST_SUITE_P(
    Cases, MatchAmmunition,
    testing::Values(
        MatchCase{"WorkedExampleNothingCapped",
                  "10",
                  {{"M16A2", "4"},
                   {"M4A1GL", "2"},
                   {"G36C ", "3"},
                   {"M249", "1"},
                   {"Laserdesignator ", "1"},
                   {"RPG7V", "2"},
                   {"NVGoggles ", "5"}},
                  merged(merged(kStanag("72"), m203("16")), {{"30Rnd_556x45_G36 ", "36"},
                                                             {"200Rnd_556x45_M249", "6"},
                                                             {"Laserbatteries", "1"},
                                                             {"PG7V", "12"},
                                                             {"PG7VR", "12"}})},
        MatchCase{"WorkedExampleCapInForce",
                  "4",
                  {{"M16A4 ", "3"},
                   {"M4", "3"},
                   {"M16A2GL", "2"},
                   {"AK74GL", "5"},
                   {"Laserdesignator ", "6"},
                   {"STINGER ", "1"}},
                  merged(merged(merged(kStanag("48"), m203("16")), gp25("32")),
                         {{"30Rnd_545x39_AK", "48"}, {"Laserbatteries", "4"}, {"STINGER ", "2"}})},
        MatchCase{"StartValues", "1", {}, {}},
        MatchCase{"EqualityIsNotCapped",
                  "5",
                  {{"M24", "5"}, {"Laserdesignator ", "5"}},
                  {{"5Rnd_762x51_M24", "60"}, {"Laserbatteries", "5"}}},
        MatchCase{"LaserbatteriesEqualityWritesNotTheTypedText",
                  " 5 ",
                  {{"Laserdesignator ", "5"}},
                  {{"Laserbatteries", "5"}}},
        MatchCase{"LaserbatteriesCapIsTheTextVerbatim",
                  "4,0",
                  {{"Laserdesignator ", "6"}},
                  {{"Laserbatteries", "4,0"}}},
        MatchCase{"CapBelowSum", "3", {{"JAVELIN ", "8"}}, {{"JAVELIN ", "6"}}},
        MatchCase{
            "BeyondTheDropDownList", "99", {{"M16A2", "50"}, {"M16A4 ", "50"}}, kStanag("1188")},
        MatchCase{
            "FractionsRoundHalvesToEven",
            "10",
            {{"M9", "2.5"}, {"M9SD", "3,5"}, {"Makarov", "2.51"}},
            {{"15Rnd_9x19_M9", "16"}, {"15Rnd_9x19_M9SD", "32"}, {"8Rnd_9x18_Makarov", "24"}}},
        MatchCase{"FractionalCapAboveSum", "2.5", {{"M16A2", "3"}}, kStanag("30")},
        MatchCase{"FractionalCapBelowSum", "2.5", {{"M16A2", "2"}}, kStanag("24")},
        MatchCase{"FractionalCapWithFractionalResult", "2,6", {{"M16A2", "3"}}, kStanag("31.2")},
        MatchCase{"NegativeCountIsNotClamped", "1", {{"M9", "-1"}}, {{"15Rnd_9x19_M9", "-8"}}},
        MatchCase{"BinocularsChangeNothing", "10", {{"Binocular ", "7"}, {"NVGoggles ", "7"}}, {}},
        MatchCase{"SharedRowsM203AndAK74GL",
                  "20",
                  {{"M16A2", "1"}, {"M4GL ", "2"}, {"AK47", "1"}, {"AK74GL", "1"}},
                  merged(merged(merged(kStanag("36"), m203("16")), gp25("8")),
                         {{"30Rnd_545x39_AK", "24"}})},
        MatchCase{"AKS74UNFeedsTheSDMagazine",
                  "10",
                  {{"AKS74UN", "1"}, {"AKS74PSO ", "1"}},
                  {{"30Rnd_545x39_AKSD", "12"}, {"30Rnd_545x39_AK", "12"}}},
        MatchCase{"SixteenBitEdge", "32767", {{"M9", "4095"}}, {{"15Rnd_9x19_M9", "32760"}}}),
    [](const testing::TestParamInfo<MatchCase>& info) { return std::string(info.param.name); });

// With the cap of 20 out of reach, one more M16A2GL is expected to add 12 to rows 0 and 1 and 8 to
// each of rows 4 to 8.
TEST(MatchAmmunitionSteps, OneMoreM203RifleRaisesBothGroups) {
    MissionSettings s = withWeapons("20", {{"M16A2GL", "3"}, {"M16A2", "2"}});
    ASSERT_TRUE(matchAmmunition(s).ok());
    const MissionSettings before = s;
    s.weaponCounts[weaponRow("M16A2GL")] = "4";
    ASSERT_TRUE(matchAmmunition(s).ok());
    EXPECT_EQ(std::stoi(s.magazineCounts[0]) - std::stoi(before.magazineCounts[0]), 12);
    EXPECT_EQ(std::stoi(s.magazineCounts[1]) - std::stoi(before.magazineCounts[1]), 12);
    for (std::size_t j = 4; j <= 8; ++j)
        EXPECT_EQ(std::stoi(s.magazineCounts[j]) - std::stoi(before.magazineCounts[j]), 8) << j;
}

struct ErrorCase {
    const char* name;
    std::string maxPlayers;
    std::map<std::string_view, std::string> weapons;
    std::string message;
};

// Each message names the field and its tab. The sum is checked before capping: 20000 + 20000 fails
// even with a cap of 32767. The products fail as well, because 2731 × 12 = 32772 and a capped 3000
// × 12 = 36000 both exceed 32767.
TEST(MatchAmmunitionErrors, NameTheFieldAndChangeNothing) {
    const ErrorCase cases[] = {
        {"letters in a weapon count",
         "10",
         {{"M16A2", "4"}, {"PK", "12a"}},
         "Die Anzahl bei „PK“ (Reiter „Waffen“) ist keine Zahl: „12a“."},
        {"exponent in a weapon count",
         "10",
         {{"M16A4 ", "1e3"}},
         "Die Anzahl bei „M16A4“ (Reiter „Waffen“) ist keine Zahl: „1e3“."},
        {"empty weapon count",
         "10",
         {{"STRELA", ""}},
         "Die Anzahl bei „STRELA“ (Reiter „Waffen“) ist leer.\r\nBitte eine Zahl eingeben."},
        {"empty cap",
         "",
         {{"M16A2", "4"}},
         "Die Spielerzahl Max (Reiter „Settings“) ist leer.\r\nBitte eine Zahl eingeben."},
        {"hexadecimal cap",
         "0x10",
         {},
         "Die Spielerzahl Max (Reiter „Settings“) ist keine Zahl: „0x10“."},
        {"cap beyond 16 bits",
         "40000",
         {},
         "Die Spielerzahl Max (Reiter „Settings“) liegt außerhalb von -32768 bis 32767: „40000“."},
        {"count beyond 16 bits",
         "10",
         {{"SVD", "32767.5"}},
         "Die Anzahl bei „SVD“ (Reiter „Waffen“) liegt außerhalb von -32768 bis 32767: "
         "„32767.5“."},
        {"sum beyond 16 bits",
         "32767",
         {{"AK47", "20000"}, {"AKS74U", "20000"}},
         "Die Summe der Waffen für „30Rnd_545x39_AK“ liegt außerhalb von -32768 bis 32767."},
        {"product beyond 16 bits",
         "32767",
         {{"SVD", "2731"}},
         "Die Anzahl für „10Rnd_762x54_SVD“ liegt außerhalb von -32768 bis 32767."},
        {"capped product beyond 16 bits",
         "3000",
         {{"M24", "5000"}},
         "Die Anzahl für „5Rnd_762x51_M24“ liegt außerhalb von -32768 bis 32767."},
    };
    for (const ErrorCase& c : cases) {
        SCOPED_TRACE(c.name);
        MissionSettings s = withWeapons(c.maxPlayers, c.weapons);
        const MissionSettings before = s;
        const Status status = matchAmmunition(s);
        ASSERT_FALSE(status.ok());
        EXPECT_EQ(status.error().message, c.message);
        // A failing match must leave every row as it was, including fed rows it had already worked
        // out.
        EXPECT_EQ(s.magazineCounts, before.magazineCounts);
        EXPECT_EQ(s.weaponCounts, before.weaponCounts);
    }
}

// No rule reads the NVGoggles row, so its text "viele" is never parsed and does not cause a
// failure.
TEST(MatchAmmunitionErrors, RowsNoRuleReadsAreNotChecked) {
    MissionSettings s = withWeapons("10", {{"NVGoggles ", "viele"}, {"M9", "1"}});
    ASSERT_TRUE(matchAmmunition(s).ok());
    // One M9 times 8 rounds gives "8".
    EXPECT_EQ(s.magazineCounts[magazineRow("15Rnd_9x19_M9")], "8");
}

} // namespace
} // namespace builder
