// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/system/FolderLock.h"

#include "platform/system/FolderLockSteps_p.h"

#include "platform/system/FileRead.h"

#include <algorithm>
#include <map>
#include <mutex>
#include <set>
#include <thread>
#include <utility>

namespace platform {

namespace {

// The locks this process holds: the system's locks are the process's, so the
// threads of one process are told apart here.
struct HeldLock {
    std::intptr_t handle = -1; // -1 for a claim
    unsigned count = 0;
    std::thread::id owner;
};

std::mutex& heldMutex() {
    static std::mutex mutex;
    return mutex;
}

std::map<std::filesystem::path, HeldLock>& heldLocks() {
    static std::map<std::filesystem::path, HeldLock> locks;
    return locks;
}

// Folders whose file system refused a lock once: there the claim is taken
// at once, without making a lock file first. Guarded by heldMutex.
std::set<std::filesystem::path>& locklessFolders() {
    static std::set<std::filesystem::path> folders;
    return folders;
}

std::filesystem::path keyOf(const std::filesystem::path& folder) {
    std::error_code ec;
    std::filesystem::path key = std::filesystem::absolute(folder, ec);
    if (ec)
        key = folder;
    key = key.lexically_normal();
    if (!key.has_filename() && key.has_parent_path() && key.parent_path() != key)
        key = key.parent_path();
    return key;
}

using Clock = std::chrono::steady_clock;

// Waits a little before the next attempt: short at first, then at most 1 ms.
class Pause {
  public:
    void operator()() {
        std::this_thread::sleep_for(m_pause);
        m_pause = std::min<std::chrono::microseconds>(m_pause * 2, std::chrono::milliseconds(1));
    }

  private:
    std::chrono::microseconds m_pause{200};
};

// One lock file taken by the protocol all holders keep: open it, lock it,
// and hold it only if the name still leads to the locked file (a holder
// removes the name before it lets go, so whoever waited on the old file
// starts again with the new one).
class LockFile {
  public:
    explicit LockFile(std::filesystem::path file) : m_file(std::move(file)) {}
    LockFile(const LockFile&) = delete;
    LockFile& operator=(const LockFile&) = delete;
    ~LockFile() { close(); }

    // One attempt, without waiting: Done (held), Busy, Failed or NoLocks
    // (with `error`); after Done the file is this one's until release().
    detail::LockStep attempt(SystemError& error) {
        for (;;) {
            detail::LockStep step = detail::LockStep::Done;
            if (m_handle == -1)
                step = detail::openLockFile(m_file, m_handle, error);
            if (step == detail::LockStep::Done)
                step = detail::tryLockFile(m_handle, error);
            if (step == detail::LockStep::Failed || step == detail::LockStep::NoLocks)
                close();
            if (step != detail::LockStep::Done)
                return step;
            if (detail::isLockFileAt(m_handle, m_file))
                return step;
            // The holder before removed it: the next one is the lock now.
            close();
        }
    }

    std::intptr_t handle() const noexcept { return m_handle; }
    // The handle passes to the caller, who releases it.
    std::intptr_t take() noexcept { return std::exchange(m_handle, -1); }

    // Lets go of a held file: the name first, while it is still locked, so
    // nobody takes the lock of a name that is about to go; then the handle.
    void release() noexcept {
        if (m_handle == -1)
            return;
        detail::removeLockFile(m_file);
        close();
    }

    void close() noexcept {
        if (m_handle != -1)
            detail::closeLockFile(m_handle);
        m_handle = -1;
    }

