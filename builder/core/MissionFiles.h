// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The files of a mission on disk: finding description.ext and the files it
// includes as the game finds them (relative to the including file, "\" or
// "/", any letter case), and replacing the files an edit changed as one set.

#include "builder/core/Result.h"

#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <set>
#include <span>
#include <string>
#include <string_view>

namespace builder {

// The largest file of a mission that is read: far more than any published
// description.ext or included settings file holds.
inline constexpr std::uintmax_t kMissionFileLimit = 4 * 1024 * 1024;

// The entry `name` directly in `folder` in the spelling that is there: the
// exact name where it exists, else the one entry (file or folder) that equals
// it ignoring ASCII letter case ("Description.ext" for "description.ext");
// of several such entries the first in byte order. Nothing when none exists.
std::optional<std::filesystem::path> findAnyCase(const std::filesystem::path& folder,
                                                 std::string_view name);

enum class IncludeState {
    Found,          // `file` and `bytes` hold it
    Missing,        // no such file in the mission folder
    OutsideMission, // the name leads out of the mission folder: game data
                    // ("\a3\..."), a mod ("\@..."), "..", a drive or an absolute path
    Unreadable,     // there, but a folder, unreadable or larger than kMissionFileLimit
};

struct IncludedFile {
    IncludeState state = IncludeState::Missing;
    std::filesystem::path file; // where it is on disk, in the spelling found
    std::string name;           // relative to the mission folder, "/" between parts,
                                // in the spelling found ("Rsc/Header.hpp"); where it
                                // is not found, as written, with "/" between parts
    std::string bytes;          // the file's bytes as read
    std::string reason;         // German, for Unreadable: why ("Zugriff verweigert")
};

// Reads the file that `#include "written"` (or `#include <written>`) in the
// mission file `includingName` (relative to `missionFolder`, "/" between
// parts) names, as the game finds it: relative to the including file's folder,
// with "\" or "/" between parts, each part in any letter case (findAnyCase).
// Never fails: what cannot be had is told by the state.
IncludedFile readIncludedFile(const std::filesystem::path& missionFolder,
                              std::string_view includingName, std::string_view written);

// The folders looked into while one mission is read, each listed once, so
// that a mission of many files in one folder costs one listing of it, not
// one per include. Meant for one reading: an entry made after its folder was
// listed is seen only under its exact name.
class FolderListings {
  public:
    // findAnyCase through the listings held, listing `folder` where it is new.
    std::optional<std::filesystem::path> findAnyCase(const std::filesystem::path& folder,
                                                     std::string_view name);

  private:
    struct Listing {
        std::map<std::string, std::string> byFolded; // ASCII-folded name → spelling found
        std::set<std::string> exact;                 // every name as listed
    };
    std::map<std::filesystem::path, Listing> listed_;
};

// readIncludedFile, listing each folder once for all includes of a mission.
IncludedFile readIncludedFile(const std::filesystem::path& missionFolder,
                              std::string_view includingName, std::string_view written,
                              FolderListings& listings);

// One file of a mission as an edit left it: the bytes it was read with and the
// bytes it is to hold now (the same for a file the edit did not change but
// that was read).
struct MissionFileChange {
    std::filesystem::path file;
    std::string_view readBytes;
    std::string_view newBytes;
};

// Replaces every changed file of `files` as one set (the foundation's set
// replace: all new or all old, even when the process dies), holding the locks
// of every folder involved from the comparison to the last rename, and only
// while every file of `files` still holds exactly its `readBytes`. Fails with
// a German message naming the file, changing nothing, when any of them holds
// anything else, is gone, or a folder is busy or cannot be written.
Status replaceMissionFiles(std::span<const MissionFileChange> files);

} // namespace builder
