// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The system's own calls behind FolderLock, one implementation per system in
// FolderLock_posix.cpp and FolderLock_win.cpp.

#include "platform/system/SystemError.h"

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

namespace platform::detail {

// NoLocks: the file system takes no locks at all (a network share without a
// lock service, some mounted file systems); `error` says what it answered.
enum class LockStep { Done, Busy, Failed, NoLocks };

// Opens (and makes, where it may) the lock file. Busy when the name is
// there but cannot be opened now (on Windows: removed, but still open
// elsewhere); Failed, with `error`, when no lock file can be had there.
LockStep openLockFile(const std::filesystem::path& file, std::intptr_t& handle, SystemError& error);

// Tries once, without waiting, to take the exclusive lock on the open file.
LockStep tryLockFile(std::intptr_t handle, SystemError& error);

// Whether the locked file is still the one of that name: a holder removes
// the name before it lets go, so one who waited on the old file must start
// again with the new one.
bool isLockFileAt(std::intptr_t handle, const std::filesystem::path& file);

// Removes the name of the locked file (best effort), while it is locked.
void removeLockFile(const std::filesystem::path& file) noexcept;

// Releases the lock, if taken, and closes the file.
void closeLockFile(std::intptr_t handle) noexcept;

// Marks the locked file with this process (best effort), so that one who
// waits in vain can name it.
void markLockHolder(std::intptr_t handle) noexcept;

// Who marked the file: "sarnhold, Prozess 1234", or empty.
std::string readLockHolder(std::intptr_t handle);

// Who marked the lock file of that name, without making it where it is
// missing; empty when it is missing or names nobody.
std::string readLockHolderAt(const std::filesystem::path& file);

// Makes the file `file` holding `content` only where no file of that name
// is there yet, in one step that every program sees alike, also on a network
// share: Done when made, Busy when it was there, Failed with `error`.
LockStep createExclusive(const std::filesystem::path& file, std::string_view content,
                         SystemError& error);

// This process's number.
std::uint64_t thisProcess() noexcept;

// This machine's name, reduced to letters, digits and '-' (at most 63),
// never empty: it tells a file's writer apart from one on another machine
// that writes into the same network folder.
const std::string& thisMachine();

// This program's name without folder and ending ("sarnhold"); may be empty.
std::string thisProgram();

// Whether process `process` of this machine has certainly ended. A process
// that runs, or whose state cannot be known, has not.
bool processGone(std::uint64_t process) noexcept;

// The writer of the files a replacement makes: "<process>@<machine>", part of
// their names, so that a leftover's writer can be told to be gone.
std::string writerTag();

// Whether the writer named by a tag (see writerTag) is known to be gone: it
// ran on this machine and its process has ended. A tag of another form (an
// earlier version's, another machine's) is never known to be gone.
bool writerGone(std::string_view tag);

} // namespace platform::detail
