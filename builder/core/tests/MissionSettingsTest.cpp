// SPDX-License-Identifier: GPL-3.0-or-later
#include "builder/core/MissionSettings.h"

#include <gtest/gtest.h>

namespace builder {
namespace {

// The default record must hold these start values, and the value-list tests below require each to
// be the start entry of its drop-down list.
TEST(MissionSettings, StartsFromTheFixedStartValues) {
    const MissionSettings s;
    EXPECT_EQ(s.kind, MissionKind::Unset);
    EXPECT_EQ(s.respawn, "0");
    EXPECT_EQ(s.respawnDelay, "0");
    EXPECT_EQ(s.respawnVehicle, "0");
    EXPECT_EQ(s.respawnVehicleDelay, "0");
    // The braced list copies each flag's value. A new flag is only checked if it is added here.
    for (bool flag : {s.disabledAI, s.showCompass, s.showGPS, s.showWatch, s.showRadio, s.showMap,
                      s.showNotePad, s.showDeBriefing, s.onLoadMissionTime, s.onLoadIntroTime})
        EXPECT_FALSE(flag);
    EXPECT_EQ(s.minScore, "2");
    EXPECT_EQ(s.avgScore, "4");
    EXPECT_EQ(s.maxScore, "8");
    EXPECT_EQ(s.gameType, "Coop");
    EXPECT_EQ(s.minPlayers, "1");
    EXPECT_EQ(s.maxPlayers, "1");
    EXPECT_EQ(s.onLoadMission, "Mission Fallschirmspringer");
    EXPECT_EQ(s.onLoadIntro, "Intro Fallschirmspringer");
    // Every weapon and magazine row starts at "0", which is entry 0 of the count lists.
    for (const std::string& count : s.weaponCounts)
        EXPECT_EQ(count, "0");
    for (const std::string& count : s.magazineCounts)
        EXPECT_EQ(count, "0");
}

// One drop-down's expectations: how many entries, the first and last text, the start index and the
// text found there.
struct ListCase {
    const char* name;
    DropDownField field;
    std::size_t size;
    const char* first;
    const char* last;
    int startIndex;
    const char* startText;
};

// gtest prints a failing parameter through this, showing the case name instead of the raw bytes of
// a struct that holds pointers and an enum.
void PrintTo(const ListCase& c, std::ostream* os) {
    *os << c.name;
}

class ValueListTest : public testing::TestWithParam<ListCase> {};

TEST_P(ValueListTest, OffersItsEntriesAndStartEntry) {
    const ListCase& c = GetParam();
    const ValueList list = valueList(c.field);
    // ASSERT, not EXPECT, so a wrongly sized or empty list stops before front(), back() and
    // indexing are reached.
    ASSERT_EQ(list.entries.size(), c.size);
    EXPECT_EQ(list.entries.front(), c.first);
    EXPECT_EQ(list.entries.back(), c.last);
    EXPECT_EQ(list.startIndex, c.startIndex);
    // The start entry is checked by text as well as index, so a list that shifts its entries is
    // caught even when the index stays the same.
    EXPECT_EQ(list.entries[static_cast<std::size_t>(list.startIndex)], c.startText);
}

// Worked sizes: delays run 0 to 600, which is 601 entries. Player counts run 1 to 99, which is 99
// entries. Score lists start at "0", so start indices 2, 4 and 8 hold the texts "2", "4" and "8".
INSTANTIATE_TEST_SUITE_P(
    AllDropDowns, ValueListTest,
    testing::Values(ListCase{"respawn", DropDownField::Respawn, 6, "0", "5", 0, "0"},
                    ListCase{"respawnVehicle", DropDownField::RespawnVehicle, 6, "0", "5", 0, "0"},
                    ListCase{"respawnDelay", DropDownField::RespawnDelay, 601, "0", "600", 0, "0"},
                    ListCase{"respawnVehicleDelay", DropDownField::RespawnVehicleDelay, 601, "0",
                             "600", 0, "0"},
                    ListCase{"minScore", DropDownField::MinScore, 101, "0", "100", 2, "2"},
                    ListCase{"avgScore", DropDownField::AvgScore, 101, "0", "100", 4, "4"},
                    ListCase{"maxScore", DropDownField::MaxScore, 101, "0", "100", 8, "8"},
                    ListCase{"gameType", DropDownField::GameType, 11, "Coop", "FUN", 0, "Coop"},
                    ListCase{"minPlayers", DropDownField::MinPlayers, 99, "1", "99", 0, "1"},
                    ListCase{"maxPlayers", DropDownField::MaxPlayers, 99, "1", "99", 0, "1"},
                    ListCase{"weaponCount", DropDownField::WeaponCount, 51, "0", "50", 0, "0"},
                    ListCase{"magazineCount", DropDownField::MagazineCount, 201, "0", "200", 0,
                             "0"}),
    [](const testing::TestParamInfo<ListCase>& info) { return std::string(info.param.name); });

TEST(ValueList, StartEntriesAreTheRecordsStartValues) {
    const MissionSettings s;
    // at() throws on a start index beyond the list, so a bad index fails the test instead of
    // reading past the entries.
    const auto startText = [](DropDownField f) {
        const ValueList list = valueList(f);
        return list.entries.at(static_cast<std::size_t>(list.startIndex));
    };
    // Each compared list must offer the record's default as its start entry. Otherwise a new
    // mission's form would show a different value from the record it writes.
    EXPECT_EQ(startText(DropDownField::Respawn), s.respawn);
    EXPECT_EQ(startText(DropDownField::RespawnDelay), s.respawnDelay);
    EXPECT_EQ(startText(DropDownField::MinScore), s.minScore);
    EXPECT_EQ(startText(DropDownField::AvgScore), s.avgScore);
    EXPECT_EQ(startText(DropDownField::MaxScore), s.maxScore);
    EXPECT_EQ(startText(DropDownField::GameType), s.gameType);
    EXPECT_EQ(startText(DropDownField::MaxPlayers), s.maxPlayers);
    EXPECT_EQ(startText(DropDownField::WeaponCount), s.weaponCounts[0]);
    EXPECT_EQ(startText(DropDownField::MagazineCount), s.magazineCounts[0]);
}

TEST(ValueList, GameTypesInTheirOrder) {
    // The game types are compared as a whole list, so their order matters as well as their texts.
    const std::vector<std::string> expected{"Coop", "DM", "TDM", "PVP", "CTF", "CTI",
                                            "C&H",  "SC", "S&D", "RTS", "FUN"};
    EXPECT_EQ(valueList(DropDownField::GameType).entries, expected);
}

TEST(FillOperations, MakeArithmeticSeriesOfDecimalTexts) {
    // The first argument is the step and the second the count. fillFromZero starts at 0 and
    // fillFromStep starts at the step itself, e.g. (5, 3) gives 0, 5, 10 and 5, 10, 15.
    EXPECT_EQ(fillFromZero(1, 6), (std::vector<std::string>{"0", "1", "2", "3", "4", "5"}));
    EXPECT_EQ(fillFromStep(1, 3), (std::vector<std::string>{"1", "2", "3"}));
    EXPECT_EQ(fillFromZero(5, 3), (std::vector<std::string>{"0", "5", "10"}));
    EXPECT_EQ(fillFromStep(5, 3), (std::vector<std::string>{"5", "10", "15"}));
    // A count of zero or below gives an empty list rather than an error.
    EXPECT_TRUE(fillFromZero(1, 0).empty());
    EXPECT_TRUE(fillFromStep(1, -3).empty());
}

} // namespace
} // namespace builder
