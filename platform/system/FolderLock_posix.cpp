// SPDX-License-Identifier: GPL-3.0-or-later
// The folder lock on POSIX systems: flock on the lock file, which the system
// drops with the last descriptor of the file, so with its process.
#include "platform/system/FolderLockSteps_p.h"

#include <cerrno>
#include <climits>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

detail::LockStep detail::openLockFile(const std::filesystem::path& file, std::intptr_t& handle,
                                      SystemError& error) {
    int fd;
    do {
        fd = ::open(file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0666);
    } while (fd < 0 && errno == EINTR);
    // A lock file that may only be read still takes a lock.
    if (fd < 0 && (errno == EACCES || errno == EROFS || errno == EPERM))
        fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0) {
        error = lastSystemError();
        return LockStep::Failed;
    }
    handle = fd;
    return LockStep::Done;
}

detail::LockStep detail::tryLockFile(std::intptr_t handle, SystemError& error) {
    for (;;) {
        if (::flock(static_cast<int>(handle), LOCK_EX | LOCK_NB) == 0)
            return LockStep::Done;
        if (errno == EWOULDBLOCK)
            return LockStep::Busy;
        if (errno != EINTR) {
            error = lastSystemError();
            return LockStep::Failed;
        }
    }
}

bool detail::isLockFileAt(std::intptr_t handle, const std::filesystem::path& file) {
    struct stat locked {
    }, named{};
    return ::fstat(static_cast<int>(handle), &locked) == 0 && ::lstat(file.c_str(), &named) == 0 &&
           locked.st_dev == named.st_dev && locked.st_ino == named.st_ino;
}

void detail::removeLockFile(const std::filesystem::path& file) noexcept {
    ::unlink(file.c_str());
}

void detail::closeLockFile(std::intptr_t handle) noexcept {
    // Closing the only descriptor releases the lock.
    ::close(static_cast<int>(handle));
}

// The holder's process number is the lock file's length: a length alone
// makes no block to write, so the flushes of a save carry nothing more.
void detail::markLockHolder(std::intptr_t handle) noexcept {
    if (::ftruncate(static_cast<int>(handle), static_cast<off_t>(::getpid())) != 0)
        return; // a waiter then names no program
}

std::string detail::readLockHolder(std::intptr_t handle) {
    struct stat info {};
    if (::fstat(static_cast<int>(handle), &info) != 0 || info.st_size <= 0)
        return {};
    const std::string pid = std::to_string(info.st_size);
    std::string name;
#ifdef __linux__
    char exe[PATH_MAX];
    const ssize_t got = ::readlink(("/proc/" + pid + "/exe").c_str(), exe, sizeof exe - 1);
    if (got > 0)
        name = std::filesystem::path(std::string(exe, static_cast<std::size_t>(got)))
                   .filename()
                   .string();
#endif
    return (name.empty() ? std::string() : name + ", ") + "Prozess " + pid;
}

} // namespace platform
