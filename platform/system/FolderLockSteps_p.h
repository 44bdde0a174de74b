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

enum class LockStep { Done, Busy, Failed };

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

} // namespace platform::detail
