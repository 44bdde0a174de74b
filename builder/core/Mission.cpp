// SPDX-License-Identifier: GPL-3.0-or-later
#include "builder/core/Mission.h"

#include "builder/core/DescriptionEdit.h"
#include "builder/core/MissionFiles.h"

namespace builder {

// Interim: the description file alone.
class MissionTree {
  public:
    std::vector<MissionSource> sources;
};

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
    std::string bytes;
    Result<ReadDescription> read = readDescriptionFile(descriptionFile, &bytes);
    if (!read)
        return read.error();
    Mission mission;
    mission.tree_->sources.push_back({descriptionFile.filename().string(), descriptionFile, bytes});
    return mission;
}

Mission missionFromText(std::string_view bytes) {
    Mission mission;
    mission.tree_->sources.push_back({"description.ext", {}, std::string(bytes)});
    return mission;
}

ReadDescription readMission(const Mission& mission) {
    return readDescription(mission.sources().front().bytes);
}

Result<MissionEdit> editMission(const Mission& mission, const MissionSettings& before,
                                const MissionSettings& after, MissionKind kind) {
    const std::string& bytes = mission.sources().front().bytes;
    Result<DescriptionEdit> edit = editDescription(bytes, before, after, kind);
    if (!edit)
        return edit.error();
    MissionEdit out;
    if (edit.value().bytes != bytes)
        out.files.push_back({0, std::move(edit.value().bytes)});
    out.notWritten = std::move(edit.value().notWritten);
    out.changed = edit.value().changed;
    return out;
}

Status writeMissionEdit(const Mission& mission, const MissionEdit& edit) {
    std::vector<MissionFileChange> files;
    for (const MissionSource& source : mission.sources())
        files.push_back({source.file, source.bytes, source.bytes});
    for (const MissionEdit::File& changed : edit.files)
        files[changed.source].newBytes = changed.bytes;
    return replaceMissionFiles(files);
}

std::vector<MissionFinding> checkMission(const Mission&) {
    return {};
}

} // namespace builder
