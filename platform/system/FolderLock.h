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
// and removes the file when it lets go, the name first, then its own handle:
// the folder keeps no trace of it, unless a holder was killed.
//
// Turns are fair: one who has to wait first takes the folder's turn, the
// lock of ".~replace-turn", and holds it until it has the lock itself. A
// holder that lets go and at once wants the lock again has to take the turn
// first, so it comes after the one already waiting instead of winning every
// race against it.
//
// Where the file system takes no locks at all (a network share without a
// lock service), the lock is a claim instead: the file ".~replace-claim",
// made only where it is not there yet, naming its process and machine, and
// removed when its holder lets go. A claim left by a killed process of this
// machine is removed by the next taker; one of another machine stays until
// it goes, and a taker that waits in vain names it.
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
// The turn of those who wait for it, and the claim where there are no locks.
inline constexpr std::string_view folderTurnName = ".~replace-turn";
inline constexpr std::string_view folderClaimName = ".~replace-claim";

// How long a taker waits for another holder before it gives up.
inline constexpr std::chrono::milliseconds folderLockPatience{4000};

enum class LockState {
    Held,        // this thread holds the folder's lock
    Busy,        // another program held it all the time the taker waited
    Unavailable, // no lock file could be opened there, nor, where the file
                 // system takes no locks, a claim made (a missing or read-only
                 // folder): nobody is kept out, and the caller goes on as its
                 // own checks allow, touching nothing that may be another
                 // live program's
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
    // 1234", "sarnhold, Prozess 1234 auf dem Rechner werkstatt"); empty when
    // it left no name.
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
// Ordner und hat ihn nach 4 Sekunden noch nicht freigegeben"; after one second
// "nach 1 Sekunde".
std::string germanBusyReason(std::string_view holder,
                             std::chrono::milliseconds patience = folderLockPatience);

} // namespace platform
