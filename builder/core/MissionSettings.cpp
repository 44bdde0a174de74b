// SPDX-License-Identifier: GPL-3.0-or-later
#include "builder/core/MissionSettings.h"

namespace builder {

// `i` is a long long, so i * step is computed in 64 bits; step 1 and count 601 give "0" to "600".
std::vector<std::string> fillFromZero(int step, int count) {
    std::vector<std::string> entries;
    if (count <= 0)
        return entries;
    entries.reserve(static_cast<std::size_t>(count));
    for (long long i = 0; i < count; ++i)
        entries.push_back(std::to_string(i * step));
    return entries;
}

// Starts at step rather than 0: fillFromStep(1, 99) gives "1" to "99".
std::vector<std::string> fillFromStep(int step, int count) {
    std::vector<std::string> entries;
    if (count <= 0)
        return entries;
    entries.reserve(static_cast<std::size_t>(count));
    for (long long i = 1; i <= count; ++i)
        entries.push_back(std::to_string(i * step));
    return entries;
}

ValueList valueList(DropDownField field) {
    switch (field) {
    case DropDownField::Respawn:
    case DropDownField::RespawnVehicle:
        // startIndex indexes `entries`; with lists starting at "0", index 2 selects "2", which
        // matches the MinScore default "2" in MissionSettings, and likewise 4 and 8 below.
        return {fillFromZero(1, 6), 0};
    case DropDownField::RespawnDelay:
    case DropDownField::RespawnVehicleDelay:
        return {fillFromZero(1, 601), 0};
    case DropDownField::MinScore:
        return {fillFromZero(1, 101), 2};
    case DropDownField::AvgScore:
        return {fillFromZero(1, 101), 4};
    case DropDownField::MaxScore:
        return {fillFromZero(1, 101), 8};
    case DropDownField::GameType:
        return {{"Coop", "DM", "TDM", "PVP", "CTF", "CTI", "C&H", "SC", "S&D", "RTS", "FUN"}, 0};
    case DropDownField::MinPlayers:
    case DropDownField::MaxPlayers:
        return {fillFromStep(1, 99), 0};
    case DropDownField::WeaponCount:
        return {fillFromZero(1, 51), 0};
    case DropDownField::MagazineCount:
        return {fillFromZero(1, 201), 0};
    }
    // Only a value outside the enumerators reaches here; it gives no entries and start index 0.
    return {};
}

} // namespace builder
