// SPDX-License-Identifier: GPL-3.0-or-later
#include "builder/core/Mission.h"

#include "builder/core/MessageText.h"
#include "builder/core/MissionFiles.h"
#include "builder/core/MissionTree_p.h"

#include "platform/system/FileRead.h"
#include "platform/system/FileReplace.h"
#include "platform/system/Paths.h"
#include "platform/system/Utf8.h"

#include <set>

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
    // A set of files that a write left half replaced (the program died
    // between two renames) is carried through before anything is read, in
    // each folder of the mission as it comes up.
    const std::filesystem::path folder =
        descriptionFile.parent_path().empty() ? "." : descriptionFile.parent_path();
    std::set<std::filesystem::path> finished{folder};
    platform::finishReplacements(folder);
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
        mission.tree_->sources.push_back(
            {platform::utf8FromPath(descriptionFile.filename()), descriptionFile, content.bytes});
        FolderListings listings;
        buildMissionTree(
            *mission.tree_, [&](std::string_view includingName, std::string_view written) {
                IncludedFile found = readIncludedFile(folder, includingName, written, listings);
                if (found.state == IncludeState::Found &&
                    finished.insert(found.file.parent_path()).second &&
                    !platform::finishReplacements(found.file.parent_path()).failed())
                    found = readIncludedFile(folder, includingName, written, listings);
                return found;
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

namespace {

// The mission as the game would read it after `edit`: every file as the
// edit leaves it, each include answered as it was when the mission was read.
MissionTree editedTree(const MissionTree& tree, const MissionEdit& edit) {
    std::vector<std::string> bytes;
    for (const MissionSource& s : tree.sources)
        bytes.push_back(s.bytes);
    for (const MissionEdit::File& f : edit.files)
        bytes[f.source] = f.bytes;
    MissionTree again;
    again.sources.push_back(tree.sources[0]);
    again.sources[0].bytes = bytes[0];
    buildMissionTree(again, [&](std::string_view including, std::string_view written) {
        const auto it = tree.answers.find({std::string(including), std::string(written)});
        if (it == tree.answers.end())
            return IncludedFile{};
        IncludedFile answer = it->second;
        for (std::size_t i = 0; i < tree.sources.size(); ++i)
            if (tree.sources[i].name == answer.name)
                answer.bytes = bytes[i];
        return answer;
    });
    return again;
}

} // namespace

Result<MissionEdit> editMission(const Mission& mission, const MissionSettings& before,
                                const MissionSettings& after, MissionKind kind) {
    Result<MissionEdit> edit = editTree(mission.tree(), before, after, kind);
    // Only an added entry or class can define something twice: a replaced
    // value is one value, in quotes wherever it is more than a word.
    if (!edit || edit.value().files.empty() || !edit.value().adds)
        return edit;
    // The rule every edit keeps: nothing defined twice in one scope that
    // was not so before. Read again as the game would, the mission shows it.
    const std::vector<MissionFinding> now = definedTwice(editedTree(mission.tree(), edit.value()));
    if (!now.empty() && now.size() > definedTwice(mission.tree()).size()) {
        const MissionFinding& first = now.front();
        return Error{"Vellmark hat nichts geschrieben: Die Änderung würde in der Mission etwas "
                     "doppelt festlegen (" +
                     first.file + ", Zeile " + std::to_string(first.line) + ": " + first.text +
                     ")."};
    }
    return edit;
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
