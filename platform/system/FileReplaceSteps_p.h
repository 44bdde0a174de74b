// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The system's own steps of replacing files, for FileReplace.cpp, which runs
// them in the same order on every system: check every target, write every
// new content beside its target, write the commit record, rename each over
// its target, flush the folder, remove the record. One implementation per
// system in FileReplace_posix.cpp and FileReplace_win.cpp.

#include "platform/system/FileReplace.h"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>

namespace platform::detail {

// What a new file takes over from the one it replaces: the permission bits
// on POSIX systems, the kept attributes on Windows.
using KeptProperties = std::optional<std::uint32_t>;

inline ReplaceResult failedReplace(ReplaceProblem problem, std::size_t index,
                                   const std::filesystem::path& target, SystemError error = {}) {
    return {problem, index, target, error, {}};
}

// What stands in the way of replacing `target`, if anything; `kept` gets what
// the new file takes over from the old one. Nothing on disk changes.
std::optional<ReplaceResult> checkTarget(std::size_t index, const std::filesystem::path& target,
                                         KeptProperties& kept);

// A new content beside its target, or the commit record, while it is written:
// write hands the bytes to the system and sets them on their way to the
// drive without waiting, so that the files of a set travel together; flush
// waits until they are there. The file is removed again unless renamed or
// abandoned.
class PendingFile {
  public:
    PendingFile() = default;
    PendingFile(const PendingFile&) = delete;
    PendingFile& operator=(const PendingFile&) = delete;
    ~PendingFile();

    // Writes `bytes` into a new file beside `target`, named `prefix`, the
    // process number and a count.
    SystemError write(const std::filesystem::path& target, std::string_view bytes,
                      const KeptProperties& kept, std::string_view prefix = replaceTemporaryPrefix);
    // Waits until the written bytes are on the drive, and closes the file.
    SystemError flush();
    // Gives the written file the name `target`.
    SystemError rename(const std::filesystem::path& target);
    // The written file's name; empty once renamed.
    const std::filesystem::path& temporary() const noexcept { return m_temporary; }
    // Leaves the written file where it is, as a process that dies would.
    void abandon() noexcept { m_temporary.clear(); }

  private:
    void close() noexcept;

    std::filesystem::path m_temporary;
    std::intptr_t m_handle = -1; // open until flushed
};

// Makes the names in `folder` (new, renamed, removed) last through a power cut.
SystemError flushFolder(const std::filesystem::path& folder);

// Gives the file `from` the name `to`, replacing what is there, durably.
SystemError renameOver(const std::filesystem::path& from, const std::filesystem::path& to);

// Removes the file `file`; a missing one is no failure.
SystemError removeFile(const std::filesystem::path& file);

// Called between the steps of replaceFiles with the step's running number
// (from 1). Tests set it to stop a replacement dead at each step in turn: a
// hook returning true makes replaceFiles leave everything as it is on disk at
// that moment and return RenameFailed, as if the process had died there.
// Empty outside tests.
extern bool (*replaceStepHook)(unsigned step);

} // namespace platform::detail
