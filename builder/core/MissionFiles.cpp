// SPDX-License-Identifier: GPL-3.0-or-later
#include "builder/core/MissionFiles.h"

#include "builder/core/MessageText.h"

#include "platform/system/FileRead.h"
#include "platform/system/FileReplace.h"
#include "platform/system/FolderListing.h"
#include "platform/system/FolderLock.h"
#include "platform/system/Paths.h"
#include "platform/system/Utf8.h"

#include <algorithm>
#include <vector>

namespace builder {

namespace {

namespace fs = std::filesystem;

// Only the bytes 'A' to 'Z' are lowered; every other byte passes unchanged, UTF-8 lead and
// continuation bytes included, so folding never alters a multibyte character.
char foldAscii(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

// The size check comes first because std::equal with one end for `b` would read past a shorter
// `b`.
bool equalIgnoringAsciiCase(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return foldAscii(x) == foldAscii(y);
           });
}

// An empty folder stands for the current working folder, so "" and "." are looked up alike.
fs::path folderOrCurrent(const fs::path& folder) {
    return folder.empty() ? fs::path(".") : folder;
}

// The parts of a name between "\" and "/", empty ones left out.
std::vector<std::string_view> splitParts(std::string_view name) {
    std::vector<std::string_view> parts;
    std::size_t start = 0;
    // `i` runs one past the end so the last part is also flushed; "a\\\\b/" gives "a" and "b", and
    // separators that follow one another yield no empty part.
    for (std::size_t i = 0; i <= name.size(); ++i) {
        if (i == name.size() || name[i] == '/' || name[i] == '\\') {
            if (i > start)
                parts.push_back(name.substr(start, i - start));
            start = i + 1;
        }
    }
    return parts;
}

// "/" goes only between parts; an empty vector gives an empty string.
std::string joinParts(const std::vector<std::string>& parts) {
    std::string joined;
    for (const std::string& part : parts) {
        if (!joined.empty())
            joined += '/';
        joined += part;
    }
    return joined;
}

// Only backslashes are turned; doubled separators and "." or ".." stay as written.
std::string withSlashes(std::string_view written) {
    std::string name(written);
    std::replace(name.begin(), name.end(), '\\', '/');
    return name;
}

// A letter followed by ':' counts as a drive whether or not a separator follows, so "C:x" is taken
// as leading out of the mission too.
bool startsWithDrive(std::string_view written) {
    return written.size() >= 2 && written[1] == ':' &&
           ((written[0] >= 'A' && written[0] <= 'Z') || (written[0] >= 'a' && written[0] <= 'z'));
}

// --- replacing the set ---------------------------------------------------

std::string shownFolderOf(const fs::path& file) {
    // A file with no folder part is shown with "." as its folder.
    return germanQuoted(
        platform::displayable(platform::utf8FromPath(folderOrCurrent(file.parent_path()))));
}

std::string shownNameOf(const fs::path& file) {
    return germanQuoted(platform::displayable(platform::utf8FromPath(file.filename())));
}

std::string shownFileIn(const fs::path& file) {
    return shownNameOf(file) + " in " + shownFolderOf(file);
}

// It is appended directly after a reason that ends without a period, hence the leading semicolon.
const std::string kNothingWritten =
    "; Vellmark hat nichts geschrieben, damit keine Änderung verloren geht.\r\n"
    "Bitte die Mission neu öffnen und die Änderungen noch einmal vornehmen.";

// The folder whose lock guards `file`, in the form every program sorts the
// same way: absolute, without "." and "..".
fs::path lockFolderOf(const fs::path& file) {
    const fs::path folder = folderOrCurrent(file.parent_path());
    std::error_code ec;
    // If the absolute path cannot be had, the folder is used as given.
    fs::path absolute = fs::absolute(folder, ec);
    if (ec)
        absolute = folder;
    // lexically_normal leaves a trailing separator ("/m/./x/../" becomes "/m/"), which is stripped
    // here to "/m" so both spellings give the same lock; a root such as "/" is its own parent and
    // is kept.
    absolute = absolute.lexically_normal();
    if (!absolute.has_filename() && absolute.has_parent_path() &&
        absolute.parent_path() != absolute)
        absolute = absolute.parent_path();
    return absolute;
}

// `file` is the one the replacement stopped at; `first` the first of the
// set, in whose folder an unfinished set is recorded.
Error replaceError(const platform::ReplaceResult& result, const fs::path& file,
                   const fs::path& first) {
    const std::string where = shownNameOf(file);
    const std::string folder = shownFolderOf(file);
    // FlushFailed means every rename was done but not confirmed on disk, so it gets its own text.
    switch (result.problem) {
    case platform::ReplaceProblem::FlushFailed:
        return Error{"Die Dateien der Mission sind neu geschrieben, doch das System konnte nicht "
                     "bestätigen, dass sie den Datenträger erreicht haben (" +
                     where + " in " + folder + "): " + platform::germanReason(result) +
                     ".\r\nBei einem Stromausfall vor dem nächsten Schreiben könnten die "
                     "bisherigen Dateien zurückkehren."};
    case platform::ReplaceProblem::RenameFailed:
        // Only when the rename stopped after the first file are earlier files already new. A
        // failure at index 0 falls through to the message that nothing was changed.
        if (result.index > 0)
            return Error{where + " konnte nicht in " + folder +
                         " geschrieben werden: " + platform::germanReason(result) +
                         ".\r\nDie Dateien davor sind schon neu; die übrigen werden beim "
                         "nächsten Schreiben in " +
                         shownFolderOf(first) + " nachgetragen."};
        break;
    default:
        break;
    }
    // Used for every other problem, and for a rename that failed on the first file.
    return Error{where + " konnte nicht in " + folder + " geschrieben werden: " +
                 platform::germanReason(result) + ".\r\nKeine Datei der Mission wurde geändert."};
}

} // namespace

