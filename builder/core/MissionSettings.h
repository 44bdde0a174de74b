// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The builder's whole input: one field per window input plus the mission type,
// and the entries each drop-down offers. Values are kept as the text the
// control shows; numbers are read out of them only where the builder computes.

#include <array>
#include <cstddef>
#include <string>
#include <vector>

namespace builder {

// The mission type chosen on the first tab; `Unset` until a button is pressed.
enum class MissionKind { Unset, Singleplayer, Multiplayer };

inline constexpr std::size_t kWeaponRows = 42;   // rows of catalogueWeapons
inline constexpr std::size_t kMagazineRows = 43; // rows of catalogueMagazines

// One record per builder run, starting from these values every time.
struct MissionSettings {
    MissionKind kind = MissionKind::Unset;

    // "&Respawn" tab. Note the crossing: Combo3 holds the unit's delay and
    // Combo2 the vehicle's respawn type.
    std::string respawn = "0";             // Combo1
    std::string respawnDelay = "0";        // Combo3
    std::string respawnVehicle = "0";      // Combo2
    std::string respawnVehicleDelay = "0"; // Combo4
    bool disabledAI = false;               // Check1

    // "&Ausrüstung" tab.
    bool showCompass = false;    // Check2
    bool showGPS = false;        // Check3
    bool showWatch = false;      // Check4
    bool showRadio = false;      // Check5
    bool showMap = false;        // Check6
    bool showNotePad = false;    // Check7
    bool showDeBriefing = false; // Check8

    // "&Settings" tab.
    std::string minScore = "2";                               // Combo5
    std::string avgScore = "4";                               // Combo6
    std::string maxScore = "8";                               // Combo7
    std::string gameType = "Coop";                            // Combo10
    std::string minPlayers = "1";                             // Combo8
    std::string maxPlayers = "1";                             // Combo9
    std::string onLoadMission = "Mission Fallschirmspringer"; // Text1
    bool onLoadMissionTime = false;                           // Check9
    std::string onLoadIntro = "Intro Fallschirmspringer";     // Text2
    bool onLoadIntroTime = false;                             // Check10

    // Entry i is the count of catalogueWeapons[i], shown by Combo11 + i.
    std::array<std::string, kWeaponRows> weaponCounts = allZero<kWeaponRows>();
    // Entry j is the count of catalogueMagazines[j], shown by Combo53 + j.
    std::array<std::string, kMagazineRows> magazineCounts = allZero<kMagazineRows>();

  private:
    template <std::size_t N> static std::array<std::string, N> allZero() {
        std::array<std::string, N> texts;
        texts.fill("0");
        return texts;
    }
};

// What a drop-down offers: its entries in order, and the entry selected at start.
struct ValueList {
    std::vector<std::string> entries;
    int startIndex = 0;
};

// The drop-down fields of MissionSettings. One list serves all 42 weapon counts
// (`WeaponCount`) and one all 43 magazine counts (`MagazineCount`).
enum class DropDownField {
    Respawn,             // Combo1
    RespawnDelay,        // Combo3
    RespawnVehicle,      // Combo2
    RespawnVehicleDelay, // Combo4
    MinScore,            // Combo5
    AvgScore,            // Combo6
    MaxScore,            // Combo7
    GameType,            // Combo10
    MinPlayers,          // Combo8
    MaxPlayers,          // Combo9
    WeaponCount,         // Combo11 to Combo52
    MagazineCount,       // Combo53 to Combo95
};

// The entries and start entry of a drop-down field.
ValueList valueList(DropDownField field);

// Decimal texts of 0, step, 2*step, ..., (count - 1)*step. Empty for count <= 0.
std::vector<std::string> fillFromZero(int step, int count);
// Decimal texts of step, 2*step, ..., count*step. Empty for count <= 0.
std::vector<std::string> fillFromStep(int step, int count);

} // namespace builder
