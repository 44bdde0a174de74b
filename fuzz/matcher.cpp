// SPDX-License-Identifier: GPL-3.0-or-later
// The ammunition matcher with fuzzed counts and player numbers (see
// MissionInput.h). Every rule of the table is worked out here on its own:
// the sum of its weapon rows in 16 bits, capped by maxPlayers, times the
// magazines per weapon, a fractional result written by this target's own
// formatting (not the builder's). The matcher must give exactly those counts and touch
// nothing else, or refuse and change nothing when an input does not read or a
// result leaves 16 bits; a second run changes nothing more.

#include "FuzzSupport.h"
#include "MissionInput.h"

#include "builder/core/AmmunitionMatcher.h"
#include "builder/core/Catalogue.h"
#include "builder/core/NumberText.h"

#include <cstdio>
#include <optional>
#include <set>

namespace {

using namespace builder;

bool fits16(double value) {
    return value >= -32768 && value <= 32767;
}

// A computed count as plain decimal text, by this target's own few lines: 15
// significant digits, "." before a fraction, no trailing zeros, no exponent.
std::string ownDecimal(double value) {
    if (value == 0.0)
        return "0";
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%.14e", value);
    const std::string text = buffer;
    const std::size_t e = text.find('e');
    const bool negative = text[0] == '-';
    std::string digits;
    for (const char c : text.substr(negative ? 1 : 0, e - (negative ? 1 : 0)))
        if (c != '.')
            digits += c;
    const int exponent = std::stoi(text.substr(e + 1));
    std::string whole, fraction;
    if (exponent < 0) {
        whole = "0";
        fraction = std::string(static_cast<std::size_t>(-exponent - 1), '0') + digits;
    } else if (static_cast<std::size_t>(exponent) + 1 >= digits.size()) {
        whole = digits + std::string(exponent + 1 - digits.size(), '0');
    } else {
        whole = digits.substr(0, exponent + 1);
        fraction = digits.substr(exponent + 1);
    }
    while (!fraction.empty() && fraction.back() == '0')
        fraction.pop_back();
    return (negative ? "-" : "") + whole + (fraction.empty() ? "" : "." + fraction);
}

// The counts the rules give, or nothing when the matcher must refuse.
std::optional<std::array<std::string, kMagazineRows>> expectedCounts(const MissionSettings& s) {
    const NumberText cap = readNumberText(s.maxPlayers);
    if (cap.fault)
        return std::nullopt;
    auto counts = s.magazineCounts;
    for (const AmmunitionRule& rule : ammunitionRules) {
        long n = 0;
        for (std::size_t k = 0; k < rule.weaponRowCount; ++k) {
            const NumberText weapons = readNumberText(s.weaponCounts[rule.weaponRows[k]]);
            if (weapons.fault)
                return std::nullopt;
            n += weapons.rounded;
            if (!fits16(static_cast<double>(n)))
                return std::nullopt; // the sum overflows 16 bits on the way
        }
        std::string& count = counts[rule.magazineRow];
        if (cap.value < static_cast<double>(n)) {
            const double capped = cap.value * rule.perWeapon;
            if (rule.capTextVerbatim)
                count = s.maxPlayers;
            else if (fits16(capped))
                count = ownDecimal(capped);
            else
                return std::nullopt;
        } else {
            const long product = n * rule.perWeapon;
            if (!fits16(static_cast<double>(product)))
                return std::nullopt;
            count = std::to_string(product);
        }
    }
    return counts;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    // The table itself: 36 rules on distinct magazine rows, each with 1 to
    // 12 weapon rows in range, and the copied cap for Laserbatteries alone.
    std::set<std::size_t> magazineRows;
    int verbatim = 0;
    for (const AmmunitionRule& rule : ammunitionRules) {
        fuzz::check(rule.magazineRow < kMagazineRows &&
                        magazineRows.insert(rule.magazineRow).second,
                    "each rule sets a magazine row of its own");
        fuzz::check(rule.weaponRowCount >= 1 && rule.weaponRowCount <= 12,
                    "each rule counts 1 to 12 weapon rows");
        for (std::size_t k = 0; k < rule.weaponRowCount; ++k)
            fuzz::check(rule.weaponRows[k] < kWeaponRows, "weapon rows lie in the catalogue");
        fuzz::check(rule.perWeapon == 1 || rule.perWeapon == 2 || rule.perWeapon == 6 ||
                        rule.perWeapon == 8 || rule.perWeapon == 12,
                    "magazines per weapon are 1, 2, 6, 8 or 12");
        if (rule.capTextVerbatim) {
            ++verbatim;
            fuzz::check(catalogueMagazines[rule.magazineRow].className == "Laserbatteries",
                        "only Laserbatteries copies the player number");
        }
    }
    fuzz::check(verbatim == 1, "exactly one rule copies the player number");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const MissionSettings before = fuzz::missionFrom(data, size);
    const auto expected = expectedCounts(before);

    MissionSettings after = before;
    const Status matched = matchAmmunition(after);
    fuzz::check(matched.ok() == expected.has_value(),
                "the matcher refuses exactly the inputs that do not read or overflow",
                matched.ok() ? std::string("matched") : matched.error().message);
    if (!matched.ok()) {
        fuzz::check(!matched.error().message.empty(), "a refusal says why");
        fuzz::check(after.magazineCounts == before.magazineCounts,
                    "a refused run changes no count");
        return 0;
    }
    for (std::size_t j = 0; j < kMagazineRows; ++j)
        fuzz::check(after.magazineCounts[j] == (*expected)[j], "the matcher agrees with its rules",
                    std::string(catalogueMagazines[j].className) + ": " +
                        fuzz::shown(after.magazineCounts[j]) + " instead of " +
                        fuzz::shown((*expected)[j]));
    MissionSettings rest = after;
    rest.magazineCounts = before.magazineCounts;
    fuzz::check(rest.weaponCounts == before.weaponCounts && rest.maxPlayers == before.maxPlayers &&
                    rest.onLoadMission == before.onLoadMission && rest.kind == before.kind,
                "the matcher changes nothing but magazine counts");

    MissionSettings twice = after;
    fuzz::check(matchAmmunition(twice).ok() && twice.magazineCounts == after.magazineCounts,
                "a second run changes nothing more");
    return 0;
}