namespace {

bool isEntryName(std::string_view name) {
    // The view of length 3 puts the NUL byte into the set; a plain literal would end before it.
    return !name.empty() && name != "." && name != ".." &&
           name.find_first_of(std::string_view("/\\\0", 3)) == std::string_view::npos;
}

std::string folded(std::string_view name) {
    std::string out(name);
    for (char& c : out)
        c = foldAscii(c);
    return out;
}

// The exact name where the listing left it out: hidden entries are not
// listed, and a folder may be searchable without being listable. Only a name
// that means itself on every system is looked up this way: Windows reads "C:"
// as a drive, "x:y" as a stream of x, and drops a final dot or space (".. "
// would be the folder above).
std::optional<fs::path> exactEntry(const fs::path& where, std::string_view name) {
    // `name.back()` needs a non-empty name, which both callers ensure through isEntryName before
    // calling.
    if (name.find(':') != std::string_view::npos || name.back() == '.' || name.back() == ' ')
        return std::nullopt;
    const fs::path exact = where / platform::pathFromUtf8(name);
    const platform::FileContent probed = platform::probeFile(exact);
    // Only a missing entry or a path part that is not a folder counts as absent. Other errors such
    // as denied access still give the path, so the later read can tell why it fails.
    const bool absent = probed.state == platform::FileState::Missing ||
                        probed.error.kind == platform::ErrorKind::Missing ||
                        probed.error.kind == platform::ErrorKind::NotFolder;
    if (absent)
        return std::nullopt;
    return exact;
}

} // namespace

// With entries "DESC.ext" and "Desc.ext" and the name "desc.ext", neither matches exactly, and
// "DESC.ext" is returned because 'E' (0x45) sorts before 'e' (0x65).
std::optional<fs::path> findAnyCase(const fs::path& folder, std::string_view name) {
    if (!isEntryName(name))
        return std::nullopt;
    const fs::path where = folderOrCurrent(folder);
    const platform::FolderNames listed = platform::listFolder(where);
    const std::string* found = nullptr;
    for (const std::string& entry : listed.names) {
        if (entry == name)
            return where / platform::pathFromUtf8(entry);
        // Comparing with the best so far makes the choice independent of the order the listing
        // returns.
        if (equalIgnoringAsciiCase(entry, name) && (!found || entry < *found))
            found = &entry;
    }
    if (found)
        return where / platform::pathFromUtf8(*found);
    return exactEntry(where, name);
}

