// SPDX-License-Identifier: GPL-3.0-or-later
#include "builder/core/AmmunitionMatcher.h"

#include "builder/core/Catalogue.h"
#include "builder/core/MessageText.h"
#include "builder/core/NumberText.h"

#include <optional>

namespace builder {

namespace {

// Weapon rows that fire the 5.56 mm STANAG magazines, and the M203 and GP25
// grenade launchers.
constexpr AmmunitionRule stanag(std::size_t magazineRow) {
    // All 12 slots are used: rows 0 to 5, 10 to 14 and 19. That gives 12 magazines for each of
    // those weapons, with no verbatim cap text.
    return {magazineRow, {0, 1, 2, 3, 4, 5, 10, 11, 12, 13, 14, 19}, 12, 12, false};
}
constexpr AmmunitionRule m203(std::size_t magazineRow) {
    // Only the first 5 slots count, rows 10 to 14. The zero-filled rest of weaponRows is never
    // read, because every loop stops at weaponRowCount.
    return {magazineRow, {10, 11, 12, 13, 14}, 5, 8, false};
}
constexpr AmmunitionRule gp25(std::size_t magazineRow) {
    // The single row 31 is also counted by the 30Rnd_545x39_AK rule, so one weapon count feeds six
    // rules.
    return {magazineRow, {31}, 1, 8, false};
}
constexpr AmmunitionRule single(std::size_t magazineRow, std::size_t weaponRow, int perWeapon) {
    // This is the common case: one weapon row, with `perWeapon` magazines for each weapon counted
    // there.
    return {magazineRow, {weaponRow}, 1, perWeapon, false};
}

} // namespace

// The table has 36 rules, one per magazine row that is derived. Magazine rows 20, 36 and 38 to 42
// have no rule, so matching never touches them. From position 20 on, a rule's place in the table
// no longer equals its magazine row, because position 20 holds row 37. That is why match writes
// through rule.magazineRow and not through the position. Weapon rows 34 and 35 feed no rule.
// Weapon row 40 feeds both PG7V and PG7VR.
const std::array<AmmunitionRule, 36> ammunitionRules{{
    stanag(0),                            // 30Rnd_556x45_Stanag
    stanag(1),                            // 20Rnd_556x45_Stanag
    {2, {6, 7, 8}, 3, 12, false},         // 30Rnd_556x45_G36
    single(3, 9, 12),                     // 30Rnd_556x45_StanagSD
    m203(4),                              // FlareWhite_M203
    m203(5),                              // FlareGreen_M203
    m203(6),                              // FlareRed_M203
    m203(7),                              // FlareYellow_M203
    m203(8),                              // 1Rnd_HE_M203
    single(9, 15, 12),                    // 30Rnd_9x19_MP5
    single(10, 16, 12),                   // 30Rnd_9x19_MP5SD
    single(11, 17, 6),                    // 200Rnd_556x45_M249
    single(12, 18, 6),                    // 100Rnd_762x51_M240
    single(13, 20, 12),                   // 5Rnd_762x51_M24
    single(14, 21, 6),                    // 10Rnd_127x99_m107
    single(15, 22, 8),                    // 15Rnd_9x19_M9
    single(16, 23, 8),                    // 15Rnd_9x19_M9SD
    single(17, 24, 6),                    // M136
    single(18, 25, 2),                    // JAVELIN
    single(19, 26, 2),                    // STINGER
    {37, {33}, 1, 1, true},               // Laserbatteries
    {21, {27, 28, 29, 31}, 4, 12, false}, // 30Rnd_545x39_AK
    single(22, 30, 12),                   // 30Rnd_545x39_AKSD
    gp25(23),                             // FlareWhite_GP25
    gp25(24),                             // FlareGreen_GP25
    gp25(25),                             // FlareRed_GP25
    gp25(26),                             // FlareYellow_GP25
    gp25(27),                             // 1Rnd_HE_GP25
    single(28, 32, 6),                    // 100Rnd_762x54_PK
    single(29, 36, 12),                   // 10Rnd_762x54_SVD
    single(30, 37, 6),                    // 5Rnd_127x108_KSVK
    single(31, 38, 8),                    // 8Rnd_9x18_Makarov
    single(32, 39, 8),                    // 8Rnd_9x18_MakarovSD
    single(33, 40, 6),                    // PG7V
    single(34, 40, 6),                    // PG7VR
    single(35, 41, 2),                    // STRELA
}};

namespace {

// NotANumber leaves the switch, so the last return also covers any fault value the switch does not
// name.
Error readError(NumberTextFault fault, const std::string& field, std::string_view text) {
    switch (fault) {
    case NumberTextFault::Empty:
        return Error{field + " ist leer.\r\nBitte eine Zahl eingeben."};
    case NumberTextFault::OutOfRange:
        return Error{field + " liegt außerhalb von -32768 bis 32767: " + germanQuoted(text) + "."};
    case NumberTextFault::NotANumber:
        break;
    }
    return Error{field + " ist keine Zahl: " + germanQuoted(text) + "."};
}

// The field is named by the weapon row's shown name plus its tab, so a message points the user to
// the exact drop-down that failed.
std::string weaponField(std::size_t row) {
    return "Die Anzahl bei " + germanQuoted(shownName(catalogueWeapons[row].className)) +
           " (Reiter „Waffen“)";
}

// This names the magazine row in overflow messages, in the same quoting as the weapon names.
std::string magazineName(std::size_t row) {
    return germanQuoted(shownName(catalogueMagazines[row].className));
}

// These are the bounds of a signed 16-bit count. Every sum and every product below is held to
// them.
constexpr int kMin16 = -32768;
constexpr int kMax16 = 32767;

// The work runs in three passes: read every input, compute every result, then write. Only the last
// pass touches `settings`, so any error leaves it as it was. Example with the M203 rule: rows 10
// to 14 hold 2, 0, 1, 0, 0, so n is 3. If maxPlayers reads 10, then 10 is not below 3 and the
// result is 3 × 8 = "24". If maxPlayers reads 2, then 2 < 3 and the result is formatDecimal(2 ×
// 8).
Status match(MissionSettings& settings) {
    // maxPlayers is read before any weapon count, so a bad player number is reported first, naming
    // its own field on the Settings tab.
    const NumberText cap = readNumberText(settings.maxPlayers);
    if (cap.fault)
        return readError(*cap.fault, "Die Spielerzahl Max (Reiter „Settings“)",
                         settings.maxPlayers);

    // Each weapon count is read once; a row that no rule reads is never
    // looked at.
    std::array<std::optional<std::int16_t>, kWeaponRows> weapons;
    // Rows are read in rule order, not row order. A fault is therefore reported for the first
    // faulty row that the rules reach.
    for (const AmmunitionRule& rule : ammunitionRules) {
        for (std::size_t k = 0; k < rule.weaponRowCount; ++k) {
            const std::size_t row = rule.weaponRows[k];
            // Rows 10 to 14 and 31 appear in two rules each. This skip keeps their second reading
            // from happening.
            if (weapons[row])
                continue;
            const NumberText count = readNumberText(settings.weaponCounts[row]);
            if (count.fault)
                return readError(*count.fault, weaponField(row), settings.weaponCounts[row]);
            // The rounded 16-bit value is stored; the sums below add only rounded counts.
            weapons[row] = count.rounded;
        }
    }

    // All results first, so that an overflow in a late rule leaves the
    // counts of the earlier ones untouched as well.
    std::array<std::string, ammunitionRules.size()> results;
    // Results are built as text in a local array, one slot per rule, in table order.
    for (std::size_t r = 0; r < ammunitionRules.size(); ++r) {
        const AmmunitionRule& rule = ammunitionRules[r];
        // The range is checked after each addition, so a sum stops as soon as it leaves 16 bits.
        // For example, 32767 + 1 fails even if a later row holds -5.
        int n = 0;
        for (std::size_t k = 0; k < rule.weaponRowCount; ++k) {
            n += *weapons[rule.weaponRows[k]];
            if (n < kMin16 || n > kMax16)
                return Error{"Die Summe der Waffen für " + magazineName(rule.magazineRow) +
                             " liegt außerhalb von -32768 bis 32767."};
        }
        // The cap applies only when maxPlayers is strictly below the weapon sum. It compares the
        // unrounded player value against the sum of rounded counts. An equal value takes the
        // weapon path.
        if (cap.value < static_cast<double>(n)) {
            // The player text is copied unchanged, with no multiplication and no range check of
            // its own. Its reading already passed the 16-bit check above.
            if (rule.capTextVerbatim) {
                results[r] = settings.maxPlayers;
                continue;
            }
            // This is computed in double because the player value is not rounded. Each weapon
            // counted up to the cap gets `perWeapon` magazines.
            const double count = cap.value * rule.perWeapon;
            if (count < kMin16 || count > kMax16)
                return Error{"Die Anzahl für " + magazineName(rule.magazineRow) +
                             " liegt außerhalb von -32768 bis 32767."};
            results[r] = formatDecimal(count);
        } else {
            // This is the uncapped path. For example, 20 STANAG rifles give 20 × 12 = 240, written
            // as "240".
            const int count = n * rule.perWeapon;
            if (count < kMin16 || count > kMax16)
                return Error{"Die Anzahl für " + magazineName(rule.magazineRow) +
                             " liegt außerhalb von -32768 bis 32767."};
            results[r] = std::to_string(count);
        }
    }

    // This is the commit pass. It runs only after every rule has succeeded, and only the 36 rows
    // named by the rules are overwritten.
    for (std::size_t r = 0; r < ammunitionRules.size(); ++r)
        settings.magazineCounts[ammunitionRules[r].magazineRow] = std::move(results[r]);
    return {};
}

} // namespace

// Any exception from building the texts becomes an out-of-memory message. Since writing happens
// only in the last pass, `settings` is then still unchanged.
Status matchAmmunition(MissionSettings& settings) {
    try {
        return match(settings);
    } catch (...) {
        return Error{"Nicht genug Arbeitsspeicher, um die Munition zu berechnen."};
    }
}

} // namespace builder
