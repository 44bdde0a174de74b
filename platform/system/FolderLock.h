// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// One writer at a time in a folder, across every program of the user.
//
// A replacement of files in a folder, the recovery of one a dead process left
// unfinished, and a load that must see a whole set all hold the folder's lock:
// an advisory lock on the file ".~replace-lock" in that folder (flock on
// POSIX systems, LockFileEx on Windows). The system releases it when its
// holder ends, however it ends, so a killed program never blocks the next
// one. Whoever holds the lock marks the file with its process (POSIX: as the
// file's length, which costs no block on the drive; Windows: its program and
// process number as the content), so that one who waits in vain can name it,
// and removes the file when it lets go: the folder keeps no trace of it,
// unless a holder was killed.
//
// Within one process the lock is held per thread: the thread that holds it
// may take it again (an inner call of an outer one that holds it already),
// another thread waits as another process would.

#include "platform/system/SystemError.h"

#include <chrono>
#include <filesystem>
#include <string>
#include <string_view>

namespace platform {

// The lock file's name in the folder it guards.
inline constexpr std::string_view folderLockName = ".~replace-lock";

// How long a taker waits for another holder before it gives up.
inline constexpr std::chrono::milliseconds folderLockPatience{4000};

enum class LockState {
    Held,        // this thread holds the folder's lock
    Busy,        // another program held it all the time the taker waited
    Unavailable, // no lock file could be opened or locked there (a missing or
                 // read-only folder, a file system without locks): nobody is
                 // kept out, and the caller goes on as its own checks allow
};

class FolderLock {
  public:
    FolderLock() = default;
    // Takes the lock of `folder`, waiting at most `patience` for its holder.
    explicit FolderLock(const std::filesystem::path& folder,
                        std::chrono::milliseconds patience = folderLockPatience);
    FolderLock(FolderLock&& other) noexcept;
    FolderLock& operator=(FolderLock&& other) noexcept;
    FolderLock(const FolderLock&) = delete;
    FolderLock& operator=(const FolderLock&) = delete;
    ~FolderLock();

    LockState state() const noexcept { return m_state; }
    bool busy() const noexcept { return m_state == LockState::Busy; }
    // When busy: who held the lock, as it named itself ("sarnhold, Prozess
    // 1234"); empty when it left no name.
    const std::string& holder() const noexcept { return m_holder; }
    // When unavailable: why.
    const SystemError& error() const noexcept { return m_error; }

  private:
    void release() noexcept;

    std::filesystem::path m_key;
    LockState m_state = LockState::Unavailable;
    std::string m_holder;
    SystemError m_error;
};

// Why a busy lock kept the caller out, in German without a final full stop:
// "Ein anderes Programm (sarnhold, Prozess 1234) schreibt gerade in diesen
// Ordner und hat ihn nach 4 Sekunden noch nicht freigegeben".
std::string germanBusyReason(std::string_view holder);

} // namespace platform
