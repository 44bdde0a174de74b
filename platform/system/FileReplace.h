#pragma once
// Replacing files whole or not at all, one file or a set of them together.
//
// First every target is checked; when any check fails nothing on disk
// changes. Then every new content is written beside its target and flushed
// to the drive, and only when all of them are complete are they renamed over
// their targets, in the order given. A failure while writing removes what was
// written and leaves every target as it was.

#include "platform/system/SystemError.h"

#include <cstddef>
#include <filesystem>
#include <span>
#include <string>
#include <string_view>

namespace platform {

// One file of a set: where it goes and its complete new content (the bytes
// exactly, no conversion of line ends). The bytes must outlive the call.
struct FileReplacement {
    std::filesystem::path target;
    std::string_view bytes;
};

enum class ReplaceProblem {
    None,              // all files were replaced
    FolderInPlace,     // check: a folder stands where a target file belongs
    ReadOnlyFile,      // check: the target file is marked read-only
    FolderNotWritable, // check: no new file may be made in the target's folder
    FolderMissing,     // check: the target's folder does not exist
    CheckFailed,       // check: the target or its folder could not be examined
    WriteFailed,       // writing or flushing the new content failed
    RenameFailed,      // a complete new file could not take the target's name
};

struct ReplaceResult {
    ReplaceProblem problem = ReplaceProblem::None;
    std::size_t index = 0;        // which file of the set failed
    std::filesystem::path target; // that file's target
    SystemError error;            // the system's failure behind it, where there is one

    bool ok() const noexcept { return problem == ReplaceProblem::None; }
};

// Replaces every target with its bytes, whole or not at all (see above).
// Targets must be distinct; their folders must exist (see createFolders).
// Only a failure of the rename step can leave the set partly replaced: the
// files before `index` are then new, the others as they were.
ReplaceResult replaceFiles(std::span<const FileReplacement> files);

// Replaces one file whole or not at all.
ReplaceResult replaceFile(const std::filesystem::path& target, std::string_view bytes);

// The German reason of a failed result, without a final full stop:
// "An ihrer Stelle liegt ein Ordner", "Die Datei ist schreibgeschützt",
// "Zugriff verweigert (keine Schreibberechtigung)", or the system's reason.
std::string germanReason(const ReplaceResult& result);

// Creates `folder` and every missing folder above it; no failure when it
// already exists as a folder.
SystemError createFolders(const std::filesystem::path& folder);

} // namespace platform
