// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/system/FolderLock.h"

#include "platform/system/FolderLockSteps_p.h"

#include <algorithm>
#include <map>
#include <mutex>
#include <thread>

namespace platform {

namespace {

// The locks this process holds: the system's locks are the process's, so the
// threads of one process are told apart here.
struct HeldLock {
    std::intptr_t handle = -1;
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

} // namespace

FolderLock::FolderLock(const std::filesystem::path& folder, std::chrono::milliseconds patience) {
    m_key = keyOf(folder);
    const auto deadline = std::chrono::steady_clock::now() + patience;
    auto pause = std::chrono::microseconds(200);
    std::intptr_t handle = -1;
    for (;;) {
        {
            const std::lock_guard<std::mutex> guard(heldMutex());
            const auto held = heldLocks().find(m_key);
            if (held != heldLocks().end() && held->second.owner == std::this_thread::get_id()) {
                ++held->second.count;
                if (handle != -1)
                    detail::closeLockFile(handle);
                m_state = LockState::Held;
                return;
            }
            if (held == heldLocks().end()) {
                const std::filesystem::path file = m_key / folderLockName;
                detail::LockStep step = detail::LockStep::Done;
                if (handle == -1)
                    step = detail::openLockFile(file, handle, m_error);
                if (step == detail::LockStep::Done)
                    step = detail::tryLockFile(handle, m_error);
                if (step == detail::LockStep::Failed) {
                    if (handle != -1)
                        detail::closeLockFile(handle);
                    return; // unavailable
                }
                if (step == detail::LockStep::Done) {
                    if (detail::isLockFileAt(handle, file)) {
                        detail::markLockHolder(handle);
                        heldLocks()[m_key] = {handle, 1, std::this_thread::get_id()};
                        m_state = LockState::Held;
                        return;
                    }
                    // The holder before removed it: the next one is the lock now.
                    detail::closeLockFile(handle);
                    handle = -1;
                    continue;
                }
            }
        }
        if (std::chrono::steady_clock::now() >= deadline) {
            m_state = LockState::Busy;
            if (handle != -1) {
                try {
                    m_holder = detail::readLockHolder(handle);
                } catch (...) {
                    m_holder.clear();
                }
                detail::closeLockFile(handle);
            }
            return;
        }
        std::this_thread::sleep_for(pause);
        pause = std::min<std::chrono::microseconds>(pause * 2, std::chrono::milliseconds(1));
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
    // The name goes first, while the lock is held (see isLockFileAt), so no
    // lock file stays behind in the folder.
    detail::removeLockFile(m_key / folderLockName);
    detail::closeLockFile(held->second.handle);
    heldLocks().erase(held);
}

std::string germanBusyReason(std::string_view holder) {
    const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(folderLockPatience);
    return "Ein anderes Programm" +
           (holder.empty() ? std::string() : " (" + std::string(holder) + ")") +
           " schreibt gerade in diesen Ordner und hat ihn nach " + std::to_string(seconds.count()) +
           " Sekunden noch nicht freigegeben";
}

} // namespace platform
