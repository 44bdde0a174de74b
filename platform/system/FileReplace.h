// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Replacing files whole or not at all, one file or a set of them together.
//
// First every target is checked; when any check fails nothing on disk
// changes. Then every new content is written beside its target and flushed
// to the drive, and only when all of them are complete are they renamed over
// their targets, in the order given. A failure while writing removes what was
// written and leaves every target as it was.
//
// A set of more than one file is guarded by a commit record, so that it is
// replaced whole even when the process dies or the power fails between two
// renames: a record naming every new file, its target and a checksum of its
// content goes into the folder of the first target. The new files and the
// record travel to the drive together and are flushed, with their folders,
// before the first rename. Then come the renames, then the folders are
// flushed and the record is removed. The next replacement in that folder, or
// finishReplacements, carries a record it finds through to the end when every
// new file still there holds what the record says, and otherwise (a power cut
// before they all reached the drive; no rename has happened then) drops it
// with them. A single file needs no record: one rename is whole by itself.
//
// Every replacement, and every recovery of one, holds the lock of each
// folder it writes in (see FolderLock.h) from its first check to its end, so
// no other program writes there meanwhile, and a reader that takes the lock
// never sees a set between two renames. A holder that does not let go within
// a few seconds makes the replacement fail with FolderBusy, nothing written.
//
// The names used beside the targets start with ".~replace.": records are
// ".~replace.record.<process>@<machine>.<number>", new files
// ".~replace.<process>@<machine>.<number>", each replacement's own. Recovery
// runs under the lock, when no live replacement is under way in the folder:
// every file of that pattern it finds then is left over from a process that
// died (or from a replacement of this one that failed), and a record of the
// name ".~replace.record", left by an earlier version, is carried through as
// well. New files that no record carries through are removed. Where no lock
// can be had at all (see LockState::Unavailable), recovery touches only what
// a process of this machine left that has ended; everything else may belong
// to a program at work and stays.
//
// A target that is a symbolic link is written through it: the link stays, and
// the file it leads to is replaced in that file's own folder.

#include "platform/system/FolderLock.h"
#include "platform/system/SystemError.h"

#include <chrono>
#include <cstddef>
#include <filesystem>
#include <optional>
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
    FlushFailed,       // every new file took its name, but the system could not
                       // confirm that the new names reached the drive
    FolderBusy,        // another program held the folder's lock too long; nothing written
};

struct ReplaceResult {
    ReplaceProblem problem = ReplaceProblem::None;
    std::size_t index = 0;        // which file of the set failed
    std::filesystem::path target; // that file's target
    SystemError error;            // the system's failure behind it, where there is one
    std::string holder;           // FolderBusy: who held the lock, as it named itself

    bool ok() const noexcept { return problem == ReplaceProblem::None; }
};

// Replaces every target with its bytes, whole or not at all (see above).
// Targets must be distinct; their folders must exist (see createFolders).
// Only a failure of the rename step can leave the set partly replaced: the
// files before `index` are then new, the others as they were, and the
// record stays, so that the next replacement there or finishReplacements
// completes the set (one more attempt is made at once). After FlushFailed
// the whole new set is in place.
ReplaceResult replaceFiles(std::span<const FileReplacement> files);

// Replaces one file whole or not at all.
ReplaceResult replaceFile(const std::filesystem::path& target, std::string_view bytes);

// The start of every name of a replacement (see above); the start of a
// record's name; the one name of records of an earlier version.
inline constexpr std::string_view replaceTemporaryPrefix = ".~replace.";
inline constexpr std::string_view replaceRecordPrefix = ".~replace.record.";
inline constexpr std::string_view replaceRecordName = ".~replace.record";

// Carries through a replacement in `folder` that a dead process left
// unfinished, and removes new files that will never be renamed, holding the
// folder's lock (or taking it again where the calling thread holds it),
// waiting for it at most `patience`.
// Called before reading files another run may have been replacing;
// replaceFiles does it by itself. Fails when a record is there and could not
// be carried through (it then stays for the next attempt), and with
// ErrorKind::Busy when another program held the lock too long.
SystemError finishReplacements(const std::filesystem::path& folder,
                               std::chrono::milliseconds patience = folderLockPatience);

// The file a write to `target` replaces: `target` itself, or, when it is a
// symbolic link, the file the chain of links leads to (which need not exist).
std::filesystem::path replacedFile(const std::filesystem::path& target);

// The file a symbolic link `file` leads to when that file does not exist (a
// dangling link); nothing when `file` is no link or its file is there.
std::optional<std::filesystem::path> danglingLinkTarget(const std::filesystem::path& file);

// The checks replaceFiles makes before it writes anything, for one target:
// ok when `target` could be replaced now. Nothing on disk changes.
ReplaceResult checkReplaceable(const std::filesystem::path& target);

// The German reason of a failed result, without a final full stop:
// "An ihrer Stelle liegt ein Ordner", "Die Datei ist schreibgeschützt",
// "Zugriff verweigert (keine Schreibberechtigung)", or the system's reason.
std::string germanReason(const ReplaceResult& result);

// Creates `folder` and every missing folder above it; no failure when it
// already exists as a folder.
SystemError createFolders(const std::filesystem::path& folder);

} // namespace platform
