// SPDX-License-Identifier: GPL-3.0-or-later
#include "builder/core/Mission.h"

#include "builder/core/MessageText.h"
#include "builder/core/MissionFiles.h"
#include "builder/core/MissionTree_p.h"

#include "platform/system/FileRead.h"
#include "platform/system/Paths.h"
#include "platform/system/Utf8.h"

namespace builder {

Mission::Mission() : tree_(std::make_unique<MissionTree>()) {}
Mission::~Mission() = default;
Mission::Mission(Mission&&) noexcept = default;
Mission& Mission::operator=(Mission&&) noexcept = default;

const std::vector<MissionSource>& Mission::sources() const {
    return tree_->sources;
}

const MissionTree& Mission::tree() const {
    return *tree_;
}

Result<Mission> loadMission(const std::filesystem::path& descriptionFile) {
    const platform::FileContent content =
        platform::readWholeFile(descriptionFile, kMissionFileLimit);
    const std::string shown =
        germanQuoted(platform::displayable(platform::utf8FromPath(descriptionFile)));
    switch (content.state) {
    case platform::FileState::Read:
        break;
    case platform::FileState::Missing:
        return Error{"Die Datei " + shown + " gibt es nicht."};
    default:
        return Error{"Die Datei " + shown +
                     " lässt sich nicht lesen: " + platform::germanReason(content) + "."};
    }
    try {
        Mission mission;
        const std::filesystem::path folder = descriptionFile.parent_path();
        mission.tree_->sources.push_back(
            {platform::utf8FromPath(descriptionFile.filename()), descriptionFile, content.bytes});
        buildMissionTree(*mission.tree_,
                         [&folder](std::string_view includingName, std::string_view written) {
                             return readIncludedFile(folder.empty() ? "." : folder, includingName,
                                                     written);
                         });
        return mission;
    } catch (const std::bad_alloc&) {
        return Error{"Nicht genug Arbeitsspeicher, um die Mission zu lesen."};
    }
}

Mission missionFromText(std::string_view bytes) {
    Mission mission;
    mission.tree_->sources.push_back({"description.ext", {}, std::string(bytes)});
    buildMissionTree(*mission.tree_, {});
    return mission;
}

ReadDescription readMission(const Mission& mission) {
    return readTree(mission.tree());
}

Result<MissionEdit> editMission(const Mission& mission, const MissionSettings& before,
                                const MissionSettings& after, MissionKind kind) {
    return editTree(mission.tree(), before, after, kind);
}

Status writeMissionEdit(const Mission& mission, const MissionEdit& edit) {
    if (edit.files.empty())
        return {};
    std::vector<MissionFileChange> files;
    for (const MissionSource& source : mission.sources())
        files.push_back({source.file, source.bytes, source.bytes});
    for (const MissionEdit::File& changed : edit.files)
        files[changed.source].newBytes = changed.bytes;
    return replaceMissionFiles(files);
}

std::vector<MissionFinding> checkMission(const Mission& mission) {
    return checkTree(mission.tree());
}

} // namespace builder