  private:
    std::filesystem::path m_file;
    std::intptr_t m_handle = -1;
};

// The content of a claim: "<process> <machine> <program>".
std::string claimContent() {
    return std::to_string(detail::thisProcess()) + ' ' + detail::thisMachine() + ' ' +
           detail::thisProgram();
}

struct ClaimOwner {
    std::uint64_t process = 0;
    std::string machine;
    std::string program;
    bool known = false;
};

ClaimOwner parseClaim(std::string_view content) {
    ClaimOwner owner;
    const std::size_t first = content.find(' ');
    if (first == 0 || first == std::string_view::npos || first > 19)
        return owner;
    for (const char c : content.substr(0, first)) {
        if (c < '0' || c > '9')
            return owner;
        owner.process = owner.process * 10 + static_cast<unsigned>(c - '0');
    }
    content.remove_prefix(first + 1);
    const std::size_t second = content.find(' ');
    if (second == 0 || second == std::string_view::npos)
        return owner;
    owner.machine = std::string(content.substr(0, second));
    owner.program = std::string(content.substr(second + 1, 100));
    owner.known = true;
    return owner;
}

std::string claimHolder(const ClaimOwner& owner) {
    if (!owner.known)
        return {};
    std::string name = (owner.program.empty() ? std::string() : owner.program + ", ") + "Prozess " +
                       std::to_string(owner.process);
    if (owner.machine != detail::thisMachine())
        name += " auf dem Rechner " + owner.machine;
    return name;
}

bool claimGone(const ClaimOwner& owner) {
    return owner.known && owner.machine == detail::thisMachine() &&
           detail::processGone(owner.process);
}

// Removes the claim `claim` that still holds `content`, left by a process
// that has ended. One remover at a time, so that a remover never takes away
// the claim another taker has just made after removing the same dead one.
void removeDeadClaim(const std::filesystem::path& claim, const std::string& content) {
    std::filesystem::path guard = claim;
    guard += ".removing";
    SystemError error;
    if (detail::createExclusive(guard, claimContent(), error) != detail::LockStep::Done) {
        // A remover that died on the spot leaves its guard: gone with it.
        const FileContent other = readWholeFile(guard, 200);
        if (other.state == FileState::Read && claimGone(parseClaim(other.bytes)))
            detail::removeLockFile(guard);
        return;
    }
    const FileContent now = readWholeFile(claim, 200);
    if (now.state == FileState::Read && now.bytes == content)
        detail::removeLockFile(claim);
    detail::removeLockFile(guard);
}

// Whether someone waits for the lock: the turn's name is there (or cannot
// be looked at).
bool turnTaken(const std::filesystem::path& turn) {
    std::error_code ec;
    const auto status = std::filesystem::symlink_status(turn, ec);
    return status.type() != std::filesystem::file_type::not_found;
}

} // namespace

FolderLock::FolderLock(const std::filesystem::path& folder, std::chrono::milliseconds patience) {
    m_key = keyOf(folder);
    const auto deadline = Clock::now() + patience;
    const std::filesystem::path lockFile = m_key / folderLockName;
    bool lockless = false;
    {
        const std::lock_guard<std::mutex> guard(heldMutex());
        const auto held = heldLocks().find(m_key);
        if (held != heldLocks().end() && held->second.owner == std::this_thread::get_id()) {
            ++held->second.count;
            m_state = LockState::Held;
            return;
        }
        lockless = locklessFolders().contains(m_key);
    }

    if (!lockless && !turnTaken(m_key / folderTurnName)) {
        // Nobody waits and, most often, nobody holds it: the lock at once.
        const std::lock_guard<std::mutex> guard(heldMutex());
        if (!heldLocks().contains(m_key)) {
            LockFile lock(lockFile);
            const detail::LockStep step = lock.attempt(m_error);
            if (step == detail::LockStep::Done) {
                detail::markLockHolder(lock.handle());
                heldLocks()[m_key] = {lock.take(), 1, std::this_thread::get_id()};
                m_state = LockState::Held;
                return;
            }
            if (step == detail::LockStep::Failed)
                return; // unavailable
            if (step == detail::LockStep::NoLocks) {
                lockless = true;
                locklessFolders().insert(m_key);
            }
        }
    }

    if (!lockless) {
        // First the turn, then the lock: one who waits holds the turn, so a
        // holder that wants the lock again queues behind it. Where there is
        // no turn to be had, the lock itself says why.
        LockFile turn(m_key / folderTurnName);
        bool inLine = false;
        for (Pause pause;;) {
            SystemError ignored;
            const detail::LockStep step = turn.attempt(ignored);
            if (step == detail::LockStep::Done)
                inLine = true;
            if (step == detail::LockStep::NoLocks) {
                lockless = true;
                const std::lock_guard<std::mutex> guard(heldMutex());
                locklessFolders().insert(m_key);
            }
            if (step != detail::LockStep::Busy)
                break;
            if (Clock::now() >= deadline) {
                m_state = LockState::Busy;
                try {
                    m_holder = detail::readLockHolderAt(lockFile);
                } catch (...) {
                    m_holder.clear();
                }
                return;
            }
            pause();
        }

        LockFile lock(lockFile);
        for (Pause pause; !lockless;) {
            {
                const std::lock_guard<std::mutex> guard(heldMutex());
                if (!heldLocks().contains(m_key)) {
                    const detail::LockStep step = lock.attempt(m_error);
                    if (step == detail::LockStep::Done) {
                        detail::markLockHolder(lock.handle());
                        heldLocks()[m_key] = {lock.take(), 1, std::this_thread::get_id()};
                        m_state = LockState::Held;
                        break;
                    }
                    if (step == detail::LockStep::Failed) {
                        if (inLine)
                            turn.release();
                        return; // unavailable
                    }
                    if (step == detail::LockStep::NoLocks) {
                        lockless = true;
                        locklessFolders().insert(m_key);
                        break;
                    }
                }
            }
            if (Clock::now() >= deadline) {
                m_state = LockState::Busy;
                try {
                    m_holder = lock.handle() != -1 ? detail::readLockHolder(lock.handle())
                                                   : detail::readLockHolderAt(lockFile);
                } catch (...) {
                    m_holder.clear();
                }
                break;
            }
            pause();
        }
        if (inLine)
            turn.release();
        if (!lockless)
            return;
    }

    // The files made for locks that the file system then refused leave no
    // trace: nobody holds them, nobody marked them.
    for (const std::filesystem::path& file : {lockFile, m_key / folderTurnName}) {
        std::error_code ec;
        if (std::filesystem::is_regular_file(file, ec) &&
            std::filesystem::file_size(file, ec) == 0 && !ec)
            detail::removeLockFile(file);
    }

    // No locks here: the claim.
    const std::filesystem::path claim = m_key / folderClaimName;
    const std::string content = claimContent();
    for (Pause pause;;) {
        {
            const std::lock_guard<std::mutex> guard(heldMutex());
            if (!heldLocks().contains(m_key)) {
                const detail::LockStep step = detail::createExclusive(claim, content, m_error);
                if (step == detail::LockStep::Done) {
                    heldLocks()[m_key] = {-1, 1, std::this_thread::get_id()};
                    m_state = LockState::Held;
                    return;
                }
                if (step != detail::LockStep::Busy)
                    return; // unavailable
                const FileContent other = readWholeFile(claim, 200);
                if (other.state == FileState::Read) {
                    const ClaimOwner owner = parseClaim(other.bytes);
                    if (claimGone(owner)) {
                        removeDeadClaim(claim, other.bytes);
                        continue;
                    }
                    m_holder = claimHolder(owner);
                }
            }
        }
        if (Clock::now() >= deadline) {
            m_state = LockState::Busy;
            return;
        }
        pause();
    }
}

FolderLock::FolderLock(FolderLock&& other) noexcept
    : m_key(std::move(other.m_key)), m_state(other.m_state), m_holder(std::move(other.m_holder)),
      m_error(other.m_error) {
    other.m_state = LockState::Unavailable;
}

FolderLock& FolderLock::operator=(FolderLock&& other) noexcept {
    if (this != &other) {
        release();
        m_key = std::move(other.m_key);
        m_state = other.m_state;
        m_holder = std::move(other.m_holder);
        m_error = other.m_error;
        other.m_state = LockState::Unavailable;
    }
    return *this;
}

FolderLock::~FolderLock() {
    release();
}

void FolderLock::release() noexcept {
    if (m_state != LockState::Held)
        return;
    m_state = LockState::Unavailable;
    const std::lock_guard<std::mutex> guard(heldMutex());
    const auto held = heldLocks().find(m_key);
    if (held == heldLocks().end() || --held->second.count > 0)
        return;
    if (held->second.handle == -1) {
        detail::removeLockFile(m_key / folderClaimName);
    } else {
        // The name goes first, while the lock is held (see isLockFileAt), so no
        // lock file stays behind in the folder.
        detail::removeLockFile(m_key / folderLockName);
        detail::closeLockFile(held->second.handle);
    }
    heldLocks().erase(held);
}

std::string detail::writerTag() {
    return std::to_string(thisProcess()) + '@' + thisMachine();
}

bool detail::writerGone(std::string_view tag) {
    const std::size_t at = tag.find('@');
    if (at == 0 || at == std::string_view::npos || at > 19)
        return false;
    std::uint64_t process = 0;
    for (const char c : tag.substr(0, at)) {
        if (c < '0' || c > '9')
            return false;
        process = process * 10 + static_cast<unsigned>(c - '0');
    }
    return tag.substr(at + 1) == thisMachine() && processGone(process);
}

std::string germanBusyReason(std::string_view holder, std::chrono::milliseconds patience) {
    // Whole seconds, rounded up: a taker that waited 1.5 s did not give up
    // after 1 second.
    const auto seconds = std::chrono::ceil<std::chrono::seconds>(patience).count();
    return "Ein anderes Programm" +
           (holder.empty() ? std::string() : " (" + std::string(holder) + ")") +
           " schreibt gerade in diesen Ordner und hat ihn nach " + std::to_string(seconds) +
           (seconds == 1 ? " Sekunde" : " Sekunden") + " noch nicht freigegeben";
}

} // namespace platform
