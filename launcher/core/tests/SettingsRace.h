// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The sets two programs save in turn in the race tests, and how a loaded set
// is told to be one of them, whole: every entry carries the number of its
// program and round, and each program's lists have lengths of their own.

#include "launcher/core/LauncherSettings.h"

#include <cstdio>
#include <optional>
#include <string>
#include <utility>

namespace launcher::testing {

inline LauncherSettings raceSet(int program, int round) {
    LauncherSettings set;
    const std::string tag = std::to_string(program) + "r" + std::to_string(round) + "k";
    for (int k = 0; k < 3 + program; ++k)
        set.parameters.push_back({"-p" + tag + std::to_string(k), (k + round + program) % 2 == 0});
    for (int k = 0; k < 6 - program; ++k)
        set.modFolders.push_back({"@m" + tag + std::to_string(k), (k + round) % 3 != program});
    return set;
}

inline bool sameSet(const LauncherSettings& a, const LauncherSettings& b) {
    const auto same = [](const std::vector<LauncherEntry>& x, const std::vector<LauncherEntry>& y) {
        if (x.size() != y.size())
            return false;
        for (std::size_t i = 0; i < x.size(); ++i)
            if (x[i].text != y[i].text || x[i].marked != y[i].marked)
                return false;
        return true;
    };
    return same(a.parameters, b.parameters) && same(a.modFolders, b.modFolders);
}

// Which program's set of which round `loaded` is, whole; nothing for a mix.
inline std::optional<std::pair<int, int>> wholeRaceSet(const LauncherSettings& loaded) {
    int program = -1, round = -1;
    if (loaded.parameters.empty() ||
        std::sscanf(loaded.parameters[0].text.c_str(), "-p%dr%dk", &program, &round) != 2)
        return std::nullopt;
    if (!sameSet(loaded, raceSet(program, round)))
        return std::nullopt;
    return std::pair(program, round);
}

} // namespace launcher::testing