std::optional<fs::path> FolderListings::findAnyCase(const fs::path& folder, std::string_view name) {
    if (!isEntryName(name))
        return std::nullopt;
    const fs::path where = folderOrCurrent(folder);
    // Listings are keyed by the folder path as passed, so "a" and "./a" are listed separately.
    auto at = listed_.find(where);
    if (at == listed_.end()) {
        Listing listing;
        for (std::string& entry : platform::listFolder(where).names) {
            std::string key = folded(entry);
            // The first spelling seen is kept and replaced only by a later one that sorts lower,
            // so this picks the same entry as the uncached findAnyCase.
            const auto [spelling, added] = listing.byFolded.try_emplace(std::move(key), entry);
            if (!added && entry < spelling->second)
                spelling->second = entry;
            // `entry` is moved only here, after the key and the map value were made from it.
            listing.exact.insert(std::move(entry));
        }
        at = listed_.emplace(where, std::move(listing)).first;
    }
    const Listing& listing = at->second;
    // An exact name wins before any folded match, as in the uncached lookup.
    if (listing.exact.contains(std::string(name)))
        return where / platform::pathFromUtf8(name);
    if (const auto spelling = listing.byFolded.find(folded(name));
        spelling != listing.byFolded.end())
        return where / platform::pathFromUtf8(spelling->second);
    // Names the listing lacks (hidden, unlistable folder, made after the listing) are still found
    // by probing the exact name.
    return exactEntry(where, name);
}

namespace {

// `Find` is either the uncached or the cached lookup; the resolution of the name is otherwise the
// same.
template <class Find>
IncludedFile readIncluded(const fs::path& missionFolder, std::string_view includingName,
                          std::string_view written, Find find) {
    IncludedFile result;
    result.name = withSlashes(written);
    // An empty name is Missing; a leading separator or a drive leads out of the mission.
    // `result.name` already holds the written name with "/".
    if (written.empty() || written.front() == '\\' || written.front() == '/' ||
        startsWithDrive(written)) {
        result.state = written.empty() ? IncludeState::Missing : IncludeState::OutsideMission;
        return result;
    }

    // The parts from the mission folder down: the including file's folder,
    // then the written name, "." and ".." taken as they come.
    std::vector<std::string_view> parts = splitParts(includingName);
    if (!parts.empty())
        parts.pop_back(); // the including file itself
    for (std::string_view part : splitParts(written)) {
        if (part == ".")
            continue;
        if (part == "..") {
            // A ".." above the mission folder is reported as OutsideMission, even if later parts
            // would lead back in.
            if (parts.empty()) {
                result.state = IncludeState::OutsideMission;
                return result;
            }
            parts.pop_back();
            continue;
        }
        parts.push_back(part);
    }
    if (parts.empty()) { // "." or "sub/..": the mission folder itself
        result.state = IncludeState::Unreadable;
        // A FileContent in the Folder state is built only so the reason reads the same as when a
        // folder is read.
        platform::FileContent folder;
        folder.state = platform::FileState::Folder;
        result.reason = platform::germanReason(folder);
        return result;
    }

    fs::path at = folderOrCurrent(missionFolder);
    std::vector<std::string> found;
    for (std::size_t i = 0; i < parts.size(); ++i) {
        // Each part is looked up in the folder found for the part before, so every part may differ
        // in letter case from the disk.
        const std::optional<fs::path> entry = find(at, parts[i]);
        if (!entry) {
            // The name reported is the parts found, in disk spelling, followed by the remaining
            // parts as written.
            for (std::size_t rest = i; rest < parts.size(); ++rest)
                found.emplace_back(parts[rest]);
            result.name = joinParts(found);
            result.state = IncludeState::Missing;
            return result;
        }
        at = *entry;
        found.push_back(platform::utf8FromPath(entry->filename()));
    }
    result.name = joinParts(found);
    result.file = at;

    // A file larger than kMissionFileLimit comes back in a state other than Read and is reported
    // as Unreadable with its reason.
    platform::FileContent content = platform::readWholeFile(at, kMissionFileLimit);
    switch (content.state) {
    case platform::FileState::Read:
        result.state = IncludeState::Found;
        result.bytes = std::move(content.bytes);
        break;
    case platform::FileState::Missing: // gone since it was listed
        result.state = IncludeState::Missing;
        break;
    default:
        result.state = IncludeState::Unreadable;
        result.reason = platform::germanReason(content);
        break;
    }
    return result;
}

} // namespace

IncludedFile readIncludedFile(const fs::path& missionFolder, std::string_view includingName,
                              std::string_view written) {
    return readIncluded(
        missionFolder, includingName, written,
        [](const fs::path& folder, std::string_view name) { return findAnyCase(folder, name); });
}

