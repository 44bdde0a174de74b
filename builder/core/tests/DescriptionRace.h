// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The files two programs write in turn in the description race test, and how
// a file read is told to be one of them, whole: the loading text carries the
// program and the round, and the two programs write different variants.

#include "builder/core/Description.h"
#include "platform/system/Windows1252.h"

#include <cstdio>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

namespace builder::testing {

inline MissionKind raceKind(int program) {
    return program == 1 ? MissionKind::Multiplayer : MissionKind::Singleplayer;
}

inline MissionSettings raceSettings(int program, int round) {
    MissionSettings settings;
    settings.onLoadMission = "Mission P" + std::to_string(program) + "R" + std::to_string(round);
    settings.weaponCounts[static_cast<std::size_t>(round) % kWeaponRows] = std::to_string(round);
    return settings;
}

inline std::string raceBytes(int program, int round) {
    const Result<std::string> text =
        composeDescription(raceSettings(program, round), raceKind(program));
    return text ? platform::toWindows1252(text.value()).bytes : std::string();
}

// Which program's file of which round `bytes` is, whole; nothing otherwise.
inline std::optional<std::pair<int, int>> wholeRaceFile(std::string_view bytes) {
    const std::size_t at = bytes.find("Mission P");
    int program = -1, round = -1;
    if (at == std::string_view::npos ||
        std::sscanf(std::string(bytes.substr(at, 40)).c_str(), "Mission P%dR%d", &program,
                    &round) != 2 ||
        bytes != raceBytes(program, round))
        return std::nullopt;
    return std::pair(program, round);
}

} // namespace builder::testing
