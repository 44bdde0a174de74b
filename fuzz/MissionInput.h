// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A builder record from fuzz input, one field per line (LF) in the order of
// the window's tabs, so that a seed is a readable list of what the user
// chose:
//   kind ("MP", "SP"; else the first byte's lowest bit picks),
//   respawn, respawnDelay, respawnVehicle, respawnVehicleDelay, disabledAI,
//   the seven equipment flags, minScore, avgScore, maxScore, gameType,
//   minPlayers, maxPlayers, onLoadMission, onLoadMissionTime, onLoadIntro,
//   onLoadIntroTime, then the 42 weapon counts and the 43 magazine counts.
// A flag is set by "1". Lines that are missing keep the start values, and an
// empty input leaves the kind unset. A field may hold any byte but LF (a CR
// included); the last one takes the rest of the input.

#include "FuzzSupport.h"

#include "builder/core/MissionSettings.h"

namespace fuzz {

inline builder::MissionSettings missionFrom(const std::uint8_t* data, std::size_t size) {
    using builder::MissionKind;
    builder::MissionSettings s;
    const std::vector<std::string> lines = parts(data, size, '\n', 1 + 22 + 42 + 43);
    std::string* const texts[] = {&s.respawn, &s.respawnDelay, &s.respawnVehicle,
                                  &s.respawnVehicleDelay};
    bool* const flags[] = {&s.disabledAI, &s.showCompass, &s.showGPS,     &s.showWatch,
                           &s.showRadio,  &s.showMap,     &s.showNotePad, &s.showDeBriefing};
    std::string* const settings[] = {&s.minScore,   &s.avgScore,   &s.maxScore,     &s.gameType,
                                     &s.minPlayers, &s.maxPlayers, &s.onLoadMission};
    std::size_t at = 0;
    const auto next = [&]() -> const std::string* {
        return at < lines.size() ? &lines[at++] : nullptr;
    };
    if (const auto* kind = next())
        s.kind = *kind == "MP"   ? MissionKind::Multiplayer
                 : *kind == "SP" ? MissionKind::Singleplayer
                 : (!kind->empty() && (static_cast<unsigned char>((*kind)[0]) & 1))
                     ? MissionKind::Multiplayer
                     : MissionKind::Singleplayer;
    for (std::string* field : texts)
        if (const auto* line = next())
            *field = *line;
    for (bool* flag : flags)
        if (const auto* line = next())
            *flag = *line == "1";
    for (std::string* field : settings)
        if (const auto* line = next())
            *field = *line;
    if (const auto* line = next())
        s.onLoadMissionTime = *line == "1";
    if (const auto* line = next())
        s.onLoadIntro = *line;
    if (const auto* line = next())
        s.onLoadIntroTime = *line == "1";
    for (std::string& count : s.weaponCounts)
        if (const auto* line = next())
            count = *line;
    for (std::string& count : s.magazineCounts)
        if (const auto* line = next())
            count = *line;
    return s;
}

} // namespace fuzz