IncludedFile readIncludedFile(const fs::path& missionFolder, std::string_view includingName,
                              std::string_view written, FolderListings& listings) {
    return readIncluded(missionFolder, includingName, written,
                        [&](const fs::path& folder, std::string_view name) {
                            return listings.findAnyCase(folder, name);
                        });
}

Status replaceMissionFiles(std::span<const MissionFileChange> files) {
    try {
        std::vector<platform::FileReplacement> changed;
        std::vector<fs::path> changedFiles;
        // Only files whose bytes differ are written, but every file of `files` is still locked and
        // compared below.
        for (const MissionFileChange& f : files)
            if (f.newBytes != f.readBytes) {
                changed.push_back({f.file, f.newBytes});
                changedFiles.push_back(f.file);
            }
        // When nothing differs, it succeeds without taking locks or reading anything.
        if (changed.empty())
            return {};

        // Every folder that is compared or written in, each once, in one
        // order for every program, so that two never wait for each other
        // crosswise. The replacement below takes the same locks again; this
        // thread holds them already, so from the first comparison to the last
        // rename nobody else writes there.
        std::vector<std::pair<fs::path, fs::path>> folders; // folder, a file in it
        for (const MissionFileChange& f : files) {
            folders.emplace_back(lockFolderOf(f.file), f.file);
            // Where replacedFile names a different path, the folder of that path is locked as
            // well.
            const fs::path replaced = platform::replacedFile(f.file);
            if (replaced != f.file)
                folders.emplace_back(lockFolderOf(replaced), f.file);
        }
        // Sorting by folder and then dropping equal folders gives each lock once, in one order.
        // The file kept beside a folder is one of its files and is used only in the busy message.
        std::sort(folders.begin(), folders.end(),
                  [](const auto& a, const auto& b) { return a.first < b.first; });
        folders.erase(std::unique(folders.begin(), folders.end(),
                                  [](const auto& a, const auto& b) { return a.first == b.first; }),
                      folders.end());
        std::vector<platform::FolderLock> locks;
        // Reserving up front keeps the vector from reallocating, so locks already taken are not
        // moved while more are added.
        locks.reserve(folders.size());
        for (const auto& [folder, file] : folders) {
            locks.emplace_back(folder);
            // A busy folder ends the call before any comparison, so nothing is written.
            if (locks.back().busy())
                return Error{
                    shownNameOf(file) + " konnte nicht in " + shownFolderOf(file) +
                    " geschrieben werden: " + platform::germanBusyReason(locks.back().holder()) +
                    ".\r\nKeine Datei der Mission wurde geändert."};
        }

        for (const MissionFileChange& f : files) {
            // One byte more than was read: a file grown past them differs,
            // however large it has become.
            const platform::FileContent now =
                platform::readWholeFile(f.file, f.readBytes.size() + 1);
            // This covers every file, unchanged ones included, so a set is written only against
            // exactly the state it was read in.
            if (now.state == platform::FileState::Read && now.bytes == f.readBytes)
                continue;
            if (now.state == platform::FileState::Missing)
                return Error{shownFileIn(f.file) + " ist inzwischen entfernt worden" +
                             kNothingWritten};
            const bool grown = now.state == platform::FileState::Unreadable &&
                               now.error.kind == platform::ErrorKind::FileTooLarge;
            // Either different bytes were read or the file has grown past the limit; both mean
            // another program wrote it.
            if (now.state == platform::FileState::Read || grown)
                return Error{shownFileIn(f.file) +
                             " wurde inzwischen von einem anderen Programm geändert" +
                             kNothingWritten};
            // Any other state, such as denied access or the path now being a folder.
            return Error{shownFileIn(f.file) + " lässt sich nicht mehr lesen: " +
                         platform::germanReason(now) + kNothingWritten};
        }

        const platform::ReplaceResult replaced = platform::replaceFiles(changed);
        if (replaced.ok())
            return {};
        return replaceError(replaced,
                            changedFiles[std::min(replaced.index, changedFiles.size() - 1)],
                            changedFiles.front());
    } catch (const std::bad_alloc&) {
        return Error{"Nicht genug Arbeitsspeicher, um die Dateien der Mission zu schreiben."};
    }
}

} // namespace builder

