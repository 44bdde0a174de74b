// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Choosing the mission type shapes the main window for it: which inputs and
// which write button show, the status texts, the background colour and the
// player count presets.

#include "builder/core/MissionSettings.h"

namespace vellmark {

class MainWindow;

// `kind` is Singleplayer or Multiplayer. Choosing the type already chosen
// repeats every step, so the player counts return to their presets.
void chooseMissionKind(MainWindow& window, builder::MissionKind kind);

// Hides what no mission type has been chosen for yet: the state of a newly
// loaded main window.
void hideForUnsetMissionKind(MainWindow& window);

} // namespace vellmark
