// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A mission's description.ext with every file it includes, as the game's
// preprocessor sees it, and what the builder does with it: reading the form's
// values, editing them where they stand, and checking the mission.

#include "builder/core/DescriptionReader.h"
#include "builder/core/MissionSettings.h"
#include "builder/core/Result.h"

#include <cstddef>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace builder {

// One file of a mission as it was read.
struct MissionSource {
    std::string name;           // relative to the mission folder, "/" between
                                // parts: "description.ext", "Rsc/Header.hpp"
    std::filesystem::path file; // where it is on disk; empty for a text given directly
    std::string bytes;          // as read
};

// One finding of the mission check: a German sentence with its place.
struct MissionFinding {
    std::string file; // MissionSource::name of the file it is in
    int line = 0;     // from 1; 0 where it concerns the whole file
    std::string text; // one German sentence, without the place
};

class MissionTree; // the syntax tree over every file

class Mission {
  public:
    Mission();
    ~Mission();
    Mission(Mission&&) noexcept;
    Mission& operator=(Mission&&) noexcept;
    Mission(const Mission&) = delete;
    Mission& operator=(const Mission&) = delete;

    // description.ext first, then every other file in the order first included.
    const std::vector<MissionSource>& sources() const;
    const MissionTree& tree() const;

  private:
    friend Result<Mission> loadMission(const std::filesystem::path& descriptionFile);
    friend Mission missionFromText(std::string_view bytes);
    std::unique_ptr<MissionTree> tree_;
};

// Reads the description file `descriptionFile` and every file it includes.
// Fails, with a German message, only when the description file itself is
// missing, unreadable, a folder or too large; an include that cannot be read
// is named in the notes and the check.
Result<Mission> loadMission(const std::filesystem::path& descriptionFile);

// A mission of the one file `bytes` (named "description.ext"), whose includes
// are not followed.
Mission missionFromText(std::string_view bytes);

// The form's values as the game sees them, with the notes of the reader.
ReadDescription readMission(const Mission& mission);

// An edit of a mission: the new bytes of each file it changes.
struct MissionEdit {
    struct File {
        std::size_t source = 0; // index into Mission::sources()
        std::string bytes;      // the whole file after the edit
    };
    std::vector<File> files; // only the files that change, in the order of sources()
    // One German sentence for every change the form holds that stays out of
    // the files, because its key stands where it cannot be changed safely.
    std::vector<std::string> notWritten;
    int changed = 0; // how many changed values went into the files
    // Whether the edit adds entries or classes (a key the mission lacked),
    // beside replacing values and removing entries.
    bool adds = false;
};

// Applies the changes from `before` (the form as read) to `after` (the form
// now) for the mission type `kind`, each value in the file that holds it.
// Fails only on a value a file's encoding cannot hold, naming the field.
Result<MissionEdit> editMission(const Mission& mission, const MissionSettings& before,
                                const MissionSettings& after, MissionKind kind);

// Writes `edit` into the mission's files as one set, only while every file of
// the mission still holds the bytes it was read with (see replaceMissionFiles).
Status writeMissionEdit(const Mission& mission, const MissionEdit& edit);

// What the game would stumble over, in the order of the files as the game
// reads them: each finding with its file and line.
std::vector<MissionFinding> checkMission(const Mission& mission);

} // namespace builder
