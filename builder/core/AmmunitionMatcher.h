// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Derives magazine counts from the weapon counts, capped by the mission's
// maximum player count.

#include "builder/core/MissionSettings.h"
#include "builder/core/Result.h"

#include <array>
#include <cstddef>

namespace builder {

// One rule: the magazine row it sets from the sum of its weapon rows.
struct AmmunitionRule {
    std::size_t magazineRow;                // index into catalogueMagazines
    std::array<std::size_t, 12> weaponRows; // indices into catalogueWeapons;
    std::size_t weaponRowCount;             // only the first weaponRowCount count
    int perWeapon;                          // magazines per counted weapon
    // When capped, the count becomes the maxPlayers text itself
    // (Laserbatteries only).
    bool capTextVerbatim;
};

// The 36 rules in the order they are applied.
extern const std::array<AmmunitionRule, 36> ammunitionRules;

// Rewrites the 36 magazine counts that the rules feed from `weaponCounts` and
// `maxPlayers`; everything else stays. Every input is checked first: on an
// error (naming the field and the text) nothing in `settings` changes.
Status matchAmmunition(MissionSettings& settings);

} // namespace builder
